/*
 * Checks that a page item's height follows its measured text and that everything below it on the
 * page moves along. The fixture replaces text measuring by a fixed height for each line and real
 * drawing by a list of drawn texts, so the expected numbers can be worked out by hand. Each test
 * changes an item's text or type selection, refits, and then reads heights, canvas positions and
 * redraw flags back from the items and their controls. Heights and page positions are in page
 * units, canvas positions in pixels, twice as large at the fixture's zoom of 2.
 */
#include "editor/page_item_heights.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "model/page_items_state.h"
#include "model/user_settings.h"
#include "render/page_fixture.h"
#include "render/page_item_widgets.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kPageItemHeightsWindow = 60;

// A count of 0 gives an empty string; otherwise there is one separator fewer than lines.
QString PageLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines.append(u"line"_s);
    return lines.join(u'\r');
}

// Three items one below the other on real canvases in the page scroll area,
// at zoom 2: a Title, a Report Text and a Sub-Heading, each 100 high.
class FitHeight : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Twenty lines at 5 each measure 100, the height the items are given below, so refitting
        // an untouched item changes nothing.
        sectionRendering.standInLineHeight = 5;
        sectionRendering.draw = [this](PageItem& item) { drawnTexts.append(item.text); };
        ASSERT_TRUE(tk::OpenWindow(kPageItemHeightsWindow, 500, 400, u"Page"_s, 0));
        ASSERT_TRUE(tk::AddScrollArea(kPageScrollArea, {kPageItemHeightsWindow, 0, 0, 500, 400}));
        tk::SetInnerSizeIfChanged(kPageScrollArea, 420, 640);
        for (const qint32 type : {kTitleSection, kReportTextSection, kSubHeadingSection}) {
            PageItem& item = pageItemList.Add();
            // Add makes the new item the current one, so this is its own index: 0, 1, 2, giving
            // canvas tops of 10, 210 and 410.
            const int index = int(pageItemList.CurrentIndex());
            item.type = type;
            item.text = PageLines(20);
            item.height = 100;
            item.pageY = 300 + 100 * index;
            item.zoom = 2;
            WidgetOf(item).gadget = tk::AddDynamicCanvas({kPageItemHeightsWindow, 10, 10 + 200 * index, 400, 200, kPageScrollArea});
            ASSERT_NE(WidgetOf(item).gadget, 0);
        }
    }
    // The canvases are freed while their window and the item list still exist, since the gadget
    // numbers are read from the items.
    void TearDown() override {
        for (const PageItem& item : pageItemList) tk::FreeControl(WidgetOf(item).gadget);
        tk::CloseWindow(kPageItemHeightsWindow);
        PageTest::TearDown();
    }
    static PageItem* Item(int index) { return pageItemList.At(index); }
    static QList<int> CanvasTops() {
        QList<int> tops;
        for (const PageItem& item : pageItemList) tops.append(tk::ControlY(WidgetOf(item).gadget));
        return tops;
    }
    QStringList drawnTexts;
};

// Growing to 21 lines makes the text 105 high and its canvas 210, so the next canvas goes from 410
// to 420, the next pageY from 500 to 505 and the scroll area's inner height from 640 to 650.
// Shrinking to 14 lines gives 70 and moves the canvas up by 60 pixels, to 350.
TEST_F(FitHeight, ALaterCanvasMovesByTheChangeInPixels) {
    const struct {
        const char* what;
        int lines;          // of the Report Text, 5 high each
        int height;         // measured
        int canvasHeight;   // at zoom 2
        QList<int> tops;
        int nextPageY;
        int innerHeight;
        int draws;          // a canvas that grew is drawn at once, and again at the end
    } cases[] = {
        {"growing by 5", 21, 105, 210, {10, 210, 420}, 505, 650, 2},
        {"shrinking by 30", 14, 70, 140, {10, 210, 350}, 470, 580, 1},
        {"unchanged", 0, 100, 200, {10, 210, 410}, 500, 640, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageItem* text = Item(1);
        text->text = c.lines > 0 ? PageLines(c.lines) : QString();
        text->minHeight = c.lines > 0 ? 0 : 100;  // no text: held at its least height
        // A different item from the one being fitted, so a cursor left on the fitted item would be
        // noticed.
        pageItemList.MakeCurrent(Item(0));
        // Drops the drawings made by the previous case's way back, which would spoil the count.
        drawnTexts.clear();

        FitPageItemHeight(text);

        EXPECT_EQ(text->height, c.height);
        EXPECT_EQ(tk::ControlHeight(WidgetOf(*text).gadget), c.canvasHeight);
        EXPECT_EQ(CanvasTops(), c.tops);
        EXPECT_EQ(Item(2)->pageY, c.nextPageY);
        EXPECT_EQ(Item(0)->pageY, 300) << "items above stay";
        EXPECT_EQ(tk::ScrollInnerHeight(kPageScrollArea), c.innerHeight);
        EXPECT_EQ(drawnTexts.size(), c.draws);
        EXPECT_EQ(pageItemList.Current(), Item(0)) << "the cursor is kept";

        // Back to the start for the next case.
        text->text = PageLines(20);
        text->minHeight = 0;
        FitPageItemHeight(text);
        // Each case counts from the starting layout, so a failed way back stops the test here.
        ASSERT_EQ(CanvasTops(), (QList<int>{10, 210, 410}));
        ASSERT_EQ(tk::ScrollInnerHeight(kPageScrollArea), 640);
    }
    // Passing null must simply return.
    FitPageItemHeight(nullptr);
}

// All three texts would measure 140, yet only the Report Text is refitted. It grows by 40, so the
// last canvas moves 80 pixels, from 410 to 490, while its own height stays 100.
TEST_F(FitHeight, RefittingATypeLeavesTheOtherKinds) {
    for (int i = 0; i < 3; ++i) Item(i)->text = PageLines(28);  // 140 each
    FitPageItemsOfType(kReportTextSection);
    EXPECT_EQ(Item(0)->height, 100);
    EXPECT_EQ(Item(1)->height, 140);
    EXPECT_EQ(Item(2)->height, 100);
    EXPECT_EQ(CanvasTops(), (QList<int>{10, 210, 490}));
}

// With the ruler off, a moved item keeps its drawn flag; with it on, the item below has to be
// drawn again after moving. The item above does not move and stays drawn in both rounds.
TEST_F(FitHeight, MovedItemsAreRedrawnUnderTheRuler) {
    for (const qint64 ruler : {0, 1}) {
        userSettings.RenderVRuler = ruler;
        for (PageItem& item : pageItemList) item.drawn = 1;
        Item(1)->text = PageLines(ruler == 0 ? 28 : 20);  // a change each time
        FitPageItemHeight(Item(1));
        EXPECT_EQ(Item(0)->drawn, 1) << ruler;
        EXPECT_EQ(Item(2)->drawn, ruler == 0 ? 1 : 0) << ruler;
    }
}

}  // namespace
}  // namespace qm
