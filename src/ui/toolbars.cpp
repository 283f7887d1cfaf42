/*
 * Builds, lays out and paints rows of buttons from three item lists, and tells which item lies
 * under a horizontal position. The per-toolbar functions hand shared helpers a Toolbar record that
 * refers to the global list and last drawing, so changes made through it persist. Draw decides
 * whether painting is needed; DrawItems then places the slots from left to right and writes their
 * geometry and scaled icons back into the items. ToolbarItemAt reads that stored geometry, so it
 * is right only for the latest drawing. Item numbers count from 1 through the whole list, hidden
 * items included, so hiding a button renumbers nothing.
 */
#include "ui/toolbars.h"

#include "core/icon_numbers.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "model/user_settings.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/commands_to_come.h"
#include "ui/main_window_controls.h"
#include "ui/terminology.h"
#include "ui/toolbar_state.h"
#include "ui/window_state.h"

#include <QtMath>

#include <algorithm>
#include <climits>

namespace qm {

namespace {

constexpr int kToolbarFont = 100;  // Lucida Grande 13
constexpr quint32 kStripFrameColour = 0x404040;
constexpr qint64 kIconNumberMask = 0xFFF;
constexpr int kIconTop = 4;
constexpr int kSlotGap = 4;
constexpr int kMainFirstX = 4;
constexpr int kStripFirstX = 5;
constexpr int kMainIconMargin = 12;  // above and below the icon and caption
constexpr int kCaptionGap = 8;       // from the icon's top to the caption's
constexpr int kStripIconMargin = 8;
// Shared by StripIconSide and EditorToolbarLeastWidth: the least width is right only while both
// stop shrinking at the same side.
constexpr int kLeastStripIconSide = 18;

struct Palette {
    quint32 background;
    quint32 hoveredBack;
    quint32 hoveredText;
    quint32 disabledText;
};

// Fetched anew for each drawing, so a change of theme shows in these colours at the next one. An
// item's own text and background colours are instead fixed when it is added.
Palette CurrentPalette() {
    return {Themed(ThemeColour::Background), Themed(ThemeColour::HoverBack), Themed(ThemeColour::Text),
            Themed(ThemeColour::DisabledText)};
}

// A toolbar: its list, canvas and last drawing; the main toolbar draws
// captions under its icons, the two strips are framed icons only.
struct Toolbar {
    // References, not copies: a Toolbar is made for one call, but the items and last drawing it
    // changes are the global ones.
    QList<ToolbarItem>& items;
    int canvas;
    ToolbarLastDrawing& last;
    bool captions;
};

Toolbar MainToolbar() {
    return {toolbarItems.mainToolbarItems, kMainToolbarCanvas, toolbarState.mainDrawing, true};
}
Toolbar EditorToolbar() {
    return {toolbarItems.editorToolbarItems, kEditorToolbarCanvas, toolbarState.editorDrawing, false};
}
Toolbar StudentToolbar() {
    return {toolbarItems.studentToolbarItems, kPupilToolbarCanvas, toolbarState.studentDrawing, false};
}

// Separators (-1) and drop-down menus lie below 0x1000 and never count. For a menu command the
// offset is taken off first: 0x1005 asks about menu event 5.
bool CommandToCome(qint32 command) {
    return command >= kToolbarMenuCommand && MenuToCome(command - kToolbarMenuCommand);
}

int ToolbarsAddItem(QList<ToolbarItem>& items, qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
            quint32 textColour, quint32 backColour) {
    // An item given the light appearance's plain colours takes the dark ones.
    if (DarkTheme()) {
        if (textColour == ThemePair(ThemeColour::Text).light) textColour = Themed(ThemeColour::Text);
        if (backColour == ThemePair(ThemeColour::Background).light) backColour = Themed(ThemeColour::Background);
    }
    ToolbarItem item;
    item.visible = 1;
    // Higher bits of the code are dropped: 0x206D gives 0x06D, which is icon 109.
    item.image = iconCode & kIconNumberMask;
    item.label = label;
    item.commandId = command;
    item.textColour = textColour;
    item.backColour = backColour;
    item.tooltip = tooltip.isEmpty() ? label : tooltip;
    // Such a button starts disabled, and UpdateButton refuses to change that state later. The
    // tooltip is extended last, so it builds on the label when no tooltip was given.
    if (CommandToCome(command)) {
        item.disabled = 1;
        item.tooltip = NotAvailableYetTip(item.tooltip);
    }
    items.append(item);
    return 0;
}

// The range is checked before the cast, because a 64-bit number narrowed to int could otherwise
// match an unrelated image.
bool IconExists(qint64 image) { return image >= 0 && image <= INT_MAX && tk::ImageExists(int(image)); }

// The first match wins, so a second button with the same label cannot be reached this way. The
// pointer leads into the list and must not be kept across an append.
ToolbarItem* FindByLabel(QList<ToolbarItem>& items, const QString& label) {
    for (ToolbarItem& item : items)
        if (item.label.compare(label, Qt::CaseInsensitive) == 0) return &item;
    return nullptr;
}

// The item owns its scaled copy, so the image is freed before its number is forgotten. Zeroing all
// three fields makes RefreshScaledCopy start afresh; calling this without a copy is harmless.
void FreeScaledCopy(ToolbarItem& item) {
    if (item.scaledImage != 0) tk::FreeImage(item.scaledImage);
    item.scaledImage = 0;
    item.scaledImageSource = 0;
    item.scaledImageSize = 0;
}

// Keeps the item's icon scaled to side by side; remade only when the image
// or the side changed.
void RefreshScaledCopy(ToolbarItem& item, int side) {
    if (item.scaledImage != 0 && (item.scaledImageSource != item.image || item.scaledImageSize != side))
        FreeScaledCopy(item);
    // A copy that is still set here matches both image and side, as a stale one was freed just
    // above. A side below 1 comes from a canvas too low for an icon.
    if (item.scaledImage != 0 || item.image == 0 || side < 1 || !IconExists(item.image)) return;
    item.scaledImage = tk::CopyImage(int(item.image));
    item.scaledImageSize = side;
    // The source is recorded only once scaling has worked. After a failure nothing is kept, so the
    // icon stays undrawn and the next drawing tries again.
    if (item.scaledImage != 0 && tk::ResizeImage(item.scaledImage, side, side, true))
        item.scaledImageSource = int(item.image);
    else
        FreeScaledCopy(item);
}

// Every device pixel of the square that lies on the output becomes its grey
// value (r + g + b) / 3, faded most of the way to the background, opaque: a
// greyed icon alone still looks ready to click.
void GreySquare(int x, int y, int side, quint32 background) {
    // Positions are in logical units while pixels are read in device units. Rounding outwards
    // takes in partly covered pixels: at ratio 1.5, x = 5 and side 21 give columns 7 to 38.
    // Clamping to the output keeps reads and writes within it.
    const double ratio = tk::OutputPixelRatio();
    const int left = qMax(0, qFloor(x * ratio));
    const int top = qMax(0, qFloor(y * ratio));
    const int right = qMin(tk::OutputWidth(), qCeil((x + side) * ratio));
    const int bottom = qMin(tk::OutputHeight(), qCeil((y + side) * ratio));
    // Only the lowest channel of the background is used, so the fade suits a background whose
    // three channels are equal.
    const quint32 back = background & 0xFF;
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px) {
            const quint32 c = tk::ReadPixel(px, py);
            const quint32 grey = ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3;
            // Two parts icon to three parts background: on white, a pure red pixel has grey 85 and
            // becomes (170 + 765) / 5 = 187, while black becomes 153.
            const quint32 faded = (grey * 2 + back * 3) / 5;
            tk::WritePixel(px, py, faded | faded << 8 | faded << 16, 255);
        }
}

void DrawIcon(ToolbarItem& item) {
    if (item.iconSize < 1) return;
    if (item.scaledImage != 0) tk::DrawImage(item.scaledImage, item.iconX, item.iconY);
    // The greying works on the pixels already on the canvas, so it must follow the drawing of the
    // icon.
    if (item.disabled != 0) GreySquare(item.iconX, item.iconY, item.iconSize, CurrentPalette().background);
}

// The hovered item's tooltip goes on the canvas, where the platform shows it
// while the pointer rests.
void ShowHoveredTooltip(const Toolbar& bar, int hovered) {
    const bool valid = hovered >= 1 && hovered <= bar.items.size();
    // The number is checked against the list because a remembered one may exceed a list that has
    // since changed; an empty text is then set.
    tk::SetTooltip(bar.canvas, valid ? ApplyTerminology(bar.items.at(hovered - 1).tooltip) : QString());
}

// A separator takes half a slot; a caption wider than the icon widens it.
int SlotWidth(const ToolbarItem& item, int side, int textWidth) {
    if (textWidth > side) return textWidth;
    return item.commandId == kSeparatorCommand ? side / 2 : side;
}

// A strip's width with icons `side` square: every shown slot, the gaps
// between them and the first slot's margin on both sides.
int StripWidth(const QList<ToolbarItem>& items, int side) {
    int x = kStripFirstX;
    for (const ToolbarItem& item : items)
        if (item.visible != 0) x += SlotWidth(item, side, 0) + kSlotGap;
    // The last slot has no gap after it, so that one is taken off again. Three buttons of side 24
    // give 5 + 3 * 28 - 4 + 5 = 90.
    return x - kSlotGap + kStripFirstX;
}

// A strip narrower than its buttons at full size shrinks their icons, down
// to kLeastStripIconSide, so that every button stays in reach.
int StripIconSide(const QList<ToolbarItem>& items, int width, int height) {
    // With height 32 the icons start at 24. Three buttons then need 90, so a width of 80 shrinks
    // them to side 20, which needs 78. A strip lower than 26 starts below the least side and is
    // not shrunk further.
    int side = height - kStripIconMargin;
    while (side > kLeastStripIconSide && StripWidth(items, side) > width) --side;
    return side;
}

// Lays out and paints every item. The main toolbar's slots widen for a
// caption wider than the icon; a separator takes half a slot.
void DrawItems(const Toolbar& bar, int hovered, int width, int height) {
    const Palette palette = CurrentPalette();
    // The text height depends on the selected font, so Draw selects it before calling here. With
    // height 60 and text height 16 the icon side is 32; the icon spans 4 to 36 and the caption 40
    // to 56.
    const int side = bar.captions ? height - qRound(tk::TextHeight()) - kMainIconMargin
                                  : StripIconSide(bar.items, width, height);
    const int slotTop = bar.captions ? 0 : 1;
    int x = bar.captions ? kMainFirstX : kStripFirstX;
    bool afterHovered = false;
    for (qsizetype i = 0; i < bar.items.size(); ++i) {
        ToolbarItem& item = bar.items[i];
        if (item.visible == 0) {
            // Clears the slot of an earlier drawing, so a hidden button cannot be hit. Neither x
            // nor afterHovered changes, so the next shown item closes up and still respects the
            // highlight before it.
            item.xStart = item.xEnd = -1;
            continue;
        }
        const bool separator = item.commandId == kSeparatorCommand;
        const int textWidth = bar.captions ? qRound(tk::TextWidth(item.label)) : 0;
        const int slot = SlotWidth(item, side, textWidth);
        item.xStart = x;
        item.xEnd = x + slot;
        // A separator is never highlighted, even when the pointer is over it.
        const bool hover = hovered == i + 1 && !separator;
        const quint32 back = hover ? palette.hoveredBack : item.backColour;
        const quint32 text = item.disabled != 0 ? palette.disabledText
                             : hover            ? palette.hoveredText
                                                : item.textColour;
        item.shownBackColour = back;
        // Centres the icon in its slot. A caption 50 wide over an icon of side 32 moves it 9 to
        // the right; a separator's slot of 16 moves it 8 to the left.
        item.iconX = x + (slot - side) / 2;
        item.iconY = bar.captions ? kIconTop : (height - side) / 2;
        item.iconSize = side;
        // Items beyond the right edge still get their geometry, but no scaled copy is made and
        // nothing is painted for them.
        if (x >= 0 && x < width) {
            RefreshScaledCopy(item, side);
            // The item after a hovered one leaves the highlight its right margin.
            if (afterHovered)
                tk::FillBox(x, slotTop, slot + kSlotGap, height, back);
            else
                tk::FillBox(x - kSlotGap, slotTop, slot + 2 * kSlotGap, height, back);
            if (bar.captions && !item.label.isEmpty())
                tk::DrawText(x + (slot - textWidth) / 2, side + kCaptionGap, item.label, text, 255, int(back));
            DrawIcon(item);
        }
        afterHovered = hover;
        x += slot + kSlotGap;
    }
}

int Draw(const Toolbar& bar, int hover, int force) {
    tk::AssertUiThread("toolbar drawing");
    const int width = tk::ControlWidth(bar.canvas);
    const int height = tk::ControlHeight(bar.canvas);
    // Resolved before the comparison below, so a call with -1 and an unchanged size counts as no
    // change.
    const int hovered = hover == -1 ? bar.last.hovered : hover;
    if (force == 0 && width == bar.last.width && height == bar.last.height && hovered == bar.last.hovered) return 0;
    // Leaving here keeps the last drawing as it was, so a later call does not take the failed
    // attempt for a finished one.
    if (!tk::ControlExists(bar.canvas) || !tk::StartDrawingCanvas(bar.canvas)) return 0;
    if (bar.captions) {
        tk::SelectFont(kToolbarFont);
        tk::FillOutput(CurrentPalette().background);
    } else {
        // One unit taller than the canvas, so the frame's bottom edge falls outside and only the
        // left, top and right edges show.
        tk::FrameBox(0, 0, width, height + 1, kStripFrameColour);
        tk::FillBox(1, 1, width - 2, height, CurrentPalette().background);
    }
    DrawItems(bar, hovered, width, height);
    tk::StopDrawing();
    // Must come before the last drawing is overwritten, or the change of item would go unnoticed.
    if (hovered != bar.last.hovered) ShowHoveredTooltip(bar, hovered);
    bar.last = {width, height, hovered};
    return 0;
}

int UpdateButton(const Toolbar& bar, const QString& label, qint64 image, int disabled) {
    tk::AssertUiThread("toolbar button update");
    if (image != -1 && !IconExists(image)) return 0;
    ToolbarItem* item = FindByLabel(bar.items, label);
    if (item == nullptr) return 0;
    const qint64 newImage = image == -1 ? item->image : image;
    const int newDisabled = disabled == -1 || CommandToCome(item->commandId) ? item->disabled : disabled;
    // Also covers an image of -1: when the item's present icon does not exist, the disabled state
    // is left alone too.
    if (!IconExists(newImage)) return 0;
    if (newImage == item->image && newDisabled == item->disabled) return 0;
    // Stored before the checks below, so a button that is hidden or not yet drawn shows its new
    // state at its next drawing.
    item->image = newImage;
    item->disabled = newDisabled;
    // The caption greys too: the whole bar is drawn again.
    if (item->visible == 0 || item->iconSize < 1 || !tk::ControlExists(bar.canvas)) return 0;
    // Forced, because neither size nor hovered item has changed; -1 keeps the present highlight.
    return Draw(bar, -1, 1);
}

}  // namespace

void RememberToolbarHeight() {
    // Until the window is shown with its report page the splitter's position is not taken over, so
    // the saved height survives start-up.
    if (reportPage.screenRendering == 0 || !tk::WindowVisible(kMainWindow)) return;
    const int position = tk::GetState(kToolbarSplitter);
    if (position > 0) userSettings.ToolbarHeight = position;
}

int AddMainToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                       quint32 textColour, quint32 backColour) {
    return ToolbarsAddItem(toolbarItems.mainToolbarItems, iconCode, label, command, tooltip, textColour, backColour);
}

int AddEditorToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                         quint32 textColour, quint32 backColour) {
    return ToolbarsAddItem(toolbarItems.editorToolbarItems, iconCode, label, command, tooltip, textColour, backColour);
}

int AddStudentToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                          quint32 textColour, quint32 backColour) {
    return ToolbarsAddItem(toolbarItems.studentToolbarItems, iconCode, label, command, tooltip, textColour, backColour);
}

bool MainToolbarOutOfDate() {
    if (!tk::ControlExists(kMainToolbarCanvas)) return false;
    const ToolbarLastDrawing& last = toolbarState.mainDrawing;
    if (tk::ControlWidth(kMainToolbarCanvas) != last.width || tk::ControlHeight(kMainToolbarCanvas) != last.height)
        return true;
    if (reportPage.screenRendering == 0 || !tk::WindowVisible(kMainWindow)) return false;
    const int position = tk::GetState(kToolbarSplitter);
    // Drawing the main toolbar stores the position, so this turns false again after one drawing.
    return position > 0 && position != userSettings.ToolbarHeight;
}

int DrawMainToolbar(int hover, int force) {
    // Comes first because Draw may return early, and a moved splitter must be remembered even
    // then.
    RememberToolbarHeight();
    return Draw(MainToolbar(), hover, force);
}

int DrawEditorToolbar(int hover, int force) { return Draw(EditorToolbar(), hover, force); }

int DrawStudentToolbar(int hover, int force) { return Draw(StudentToolbar(), hover, force); }

int EditorToolbarLeastWidth() {
    // A toolbar height of 32 would allow 24, so 18 is taken; a height of 24 allows only 16, and
    // that is used.
    const int side = std::min(workingValues.editorToolbarHeight - kStripIconMargin, kLeastStripIconSide);
    return StripWidth(toolbarItems.editorToolbarItems, side);
}

int UpdateMainToolbarButton(const QString& label, qint64 image, int disabled) {
    return UpdateButton(MainToolbar(), label, image, disabled);
}

int UpdateEditorToolbarButton(const QString& label, qint64 image, int disabled) {
    return UpdateButton(EditorToolbar(), label, image, disabled);
}

int UpdateStudentToolbarButton(const QString& label, qint64 image, int disabled) {
    return UpdateButton(StudentToolbar(), label, image, disabled);
}

int SetMainToolbarButtonPressed(const QString& label, int flag) {
    ToolbarItem* item = FindByLabel(toolbarItems.mainToolbarItems, label);
    if (item == nullptr) return 0;
    item->visible = flag;
    // Showing or hiding a button shifts those after it, so the whole bar is laid out again even at
    // an unchanged size.
    return DrawMainToolbar(0, 1);
}

int SetAssessmentButton(qint32 setting, int apply) {
    toolbarState.assessmentIconImage = qint32(kAssessmentIcon);
    if (apply == 0) return 0;
    const QString label = QStringLiteral("Assessment");
    if (setting != 0) {
        // The icon is set first; on a hidden button this only stores it, and the next call then
        // draws the button with it.
        UpdateMainToolbarButton(label, kAssessmentIcon, -1);
        return SetMainToolbarButtonPressed(label, 1);
    }
    return SetMainToolbarButtonPressed(label, 0);
}

int ToolbarItemAt(const QList<ToolbarItem>& items, int x) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ToolbarItem& item = items.at(i);
        // Positions in the gaps give 0, and so does an item not yet drawn, whose edges are both 0.
        // A separator can match.
        if (item.visible != 0 && item.xStart < x && x < item.xEnd) return int(i + 1);
    }
    return 0;
}

}  // namespace qm
