/*
 * Draws the tour's speech balloon and runs the two overlay windows that go with it.
 * DrawHelpBalloon is the main path: it makes sure the Clue window exists, passes its x on to the
 * Tutorial window as a show or hide flag, renders the balloon into the window's background image,
 * stores the position in mainWindowLayout and has PlaceHelpWindows put the windows there. The
 * toolbar functions at the end work out positions in the main window's content from a button's
 * label or a canvas.
 */
#include "ui/help_balloon.h"

#include <QList>

#include <algorithm>
#include <cmath>

#include "core/icon_numbers.h"
#include "model/settings_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"
#include "ui/toolbar_state.h"

namespace qm {

namespace {

constexpr int kClueWidth = 300;
constexpr int kClueHeight = 600;
constexpr int kTutorialWidth = 286;
constexpr int kTutorialHeight = 62;
constexpr int kBalloonFont = 110;  // Lucida Grande bold

// 0xBBGGRR of the Part's RGBA colours.
constexpr quint32 kBalloonBody = 0xC89632;
constexpr quint32 kBalloonWhite = 0xFFFFFF;
constexpr quint32 kBalloonTitle = 0x00C8FF;
constexpr quint32 kBalloonShadow = 0x000000;

constexpr int kBalloonTop = 40;     // room for the tail
constexpr int kBalloonRadius = 30;  // corners
constexpr int kBalloonPad = 32;

// Overlays sit inside the main window's content and never take the keyboard.
constexpr int kOverlayFlags = tk::kWindowBorderless | tk::kWindowInsideOwner | tk::kWindowNoActivate;

bool Exists(int window) { return tk::WindowExists(window); }

QString Num(double v) { return QString::number(std::lround(v)); }

// An outline of width w from kBalloonTop down to b, clockwise from the left side. Each corner is
// one curve with a control point on the corner itself. With w 300 it starts at (0, 70), bends
// round (0, 40) to (30, 40) and runs along the top to (270, 40).
QString BodyPath(int w, int b) {
    const int r = kBalloonRadius;
    const int top = kBalloonTop;
    return QStringLiteral("M 0 %1 C 0 %1 0 %2 %3 %2 L %4 %2 C %4 %2 %5 %2 %5 %1 L %5 %6 C %5 %6 %5 %7 %4 %7 "
                          "L %3 %7 C %3 %7 0 %7 0 %6 Z")
        .arg(Num(top + r), Num(top), Num(r), Num(w - r), Num(w), Num(b - r), Num(b));
}

// The tail has its tip at the image's (0, 0) and both ends on the body, so the two fills in one
// colour join up. With radius 30 and top 40 it runs from (12, 70) to the tip and back to (54, 40).
QString TailPath() {
    const double r = kBalloonRadius;
    const double top = kBalloonTop;
    return QStringLiteral("M %1 %2 C %3 %2 %4 %5 0 0 C 0 0 %6 %7 %8 %9 Z")
        .arg(Num(r * 0.4), Num(top + r), Num(r / 2), Num(r), Num(r / 2), Num(r * 1.4), Num(top / 2), Num(r * 1.8),
             Num(top));
}

// Item positions are relative to the canvas, so the canvas's own x is added last. A button from
// 100 to 140 on a canvas at 10 gives 130; without a match x stays 0 and the result is the canvas's
// left edge.
int ToolbarButtonX(const QList<ToolbarItem>& items, const QString& label, int canvas) {
    const QString wanted = label.trimmed().toLower();
    int x = 0;
    for (const ToolbarItem& item : items) {
        if (item.label.trimmed().toLower() != wanted) continue;
        x = (item.xStart + item.xEnd) / 2;
        break;
    }
    return x + tk::ControlWindowX(canvas);
}

int ToolbarAnchorY(int canvas) { return tk::ControlHeight(canvas) / 2 + tk::ControlWindowY(canvas); }

void PaintTutorialFrame() {
    if (!tk::StartDrawingCanvas(kTutorialCanvas)) return;
    const bool dark = firstValues.darkMode != 0;
    const int w = tk::ControlWidth(kTutorialCanvas);
    const int h = tk::ControlHeight(kTutorialCanvas);
    tk::FillBox(0, 0, w, h, dark ? 0x000000 : 0xFFFFFF);
    tk::FrameBox(0, 0, w - 1, h - 1, dark ? 0x3030FF : 0x0000A0);
    tk::StopDrawing();
    tk::CanvasUpdated(kTutorialCanvas);
}

// The buttons fill the 286 by 62 frame with gaps of 4: 4 + 90 + 4 = 98, then 192, ending at 282,
// and the second row at 4 + 25 + 4 = 33 ends at 58. A change to a button's size therefore means
// changing kTutorialWidth or kTutorialHeight too.
void BuildTutorialWindow() {
    const int w = kTutorialWindow;
    tk::OpenWindow(w, kTutorialWidth, kTutorialHeight, QStringLiteral("Tutorial"), kOverlayFlags, kMainWindow);
    tk::AddCanvas(kTutorialCanvas, tk::Place{w, 0, 0, kTutorialWidth, kTutorialHeight});
    const int holder = kTutorialCanvas;
    CreateIconButton(kTutorialPlayButton, tk::Place{w, 4, 4, 90, 25, holder}, QStringLiteral("Play"),
                     IconButtonLook{.flags = tk::kButtonToggle,
                                    .icon = kPlayIcon,
                                    .pressedIcon = kPauseIcon,
                                    .pressedCaption = QStringLiteral("Pause")});
    CreateIconButton(kTutorialPreviousButton, tk::Place{w, 98, 4, 90, 25, holder}, QStringLiteral("Prev."),
                     IconButtonLook{.icon = kPreviousIcon});
    CreateIconButton(kTutorialNextButton, tk::Place{w, 192, 4, 90, 25, holder}, QStringLiteral("Next"),
                     IconButtonLook{.icon = kNextIcon});
    CreateIconButton(kTutorialStopButton, tk::Place{w, 4, 33, 278, 25, holder}, QStringLiteral("Stop tutorial"),
                     IconButtonLook{.icon = kCancelIcon});
    PaintTutorialFrame();
}

}  // namespace

int OpenClueWindow() {
    if (!Exists(kMainWindow)) return 0;
    if (!Exists(kClueWindow)) {
        tk::OpenWindow(kClueWindow, kClueWidth, kClueHeight, QStringLiteral("Clue"),
                       kOverlayFlags | tk::kWindowNonOpaque, kMainWindow);
        // The image must exist before it is made the background, and it takes the window's inner
        // size so that the two match.
        tk::CreateImage(kBalloonImage, tk::InnerWidth(kClueWindow), tk::InnerHeight(kClueWindow), 32);
        tk::SetWindowBackgroundImage(kClueWindow, kBalloonImage);
        tk::SetWindowShadow(kClueWindow, true);
    }
    return 0;
}

int ShowTutorialWindow(int show) {
    if (!Exists(kMainWindow) || !Exists(kClueWindow)) return 0;
    // Built on the first call even when that call hides it, so the calls below have a window to
    // work on.
    if (!Exists(kTutorialWindow)) BuildTutorialWindow();
    if (show >= 0) {
        tk::ShowWindow(kTutorialWindow);
        tk::SetWindowEnabled(kTutorialWindow, true);
        PlaceHelpWindows();
    } else {
        tk::HideWindow(kTutorialWindow);
        tk::SetWindowEnabled(kTutorialWindow, false);
    }
    return 0;
}

// Measures the text first, because the body's bottom edge depends on it, then paints body, tail,
// icon and text over each other in that order. The bottom is the text height plus 32 + 40 + 30, so
// a text 54 high gives 156. Texts, title and icon are used as given; DrawHelpBalloon puts in the
// defaults and the terminology.
int RenderHelpBalloon(const QString& text, const QString& title, qint32 icon) {
    if (!tk::ImageExists(kBalloonImage)) tk::CreateImage(kBalloonImage, kClueWidth, kClueHeight, 32);
    if (!tk::StartDrawingImage(kBalloonImage)) return 0;
    // Plain mode lets the empty fill replace the previous balloon's pixels; blended, a fully
    // transparent fill would leave them showing. Blending is switched on again for the shapes.
    tk::SetDrawingMode(tk::DrawMode::Plain);
    tk::FillOutput(0, 0);
    tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
    const int w = tk::OutputWidth();
    const int h = tk::OutputHeight();
    const double textWidth = w - 30;
    // The same font and size as for drawing the paragraph below. If only one of them changes, the
    // body no longer fits its text.
    tk::SelectFont(kBalloonFont, 18);
    // The limit is kept at 1 or more, so an image less than 71 high does not ask for a zero or
    // negative height.
    const double m = tk::ParagraphHeight(text, textWidth, std::max(1, h - 70));
    const int bottom = int(std::lround(m + kBalloonPad + kBalloonTop + kBalloonRadius));

    tk::PathFromText(BodyPath(w, bottom));
    tk::FillPath(kBalloonBody);
    tk::PathFromText(TailPath());
    tk::FillPath(kBalloonBody);
    tk::FillCircle(29, 69, 16, kBalloonWhite);
    // The icon's centre is 16 + 12.8 = 28.8 across and 68.8 down, the middle of the white disc at
    // (29, 69).
    tk::DrawImageScaled(icon, 16, 56, 25.6, 25.6);

    tk::SelectFont(kBalloonFont, 19.2);
    // The shadow goes first, one pixel right and down, so that the coloured title covers it. The
    // paragraph below does the same.
    tk::DrawText(51, 61, title, kBalloonShadow);
    tk::DrawText(50, 60, title, kBalloonTitle);
    tk::SelectFont(kBalloonFont, 18);
    tk::DrawParagraph(16, 91, textWidth, m + kBalloonPad, text, kBalloonShadow);
    tk::DrawParagraph(15, 90, textWidth, m + kBalloonPad, text, kBalloonWhite);
    tk::StopDrawing();
    return bottom;
}

int DrawHelpBalloon(int x, int y, const QString& text, const QString& title, qint32 icon, int withTutorial) {
    if (!Exists(kClueWindow)) OpenClueWindow();
    // OpenClueWindow returns 0 either way, so the window itself is checked again: it is still
    // missing when the main window is not open.
    if (!Exists(kClueWindow)) return 0;
    // x doubles as the show flag, so a negative x hides both windows. This comes before the early
    // return below, which would otherwise leave the Tutorial window up.
    if (withTutorial != 0) ShowTutorialWindow(x);
    if (x < 0) {
        tk::HideWindow(kClueWindow);
        tk::SetWindowEnabled(kClueWindow, false);
        return 0;
    }
    const qint32 shownIcon = icon == 0 ? kWarningIcon : icon;
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Information") : title;
    RenderHelpBalloon(ApplyTerminology(text), ApplyTerminology(shownTitle), shownIcon);
    // Stored before PlaceHelpWindows, which takes no position of its own.
    mainWindowLayout.clueOffsetX = x;
    mainWindowLayout.clueOffsetY = y;
    tk::SetWindowBackgroundImage(kClueWindow, kBalloonImage);  // its shadow follows the new shape
    tk::ShowWindow(kClueWindow);
    tk::SetWindowEnabled(kClueWindow, true);
    PlaceHelpWindows();
    return 0;
}

bool MainToolbarButtonShown(const QString& label) {
    const QString wanted = label.trimmed().toLower();
    // Unlike ToolbarButtonX, this looks at `visible`, so a hidden button counts as absent.
    for (const ToolbarItem& item : std::as_const(toolbarItems.mainToolbarItems))
        if (item.visible != 0 && item.label.trimmed().toLower() == wanted) return true;
    return false;
}

int MainToolbarButtonX(const QString& label) {
    return ToolbarButtonX(toolbarItems.mainToolbarItems, label, kMainToolbarCanvas);
}
int StudentToolbarButtonX(const QString& label) {
    return ToolbarButtonX(toolbarItems.studentToolbarItems, label, kPupilToolbarCanvas);
}
int EditorToolbarButtonX(const QString& label) {
    return ToolbarButtonX(toolbarItems.editorToolbarItems, label, kEditorToolbarCanvas);
}
int MainToolbarAnchorY() { return ToolbarAnchorY(kMainToolbarCanvas); }
int StudentToolbarAnchorY() { return ToolbarAnchorY(kPupilToolbarCanvas); }
int EditorToolbarAnchorY() { return ToolbarAnchorY(kEditorToolbarCanvas); }

}  // namespace qm
