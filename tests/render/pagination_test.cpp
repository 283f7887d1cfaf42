/*
 * Checks where page breaks fall and what pagination puts into the page item list. Most tests lay
 * out items with Lay, run PaginatePageItems and compare DescribePage's lines, or single items,
 * with the pages expected. The list is global and is changed in place, so Lay empties it before
 * each layout. The HeightLimits tests have no fixture: they measure single items and reset the
 * shared state themselves. The last test goes through ComposePupilForOutput, with a hook in place
 * of the drawing.
 */
#include "render/pagination.h"

#include <gtest/gtest.h>

#include <set>

#include <QString>
#include <QStringList>

#include <vector>

#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "page_fixture.h"
#include "render/page_layout.h"
#include "render/page_measure.h"
#include "render/section_rendering_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::DescribePage;
using PaginationPage = std::vector<std::string>;

// "L1" CR "L2" ... : `count` lines of the stand-in layout.
QString PaginationLines(int count, int first = 1) {
    // Numbering from `first` gives the rest of a longer text: PaginationLines(2, 2) is "L2" CR
    // "L3", what is left of three lines after the first.
    QStringList lines;
    for (int i = first; i < first + count; ++i) lines.append(u"L"_s + QString::number(i));
    return lines.join(u'\r');
}

// One item of a layout: texts are measured, the others keep `height`.
struct Section {
    Section(qint32 type, qint32 height = 0, const QString& text = QString(), qint32 border = 0, qint32 minHeight = 0)
        : type(type), height(height), text(text), border(border), minHeight(minHeight) {}
    qint32 type;
    qint32 height;
    QString text;
    qint32 border;
    // As in a page item, 0 sets no least height and a negative value counts lines: -4 is four
    // lines, 200 at 50 each.
    qint32 minHeight;
};

// Every line 50 high: an upright page's usable end is 2970 - 200 = 2770.
class Pagination : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        sectionRendering.standInLineHeight = 50;
        // With a length of 0 lines end only where the text breaks them, so the height follows from
        // the count: six lines are 300.
        sectionRendering.standInLineLength = 0;
    }
    static void Lay(const std::vector<Section>& sections) {
        pageItemList.TakeAll();
        for (const Section& s : sections) {
            PageItem& item = pageItemList.Add();
            item.type = s.type;
            item.height = s.height;
            // Header and Footer get their height as their upper limit too. The others get 0, which
            // sets no limit.
            item.maxHeight = s.type == kHeaderSection || s.type == kFooterSection ? s.height : 0;
            item.text = s.text;
            item.border = s.border;
            item.minHeight = s.minHeight;
        }
    }
    // Counts in the list as it stands, so after pagination the added items shift the index of
    // those behind them.
    static const PageItem& Item(qsizetype index) { return *pageItemList.At(index); }
};

// A layout whose Report Text of `lines` starts at `start` after its Title.
std::vector<Section> TextStartingAt(int start, int lines, qint32 border = 0) {
    // The filler takes what the other items leave. For 2600 without a frame: Header 200, filler
    // 2350 and Title 50 make 2600. With a frame the Subject Start takes 50 more, so the filler is
    // 2300.
    std::vector<Section> sections = {{kHeaderSection, 200}};
    if (border != 0) {
        sections.push_back({kCustomSurfaceSection, start - 300});
        sections.push_back({kSubjectStartSection, 50, {}, border});
    } else {
        sections.push_back({kCustomSurfaceSection, start - 250});
    }
    sections.push_back({kTitleSection, 0, u"Maths"_s, border});
    sections.push_back({kReportTextSection, 0, PaginationLines(lines), border});
    if (border != 0) sections.push_back({kSubjectEndSection, 50, {}, border});
    sections.push_back({kFooterSection, 200});
    return sections;
}

// The text starts near the usable end of 2770 and does not fit. At 2600 there is room for 170, so
// three of six lines stay and the rest starts at L4; the split text itself remains in the list,
// hidden, with its parts after it. A part is described from its start to the end of the whole
// text, so its height tells how many lines it holds: "h150" with "L1..L6" is L1 to L3.
TEST_F(Pagination, LongTextsAreSplitOrMovedWithTheirGroup) {
    const struct {
        const char* what;
        int start;
        int lines;
        qint32 subbreaks;
        qint32 border;
        PaginationPage page;
    } cases[] = {
        {"300 at 2600 is split", 2600, 6, 1, 0,
         {"Header h200", "Custom Surface h2350", "Title h50 \"Maths\"", "Report Text h300 hidden \"L1..L6\"",
          "#13+ h150 room170 \"L1..L6\"", "Footer+ h200", "Page Gap+ h80", "Header+ h200",
          "#13+ h150 room2570 \"L4|L5|L6\"", "Footer h200"}},
        {"300 at 2650 moves with its Title", 2650, 6, 1, 0,
         {"Header h200", "Custom Surface h2400", "Footer+ h200", "Page Gap+ h80", "Header+ h200", "Title h50 \"Maths\"",
          "Report Text h300 \"L1..L6\"", "Footer h200"}},
        {"250 is never split on its first test", 2600, 5, 1, 0,
         {"Header h200", "Custom Surface h2350", "Footer+ h200", "Page Gap+ h80", "Header+ h200", "Title h50 \"Maths\"",
          "Report Text h250 \"L1..L5\"", "Footer h200"}},
        {"without subbreaks it moves, and splits where it still does not fit", 2600, 60, 0, 0,
         {"Header h200", "Custom Surface h2350", "Footer+ h200", "Page Gap+ h80", "Header+ h200", "Title h50 \"Maths\"",
          "Report Text h3000 hidden \"L1..L60\"", "#13+ h2500 room2520 \"L1..L60\"", "Footer+ h200", "Page Gap+ h80",
          "Header+ h200", "#13+ h500 room2570 \"L51..L60\"", "Footer h200"}},
        {"a framed block closes and reopens its frame", 2600, 6, 1, 1,
         {"Header h200", "Custom Surface h2300", "Subject Start b1 h50", "Title b1 h50 \"Maths\"",
          "Report Text b1 h300 hidden \"L1..L6\"", "#13+ b1 h100 room147 \"L1..L6\"", "Subject End+ b1 h23",
          "Footer+ h200", "Page Gap+ h80", "Header+ h200", "Subject Start+ b1 h23",
          "#13+ b1 h200 room2524 \"L3..L6\"", "Subject End b1 h50", "Footer h200"}},
    };
    // In the framed case the added edges take 23 each. The first part has 170 - 23 = 147, room for
    // two lines, and the next page has 2570 - 23 - 23 = 2524 for the other four. In the case
    // without subbreaks the moved text starts at 250, so 2520 is left: 50 lines stay there and the
    // last ten go on to a third page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case because it stays in the global details from one case to the next.
        schoolDetails.subbreaks = c.subbreaks;
        Lay(TextStartingAt(c.start, c.lines, c.border));
        PaginatePageItems();
        EXPECT_EQ(DescribePage(), c.page);
    }
}

// A return slip that would be split at the end of a page moves whole with
// its Title instead, known by its bank or by its subject's name.
TEST_F(Pagination, AReturnSlipIsNeverSplit) {
    const struct {
        const char* what;
        QString bank;
        QString heading;
    } cases[] = {{"by its bank", u"Return Slip"_s, u"Acknowledgement"_s},
                 {"by its subject's name", QString(), u"Acknowledgement/Return Slip"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolDetails.subbreaks = 1;
        // The same layout that is split between L3 and L4 for an ordinary text, so the bank or the
        // heading is what makes the difference here.
        Lay(TextStartingAt(2600, 6));
        // Item 3 is the Report Text, after Header, filler and Title. The index holds only before
        // pagination adds items.
        pageItemList.At(3)->bank = c.bank;
        pageItemList.At(3)->headingText = c.heading;
        PaginatePageItems();
        EXPECT_EQ(DescribePage(),
                  (PaginationPage{"Header h200", "Custom Surface h2350", "Footer+ h200", "Page Gap+ h80", "Header+ h200",
                                  "Title h50 \"Maths\"", "Report Text h300 \"L1..L6\"", "Footer h200"}));
    }
}

// A group that a break would leave alone on its new page, the layout's own
// page end or the report's following it, takes the group before along,
// unless that one is the first of its page.
TEST_F(Pagination, AGroupMovedOnAloneTakesTheOneBeforeAlong) {
    // A Title and its text, which move together: `lines` of text make a group 50 * (lines + 1)
    // high.
    const auto group = [](const char* title, int lines) {
        return std::vector<Section>{{kTitleSection, 0, QString::fromLatin1(title)},
                                    {kReportTextSection, 0, PaginationLines(lines)}};
    };
    const auto layout = [](std::initializer_list<std::vector<Section>> groups) {
        std::vector<Section> sections = {{kHeaderSection, 200}};
        for (const auto& g : groups) sections.insert(sections.end(), g.begin(), g.end());
        sections.push_back({kFooterSection, 200});
        return sections;
    };
    const struct {
        const char* what;
        std::vector<Section> sections;
        PaginationPage page;
    } cases[] = {
        {"the last group takes the one before", layout({group("A", 40), group("B", 4), group("C", 5)}),
         {"Header h200", "Title h50 \"A\"", "Report Text h2000 \"L1..L40\"", "Footer+ h200", "Page Gap+ h80",
          "Header+ h200", "Title h50 \"B\"", "Report Text h200 \"L1..L4\"", "Title h50 \"C\"",
          "Report Text h250 \"L1..L5\"", "Footer h200"}},
        {"a group after it: it moves alone", layout({group("A", 40), group("B", 4), group("C", 5), group("D", 1)}),
         {"Header h200", "Title h50 \"A\"", "Report Text h2000 \"L1..L40\"", "Title h50 \"B\"",
          "Report Text h200 \"L1..L4\"", "Footer+ h200", "Page Gap+ h80", "Header+ h200", "Title h50 \"C\"",
          "Report Text h250 \"L1..L5\"", "Title h50 \"D\"", "Report Text h50 \"L1\"", "Footer h200"}},
        {"the group before is its page's first: it moves alone", layout({group("B", 45), group("C", 5)}),
         {"Header h200", "Title h50 \"B\"", "Report Text h2250 \"L1..L45\"", "Footer+ h200", "Page Gap+ h80",
          "Header+ h200", "Title h50 \"C\"", "Report Text h250 \"L1..L5\"", "Footer h200"}},
    };
    // Each layout breaks at 2500, where C starts: its text would end at 2800, past 2770. In the
    // first, C would stand alone, so B (250 high) goes with it. In the second, D follows on the
    // new page and B stays. In the third, B is 2300 high and the first of its page, and moving it
    // would leave that page with nothing between Header and Footer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolDetails.subbreaks = 1;
        Lay(c.sections);
        PaginatePageItems();
        EXPECT_EQ(DescribePage(), c.page);
    }
}

TEST_F(Pagination, AMovedGroupStartsItsNewPage) {
    Lay(TextStartingAt(2650, 6));
    PaginatePageItems();
    // The added Footer, Page Gap and Header are items 2 to 4, so the Title is now item 5 and its
    // text item 6. pageY counts from the top of the item's own page: 200 is the Header's height.
    EXPECT_EQ(Item(5).pageY, 200);  // the Title, under the new Header
    EXPECT_EQ(Item(6).pageY, 250);
    EXPECT_EQ(Item(6).pageBreakDone, 1);
}

// A text of 250 is short on an upright page, where a tenth is 297, and moves whole. Here a tenth
// is 210, so the same text is long enough to split, with the same room of 170 before the usable
// end.
TEST_F(Pagination, LandscapePagesSplitTextsFromATenthOfTheirHeight) {
    startupState.pageWidth = 2970;
    startupState.pageHeight = 2100;  // usable end 1900, a tenth 210
    Lay(TextStartingAt(1730, 5));    // 250 at 1730: crosses, not close to the end
    PaginatePageItems();
    // Item 3 is the Report Text itself; it is hidden once its parts stand in for it.
    EXPECT_EQ(Item(3).suppressed, 1) << "250 is no longer short on a landscape page";
}

TEST_F(Pagination, RemovingBreaksGivesBackTheLayout) {
    for (const qint32 border : {0, 1}) {
        SCOPED_TRACE(border);
        Lay(TextStartingAt(2600, 40, border));
        std::vector<const PageItem*> before;
        // Addresses, not descriptions: the layout's own items must come through pagination and
        // back, not equal copies of them.
        for (const PageItem& item : pageItemList) before.push_back(&item);

        PaginatePageItems();
        const PaginationPage paginated = DescribePage();
        // Makes sure that pagination added items; otherwise there would be nothing to take away
        // again.
        ASSERT_GT(paginated.size(), before.size());
        PaginatePageItems();  // a second pagination starts from the layout again
        EXPECT_EQ(DescribePage(), paginated);
        // Takes out the added Footers, Page Gaps, Headers and frame edges along with the parts of
        // the text, and shows the hidden text again. The checks below hold it to that.
        RemoveContinuationItems();

        std::vector<const PageItem*> after;
        for (const PageItem& item : pageItemList) {
            after.push_back(&item);
            EXPECT_EQ(item.suppressed, 0);
            EXPECT_EQ(item.pageBreakDone, 0);
            EXPECT_EQ(item.paginationAdded, 0);
        }
        EXPECT_EQ(after, before);
    }
}

// A block goes out as a whole, frame edges and Title included, when its text is nothing but
// spaces. This needs SkipBlank set and output rather than the screen. A least height on the text
// keeps the block, as the last case shows with -2. The second block has a text and stays in each
// case.
TEST_F(Pagination, EmptyBlocksAreLeftOutOnOutputOnly) {
    const struct {
        qint32 skipBlank;
        qint32 screenRendering;
        qint32 minHeight;
        const char* hidden;  // per item
    } cases[] = {
        {1, 0, 0, "0111100000"},
        {1, 1, 0, "0000000000"},
        {0, 0, 0, "0000000000"},
        {1, 0, -2, "0000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidden);
        userSettings.SkipBlank = c.skipBlank;
        reportPage.screenRendering = c.screenRendering;
        Lay({{kHeaderSection, 200}, {kSubjectStartSection, 50, {}, 1}, {kTitleSection, 0, u"Maths"_s, 1},
             {kReportTextSection, 0, u"  "_s, 1, c.minHeight}, {kSubjectEndSection, 50, {}, 1},
             {kSubjectStartSection, 50, {}, 1}, {kTitleSection, 0, u"Art"_s, 1},
             {kReportTextSection, 0, u"Has painted."_s, 1}, {kSubjectEndSection, 50, {}, 1}, {kFooterSection, 200}});
        PaginatePageItems();
        std::string hidden;
        for (const PageItem& item : pageItemList) {
            hidden += char('0' + item.suppressed);
            // An item left out gives up its height, so the items behind it move up. A text hidden
            // because it was split keeps its height instead.
            if (item.suppressed) {
                EXPECT_EQ(item.height, 0);
            }
        }
        EXPECT_EQ(hidden, c.hidden);
    }
}

// A long paragraph's parts hold its text once between them: a copy of the
// rest in every part would hold the square of its length.
TEST_F(Pagination, PartsHoldTheTextOnce) {
    // Both texts run over more than 50 pages, 51 lines to a full page (2570 / 50). For the 8000
    // line breaks that is about 157 parts; if each held its own copy of the rest, about 4000
    // characters on average, they would hold over 600000 together.
    for (const QString& text : {QString(8000, u'\n'), PaginationLines(3000)}) {
        Lay({{kHeaderSection, 200}, {kReportTextSection, 0, text}, {kFooterSection, 200}});
        PaginatePageItems();
        qsizetype parts = 0;
        // Copies of a QString share one buffer until one of them is written to, and constData does
        // not detach, so equal addresses mean shared text. The text's own buffer is entered first
        // and so costs nothing below.
        std::set<const QChar*> buffers = {text.constData()};
        qsizetype held = 0;
        for (const PageItem& item : pageItemList) {
            if (item.type != kContinuationSection) continue;
            ++parts;
            if (buffers.insert(item.text.constData()).second) held += item.text.size();
            // Counted whether shared or not, so the parts must leave remainingText empty.
            held += item.remainingText.size();
        }
        EXPECT_GT(parts, 50);
        EXPECT_EQ(held, 0) << "characters held beside the text's own " << text.size();
    }
}

// A first line taller than a page still gives each page one line, so the
// split ends; a layout that places nothing at all gives one character each.
TEST_F(Pagination, SplittingAlwaysEnds) {
    // More than the 2570 between Header and usable end, so no line fits on any page.
    sectionRendering.standInLineHeight = 3000;
    Lay({{kHeaderSection, 200}, {kReportTextSection, 0, PaginationLines(3)}, {kFooterSection, 200}});
    PaginatePageItems();
    QStringList parts;
    for (const PageItem& item : pageItemList)
        if (item.type == kContinuationSection) parts.append(item.text.mid(item.textFrom));
    // The first two parts both start at L1: the first takes no line, and from then on each part
    // takes one although it does not fit. A part that took none each time would be followed by
    // another without end.
    EXPECT_EQ(parts, (QStringList{PaginationLines(3), PaginationLines(3), PaginationLines(2, 2), PaginationLines(1, 3)}));

    // A measurer that never gets on: it stops at the character it resumed from and leaves the
    // whole text over. Pagination must move on by itself, one character a part, or the split would
    // not end.
    sectionRendering.measure = [](PageItem& item) {
        item.lineHeight = 0;
        item.remainingText = item.text;
        item.stopChar = item.resumeChar;
        return item.type == kContinuationSection ? 0 : 5000;
    };
    Lay({{kHeaderSection, 200}, {kReportTextSection, 0, u"abc"_s}, {kFooterSection, 200}});
    PaginatePageItems();
    parts.clear();
    QList<qint32> resumed;
    for (const PageItem& item : pageItemList)
        if (item.type == kContinuationSection) {
            parts.append(item.text.mid(item.textFrom));
            resumed.append(item.resumeChar);
        }
    EXPECT_EQ(parts, (QStringList{u"abc"_s, u"abc"_s, u"bc"_s, u"c"_s}));
    // Again the first part takes nothing. The starts then go 0, 1, 2, and after the "c" there is
    // no text left to resume.
    EXPECT_EQ(resumed, (QList<qint32>{0, 0, 1, 2}));
}

TEST(HeightLimits, MeasuresAreHeldWithinTheLimits) {
    const struct {
        const char* what;
        qint32 type;
        double lineHeight;
        int lines;
        qint32 minHeight;
        qint32 maxHeight;
        int measured;
        qint32 overflow;
    } cases[] = {
        {"no limits", 6, 50, 3, 0, 0, 150, 0},
        {"-3 lines of 48.2", 6, 48.2, 1, -3, 0, 145, 0},
        {"-2 lines of 40.25, half to even", 6, 40.25, 1, -2, 0, 80, 0},
        {"at most -2 lines of 48.2", 6, 48.2, 4, 0, -2, 96, 1},
        {"at most 120", 6, 65, 2, 0, 120, 120, 1},
        {"at least 200", 6, 50, 2, 200, 0, 200, 0},
        {"at least 200, at most 120", 6, 50, 2, 200, 120, 120, 1},
        {"within the limits", 6, 50, 2, -1, -3, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // There is no fixture here, so each case clears what the one before left in the globals.
        test::ResetPage();
        sectionRendering.standInLineHeight = c.lineHeight;
        PageItem item;
        item.type = c.type;
        item.text = PaginationLines(c.lines);
        item.minHeight = c.minHeight;
        item.maxHeight = c.maxHeight;
        EXPECT_EQ(MeasureWithLimits(item), c.measured);
        EXPECT_EQ(item.overflow, c.overflow);
    }
    test::ResetPage();
}

// A grid is not cut to the limits it came with: three lines are 150 although maxHeight says 20.
// The measure replaces both limits, so nothing overflows.
TEST(HeightLimits, AGridTakesItsMeasureAsBothLimits) {
    test::ResetPage();
    sectionRendering.standInLineHeight = 50;
    PageItem grid;
    grid.type = kGridSection;
    grid.text = PaginationLines(3);
    grid.minHeight = 10;
    grid.maxHeight = 20;
    EXPECT_EQ(MeasureWithLimits(grid), 150);
    EXPECT_EQ(grid.minHeight, 150);
    EXPECT_EQ(grid.maxHeight, 150);
    EXPECT_EQ(grid.overflow, 0);

    PageItem hidden;
    hidden.type = kReportTextSection;
    hidden.text = PaginationLines(3);
    hidden.suppressed = 1;
    EXPECT_EQ(MeasurePageItem(hidden), 0);
    // A hidden item measures 0 whatever its text, and is marked as drawn so that it does not count
    // as still to be drawn.
    EXPECT_EQ(hidden.drawn, 1);
    test::ResetPage();
}

// A page built for output only, never arranged: its frames' edges still
// hold height 0. Composed for output, every item but the footer ends within
// the usable end of its page, however many framed blocks come before, and
// the text split at the page's end leaves no room of its least height
// behind.
TEST_F(Pagination, APageBuiltForOutputBreaksWhereItIsDrawn) {
    // Without their edges six blocks of 450 would end at 2900, past 2770, so the last text crosses
    // the page's end. The edges add to this with each block, and breaks placed without them would
    // come too late on the page. The -4 gives each text a least height of four lines, 200.
    std::vector<Section> sections = {{kHeaderSection, 200}};
    for (int block = 0; block < 6; ++block) {
        sections.push_back({kSubjectStartSection, 0, {}, 1});
        sections.push_back({kTitleSection, 0, u"Maths"_s, 1});
        sections.push_back({kReportTextSection, 0, PaginationLines(8), 1, -4});
        sections.push_back({kSubjectEndSection, 0, {}, 1});
    }
    sections.push_back({kFooterSection, 200});
    Lay(sections);
    // Marks the item as drawn and paints nothing, so composing runs to its end without fonts.
    sectionRendering.draw = [](PageItem& item) { item.drawn = 1; };
    const int last = ComposePupilForOutput();
    // Pages count from 0, so this means two pages.
    EXPECT_EQ(last, 1);
    for (const PageItem& item : pageItemList) {
        // The Footer and the Page Gap lie past the usable end by their nature, and a hidden text
        // is represented by its parts. For the rest, an overrun of -1 means that the item ends in
        // time.
        if (item.type == kFooterSection || item.type == kPageGapSection || item.suppressed) continue;
        EXPECT_EQ(item.overrun, -1) << test::Describe(item) << " at " << item.pageY << " on page " << item.pageIndex;
    }
}

}  // namespace
}  // namespace qm
