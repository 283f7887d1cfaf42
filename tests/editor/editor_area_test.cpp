/*
 * Checks how ArrangeEditorArea turns the list of page items into a column of canvases: heights in
 * page units, page numbers, zoomed positions, and which canvases need drawing again. A test fills
 * pageItemList through BuildPage, sets the zoom, the margins or the size of the editor container,
 * calls ArrangeEditorArea, and reads the outcome from the items and from the toolkit controls. An
 * argument of 1 forces the work even where the area is unchanged. The list is global, so a test
 * that builds several pages clears it between them.
 */
#include "editor/editor_area.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QWidget>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "editor_window_fixture.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// An item to put on the page: a height of 0 leaves it to the arrangement.
struct Piece {
    // Not explicit and with defaults, so that {kHeaderSection} alone can stand for an item in the
    // braced lists below.
    Piece(qint32 type, int height = 0, const QString& text = QString(), qint32 suppressed = 0)
        : type(type), height(height), text(text), suppressed(suppressed) {}
    qint32 type;
    int height;
    QString text;
    qint32 suppressed;
};

// A carriage return parts the lines. Lines(3) is three lines, 120 high at the fixture's 40 a line;
// a count of 0 gives an empty text.
QString Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines.append(u"line %1"_s.arg(i + 1));
    return lines.join(u'\r');
}

// One page of a report: 200 + 50 + 40 + 40 x lines + 50, then the Footer.
std::vector<Piece> OnePage(int reportLines) {
    // With 3 lines the parts above the Footer add up to 200 + 50 + 40 + 120 + 50 = 460, which
    // leaves 2510 of the 2970-high page to the Footer.
    return {{kHeaderSection},
            {kSubjectStartSection},
            {kTitleSection, 0, u"Maths"_s},
            {kReportTextSection, 0, Lines(reportLines)},
            {kSubjectEndSection},
            {kFooterSection}};
}

std::vector<Piece> Pages(int count) {
    std::vector<Piece> page;
    for (int i = 0; i < count; ++i) {
        const std::vector<Piece> one = OnePage(3);
        page.insert(page.end(), one.begin(), one.end());
    }
    return page;
}

class ArrangeEditorAreaTest : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // A fixed line height in place of measured fonts, so that the heights of texts are exact
        // numbers on any machine.
        sectionRendering.standInLineHeight = 40;
    }

    static void BuildPage(const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces) {
            PageItem& item = pageItemList.Add();
            item.type = piece.type;
            item.height = piece.height;
            item.text = piece.text;
            item.suppressed = piece.suppressed;
        }
    }
    // Dereferenced unchecked: the index must lie within the page just built.
    static PageItem& Item(int index) { return *pageItemList.At(index); }
    // The pointers lead into pageItemList and are good until the page is cleared.
    static QList<PageItem*> ItemsOfType(qint32 type) {
        QList<PageItem*> found;
        for (PageItem& item : pageItemList)
            if (item.type == type) found.append(&item);
        return found;
    }
    // Does what drawing would do to the flag, so that a 0 found later was put there by the
    // arrangement.
    static void MarkAllDrawn() {
        for (PageItem& item : pageItemList) item.drawn = 1;
    }
};

// A worked row: an area 1335 wide gives a canvas of 1335 - 75 = 1260, a zoom of 1260 / 2100 = 0.6.
// The 460 units above the Footer take 276 px, so it stands at 25 + 276 = 301 and is 2510 x 0.6 =
// 1506 high. The whole page takes 1782 px, and with 25 above and below the inner height is 1832.
TEST_F(ArrangeEditorAreaTest, TheZoomSetsTheCanvasColumn) {
    const struct {
        const char* what;
        qint64 renderScale;
        int areaWidth;
        int canvasWidth;
        // The canvas width and 25 px on either side of it.
        int innerWidth;
        int footerHeight;  // 2970 - 200 - 50 - 40 - 120 - 50 = 2510 high on the page
        int footerTop;
        int innerHeight;   // the column's bottom, a real number, and 25 below it
    } cases[] = {
        {"scale 5, one px a unit", 5, 900, 2100, 2150, 2510, 485, 3020},
        {"scale 1", 1, 900, 4200, 4250, 5020, 945, 5990},
        // Canvas heights 50, 12.5, 10, 30, 12.5, 627.5 from 25: tops and
        // heights go to the even neighbour one by one; the column ends at 767.5.
        {"scale 8", 8, 900, 525, 575, 628, 140, 792},
        {"fit width", 0, 900, 825, 875, 986, 207, 1218},
        {"fit width, other values too", 9, 1335, 1260, 1310, 1506, 301, 1832},
        // Fitted to 400 the text would be too small to read: the page keeps
        // the zoom that fits it to 620 (545 / 2100) and scrolls sideways.
        {"fit width in a narrow area", 0, 400, 545, 595, 651, 144, 820},
    };
    // Built once for all the rows, so each arrangement also has to replace the sizes that the zoom
    // before it left.
    BuildPage(OnePage(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        userSettings.RenderScale = c.renderScale;
        // The width is set on the container; the arrangement passes it on to the page area, which
        // is checked below.
        tk::MoveControl(kEditorSide, tk::kLeaveUnchanged, tk::kLeaveUnchanged, c.areaWidth, tk::kLeaveUnchanged);

        EXPECT_EQ(ArrangeEditorArea(1), 0);

        EXPECT_EQ(tk::ControlWidth(kReportPageArea), c.areaWidth);
        for (const PageItem& item : pageItemList) {
            EXPECT_EQ(tk::ControlX(WidgetOf(item).gadget), 25);
            EXPECT_EQ(tk::ControlWidth(WidgetOf(item).gadget), c.canvasWidth);
            EXPECT_EQ(WidgetOf(item).canvasWidth, c.canvasWidth);
            EXPECT_EQ(item.canvasY, tk::ControlY(WidgetOf(item).gadget));
        }
        EXPECT_EQ(tk::ControlY(WidgetOf(Item(0)).gadget), 25);
        const PageItem& footer = Item(5);
        // Stays 2510 at every zoom, because item heights are in page units and only the canvas is
        // scaled.
        EXPECT_EQ(footer.height, 2510);
        EXPECT_EQ(tk::ControlHeight(WidgetOf(footer).gadget), c.footerHeight);
        EXPECT_EQ(footer.canvasY, c.footerTop);
        EXPECT_EQ(tk::ScrollInnerWidth(kReportPageArea), c.innerWidth);
        EXPECT_EQ(tk::ScrollInnerHeight(kReportPageArea), c.innerHeight);
    }
}

// Each item's scrollY is its distance from the top of the column in page
// units, across pages, whatever the zoom.
TEST_F(ArrangeEditorAreaTest, ScrollPositionsCountInPageUnits) {
    BuildPage(Pages(2));
    for (const qint64 scale : {5, 7, 1}) {
        SCOPED_TRACE(scale);
        userSettings.RenderScale = scale;
        ArrangeEditorArea(1);
        // Runs on through the Footer of the first page, so the second page's Header is expected at
        // 2970.
        int above = 0;
        for (const PageItem& item : pageItemList) {
            EXPECT_EQ(item.scrollY, above);
            above += item.height;
        }
    }
}

TEST_F(ArrangeEditorAreaTest, AnUnchangedAreaIsLeftAloneWithoutForce) {
    userSettings.RenderScale = 5;
    BuildPage(OnePage(3));
    // No force is needed here, as no size has been arranged yet that the area could match.
    ASSERT_EQ(ArrangeEditorArea(0), 0) << "the first call arranges";
    MarkAllDrawn();
    PageItem& text = Item(3);
    // A displaced canvas and a longer text serve as traces: had the next call done its work, the
    // canvas would be back at 25 and the text 240 high.
    tk::MoveControl(WidgetOf(text).gadget, 300, 400, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    text.text = Lines(6);

    // Here -1 says that the area was left alone. The same value comes back from a forced call on a
    // page without a Footer, so it means "nothing done" only when force is off.
    EXPECT_EQ(ArrangeEditorArea(0), -1);
    EXPECT_EQ(tk::ControlX(WidgetOf(text).gadget), 300) << "nothing moved";
    EXPECT_EQ(text.height, 120) << "nothing measured";
    for (const PageItem& item : pageItemList) EXPECT_EQ(item.drawn, 1);

    // Just the height changes, which is enough to count as a new size.
    tk::MoveControl(kEditorSide, tk::kLeaveUnchanged, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 650);
    EXPECT_EQ(ArrangeEditorArea(0), 0) << "a new size arranges";
    EXPECT_EQ(tk::ControlX(WidgetOf(text).gadget), 25);
    EXPECT_EQ(text.height, 240);
    // The 33 px of the toolbar are not part of the page area's height.
    EXPECT_EQ(editorArea.arrangedAreaHeight, 650 - 33);

    text.text = Lines(4);
    EXPECT_EQ(ArrangeEditorArea(1), 0) << "force arranges an unchanged area";
    EXPECT_EQ(text.height, 160);
}

// Page numbers count from 0, so three pages give 2. The result is -1 where no Footer closes a page
// and in Batchscribe, where the Footer does not count.
TEST_F(ArrangeEditorAreaTest, ReturnsTheLastPageNumber) {
    const struct {
        const char* what;
        std::vector<Piece> page;
        qint32 batchscribe;
        int last;
    } cases[] = {
        {"three pages", Pages(3), 0, 2},
        {"one page", Pages(1), 0, 0},
        {"the Batchscribe page", Pages(1), 1, -1},
        {"no Footer", {{kHeaderSection}, {kReportTextSection, 0, u"text"_s}}, 0, -1},
        {"empty", {}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPageItems(0);
        BuildPage(c.page);
        reportPage.batchscribeMode = c.batchscribe;
        EXPECT_EQ(ArrangeEditorArea(1), c.last);
        int page = 0;
        for (const PageItem& item : pageItemList) {
            EXPECT_EQ(item.pageIndex, page);
            // Raised after the comparison, since a Footer still belongs to the page it closes. In
            // Batchscribe every item stays on page 0.
            if (item.type == kFooterSection && c.batchscribe == 0) ++page;
        }
    }
}

TEST_F(ArrangeEditorAreaTest, NothingIsDoneWithoutTheEditorContainer) {
    BuildPage(OnePage(1));
    tk::FreeControl(kEditorSide);
    // 0 is also what a one-page report returns, so the missing canvas and the untouched width
    // below are what show that nothing was done.
    EXPECT_EQ(ArrangeEditorArea(1), 0);
    EXPECT_EQ(WidgetOf(Item(0)).gadget, 0);
    EXPECT_EQ(editorArea.arrangedAreaWidth, 0);
}

TEST_F(ArrangeEditorAreaTest, HeadersAndFootersTakeTheTemplatesOfTheirPages) {
    schoolDetails.fheader = u"first header"_s;
    schoolDetails.oheader = u"odd header"_s;
    schoolDetails.eheader = u"even header"_s;
    schoolDetails.ffooter = u"first footer"_s;
    schoolDetails.ofooter = u"odd footer"_s;
    schoolDetails.efooter = u"even footer"_s;
    BuildPage(Pages(4));
    ArrangeEditorArea(1);
    QStringList headers, footers;
    for (const PageItem* item : ItemsOfType(kHeaderSection)) headers.append(item->text);
    for (const PageItem* item : ItemsOfType(kFooterSection)) footers.append(item->text);
    // Odd and even go by the page number counted from 0: the second and fourth pages are 1 and 3
    // and take the odd template, the third is 2 and takes the even one.
    EXPECT_EQ(headers, (QStringList{u"first header"_s, u"odd header"_s, u"even header"_s, u"odd header"_s}));
    EXPECT_EQ(footers, (QStringList{u"first footer"_s, u"odd footer"_s, u"even footer"_s, u"odd footer"_s}));
    for (const PageItem* header : ItemsOfType(kHeaderSection)) {
        EXPECT_EQ(header->height, 200);
        // pageY starts again on each page, unlike scrollY, which runs on through the column.
        EXPECT_EQ(header->pageY, 0);
    }

    // Must have no effect here: in Batchscribe Headers and Footers are 30 high whatever the
    // margin, and the templates' texts are taken out again.
    schoolDetails.top = 150;
    reportPage.batchscribeMode = 1;
    ArrangeEditorArea(1);
    for (const qint32 type : {kHeaderSection, kFooterSection}) {
        for (const PageItem* item : ItemsOfType(type)) {
            EXPECT_EQ(item->height, 30);
            EXPECT_EQ(item->text, QString());
        }
    }
}

// The Footer is as high as the rest of the page, but at least the bottom margin. From 2500 it gets
// 2970 - 2500 = 470. From 2800 only 170 are left, so it takes 200 and moves up to 2770, over the
// end of the item above. With no margin and a full page its height is 0.
TEST_F(ArrangeEditorAreaTest, AFooterReachesDownToTheEndOfItsPage) {
    const struct {
        int reachedAt;
        int bottom;
        int height;
        int pageY;
    } cases[] = {
        {2500, 200, 470, 2500},
        {2800, 200, 200, 2770},
        {2770, 200, 200, 2770},
        {1000, 400, 1970, 1000},
        {2970, 0, 0, 2970},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reachedAt);
        ClearPageItems(0);
        schoolDetails.bottom = c.bottom;
        // The Header takes 200, so a surface of reachedAt - 200 brings the column exactly to
        // reachedAt. The second Header and Footer show that nothing carries over to the next page.
        BuildPage({{kHeaderSection}, {kCustomSurfaceSection, c.reachedAt - 200}, {kFooterSection},
                   {kHeaderSection}, {kFooterSection}});
        ASSERT_EQ(ArrangeEditorArea(1), 1);
        EXPECT_EQ(Item(2).height, c.height);
        EXPECT_EQ(Item(2).pageY, c.pageY);
        EXPECT_EQ(Item(4).pageY, 2970 - Item(4).height) << "the next page starts again";
        EXPECT_EQ(Item(4).height, 2770) << "after its 200-high Header";
    }

    // The Batchscribe page's Footer is 30 high where it stands and keeps its pageY.
    ClearPageItems(0);
    BuildPage({{kHeaderSection}, {kCustomSurfaceSection, 2300}, {kFooterSection}});
    // A number that no arrangement of this page would give, since the Footer stands at 2500;
    // finding it again shows that pageY was not written.
    Item(2).pageY = 123;
    reportPage.batchscribeMode = 1;
    ArrangeEditorArea(1);
    EXPECT_EQ(Item(2).height, 30);
    EXPECT_EQ(Item(2).pageY, 123);
}

// -1 means that the item fits. Otherwise the value is the distance from its top down to the line:
// an item from 2300 to 2800 crosses it and has 2770 - 2300 = 470 left. An item that starts on or
// below the line gets 0, not a negative number.
TEST_F(ArrangeEditorAreaTest, OverrunIsTheRoomLeftAboveTheBottomMargin) {
    // The usable page ends at 2970 - 200 = 2770; the Header takes 200.
    const struct {
        int top;
        int height;
        int overrun;
    } cases[] = {
        {1000, 500, -1},
        {2270, 500, -1},  // ends exactly on the line
        {2300, 500, 470},
        {2770, 100, 0},
        {2900, 100, 0},   // starts below the line
        {300, 3000, 2470},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        ClearPageItems(0);
        // The first surface is a spacer that puts the second one, the item under test, at c.top.
        BuildPage({{kHeaderSection}, {kCustomSurfaceSection, c.top - 200}, {kCustomSurfaceSection, c.height}});
        ArrangeEditorArea(1);
        EXPECT_EQ(Item(2).pageY, c.top);
        EXPECT_EQ(Item(2).overrun, c.overrun);
        EXPECT_EQ(Item(0).overrun, -1);
    }
}

// A maxHeight of 0 stands for no limit, which is why eight lines of a title or a report text get
// their full 320. A height given in advance is kept instead of the default, and a suppressed item
// shrinks to 0 but keeps its limit of 200.
TEST_F(ArrangeEditorAreaTest, ItemsGetDefaultHeightsAndLimits) {
    const struct {
        const char* what;
        Piece piece;
        int height;
        int maxHeight;
        int overflow;
    } cases[] = {
        {"Subject Start", {kSubjectStartSection}, 50, 200, 0},
        {"Blank Line", {kBlankLineSection}, 25, 25, 0},
        {"Subject End given a height", {kSubjectEndSection, 70}, 70, 200, 0},
        {"suppressed Subject Start", {kSubjectStartSection, 0, QString(), 1}, 0, 200, 0},
        {"Title: its text's height", {kTitleSection, 0, u"Maths"_s}, 40, 0, 0},
        // A title that wraps gets the room of all its lines, never cut.
        {"Title: every line", {kTitleSection, 0, Lines(8)}, 320, 0, 0},
        {"Report Text: no limit", {kReportTextSection, 0, Lines(8)}, 320, 0, 0},
        {"Page Gap", {kPageGapSection}, 50, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPageItems(0);
        BuildPage({c.piece});
        ArrangeEditorArea(1);
        EXPECT_EQ(Item(0).height, c.height);
        EXPECT_EQ(Item(0).maxHeight, c.maxHeight);
        EXPECT_EQ(Item(0).overflow, c.overflow);
    }
}

TEST_F(ArrangeEditorAreaTest, CanvasesCarryTheirItemsAndHoldNoPixelsYet) {
    BuildPage({{kHeaderSection}, {kReportTextSection, 0, Lines(2)}, {kPageGapSection, 80}, {kFooterSection}});
    ArrangeEditorArea(1);
    for (PageItem& item : pageItemList) {
        SCOPED_TRACE(item.type);
        ASSERT_NE(WidgetOf(item).gadget, 0);
        EXPECT_EQ(tk::ControlWindow(WidgetOf(item).gadget), kMainWindow);
        EXPECT_EQ(PageItemOfCanvas(WidgetOf(item).gadget), &item);
        // isVisibleTo asks whether the canvas would show if the area did, so the check holds even
        // when the window itself is not on screen. A Page Gap has a canvas like the other items,
        // but a hidden one.
        EXPECT_EQ(tk::detail::ControlWidget(WidgetOf(item).gadget)->isVisibleTo(tk::detail::ControlWidget(kReportPageArea)),
                  item.type != kPageGapSection);
        EXPECT_FALSE(tk::CanvasHasBackStore(WidgetOf(item).gadget)) << "made by the first drawing";
    }
    // Painting the area to an image must not give the canvases pixels of their own; that is left
    // to the first drawing.
    test::GrabControl(kReportPageArea);
    for (const PageItem& item : pageItemList) EXPECT_FALSE(tk::CanvasHasBackStore(WidgetOf(item).gadget));

    EXPECT_EQ(PageItemOfCanvas(kReportPageArea), nullptr);
    EXPECT_EQ(PageItemOfCanvas(0), nullptr);
    // Noted before the clearing, after which the item can no longer be asked for its canvas.
    const int canvas = WidgetOf(Item(1)).gadget;
    ClearPageItems(0);
    EXPECT_EQ(PageItemOfCanvas(canvas), nullptr) << "no item once the page is cleared";
}

// A drawn flag of 0 asks for a drawing. The first arrangement leaves it at 0 for each row, so the
// flag is set by hand before the second one, whose decision is the one being tested.
TEST_F(ArrangeEditorAreaTest, ChangedItemsAreMarkedForDrawing) {
    const struct {
        const char* what;
        qint64 renderScale;
        Piece piece;
        int drawn;  // after a second forced arrangement
    } cases[] = {
        {"whole sizes, no text", 5, {kBlankLineSection}, 1},
        {"fractional sizes always count as changed", 0, {kBlankLineSection}, 0},
        {"an item with text is always drawn again", 5, {kTitleSection, 0, u"Maths"_s}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPageItems(0);
        userSettings.RenderScale = c.renderScale;
        BuildPage({c.piece});
        ArrangeEditorArea(1);
        EXPECT_EQ(Item(0).drawn, 0) << "a new canvas";
        MarkAllDrawn();
        ArrangeEditorArea(1);
        EXPECT_EQ(Item(0).drawn, c.drawn);
    }

    // A height that changed marks the item even where the text did not.
    ClearPageItems(0);
    userSettings.RenderScale = 5;
    BuildPage({{kCustomSurfaceSection, 100}, {kBlankLineSection}});
    ArrangeEditorArea(1);
    MarkAllDrawn();
    // The surface grows from 100 to 150, which pushes the blank line from 125 to 175. A canvas
    // that only moves keeps its pixels, so just the surface is marked.
    Item(0).height = 150;
    ArrangeEditorArea(1);
    EXPECT_EQ(Item(0).drawn, 0);
    EXPECT_EQ(tk::ControlHeight(WidgetOf(Item(0)).gadget), 150);
    EXPECT_EQ(Item(1).drawn, 1) << "moved, not resized";
    EXPECT_EQ(tk::ControlY(WidgetOf(Item(1)).gadget), 175);
}

TEST_F(ArrangeEditorAreaTest, ANarrowAreaKeepsAPositiveZoom) {
    BuildPage(Pages(2));
    // At fit width 75 px are taken off the area, as 900 gives 825 in the zoom test. These widths
    // would leave -1, -35 and -75, from which a zoom of zero or less would follow.
    for (const int width : {74, 40, 0}) {
        SCOPED_TRACE(width);
        tk::MoveControl(kEditorSide, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width, tk::kLeaveUnchanged);
        ArrangeEditorArea(1);
        int below = 25;
        for (const PageItem& item : pageItemList) {
            EXPECT_GT(item.zoom, 0);
            EXPECT_GT(tk::ControlWidth(WidgetOf(item).gadget), 0);
            // Tops may be equal, as tiny heights can round to nothing, but must not run backwards.
            EXPECT_GE(item.canvasY, below);
            below = item.canvasY;
        }
        // The margins alone make up 50, so anything above that is the width of the column itself.
        EXPECT_GT(tk::ScrollInnerWidth(kReportPageArea), 50);
    }
}

// Without a canvas an item still takes its place, so the ones below it do not
// slide up over it.
TEST_F(ArrangeEditorAreaTest, AnItemWithoutACanvasKeepsItsPlaceInTheColumn) {
    userSettings.RenderScale = 5;
    BuildPage(OnePage(3));
    // With its parent control gone no canvas can be made, yet the items are still measured and
    // placed. At scale 5 a unit is a pixel, so the tops run 25, 225, 275, 315, 435, 485.
    tk::FreeControl(kReportPageArea);
    ArrangeEditorArea(1);
    int top = 25;
    for (const PageItem& item : pageItemList) {
        EXPECT_EQ(WidgetOf(item).gadget, 0);
        EXPECT_EQ(item.canvasY, top);
        top += item.height;
    }
}

// Each name in groupNames ends with a bar, so "Reds|Blues|Greens|" is three groups and an empty
// string none. Twelve names still show ten buttons.
TEST_F(ArrangeEditorAreaTest, BatchscribeShowsItsBarsAndTheTeachersGroups) {
    const struct {
        QString groups;
        int shown;
    } cases[] = {
        {u"Reds|Blues|Greens|"_s, 3},
        {QString(), 0},
        {u"a|b|c|d|e|f|g|h|i|j|"_s, 10},
        {u"a|b|c|d|e|f|g|h|i|j|k|l|"_s, 10},
    };
    reportPage.batchscribeMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups.toStdString());
        teacherGroups.groupNames = c.groups;
        ArrangeEditorArea(1);
        for (int i = 0; i < kGroupButtons; ++i)
            EXPECT_EQ(tk::detail::ControlWidget(kFirstGroupButton + i)->isVisibleTo(tk::detail::ControlWidget(kGroupBar)), i < c.shown)
                << "button " << kFirstGroupButton + i;
    }
    // The bars are stacked in steps of 33 px: toolbar, group bar, page area, and the Batchscribe
    // bar at the bottom. That leaves the page area h - 99, starting at 66. The buttons are placed
    // from the right edge, so they follow the width of the area.
    const int w = kAreaWidth, h = kAreaHeight;
    const QRect group(tk::ControlX(kGroupBar), tk::ControlY(kGroupBar), tk::ControlWidth(kGroupBar),
                      tk::ControlHeight(kGroupBar));
    const QRect bottom(tk::ControlX(kBatchscribeBar), tk::ControlY(kBatchscribeBar), tk::ControlWidth(kBatchscribeBar),
                       tk::ControlHeight(kBatchscribeBar));
    EXPECT_EQ(group, QRect(0, 33, w, 33));
    EXPECT_EQ(bottom, QRect(0, h - 33, w, 33));
    EXPECT_EQ(tk::ControlX(kExitBatchscribeButton), w - 188);
    EXPECT_EQ(tk::ControlX(kAddGroupTextButton), w - 282);
    EXPECT_EQ(tk::ControlX(kAddUsingAiButton), w - 470);
    EXPECT_EQ(tk::ControlWidth(kAddUsingAiButton), 184) << "sizes kept";
    EXPECT_EQ(tk::ControlY(kReportPageArea), 66);
    EXPECT_EQ(tk::ControlHeight(kReportPageArea), h - 99);
    EXPECT_EQ(tk::ControlWidth(kEditorToolbarCanvas), w);
    EXPECT_EQ(tk::ControlHeight(kEditorToolbarCanvas), 33);

    reportPage.batchscribeMode = 0;
    // Called without force on purpose: leaving Batchscribe has to rearrange the area although its
    // size is the same. The bars are then shrunk to nothing and the page area takes back their 66
    // px.
    ArrangeEditorArea(0);
    EXPECT_EQ(tk::ControlWidth(kGroupBar), 0);
    EXPECT_EQ(tk::ControlHeight(kBatchscribeBar), 0);
    EXPECT_EQ(tk::ControlY(kReportPageArea), 33);
    EXPECT_EQ(tk::ControlHeight(kReportPageArea), h - 33);
}

// Two pages at fit width in a 400-px area tall enough to show the gap
// between them, each canvas painted in a colour of its type: the column
// stands 25 px in, and the hidden Page Gap between the pages leaves the
// area's own background.
TEST_F(ArrangeEditorAreaTest, ThePageAreaShowsTheColumnOfCanvases) {
    // The first page fills indexes 0 to 5, the gap is 6 and the second page's Header 7; the checks
    // below rely on these places.
    std::vector<Piece> page = OnePage(4);
    page.push_back({kPageGapSection, 80});
    const std::vector<Piece> second = OnePage(2);
    page.insert(page.end(), second.begin(), second.end());
    BuildPage(page);
    constexpr int kSideHeight = 1000;
    tk::MoveControl(kEditorSide, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 400, kSideHeight);
    ASSERT_EQ(ArrangeEditorArea(1), 1);
    const quint32 shades[] = {0xC0E0FF, 0xFFE0C0, 0xE0FFE0};
    for (const PageItem& item : pageItemList) {
        // The gap is skipped before StartDrawingCanvas is tried, so each drawing that was started
        // reaches its StopDrawing.
        if (item.type == kPageGapSection || !tk::StartDrawingCanvas(WidgetOf(item).gadget)) continue;
        // White is kept for Report Text and is not among the shades, so a white pixel identifies
        // that canvas.
        tk::FillOutput(item.type == kReportTextSection ? 0xFFFFFF : shades[item.type % 3]);
        tk::FrameBox(0, 0, WidgetOf(item).canvasWidth, WidgetOf(item).canvasHeight, 0x808080);
        tk::StopDrawing();
    }
    const QImage shot = test::GrabControl(kReportPageArea, u"editor_area_column.png"_s);
    ASSERT_FALSE(shot.isNull());
    // Ten px in lies left of the column, which starts at 25, so this is the area's own background.
    const QColor background = shot.pixelColor(10, 100);
    EXPECT_NE(background, QColor(Qt::white));
    const PageItem& text = Item(3);
    EXPECT_EQ(shot.pixelColor(125, text.canvasY + 10), QColor(Qt::white));
    const PageItem& gap = Item(6);
    ASSERT_EQ(gap.type, kPageGapSection);
    // Makes sure that the gap lies within the visible height; below it there would be no pixel to
    // compare.
    ASSERT_LT(gap.canvasY + WidgetOf(gap).canvasHeight, kSideHeight - 33);
    EXPECT_EQ(shot.pixelColor(125, gap.canvasY + WidgetOf(gap).canvasHeight / 2), background)
        << "the hidden gap shows the background";
    EXPECT_NE(shot.pixelColor(125, Item(7).canvasY + 10), background) << "the second page's Header";
}

// A new pupil's page takes the canvases the last page let go of: each comes
// back empty, in its new place, shown or hidden for its new item, and marked
// for drawing; none shows the last page's pixels meanwhile.
TEST_F(ArrangeEditorAreaTest, ANewPageTakesTheCanvasesTheLastOneLetGo) {
    BuildPage({{kHeaderSection}, {kReportTextSection, 0, Lines(2)}, {kPageGapSection, 80}, {kFooterSection}});
    ArrangeEditorArea(1);
    // The ids are collected now, because clearing the page cuts the link from items to canvases.
    std::vector<int> before;
    for (const PageItem& item : pageItemList) {
        before.push_back(WidgetOf(item).gadget);
        if (item.type == kPageGapSection || !tk::StartDrawingCanvas(WidgetOf(item).gadget)) continue;
        tk::FillOutput(0x2040C0);
        tk::StopDrawing();
    }
    const QImage drawn = test::GrabControl(kReportPageArea);
    const QColor old = drawn.pixelColor(125, Item(1).canvasY + 5);
    // The checks further down look for the absence of this colour and would prove nothing if it
    // were the same as the background.
    ASSERT_NE(old, drawn.pixelColor(10, 100)) << "the old page's pixels show";

    ClearPageItems(0);
    for (const int canvas : before) {
        EXPECT_TRUE(IsSparePageCanvas(canvas));
        EXPECT_EQ(PageItemOfCanvas(canvas), nullptr);
        EXPECT_FALSE(tk::CanvasHasBackStore(canvas)) << "a kept canvas lets go of its pixels";
    }
    const QImage cleared = test::GrabControl(kReportPageArea);
    // This point lay inside the old Header, 5 px below its top at 25.
    EXPECT_NE(cleared.pixelColor(125, 30), old) << "a kept canvas is out of sight";

    // The page gap's hidden canvas may come back for a shown item, and a
    // shown one for the gap.
    BuildPage({{kPageGapSection, 80}, {kTitleSection, 0, u"Maths"_s}, {kReportTextSection, 0, Lines(1)},
               {kBlankLineSection}, {kFooterSection}});
    ArrangeEditorArea(1);
    int reused = 0;
    QWidget* area = tk::detail::ControlWidget(kReportPageArea);
    for (PageItem& item : pageItemList) {
        SCOPED_TRACE(item.type);
        const int canvas = WidgetOf(item).gadget;
        ASSERT_NE(canvas, 0);
        reused += std::count(before.begin(), before.end(), canvas) > 0 ? 1 : 0;
        EXPECT_FALSE(IsSparePageCanvas(canvas));
        EXPECT_EQ(PageItemOfCanvas(canvas), &item);
        EXPECT_EQ(item.drawn, 0);
        EXPECT_FALSE(tk::CanvasHasBackStore(canvas));
        EXPECT_EQ(tk::ControlY(canvas), item.canvasY);
        EXPECT_EQ(tk::ControlHeight(canvas), WidgetOf(item).canvasHeight);
        EXPECT_EQ(tk::detail::ControlWidget(canvas)->isVisibleTo(area), item.type != kPageGapSection);
    }
    // Four canvases were kept and the new page has five items, so four must come back and just one
    // be new.
    EXPECT_EQ(reused, int(before.size())) << "every kept canvas is taken before a new one is made";
    const QImage fresh = test::GrabControl(kReportPageArea, u"editor_area_reused.png"_s);
    for (const PageItem& item : pageItemList) {
        if (item.type == kPageGapSection) continue;
        EXPECT_NE(fresh.pixelColor(125, item.canvasY + 5), old) << item.type;
    }
}

// A canvas with the keyboard focus is freed, so the keys go nowhere.
TEST_F(ArrangeEditorAreaTest, AFocusedCanvasIsFreedNotKept) {
    BuildPage({{kReportTextSection, 0, Lines(1)}, {kFooterSection}});
    ArrangeEditorArea(1);
    const int focused = WidgetOf(Item(0)).gadget;
    const int other = WidgetOf(Item(1)).gadget;
    tk::SetFocus(focused);
    // Without the focus really being there, the canvas would be kept like any other and the test
    // would check the wrong case.
    ASSERT_EQ(tk::FocusedControl(kMainWindow), focused);
    ClearPageItems(0);
    EXPECT_FALSE(tk::ControlExists(focused));
    EXPECT_TRUE(IsSparePageCanvas(other));
    // The focus must not pass to the kept canvas either, since it is out of sight and belongs to
    // no item.
    EXPECT_NE(tk::FocusedControl(kMainWindow), other);
}

}  // namespace
}  // namespace qm
