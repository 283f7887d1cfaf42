/*
 * Checks the marks round an item's content on the editor's page, from status box and rulers to
 * buttons, assessment marker and page edges, by comparing recorded shapes with tables of expected
 * positions, colours and texts. The fixture's Item builds a page item, First runs the drawing pass
 * that comes before the content and Second the one after it, and both add to the shared recording
 * out. The drawing reads its settings from globals such as schoolDetails and userSettings, so a
 * test sets them before it draws. The recording is cleared between cases, because the checks count
 * whatever it holds.
 */
#include "editor/editor_marks.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <string>
#include <vector>

#include "model/font_sizes_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "recording_marks.h"
#include "render/page_fixture.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using EditorShape = test::MarkShape;
using Texts = std::vector<std::string>;

// Ten units make a millimetre, as the ruler tests show with the number 10 at position 100, so the
// page is 210 mm wide. Expected positions at the right edge follow from this width: a bar 25 wide
// starts there at 2100 - 25 = 2075.
constexpr int kW = 2100;  // a portrait page
constexpr quint32 kEditorMarksBlack = 0;

// Red lies in the lowest byte, so (255, 208, 112) gives 0x70D0FF. Components have to stay within 0
// to 255: nothing masks them, and a larger one would spill into the bits of the next colour.
constexpr quint32 EditorMarksBgr(int red, int green, int blue) { return quint32(red | (green << 8) | (blue << 16)); }

// The Part's colours, by name.
constexpr quint32 kEmpty = EditorMarksBgr(255, 128, 128);
// Expected for state 2, and also for the limits bar below the minimum and for an assessment marker
// of level 2.
constexpr quint32 kEditorMarksStarted = EditorMarksBgr(255, 208, 112);
// Expected for state 3, and also for a limits bar with the count within its limits and for a level
// 3 marker in style 2.
constexpr quint32 kEditorMarksFinished = EditorMarksBgr(64, 160, 64);

// QString::arg writes a double with six significant digits and no trailing zeros, so 196.0 becomes
// "196" and a comparison of these texts ignores smaller differences.
std::string EditorBoxOf(const EditorShape& s) {
    return QStringLiteral("%1,%2 %3x%4").arg(s.x).arg(s.y).arg(s.width).arg(s.height).toStdString();
}

// Marks of one item on a recording output: every character 10 wide, text
// 30 high with an ascent of 24.
class EditorMarks : public test::PageTest {
protected:
    // The two report numbers are made equal so that the report set counts as the current one;
    // otherwise the rulers would come out dark grey instead of in their own colour. The ruler's
    // font size is fixed at 24 because the expected size, 1.333 * 24, is worked out from it.
    void SetUp() override {
        PageTest::SetUp();
        schoolDetails.report = 5;
        schoolRecords.currentReportId = 5;
        savedRulerSize_ = fontSizeTable.fontSizes[kRulerSlot];
        fontSizeTable.fontSizes[kRulerSlot] = 24;
    }
    // The font size table is shared with other tests, so the size saved in SetUp goes back before
    // the base class clears up.
    void TearDown() override {
        fontSizeTable.fontSizes[kRulerSlot] = savedRulerSize_;
        PageTest::TearDown();
    }
    // An overrun of -1 means that no part of the item lies below the usable area; 0 would tint the
    // whole item and add a fill to the recording. The default text is not empty, so a report text
    // built with it counts as Started unless it is Finished.
    static PageItem Item(qint32 type, qint32 height, const QString& text = u"Some words"_s) {
        PageItem item;
        item.type = type;
        item.height = height;
        item.text = text;
        item.overrun = -1;
        return item;
    }
    // Takes the item by reference because this pass writes the paragraph state back into it, which
    // the tests then read.
    void First(PageItem& item) { DrawMarksBeforeContent(item, kW, out); }
    void Second(const PageItem& item) { DrawMarksAfterContent(item, kW, out); }
    // Picks out a mark by its left edge: the status box starts at 1 and, with a left margin of
    // 100, the limits bar at 41. The comparison is exact, which works because these positions are
    // whole numbers.
    std::vector<EditorShape> FillsAt(double x) const {
        std::vector<EditorShape> found;
        for (const EditorShape& s : out.Of(EditorShape::Fill))
            if (s.x == x) found.push_back(s);
        return found;
    }

    static constexpr int kRulerSlot = 82;
    test::RecordingMarks out;

private:
    double savedRulerSize_ = 0;
};

// State 3 is kept whatever the text is. From any other state only the text decides: empty or equal
// to defaultFill gives 1, anything else gives 2. So "Default" with the default "Default" turns 2
// into 1, while "Default." with its extra full stop gives 2.
TEST_F(EditorMarks, TheStatusBoxBringsTheParagraphStateUpToDate) {
    const struct {
        const char* what;
        qint32 type, state;
        QString text, defaultFill;
        qint32 shown;
    } cases[] = {
        {"Finished stays, even empty", kReportTextSection, 3, u""_s, u""_s, 3},
        {"Finished stays with a text", kGridSection, 3, u"a|b"_s, u""_s, 3},
        {"Not started without a text becomes Empty", kReportTextSection, 0, u""_s, u""_s, 1},
        {"Not started with a text becomes Started", kReportTextSection, 0, u"Good work"_s, u""_s, 2},
        {"Started with its text deleted becomes Empty", kGridSection, 2, u""_s, u""_s, 1},
        {"Empty with a text becomes Started", kReportTextSection, 1, u"x"_s, u""_s, 2},
        {"the default put in for an empty paragraph counts as Empty", kReportTextSection, 2, u"Default"_s,
         u"Default"_s, 1},
        {"a text that differs from that default is Started", kReportTextSection, 0, u"Default."_s, u"Default"_s, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        PageItem item = Item(c.type, 200, c.text);
        item.state = c.state;
        item.defaultFill = c.defaultFill;
        // Asked before First runs, while the item still holds the old state; afterwards it would
        // only confirm a state already brought up to date.
        EXPECT_EQ(ShownParagraphState(item), c.shown);
        First(item);
        EXPECT_EQ(item.state, c.shown);
        const std::vector<EditorShape> box = FillsAt(1);
        // A failed ASSERT leaves the whole test, not just this case, and so keeps box[0] from
        // being read out of an empty list.
        ASSERT_EQ(box.size(), 1u);
        EXPECT_EQ(EditorBoxOf(box[0]), "1,2 37x196");  // half the left margin of 100, less the bar
        EXPECT_EQ(box[0].colour, c.shown == 1 ? kEmpty : c.shown == 2 ? kEditorMarksStarted : kEditorMarksFinished);
    }
}

// The items have a text and start in state 0, so a type that kept a paragraph state would move to
// 2 here. A state still at 0 shows that the pass left it alone, not merely that it drew no box.
TEST_F(EditorMarks, OnlyReportTextsAndGridsHaveAStatusBox) {
    for (const qint32 type : {kTitleSection, kHeaderSection, kPreTextSection, kContinuationSection,
                              kCustomSurfaceSection}) {
        SCOPED_TRACE(type);
        out.Clear();
        PageItem item = Item(type, 200);
        First(item);
        EXPECT_EQ(item.state, 0);
        EXPECT_TRUE(out.shapes.empty());
    }
}

// The whole box shows the state; the limits have a bar of their own beside
// it, inside half the left margin.
TEST_F(EditorMarks, TheWordLimitsHaveABarBesideTheStatusBox) {
    // A count equal to the maximum is already too many: 120 of 120 gives the Empty colour, 119 the
    // Finished one. Below the minimum, as 99 of 100, the bar has the Started colour. A limit of 0
    // is no limit, so 400 words with a minimum of 10 and a maximum of 0 are within bounds, and
    // with both at 0 there is no bar.
    const struct {
        const char* what;
        qint32 minWords, maxWords, words;
        bool bar;
        quint32 limits;
    } cases[] = {
        {"at the maximum: too many", 0, 120, 120, true, kEmpty},
        {"one below the maximum and above the minimum", 100, 120, 119, true, kEditorMarksFinished},
        {"below the minimum", 100, 120, 99, true, kEditorMarksStarted},
        {"a maximum alone", 0, 50, 10, true, kEditorMarksFinished},
        {"a minimum alone", 10, 0, 400, true, kEditorMarksFinished},
        {"no limits: the state alone", 0, 0, 500, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        PageItem item = Item(kReportTextSection, 300);
        item.state = 2;
        item.minWords = c.minWords;
        item.maxWords = c.maxWords;
        item.words = c.words;
        userSettings.WordCount = 0;
        First(item);
        EXPECT_TRUE(out.Of(EditorShape::Gradient).empty()) << "no half of the box is left out of the state";
        ASSERT_EQ(FillsAt(1).size(), 1u);
        EXPECT_EQ(EditorBoxOf(FillsAt(1)[0]), "1,2 37x296");
        EXPECT_EQ(FillsAt(1)[0].colour, kEditorMarksStarted);
        const std::vector<EditorShape> outlines = out.Of(EditorShape::Outline);
        // The box's outline is recorded before the bar's, and the indexes below depend on that
        // order.
        ASSERT_EQ(outlines.size(), c.bar ? 2u : 1u);
        EXPECT_EQ(EditorBoxOf(outlines[0]), "1,2 37x296");
        EXPECT_EQ(outlines[0].colour, kEditorMarksBlack);
        EXPECT_EQ(outlines[0].lineWidth, 3);
        const std::vector<EditorShape> bar = FillsAt(41);
        ASSERT_EQ(bar.size(), c.bar ? 1u : 0u);
        if (!c.bar) continue;
        EXPECT_EQ(EditorBoxOf(bar[0]), "41,2 10x296") << "it ends at half the left margin";
        EXPECT_EQ(bar[0].colour, c.limits);
        EXPECT_EQ(EditorBoxOf(outlines[1]), "41,2 10x296");
    }
    // A page with a narrow left margin keeps the least column of 25.
    schoolDetails.left = 20;
    // The column runs from 1 to 1 plus half the left margin, but is at least 25 wide. A margin of
    // 100 gives 1 + 50 = 51, with the box ending at 38 and the bar filling 41 to 51. A margin of
    // 20 would give only 10, so the least width applies and the column ends at 26; the box ends at
    // 17 and the remaining 9 units hold the gap and the bar.
    const StatusColumn narrow = PageStatusColumn();
    EXPECT_DOUBLE_EQ(narrow.right, 26);
    EXPECT_DOUBLE_EQ(narrow.barX + narrow.barWidth, 26);
    EXPECT_DOUBLE_EQ(narrow.boxWidth, 16);
}

// Digits are 24 apart and centred on the item's height, less 2: three of them in 200 start at (200
// - 72) / 2 - 2 = 62. One digit in a height of 20 would start at -4 and is held at 6. For 12345 in
// a height of 40 the digits at 6 and 30 are drawn, and the next would start at 54, below the item.
// Across, 14.5 puts a digit 10 wide in the middle of the box from 1 to 38.
TEST_F(EditorMarks, TheWordCountStandsUprightInTheStatusBox) {
    const struct {
        const char* what;
        qint32 type;
        qint64 setting;
        qint32 words, height;
        Texts texts;
    } cases[] = {
        {"digits one under the other around the middle", kReportTextSection, 1, 123, 200,
         {"1@14.5,62", "2@14.5,86", "3@14.5,110"}},
        {"never above 6", kReportTextSection, 1, 7, 20, {"7@14.5,6"}},
        {"none past the item's bottom", kReportTextSection, 1, 12345, 40, {"1@14.5,6", "2@14.5,30"}},
        {"no count of nothing", kReportTextSection, 1, 0, 200, {}},
        {"the setting off", kReportTextSection, 0, 123, 200, {}},
        {"grids show none", kGridSection, 1, 123, 200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        userSettings.WordCount = c.setting;
        PageItem item = Item(c.type, c.height);
        item.words = c.words;
        First(item);
        EXPECT_EQ(out.Texts(), c.texts);
        for (const EditorShape& t : out.Of(EditorShape::Text)) {
            EXPECT_EQ(t.colour, kEditorMarksBlack);
            EXPECT_EQ(t.slot, 106);
        }
        if (!c.texts.empty()) {
            // This is 1.333 * 16, the factor that the ruler's font size is checked with too.
            EXPECT_DOUBLE_EQ(out.size, 21.328);
        }
    }
}

// Ticks on the left edge: item position -> length.
std::map<double, double> LeftTicks(const std::vector<EditorShape>& fills) {
    // A tick is 3 high and centred on its position, so its top lies 1 above it and adding 1 gives
    // the position back. Status boxes start at x 1 and are not picked up. Two ticks at one
    // position would leave a single entry in the map.
    std::map<double, double> ticks;
    for (const EditorShape& s : fills)
        if (s.x == 0 && s.height == 3) ticks[s.y + 1] = s.width;
    return ticks;
}

// Ticks fall on every tenth unit of the page, not of the item: an item at 2895 has its first at 5,
// which is page position 2900. Multiples of 100 get a tick of 60 instead of 30 and a number in
// millimetres, here 290. The number stands 10 beyond the tick and 15 above its position, half the
// text height, hence 70,-10. On the right it ends at 2030, so three digits start at 2000. A tick
// exactly on the bottom edge is included.
TEST_F(EditorMarks, VerticalRulersCountMillimetresFromThePageTop) {
    userSettings.RenderVRuler = 1;
    schoolDetails.fonts[kRulerFont].colour = 0x336699;
    const struct {
        const char* what;
        qint32 pageY, height;
        std::map<double, double> ticks;
        Texts numbers;
    } cases[] = {
        {"an item at the page top: no number at 0", 0, 120,
         {{0, 60}, {10, 30}, {20, 30}, {30, 30}, {40, 30}, {50, 30}, {60, 30}, {70, 30}, {80, 30}, {90, 30},
          {100, 60}, {110, 30}, {120, 30}},
         {"10@70,85", "10@2010,85"}},
        {"an item lower on the page", 2895, 80,
         {{5, 60}, {15, 30}, {25, 30}, {35, 30}, {45, 30}, {55, 30}, {65, 30}, {75, 30}},
         {"290@70,-10", "290@2000,-10"}},
        {"the ticks reach the item's bottom edge", 1003, 7, {{7, 30}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        PageItem item = Item(kTitleSection, c.height);
        item.pageY = c.pageY;
        First(item);
        const std::vector<EditorShape> fills = out.Of(EditorShape::Fill);
        EXPECT_EQ(LeftTicks(fills), c.ticks);
        // The right edge mirrors the left.
        std::map<double, double> right;
        // A tick on the right ends at the page's edge, so its x depends on its length: 2040 for 60
        // and 2070 for 30.
        for (const EditorShape& s : fills)
            if (s.height == 3 && s.x == kW - s.width) right[s.y + 1] = s.width;
        EXPECT_EQ(right, c.ticks);
        EXPECT_EQ(out.Texts(), c.numbers);
        // A title gets no status box, so everything recorded here belongs to the rulers and has to
        // have the ruler font's colour.
        for (const EditorShape& s : out.shapes) EXPECT_EQ(s.colour, 0x336699u);
    }
}

// Without vertical rulers the ticks run from 0 to 2100, which makes 211; beside them they run from
// margin to margin, 100 to 2000, which makes 191. Each is 3 wide and starts 1 left of its
// position, so the first is at -1 or 99. In a footer 300 high the long ticks start at 240 and end
// on the bottom edge, with the numbers above them at 240 - 10 - 30 = 200.
TEST_F(EditorMarks, TheHorizontalRulerStopsAtTheMarginsOnlyBesideTheVerticalOnes) {
    userSettings.RenderHRuler = 1;
    schoolDetails.left = 100;
    schoolDetails.right = 100;
    const struct {
        const char* what;
        qint32 type;
        qint64 vertical;
        int ticks;
        double firstX, lastX;
        std::string tickAt100;
        std::string firstNumber;
    } cases[] = {
        {"a header across the page", kHeaderSection, 0, 211, -1, 2099, "99,0 3x60", "10@90,70"},
        {"a header between the margins", kHeaderSection, 1, 191, 99, 1999, "99,0 3x60", "10@90,70"},
        {"a footer along its bottom", kFooterSection, 0, 211, -1, 2099, "99,240 3x60", "10@90,200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        userSettings.RenderVRuler = c.vertical;
        PageItem item = Item(c.type, 300);
        First(item);
        std::vector<EditorShape> ticks;
        // The width tells these ticks from those of the vertical rulers, which are 3 high and 30
        // or 60 wide.
        for (const EditorShape& s : out.Of(EditorShape::Fill))
            if (s.width == 3) ticks.push_back(s);
        ASSERT_EQ(int(ticks.size()), c.ticks);
        EXPECT_EQ(ticks.front().x, c.firstX);
        EXPECT_EQ(ticks.back().x, c.lastX);
        std::map<double, std::string> byX;
        for (const EditorShape& s : ticks) byX[s.x] = EditorBoxOf(s);
        EXPECT_EQ(byX[99], c.tickAt100);
        // Position 110 has a short tick. Only its size is compared, because ticks start at a
        // different height in a footer.
        EXPECT_EQ(byX[109].substr(byX[109].find(' ')), " 3x30");
        const Texts numbers = out.Texts();
        ASSERT_FALSE(numbers.empty());
        // The horizontal ruler's number has to be the first text recorded, also in the case with
        // vertical rulers switched on.
        EXPECT_EQ(numbers.front(), c.firstNumber);
        EXPECT_EQ(out.slot, kRulerSlot);
        EXPECT_DOUBLE_EQ(out.size, 1.333 * 24);
    }
    out.Clear();
    // The horizontal ruler is still switched on here, so it is the item's type that keeps the
    // ticks away. The status box is a fill too, but it is 37 wide and passes the check.
    PageItem text = Item(kReportTextSection, 300);
    userSettings.RenderVRuler = 0;
    First(text);
    for (const EditorShape& s : out.Of(EditorShape::Fill)) EXPECT_NE(s.width, 3) << "a ruler tick on a report text";
}

// SetUp gives schoolDetails.report the number 5, so 5 shows the current set in the ruler font's
// colour and 4 an earlier one in 0x404040, whatever colour the font has.
TEST_F(EditorMarks, RulersOfAPastReportSetAreDarkGrey) {
    userSettings.RenderVRuler = 1;
    schoolDetails.fonts[kRulerFont].colour = 0x0000FF;
    for (const qint32 shown : {5, 4}) {
        SCOPED_TRACE(shown);
        out.Clear();
        schoolRecords.currentReportId = shown;
        PageItem item = Item(kSubjectStartSection, 150);
        First(item);
        ASSERT_FALSE(out.shapes.empty());
        for (const EditorShape& s : out.shapes) EXPECT_EQ(s.colour, shown == 5 ? 0x0000FFu : 0x404040u);
    }
}

// An assessment style, a level and the main edition are all set so that a marker or buttons would
// appear on an ordinary report text. With paginationAdded they stay away, for a report text as
// well, and so does the status box: the state remains 0 although the item has a text.
TEST_F(EditorMarks, ItemsInsertedAtABreakGetBarsAndTheOutlineOnly) {
    schoolDetails.assessment = 2;
    programIdentity.mainEditionFlag = 1;
    for (const qint32 type : {kContinuationSection, kFooterSection, kReportTextSection}) {
        SCOPED_TRACE(type);
        out.Clear();
        PageItem item = Item(type, 200);
        item.paginationAdded = 1;
        item.assessment = 3;
        First(item);
        Second(item);
        std::vector<std::string> bars, outlines;
        for (const EditorShape& s : out.Of(EditorShape::Fill)) {
            EXPECT_EQ(s.colour, EditorMarksBgr(160, 32, 128));
            bars.push_back(EditorBoxOf(s));
        }
        for (const EditorShape& s : out.Of(EditorShape::Outline)) {
            EXPECT_EQ(s.colour, kEditorMarksBlack);
            EXPECT_EQ(s.lineWidth, 2);
            outlines.push_back(EditorBoxOf(s));
        }
        const std::vector<std::string> expected = {"0,0 25x200", "2075,0 25x200"};
        EXPECT_EQ(bars, expected);
        EXPECT_EQ(outlines, expected);
        EXPECT_TRUE(out.Of(EditorShape::Image).empty());
        EXPECT_TRUE(out.Of(EditorShape::Text).empty());
        // At least the left and right page edges; a footer adds its bottom line.
        EXPECT_GE(out.Of(EditorShape::Line).size(), 2u);
        EXPECT_EQ(item.state, 0);
    }
}

// Buttons are 20 apart from top to top and centred as a group: four take 4 * 18 + 3 * 2 = 78, so
// in a height of 200 the first is at 61. In a height of 20, two rows need 38 but only 18 are free,
// so sizes and gaps shrink by 18 / 38: 18 becomes 8.52632 and the step of 20 becomes 9.47368. The
// left edge stays at 2100 - 3 - 18 = 2079.
TEST_F(EditorMarks, ButtonsWithoutAnAssessmentMarker) {
    const struct {
        const char* what;
        qint32 type;
        int mainEdition;
        qint32 height;
        Texts images;
    } cases[] = {
        // One pixel a unit: 18 square, a column 3 from the page's edge,
        // centred on the item's height.
        {"a report text in the main edition", kReportTextSection, 1, 200,
         {"275@2079,61 18", "276@2079,81 18", "277@2079,101 18", "278@2079,121 18"}},
        {"the second edition has no AI button", kReportTextSection, 0, 200,
         {"276@2079,71 18", "277@2079,91 18", "278@2079,111 18"}},
        // Two abreast at most, so that the text beside them keeps its room:
        // a low item has them shrunk to its height.
        {"a low item has them two abreast", kReportTextSection, 1, 20,
         {"275@2079,1 8.52632", "276@2088.47,1 8.52632", "277@2079,10.4737 8.52632", "278@2088.47,10.4737 8.52632"}},
        {"a grid has the copy button alone", kGridSection, 1, 200, {"276@2079,91 18"}},
        {"a title has none", kTitleSection, 1, 200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        programIdentity.mainEditionFlag = c.mainEdition;
        Second(Item(c.type, c.height));
        Texts images;
        for (const EditorShape& s : out.Of(EditorShape::Image))
            images.push_back(QStringLiteral("%1@%2,%3 %4").arg(s.image).arg(s.x).arg(s.y).arg(s.width).toStdString());
        EXPECT_EQ(images, c.images);
        EXPECT_TRUE(out.Of(EditorShape::Fill).empty());
    }
}

// Lying across, the box is as wide as the text with its two leading spaces plus 20: "  ABOVE"
// needs 70 + 20 = 90. A right margin of 90 is just enough and one of 80 is not. The box ends at
// 2099, hence x 2009. Upright letters are 24 apart and centred like the word count: five in 200
// start at (200 - 120) / 2 - 2 = 38. No case here has buttons, as the marker takes their place.
TEST_F(EditorMarks, TheAssessmentMarkerLiesAcrossTheCornerWhenItsTextFitsTheMargin) {
    const struct {
        const char* what;
        qint32 style, assessment;
        QString ownText;
        qint32 rightMargin;
        std::string box;
        quint32 colour;
        Texts texts;
    } cases[] = {
        {"no assessment: a white upright box without text", 2, 0, QString(), 300, "2074,2 25x196", EditorMarksBgr(255, 255, 255),
         {}},
        {"ABOVE in a narrow margin stands upright", 2, 3, QString(), 80, "2074,2 25x196", kEditorMarksFinished,
         {"A@2081.5,38", "B@2081.5,62", "O@2081.5,86", "V@2081.5,110", "E@2081.5,134"}},
        {"ABOVE in a margin just as wide lies across", 2, 3, QString(), 90, "2009,2 90x25", kEditorMarksFinished,
         {"  ABOVE@2009,2.5"}},
        {"style 1 has the tracker's colours", 1, 1, QString(), 200, "2009,2 90x25", EditorMarksBgr(242, 33, 33),
         {"  BELOW@2009,2.5"}},
        {"AT in the pale colours", 2, 2, QString(), 200, "2039,2 60x25", kEditorMarksStarted, {"  AT@2039,2.5"}},
        {"the teacher's own text replaces the level", 3, 2, u"Nearly"_s, 200, "1999,2 100x25", kEditorMarksStarted,
         {"  Nearly@1999,2.5"}},
        {"and is shown without a level", 1, 0, u"Ok"_s, 200, "2039,2 60x25", EditorMarksBgr(255, 255, 255), {"  Ok@2039,2.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        schoolDetails.assessment = c.style;
        schoolDetails.right = c.rightMargin;
        PageItem item = Item(kReportTextSection, 200);
        item.assessment = c.assessment;
        item.assesstext = c.ownText;
        Second(item);
        const std::vector<EditorShape> fills = out.Of(EditorShape::Fill);
        const std::vector<EditorShape> outlines = out.Of(EditorShape::Outline);
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(EditorBoxOf(fills[0]), c.box);
        EXPECT_EQ(fills[0].colour, c.colour);
        EXPECT_EQ(EditorBoxOf(outlines[0]), c.box);
        EXPECT_EQ(outlines[0].lineWidth, 3);
        EXPECT_EQ(out.Texts(), c.texts);
        EXPECT_TRUE(out.Of(EditorShape::Image).empty());
    }
    out.Clear();
    // The assessment style set by the last case is still in force, so the grid gets no marker and
    // also loses the copy button it has without an assessment.
    PageItem grid = Item(kGridSection, 200);
    grid.assessment = 3;
    Second(grid);
    EXPECT_TRUE(out.Of(EditorShape::Fill).empty());
    EXPECT_TRUE(out.Of(EditorShape::Image).empty());
}

// Five letters of 24 need 126 units of a box: beside a shorter paragraph the
// marker lies across the corner, its font as small as the margin needs, so
// the teacher reads the whole word.
TEST_F(EditorMarks, TheAssessmentMarkerIsNeverCutBesideAShortParagraph) {
    // The first upright letter starts at 6 at the earliest, so five reach 6 + 5 * 24 = 126,
    // exactly the bottom of the box in an item 128 high. At 127 the box ends at 125 and the marker
    // turns across. There it needs 90 but has a margin of 80, so box and font shrink by 80 / 90.
    // "Working towards" needs 190 and gets 95, which halves its font. With no right margin it
    // stays upright, and the letters that would start below the item are left out.
    const struct {
        const char* what;
        qint32 height, assessment;
        QString ownText;
        qint32 rightMargin;
        std::string box;
        double fontSize;
        Texts texts;
    } cases[] = {
        {"just tall enough: upright, every letter", 128, 3, QString(), 80, "2074,2 25x124", 21.328,
         {"A@2081.5,6", "B@2081.5,30", "O@2081.5,54", "V@2081.5,78", "E@2081.5,102"}},
        {"one unit shorter: across, smaller", 127, 3, QString(), 80, "2019,2 80x25", 21.328 * 80 / 90,
         {"  ABOVE@2019,2.5"}},
        {"a one-line paragraph", 58, 1, QString(), 80, "2019,2 80x25", 21.328 * 80 / 90, {"  BELOW@2019,2.5"}},
        {"a long own text", 58, 2, u"Working towards"_s, 95, "2004,2 95x25", 21.328 * 95 / 190,
         {"  Working towards@2004,2.5"}},
        {"a short word fits the margin as it is", 58, 2, QString(), 80, "2039,2 60x25", 21.328, {"  AT@2039,2.5"}},
        {"no assessment: the white upright box", 58, 0, QString(), 80, "2074,2 25x54", 21.328, {}},
        {"no right margin to lie in: it stays upright", 58, 3, QString(), 0, "2074,2 25x54", 21.328,
         {"A@2081.5,6", "B@2081.5,30", "O@2081.5,54"}},
    };
    schoolDetails.assessment = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.Clear();
        schoolDetails.right = c.rightMargin;
        PageItem item = Item(kReportTextSection, c.height);
        item.assessment = c.assessment;
        item.assesstext = c.ownText;
        Second(item);
        const std::vector<EditorShape> fills = out.Of(EditorShape::Fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(EditorBoxOf(fills[0]), c.box);
        EXPECT_EQ(out.Texts(), c.texts);
        EXPECT_DOUBLE_EQ(out.size, c.fontSize);
    }
}

// The right line lies at 2099 and a footer's bottom line at 199, one unit inside the item, so that
// they fall within its width and height. The comparison also fixes the order: left, right, then
// the header's top or the footer's bottom.
TEST_F(EditorMarks, TheItemsOfAPageDrawItsEdges) {
    const struct {
        qint32 type;
        Texts lines;
    } cases[] = {
        {kReportTextSection, {"0,0-0,200", "2099,0-2099,200"}},
        {kHeaderSection, {"0,0-0,200", "2099,0-2099,200", "0,0-2099,0"}},
        {kFooterSection, {"0,0-0,200", "2099,0-2099,200", "0,199-2099,199"}},
        {kPageGapSection, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        out.Clear();
        Second(Item(c.type, 200));
        Texts lines;
        for (const EditorShape& s : out.Of(EditorShape::Line)) {
            EXPECT_EQ(s.colour, kEditorMarksBlack);
            EXPECT_EQ(s.lineWidth, 2);
            lines.push_back(QStringLiteral("%1,%2-%3,%4").arg(s.x).arg(s.y).arg(s.x2).arg(s.y2).toStdString());
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// The overrun is the distance down the item at which the usable area ends: 150 in a height of 200
// tints the last 50, 0 tints the whole item and -1 none of it. Headers, footers and page gaps stay
// untinted even with an overrun of 10.
TEST_F(EditorMarks, ThePartBelowThePagesUsableAreaIsTinted) {
    const struct {
        qint32 type, overrun;
        std::string tint;  // empty: none
    } cases[] = {
        {kTitleSection, 150, "0,150 2100x50"}, {kContinuationSection, 0, "0,0 2100x200"},
        {kTitleSection, -1, ""},               {kHeaderSection, 10, ""},
        {kFooterSection, 10, ""},              {kPageGapSection, 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.overrun);
        out.Clear();
        PageItem item = Item(c.type, 200);
        item.overrun = c.overrun;
        First(item);
        const std::vector<EditorShape> fills = out.Of(EditorShape::Fill);
        if (c.tint.empty()) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(EditorBoxOf(fills[0]), c.tint);
        EXPECT_EQ(fills[0].colour, EditorMarksBgr(255, 220, 220));
    }
}

}  // namespace
}  // namespace qm
