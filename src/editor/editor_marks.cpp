/*
 * Draws the editor's marks in two passes around an item's content, in coordinates that start at
 * the item's top left corner. The first pass lays down tint and rulers, then either the bars of an
 * inserted item or the status box; the second puts buttons, assessment marker and page edges on
 * top. What is drawn depends on the item and on shared settings such as schoolDetails and
 * userSettings. Output goes through MarkOutput, whose selected font is shared state, so each
 * routine that writes text selects its font before it measures or draws.
 */
#include "editor/editor_marks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/icon_numbers.h"
#include "render/item_buttons.h"
#include "model/font_sizes_state.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "toolkit/draw.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

constexpr quint32 kEditorBlack = 0x000000;
constexpr int kRulerFontSlot = 82;
constexpr double kEditorVectorFontScale = 1.333;  // of a slot's recorded size, as in report text
constexpr int kMarkFontSlot = 106;          // the interface's bold font
constexpr double kMarkFontSize = 21.328;

// The status box and the upright marker: 25 wide, 2 from the item's top and
// bottom edges.
constexpr int kSideBoxWidth = 25;
constexpr int kSideBoxTop = 2;
constexpr double kSideBoxOutline = 3;
constexpr double kMinWordBarWidth = 6;
constexpr double kWordBarGap = 3;
constexpr double kWordBarOutline = 2;
constexpr double kMinUprightTop = 6;

// Holds no data of its own and only forwards to the toolkit, which is why one shared instance can
// serve every caller.
class ToolkitMarks final : public MarkOutput {
public:
    bool SelectFont(int slot, double size) override { return tk::SelectFont(slot, size); }
    double TextWidth(const QString& text) override { return tk::TextWidth(text); }
    double TextHeight() override { return tk::TextHeight(); }
    double TextAscent() override { return tk::TextAscent(); }
    void FillBox(double x, double y, double width, double height, quint32 colour) override {
        tk::FillBox(x, y, width, height, colour);
    }
    void FillGradientBox(double x, double y, double width, double height, double x1, double y1, double x2, double y2,
                         std::span<const MarkStop> stops) override {
        // The toolkit has its own stop type, so the stops are copied one by one, in the order
        // given.
        std::vector<tk::GradientStop> toolkitStops;
        toolkitStops.reserve(stops.size());
        for (const MarkStop& stop : stops) toolkitStops.push_back({stop.at, stop.colour});
        tk::FillBoxGradient(x, y, width, height, x1, y1, x2, y2, toolkitStops);
    }
    void OutlineBox(double x, double y, double width, double height, quint32 colour, double lineWidth) override {
        // The path is emptied first so that only this rectangle is stroked, not shapes added to
        // the path earlier.
        tk::ClearPath();
        tk::PathAddRect(x, y, width, height);
        tk::StrokePath(colour, lineWidth);
    }
    void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth) override {
        tk::DrawLine(x1, y1, x2, y2, colour, lineWidth);
    }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        tk::DrawText(x, y, text, colour);
    }
    void DrawImage(int number, double x, double y, double width, double height) override {
        tk::DrawImageScaled(number, x, y, width, height);
    }
};

ToolkitMarks toolkitMarks;

// Both passes ask this, so an item gets its status box and its buttons together or not at all.
// Items inserted by pagination are left out.
bool ShowsStatus(const PageItem& item) {
    return (item.type == kReportTextSection || item.type == kGridSection) && item.paginationAdded == 0;
}

// Characters one under the other, each centred on centreX, from the middle of
// the item's height (at least 6 down) until the next would start below it.
void DrawUprightText(MarkOutput& out, const QString& text, double centreX, int height) {
    // Selected before TextAscent and TextWidth are read, since both measure in the current font.
    out.SelectFont(kMarkFontSlot, kMarkFontSize);
    const double step = out.TextAscent();
    // With height 100, two characters and a step of 16 the first starts at (100 - 4 - 32) / 2 = 32
    // and the second at 48. A text too long for the height starts at 6 instead of at a negative
    // offset.
    double top = std::max(kMinUprightTop, (height - 4 - step * double(text.size())) / 2);
    for (const QChar c : text) {
        const QString character(c);
        out.DrawText(centreX - out.TextWidth(character) / 2, top, character, kEditorBlack);
        top += step;
        // Tested after the step, so the first character is drawn however low the item is.
        if (top > height) break;
    }
}

// ---- first group ----

void DrawOverflowTint(const PageItem& item, int pageWidth, MarkOutput& out) {
    if (item.type == kPageGapSection || item.type == kHeaderSection || item.type == kFooterSection) return;
    // A negative overrun means that nothing overflows; otherwise it is the offset from the item's
    // top where the overflow starts. Height 300 with overrun 220 tints the lowest 80 units, and
    // overrun 0 tints the whole item.
    if (item.overrun < 0) return;
    out.FillBox(0, item.overrun, pageWidth, item.height - item.overrun, kOverflowTint);
}

// Build this only after the ruler font is selected: numberHeight is measured once beforehand,
// while Width measures in whatever font is selected at the time of the call.
struct Ruler {
    MarkOutput& out;
    quint32 colour;
    int numberHeight;

    int Width(const QString& number) const { return RoundHalfEven(out.TextWidth(number)); }
};

int TickLength(int at) { return at % 100 == 0 ? 60 : 30; }
// Position 0 gets a long tick but no number, and so do negative multiples of 100.
bool NumberedTick(int at) { return at > 0 && at % 100 == 0; }

// Along the top of a header or the bottom of a footer; between the margins
// only while the vertical rulers mark the margins' sides.
void DrawHorizontalRuler(const PageItem& item, int pageWidth, const Ruler& ruler) {
    const bool header = item.type == kHeaderSection;
    const bool withinMargins = userSettings.RenderVRuler == 1;
    const int h = item.height;
    // Ten units are one millimetre: there is a tick at each millimetre and a number at each
    // centimetre, so x = 200 is labelled 20.
    for (int x = 0; x <= pageWidth; x += 10) {
        if (withinMargins && (x < schoolDetails.left || x > pageWidth - schoolDetails.right)) continue;
        const int length = TickLength(x);
        // Starting at x - 1 with a width of 3 centres the tick on x. Ticks grow down from a
        // header's top edge and up from a footer's bottom edge.
        ruler.out.FillBox(x - 1, header ? 0 : h - length, 3, length, ruler.colour);
        if (!NumberedTick(x)) continue;
        const QString number = QString::number(x / 10);
        // The number stands 10 units clear of the tick. In a header at x = 200 the tick is 60 long
        // and the number starts at y = 70; in a footer 150 high with numbers 30 high it starts at
        // 150 - 60 - 30 - 10 = 50.
        const double y = header ? length + 10 : h - length - ruler.numberHeight - 10;
        ruler.out.DrawText(x - ruler.Width(number) / 2.0, y, number, ruler.colour);
    }
}

// Down both page edges, in millimetres from the page's top.
void DrawVerticalRulers(const PageItem& item, int pageWidth, const Ruler& ruler) {
    const int top = item.pageY;
    // Rounds up to the first tick at or below the item's top: 123 gives 130 and -25 gives -20.
    // Negative tops need their own branch because integer division truncates towards zero; the
    // first formula would turn -25 into -10 and skip the tick at -20.
    int p = top >= 0 ? (top + 9) / 10 * 10 : -(-top / 10 * 10);  // the first multiple of 10
    // The end is inclusive, so a tick that falls exactly on the bottom edge is drawn here, and
    // again at q = 0 by an item whose pageY is that position.
    for (; p <= top + item.height; p += 10) {
        const int q = p - top;
        const int length = TickLength(p);
        if (NumberedTick(p)) {
            const QString number = QString::number(p / 10);
            const double y = q - ruler.numberHeight / 2.0;
            ruler.out.DrawText(length + 10, y, number, ruler.colour);
            // The right-hand number is placed by its measured width so that it ends 10 units
            // before its tick, mirroring the left side.
            ruler.out.DrawText(pageWidth - length - ruler.Width(number) - 10, y, number, ruler.colour);
        }
        ruler.out.FillBox(0, q - 1, length, 3, ruler.colour);
        ruler.out.FillBox(pageWidth - length, q - 1, length, 3, ruler.colour);
    }
}

void DrawRulers(const PageItem& item, int pageWidth, MarkOutput& out) {
    const bool vertical = userSettings.RenderVRuler == 1;
    const bool horizontal = userSettings.RenderHRuler == 1 &&
                            (item.type == kHeaderSection || item.type == kFooterSection);
    if (!vertical && !horizontal) return;
    // The rulers take the school's own ruler colour only while the report set shown is the one in
    // schoolDetails.report; for another set they are dimmed.
    const bool current = schoolRecords.currentReportId == schoolDetails.report;
    const quint32 colour = current ? quint32(schoolDetails.fonts[kRulerFont].colour) : kDimmedRulerColour;
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    // Must come before the Ruler is built, which reads TextHeight in this font. The size table has
    // to reach slot 82 by now, as the index is not checked.
    out.SelectFont(kRulerFontSlot, kEditorVectorFontScale * sizes[kRulerFontSlot]);
    const Ruler ruler{out, colour, RoundHalfEven(out.TextHeight())};
    if (horizontal) DrawHorizontalRuler(item, pageWidth, ruler);
    if (vertical) DrawVerticalRulers(item, pageWidth, ruler);
}

void DrawInsertedBars(const PageItem& item, int pageWidth, MarkOutput& out) {
    for (const int x : {0, pageWidth - 25}) {
        out.FillBox(x, 0, 25, item.height, kInsertedBarColour);
        out.OutlineBox(x, 0, 25, item.height, kEditorBlack, 2);
    }
}

// ShownParagraphState yields only 1, 2 or 3, so the default branch stands for Finished.
quint32 StateColour(qint32 state) {
    switch (state) {
    case 1: return kEmptyStateColour;
    case 2: return kStartedStateColour;
    default: return kFinishedStateColour;
    }
}

// The bar's colour: whether the word count keeps the item's limits.
quint32 WordLimitColour(const PageItem& item) {
    // With limits 50 and 100, 49 words give the started colour, 50 to 99 the finished one and 100
    // the empty one: reaching maxWords already counts as over. A limit of 0 is no limit.
    if (item.words < item.minWords) return kStartedStateColour;
    if (item.maxWords != 0 && item.words >= item.maxWords) return kEmptyStateColour;
    return kFinishedStateColour;
}

// The whole box shows the state, so that a click visibly turns all of it;
// the word limits have their own bar beside it.
void DrawStatusBox(const PageItem& item, qint32 state, MarkOutput& out) {
    const int h = item.height;
    // The column's division does not depend on the word limits, so an item without them leaves the
    // bar's strip blank and its box lines up with the other items' boxes.
    const StatusColumn column = PageStatusColumn();
    out.FillBox(1, kSideBoxTop, column.boxWidth, h - 4, StateColour(state));
    out.OutlineBox(1, kSideBoxTop, column.boxWidth, h - 4, kEditorBlack, kSideBoxOutline);
    if (item.minWords != 0 || item.maxWords != 0) {
        out.FillBox(column.barX, kSideBoxTop, column.barWidth, h - 4, WordLimitColour(item));
        out.OutlineBox(column.barX, kSideBoxTop, column.barWidth, h - 4, kEditorBlack, kWordBarOutline);
    }
    // Written last, so that the count lies over the box's fill, and centred on the box rather than
    // on the whole column.
    if (userSettings.WordCount == 1 && item.type == kReportTextSection && item.words > 0)
        DrawUprightText(out, QString::number(item.words), 1 + column.boxWidth / 2, h);
}

// ---- second group ----

int ImageOf(ItemButton button) {
    switch (button) {
    case ItemButton::Ai: return kPageItemAiButton;
    case ItemButton::Copy: return kPageItemCopyButton;
    case ItemButton::Larger: return kPageItemUpArrow;
    case ItemButton::Smaller: return kPageItemDownArrow;
    case ItemButton::None: break;
    }
    return 0;
}

// Where a click finds them: both follow ItemButtonBoxes.
void DrawItemButtons(const PageItem& item, int pageWidth, MarkOutput& out) {
    for (const ItemButtonBox& box : ItemButtonBoxes(item, pageWidth))
        out.DrawImage(ImageOf(box.button), box.x, box.y, box.width, box.height);
}

// The default, white with no text, stands for an item without an assessment; the marker then
// appears as an empty upright box.
struct AssessmentMarker {
    quint32 colour = kNoAssessmentColour;
    QString text;
};

AssessmentMarker MarkerOf(const PageItem& item) {
    // Style 1 has the assessment tracker's strong colours; the others the
    // states' pale ones.
    const bool tracker = schoolDetails.assessment == 1;
    AssessmentMarker marker;
    switch (item.assessment) {
    case 1: marker = {tracker ? kTrackerBelowColour : kEmptyStateColour, QStringLiteral("BELOW")}; break;
    case 2: marker = {tracker ? kTrackerAtColour : kStartedStateColour, QStringLiteral("AT")}; break;
    case 3: marker = {tracker ? kTrackerAboveColour : kFinishedStateColour, QStringLiteral("ABOVE")}; break;
    default: break;
    }
    // A text of the item's own replaces the word but keeps the colour chosen above. With no
    // assessment value it is shown on white.
    if (!item.assesstext.isEmpty()) marker.text = item.assesstext;
    return marker;
}

// Whether every character of `text` written upright, as DrawUprightText
// writes it, lies inside the box of an item `height` high.
bool UprightTextFits(MarkOutput& out, const QString& text, int height) {
    // Repeats the starting position worked out in DrawUprightText, so the two must change
    // together, and expects the mark font to be selected already. Five letters with a step of 20
    // start at 6 and end at 106, which fits an item 108 high but not one 107 high.
    const double step = out.TextAscent();
    const double used = step * double(text.size());
    return std::max(kMinUprightTop, (height - 4 - used) / 2) + used <= height - 2;
}

// Across the top right corner when its text fits the right margin, else
// upright along the right edge; beside an item too short for the upright
// letters it lies across the corner in a font small enough for the margin,
// so that the word is never cut.
void DrawAssessmentMarker(const PageItem& item, int pageWidth, MarkOutput& out) {
    const AssessmentMarker marker = MarkerOf(item);
    const int h = item.height;
    out.SelectFont(kMarkFontSlot, kMarkFontSize);
    // Two spaces on each side keep the text off the outline. Only the leading pair is drawn; the
    // trailing pair just counts towards the width.
    const QString padded = QStringLiteral("  ") + marker.text;
    double width = marker.text.isEmpty() ? 0 : out.TextWidth(padded + QStringLiteral("  "));
    const double margin = schoolDetails.right;
    // With a margin of 100, a width of 80 lies across. A width of 150 goes upright if its letters
    // fit the height, else across with a smaller font. A margin of 0 leaves no room across and
    // would shrink the font to nothing, so the text stays upright.
    const bool across = width > 0 && (width <= margin || (margin > 0 && !UprightTextFits(out, marker.text, h)));
    if (!across) {
        const int x = pageWidth - 26;
        out.FillBox(x, kSideBoxTop, kSideBoxWidth, h - 4, marker.colour);
        out.OutlineBox(x, kSideBoxTop, kSideBoxWidth, h - 4, kEditorBlack, kSideBoxOutline);
        // The box runs from pageWidth - 26 for 25 units, which puts its centre at pageWidth -
        // 13.5.
        DrawUprightText(out, marker.text, pageWidth - 13.5, h);
        return;
    }
    if (width > margin) {
        // Shrinks the font in proportion to the excess: width 150 in a margin of 100 gives two
        // thirds of the size, about 14.2.
        out.SelectFont(kMarkFontSlot, kMarkFontSize * margin / width);
        width = margin;
    }
    const double x = pageWidth - width - 1;
    out.FillBox(x, kSideBoxTop, width, kSideBoxWidth, marker.colour);
    out.OutlineBox(x, kSideBoxTop, width, kSideBoxWidth, kEditorBlack, kSideBoxOutline);
    // The ascent is read here, after a possible change of font, so that shrunken text is centred
    // too. An ascent of 15 gives y = 7 in the box that starts at 2.
    out.DrawText(x, (25 - out.TextAscent()) / 2 + 2, padded, kEditorBlack);
}

// The page's edges: the items of a page draw them together.
void DrawPageOutline(const PageItem& item, int pageWidth, MarkOutput& out) {
    if (item.type == kPageGapSection) return;
    const int h = item.height, right = pageWidth - 1;
    // Each item draws only its own stretch of the sides; the header closes the page at the top and
    // the footer at the bottom.
    out.DrawLine(0, 0, 0, h, kEditorBlack, 2);
    out.DrawLine(right, 0, right, h, kEditorBlack, 2);
    if (item.type == kHeaderSection) out.DrawLine(0, 0, right, 0, kEditorBlack, 2);
    if (item.type == kFooterSection) out.DrawLine(0, h - 1, right, h - 1, kEditorBlack, 2);
}

}  // namespace

MarkOutput& ToolkitMarkOutput() { return toolkitMarks; }

StatusColumn PageStatusColumn() {
    const double width = std::max(double(kSideBoxWidth), schoolDetails.left / 2.0);
    // A left margin of 80 gives width 40, bar 8, box 29, barX 33 and right 41. At the least width
    // of 25 a fifth would be 5, so the bar is held at 6, which leaves a box of 16.
    const double bar = std::max(kMinWordBarWidth, width / 5);
    const double box = width - bar - kWordBarGap;
    return StatusColumn{box, 1 + box + kWordBarGap, bar, 1 + width};
}

// Changes nothing, so a drawing thread can use it to choose a colour without touching the item.
qint32 ShownParagraphState(const PageItem& item) {
    if (item.state == 3) return 3;
    return item.text.isEmpty() || item.text == item.defaultFill ? 1 : 2;
}

void UpdateParagraphState(PageItem& item) {
    tk::AssertUiThread("UpdateParagraphState");
    item.state = ShownParagraphState(item);
}

// Cost: linear in the item's height with a ruler on, else a few boxes.
void DrawMarksBeforeContent(PageItem& item, int pageWidth, MarkOutput& out) {
    // Tint and rulers come first because the inserted bars and the status box are opaque and must
    // cover the ruler ticks at the page edge.
    DrawOverflowTint(item, pageWidth, out);
    DrawRulers(item, pageWidth, out);
    if (item.paginationAdded != 0) {
        DrawInsertedBars(item, pageWidth, out);
        return;
    }
    if (!ShowsStatus(item)) return;
    if (tk::IsUiThread()) UpdateParagraphState(item);
    // The state is worked out afresh instead of read from the item, so that the colour is right on
    // a drawing thread too, where the update above is skipped.
    DrawStatusBox(item, ShownParagraphState(item), out);
}

void DrawMarksAfterContent(const PageItem& item, int pageWidth, MarkOutput& out) {
    if (ShowsStatus(item)) {
        DrawItemButtons(item, pageWidth, out);
        if (schoolDetails.assessment != 0 && item.type == kReportTextSection)
            DrawAssessmentMarker(item, pageWidth, out);
    }
    // Comes last so that the page's edge lines lie over the content and the other marks.
    DrawPageOutline(item, pageWidth, out);
}

void DrawEditorMarksBeforeContent(PageItem& item) {
    DrawMarksBeforeContent(item, startupState.pageWidth, toolkitMarks);
}

// Leaves the item unchanged, but takes it by plain reference as its partner does, to fit the pair
// of function pointers in kEditorMarks.
void DrawEditorMarksAfterContent(PageItem& item) { DrawMarksAfterContent(item, startupState.pageWidth, toolkitMarks); }

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be private to this source file.
const ScreenMarks kEditorMarks{&DrawEditorMarksBeforeContent, &DrawEditorMarksAfterContent};

}  // namespace qm
