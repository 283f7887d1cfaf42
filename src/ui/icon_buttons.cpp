/*
 * Draws button faces with a caption and icon, creates the buttons that use them, and adds icons
 * and terminology to list and menu items. CreateIconButton settles icon, colour and wording, has
 * FaceImage paint a bezel and then DrawButtonFace over it, and gives the result to the toolkit.
 * Toggles get both faces at once, while a push button's pressed face is kept as a description in
 * waitingPressedFaces until PushButtonFaces is asked for it. List and menu items take their icons
 * from GetSmallIcon's shared cache.
 */
#include "ui/icon_buttons.h"

#include "core/image_handle.h"
#include "ui/commands_to_come.h"

#include "model/settings_state.h"
#include "model/theme.h"
#include "toolkit/button_faces.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "ui/icon_cache_state.h"
#include "ui/ui_state.h"
#include "ui/terminology.h"
#include "ui/window_headers.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace qm {

namespace {

constexpr int kFirstFreeButton = 200000;  // above the toolkit's dynamic canvases
constexpr int kLastFreeButton = 299999;

struct CaptionIcon {
    const char* caption;
    int image;
};

// Captions must be in lower case here, since IconForCaption lowers the caption it looks up. Only a
// whole caption matches: "Save" finds 96, "Save as" nothing.
constexpr CaptionIcon kCaptionIcons[] = {
    {"ok", 53},       {"yes", 53},       {"continue", 53}, {"next", 53},     {"back", 159},   {"save", 96},
    {"cancel", 54},   {"no", 54},        {"abort", 54},    {"skip", 54},     {"help", 64},    {"refresh", 52},
    {"retry", 52},    {"add", 200},      {"clone", 202},   {"delete", 203},  {"edit", 201},   {"up", 204},
    {"down", 205},    {"font", 241},     {"colour", 242},  {"wizard", 206},  {"search", 97},  {"browse", 98},
    {"options", 71},  {"import", 147},   {"export", 148},  {"tidy", 194},
};

// Takes the lowest number not in use, so numbers of removed controls are given out again. 0 means
// that the range is full.
int FreeControlNumber() {
    for (int n = kFirstFreeButton; n <= kLastFreeButton; ++n)
        if (!tk::ControlExists(n)) return n;
    return 0;
}

// Runs clockwise from the top edge. k is measured from the corner, not from the curve's ends: with
// r 4 the control points lie 1.8 from the corner.
void RoundedBoxPath(double x, double y, double w, double h, double r) {
    const double k = r * 0.45;  // control-point distance of a quarter circle
    tk::PathMoveTo(x + r, y);
    tk::PathLineTo(x + w - r, y);
    tk::PathCurveTo(x + w - k, y, x + w, y + k, x + w, y + r);
    tk::PathLineTo(x + w, y + h - r);
    tk::PathCurveTo(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h);
    tk::PathLineTo(x + r, y + h);
    tk::PathCurveTo(x + k, y + h, x, y + h - k, x, y + h - r);
    tk::PathLineTo(x, y + r);
    tk::PathCurveTo(x, y + k, x + k, y, x + r, y);
    tk::PathClose();
}

// The platform's push-button bezel that the drawn face sits on.
void DrawBezel(int image, bool pressed) {
    if (!tk::StartDrawingImage(image)) return;
    const quint32 fill = Themed(pressed ? ThemeColour::ButtonFacePressed : ThemeColour::ButtonFace);
    const quint32 edge = Themed(ThemeColour::ButtonEdge);
    const double w = tk::ImageWidth(image), h = tk::ImageHeight(image);
    // Inset by half a pixel so that the stroke, 1 wide, covers whole pixels and stays inside the
    // image.
    RoundedBoxPath(0.5, 0.5, w - 1, h - 1, 4);
    tk::FillPath(fill, 255, true);
    tk::StrokePath(edge, 1);
    tk::StopDrawing();
}

struct FaceLine {
    QString text;
    int font;
};

// The caption's lines: split at CR; an ESC ends a first line in the normal
// font and sets the rest smaller.
QList<FaceLine> FaceLines(const QString& text, int font) {
    // "A", ESC, "B", CR, "C" gives A in the given font and B and C in kSecondLineFont. Without an
    // ESC every line has the given font.
    QList<FaceLine> lines;
    const qsizetype esc = text.indexOf(QChar(27));
    if (esc >= 0) {
        lines.append({text.left(esc), font});
        for (const QString& part : text.mid(esc + 1).split(QLatin1Char('\r')))
            lines.append({part, kSecondLineFont});
    } else {
        for (const QString& part : text.split(QLatin1Char('\r'))) lines.append({part, font});
    }
    return lines;
}

// Leaves `font` selected, as LineWidth does, so DrawButtonFace selects each line's font again
// before drawing it.
int LineHeight(int font) {
    tk::SelectFont(font);
    return qRound(tk::TextHeight());
}

int LineWidth(const FaceLine& line) {
    tk::SelectFont(line.font);
    return qRound(tk::TextWidth(line.text));
}

// Paints into a temporary toolkit image and copies the result out before freeing it. A null result
// means that the image could not be made, and CreateIconButton then falls back to an ordinary
// button.
QImage FaceImage(int width, int height, bool pressed, const QString& text, qint32 icon, quint32 colour,
                 FaceStyle style) {
    const int image = tk::CreateImage(tk::kNewImage, width, height, 32);
    if (image == 0) return QImage();
    DrawBezel(image, pressed);
    DrawButtonFace(image, text, icon, colour, style);
    QImage face = tk::ImageCopy(image);
    tk::FreeImage(image);
    return face;
}

}  // namespace

int IconForCaption(const QString& caption) {
    const QString word = caption.toLower();
    for (const CaptionIcon& entry : kCaptionIcons)
        if (word == QLatin1String(entry.caption)) return entry.image;
    return 0;
}

int DrawButtonFace(int image, const QString& text, qint32 code, quint32 colour, FaceStyle style) {
    const bool full = style.full;
    const bool large = style.large;
    // The composed icon belongs to this function, so both ways out free it, including the one
    // where drawing cannot start.
    const int composed = code != 0 ? ComposeIconImage(code, 1) : 0;
    const int width = tk::ImageWidth(image);
    const int height = tk::ImageHeight(image);
    if (!tk::StartDrawingImage(image)) {
        if (composed != 0) tk::FreeImage(composed);
        return 0;
    }
    if (buttonFaceState.unsupportedSystem != 0) tk::FillBox(0, 0, width, height, 0xE0E0E0);

    const int font = large ? kLargeButtonFont : kButtonFont;
    QList<FaceLine> lines;
    int total = 0;
    int left = 4;
    if (!text.isEmpty()) {
        lines = FaceLines(text, font);
        const int crs = int(text.count(QLatin1Char('\r')));
        const int t = LineHeight(font);
        // One line more than there are CRs; with an ESC these are the small lines and the first
        // line is added on top. ESC with one CR after it gives one normal and two small line
        // heights.
        total = text.contains(QChar(27)) ? t + LineHeight(kSecondLineFont) * (crs + 1) : t * (crs + 1);
        if (composed == 0) left = 0;
        else if (lines.size() == 1 && !large)
            left = (width - (LineWidth(lines.first()) + height)) / 2;
    }

    // Captions in full ink: translucent ones read as the disabled look.
    constexpr int alpha = 255;
    int y = (height - total) / 2 + 1;
    for (const FaceLine& line : lines) {
        int x;
        if (composed != 0)
            x = large ? left + height + 4 : left + height - 4;
        else x = (width - LineWidth(line)) / 2;
        tk::SelectFont(line.font);
        tk::DrawText(x, y, line.text, colour & 0xFFFFFF, alpha);
        y += qRound(tk::TextHeight());
    }

    // The icon is 8 less than the height, at most 54, so a height of 8 or less would leave it no
    // size. At height 25 it is 17 square, 4 from the top, with its left edge at `left`.
    if (composed != 0 && height > 8) {
        const int side = std::min(height - 8, 54);
        // Only an icon without a caption is drawn fainter, and only when the style is not full, as
        // on a toggle's unpressed face.
        const int iconAlpha = full || !text.isEmpty() ? 255 : 180;
        tk::DrawImageScaled(composed, left + (height - side) / 2 - 4, (height - side) / 2, side, side, iconAlpha);
    }
    tk::StopDrawing();
    if (composed != 0) tk::FreeImage(composed);
    return 0;
}

namespace {

// What a push button's pressed face is drawn from at its first press.
struct WaitingPressedFace {
    int width = 0;
    int height = 0;
    QString text;
    qint32 icon = 0;
    quint32 colour = 0;
    bool large = false;
};
// Keyed by control number. An entry lives from the button's creation to its first press, or until
// the number is used for another button.
std::unordered_map<int, WaitingPressedFace> waitingPressedFaces;

class PushButtonFaces final : public tk::PressedFaceArtist {
public:
    QImage DrawPressedFace(int control) override {
        const auto waiting = waitingPressedFaces.find(control);
        if (waiting == waitingPressedFaces.end()) return QImage();
        // Taken out of the map before the erase, which destroys the entry. A second request for
        // the same control finds nothing and gets a null image.
        const WaitingPressedFace f = std::move(waiting->second);
        waitingPressedFaces.erase(waiting);
        return FaceImage(f.width, f.height, true, f.text, f.icon, f.colour, {.large = f.large});
    }
};

}  // namespace

// One instance for the whole program, so the reference stays valid after the call.
tk::PressedFaceArtist& PushButtonPressedFaces() {
    static PushButtonFaces faces;
    return faces;
}

// Returns the control's number, or 0 when no number is free or the toolkit cannot add the button.
// A negative `control` asks for a free number. The pressed caption and icon serve toggles only; a
// push button's pressed face repeats its normal caption and icon.
int CreateIconButton(int control, const tk::Place& place, const QString& caption, const IconButtonLook& look) {
    const int flags = look.flags;
    const QString& pressedCaption = look.pressedCaption;
    quint32 textColour = look.textColour;
    qint32 icon = look.icon;
    qint32 pressedIcon = look.pressedIcon;
    if (DarkTheme() && textColour == 0) textColour = Themed(ThemeColour::Text);
    // Looked up from the caption as passed in, before terminology changes it, so a reworded button
    // keeps its icon. The pressed icon's default follows, because it copies the result.
    if (icon == 0) icon = IconForCaption(caption);
    const QString shown = ApplyTerminology(caption);
    if (pressedIcon == 0) pressedIcon = icon;
    const QString pressedShown = pressedCaption.isEmpty() ? shown : pressedCaption;

    const int n = control >= 0 ? control : FreeControlNumber();
    if (n == 0 && control < 0) return 0;
    const bool toggle = (flags & tk::kButtonToggle) != 0;
    const QImage face =
        FaceImage(place.w, place.h, false, shown, icon, textColour, {.full = !toggle, .large = look.large});
    if (face.isNull()) {
        if (!tk::AddButton(n, place, shown, flags)) return 0;
        GreyButtonToCome(n);
        return n;
    }
    if (!tk::AddImageButton(n, place, shown, flags)) return 0;
    if (toggle) {
        // Drops what an earlier push button with this number may have left, so the toggle never
        // has a waiting face.
        waitingPressedFaces.erase(n);
        tk::SetButtonFaces(n, face,
                           FaceImage(place.w, place.h, true, pressedShown, pressedIcon, kPressedTextColour, {.large = look.large}));
    } else {
        // A push button is seldom pressed: its pressed face waits for that.
        waitingPressedFaces[n] = {place.w, place.h, shown, icon, textColour, look.large};
        tk::SetButtonFacesPressedLater(n, face);
    }
    GreyButtonToCome(n);
    return n;
}

// Scales image n to 16 by 16 at its first use and shares that copy afterwards. 0, numbers beyond
// the cache and missing images give null, which callers turn into an empty icon. A failure is not
// cached, so an image that is loaded later is still found.
ImageHandle GetSmallIcon(int n) {
    std::vector<ImageHandle>& cache = iconCache.smallIconCache;
    if (n < 1 || size_t(n) >= cache.size()) return nullptr;
    if (cache[size_t(n)]) return cache[size_t(n)];
    const QImage source = tk::ImageCopy(n);
    if (source.isNull()) return nullptr;
    QImage small = source.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull()) return nullptr;
    cache[size_t(n)] = std::make_shared<QImage>(std::move(small));
    return cache[size_t(n)];
}

void UseAlternatingRows(int control) {
    // Multi-column lists alternate their rows from creation on; the toolkit
    // offers no switch for the other kinds yet.
    (void)control;
}

void AddTermListItem(int control, const QString& text, ListItemLook look) {
    if (!tk::ControlExists(control)) return;
    const ImageHandle icon = GetSmallIcon(look.image);
    const QImage shownIcon = icon ? *icon : QImage();
    const QString shown = ApplyTerminology(text);
    int row;
    if (look.position >= 0) {
        // A position past the end means the end: 10 in a list of 3 gives row 3. `position` wins
        // over `atTop` when both are set.
        row = std::min(look.position, tk::ItemCount(control));
        tk::InsertItem(control, row, shown, 0, shownIcon);
    } else if (look.atTop) {
        tk::InsertItemAtTop(control, shown, 0, shownIcon);
        row = 0;
    } else {
        tk::AddItem(control, shown, 0, shownIcon);
        // Counted after the item is added, so this is the new last row, which the state below is
        // set on.
        row = tk::ItemCount(control) - 1;
    }
    if (look.itemFlags != 0) tk::SetItemState(control, row, look.itemFlags);
}

void AddMenuItem(int menu, int number, const QString& text, MenuItemLook look) {
    const ImageHandle icon = GetSmallIcon(look.image);
    tk::AddMenuItem(menu, number, ApplyTerminology(text), icon ? *icon : QImage());
    // A negative checkState leaves the item's tick alone; 0 clears it and a positive value sets
    // it.
    if (look.checkState >= 0) tk::CheckMenuItem(menu, number, look.checkState != 0);
    GreyMenuToCome(menu, number);
}

// Leaves the submenu open, so items added to `menu` next go into it until the caller runs
// tk::CloseSubmenu, as AddChoiceSubmenu does.
void AddSubMenu(int menu, const QString& text, int image) {
    const ImageHandle icon = GetSmallIcon(image);
    tk::OpenSubmenu(menu, ApplyTerminology(text), icon ? *icon : QImage());
}

}  // namespace qm
