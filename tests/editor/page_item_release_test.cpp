/*
 * Checks when page items, with their canvases and images, are let go while drawing threads may
 * still be writing to them. The fixture's threads do no drawing: they wait, write to their item
 * and clear its busy flag, either after a short sleep or when the test says so. Clearing the page
 * should wait a limited time for busy items, then ask the user and move those still busy to a list
 * for later, which ReleaseFinishedPageItems empties once their threads have ended. Canvases are
 * followed by number and images by weak pointer, so the tests can count what is left without
 * keeping it alive.
 */
#include "render/page_item_release.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/sinks.h"
#include "editor/editor_area.h"
#include "model/page_items_state.h"
#include "model/user_settings.h"
#include "render/page_fixture.h"
#include "render/page_item_release_state.h"
#include "render/page_item_widgets.h"
#include "render/pagination.h"
#include "support/recording_sinks.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kPageItemReleaseWindow = 61;

// Page items with a canvas and an image each; some held by drawing threads
// that finish when told to (or on their own after a short while). A thread
// writes to its item until its very last action, clearing `busy`.
class ReleaseItems : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_TRUE(tk::OpenWindow(kPageItemReleaseWindow, 300, 300, u"Page"_s, 0));
        userSettings.RenderThreaded = 1;
    }
    // finish has to be set before joining, or threads started to wait for it would never end.
    // Items put off for later are released after the joins, when none is busy any more, and before
    // their window closes.
    void TearDown() override {
        finish.store(true);
        for (std::thread& t : threads) t.join();
        ReleaseFinishedPageItems();
        tk::CloseWindow(kPageItemReleaseWindow);
        PageTest::TearDown();
    }

    PageItem& AddItem(PageItemList& list) {
        PageItem& item = list.Add();
        WidgetOf(item).gadget = tk::AddDynamicCanvas({kPageItemReleaseWindow, 0, 0, 100, 20});
        WidgetOf(item).releaseCanvas = &ReleasePageCanvas;  // as the editor gives its canvases
        item.image = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
        canvases.push_back(WidgetOf(item).gadget);
        // The list holds weak pointers, so the item stays the owner and the image expires when the
        // item lets it go.
        images.push_back(item.image);
        return item;
    }
    // A drawing thread on `item`: set busy here, as the user-interface thread
    // does before it starts one.
    void Draw(PageItem& item, bool finishesSoon) {
        // Set before the thread exists. If the thread set it itself, a clear right after Draw
        // could find the item idle and free it before the thread had begun.
        WidgetOf(item).busy.store(1);
        // The thread keeps this address and writes through it later, so an item put aside for
        // release must not be copied to another place.
        PageItem* drawn = &item;
        threads.emplace_back([this, drawn, finishesSoon] {
            if (finishesSoon)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            else
                while (!finish.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            drawn->text = u"drawn"_s;
            drawn->drawn = 1;
            // From here on the other thread may free the item, so nothing after this may touch it.
            WidgetOf(*drawn).busy.store(0);
        });
    }
    // A released canvas may live on as a spare for reuse, so existing is not enough: a canvas
    // counts as live only if it is not a spare.
    int LiveCanvases() const {
        int live = 0;
        for (const int canvas : canvases) live += tk::ControlExists(canvas) && !IsSparePageCanvas(canvas) ? 1 : 0;
        return live;
    }
    int LiveImages() const {
        int live = 0;
        for (const auto& image : images) live += image.expired() ? 0 : 1;
        return live;
    }
    // Clearing the list keeps TearDown from joining the same threads again, which would throw.
    // finish stays true, so a test that wants waiting threads afterwards must set it back to
    // false.
    void EndThreads() {
        finish.store(true);
        for (std::thread& t : threads) t.join();
        threads.clear();
    }

    std::atomic<bool> finish{false};
    std::vector<std::thread> threads;
    std::vector<int> canvases;
    std::vector<std::weak_ptr<QImage>> images;
};

TEST_F(ReleaseItems, AListWithNoDrawingThreadIsEmptiedAtOnce) {
    test::RecordingSinks recorded;
    for (int i = 0; i < 3; ++i) AddItem(pageItemList);
    ClearPageItems();
    EXPECT_TRUE(pageItemList.IsEmpty());
    EXPECT_EQ(LiveCanvases(), 0);
    EXPECT_EQ(LiveImages(), 0);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// One idle item and three with threads that end after about 20 ms. ClearPageItems is called with
// its default limit, which must be long enough that nothing is put off and no question comes up.
TEST_F(ReleaseItems, ThreadsThatFinishSoonAreWaitedFor) {
    test::RecordingSinks recorded;
    for (int i = 0; i < 4; ++i) {
        PageItem& item = AddItem(pageItemList);
        if (i > 0) Draw(item, true);
    }
    ClearPageItems();
    EXPECT_TRUE(pageItemList.IsEmpty());
    EXPECT_TRUE(pageItemRelease.releaseLater.empty());
    EXPECT_EQ(LiveCanvases(), 0);
    EXPECT_EQ(LiveImages(), 0);
    EXPECT_TRUE(recorded.messages.isEmpty()) << "no question while the threads end in time";
    EXPECT_EQ(userSettings.RenderThreaded, 1);
}

// Three items each round, the first one or two held by a thread that will not end by itself. The
// idle ones must go at once; the held ones leave the page but keep canvas and image until their
// thread is done. The answer decides nothing but whether threaded drawing stays on.
TEST_F(ReleaseItems, ThreadsThatStayAreAskedAboutAndTheirItemsFreedLater) {
    const struct {
        int staying;
        int answer;
        const char* headline;
        qint64 renderThreaded;
    } cases[] = {
        {1, kAnswerYes, "Drawing timeout for 1 thread:", 0},
        {2, kAnswerNo, "Drawing timeout for 2 threads:", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        userSettings.RenderThreaded = 1;
        // The previous round's EndThreads left this true, and new threads would then end at once
        // instead of staying.
        finish.store(false);
        // Starts the counts afresh, so canvases and images of the previous round are not counted
        // in this one.
        canvases.clear();
        images.clear();
        test::RecordingSinks recorded(c.answer);
        std::vector<PageItem*> held;
        for (int i = 0; i < 3; ++i) {
            PageItem& item = AddItem(pageItemList);
            if (i < c.staying) {
                Draw(item, false);
                held.push_back(&item);
            }
        }

        ClearPageItems(30);

        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Asked);
        EXPECT_EQ(recorded.messages[0].Headline(), QString::fromUtf8(c.headline));
        // Takes the text after the first separator, the question without its headline.
        EXPECT_EQ(recorded.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1),
                  u"Do you want to disable threaded drawing?"_s);
        EXPECT_EQ(userSettings.RenderThreaded, c.renderThreaded);
        EXPECT_TRUE(pageItemList.IsEmpty()) << "emptied whatever the answer";
        ASSERT_EQ(pageItemRelease.releaseLater.size(), size_t(c.staying));
        EXPECT_EQ(LiveCanvases(), c.staying) << "a held item keeps its canvas until its thread ends";
        EXPECT_EQ(LiveImages(), c.staying);
        for (const int canvas : canvases)
            if (tk::ControlExists(canvas) && !IsSparePageCanvas(canvas)) {
                // Off the page for the user, though the canvas still exists for its thread.
                EXPECT_TRUE(tk::detail::ControlWidget(canvas)->isHidden());
            }

        ReleaseFinishedPageItems();
        // A release while the threads are still running must pass over their items.
        EXPECT_EQ(pageItemRelease.releaseLater.size(), size_t(c.staying)) << "still drawing";
        EndThreads();
        // These pointers are good only until the next release call, so the texts are read before
        // it.
        for (const PageItem* item : held) EXPECT_EQ(item->text, u"drawn"_s);  // not freed under the thread
        ReleaseFinishedPageItems();
        EXPECT_TRUE(pageItemRelease.releaseLater.empty());
        EXPECT_EQ(LiveCanvases(), 0);
        EXPECT_EQ(LiveImages(), 0);
    }
}

// Removing the breaks takes out both items with paginationAdded set. The footer is idle and goes
// at once, while the continuation part is put aside because its thread is running. The count of 2
// canvases then falls to 1 when the thread has ended and a second call releases the part.
TEST_F(ReleaseItems, RemovedBreaksWaitForTheirDrawingThread) {
    PageItemList& list = pageItemList;
    AddItem(list).type = kReportTextSection;
    PageItem& part = AddItem(list);
    part.type = kContinuationSection;
    part.paginationAdded = 1;
    Draw(part, false);
    PageItem& footer = AddItem(list);
    footer.type = kFooterSection;
    footer.paginationAdded = 1;

    RemoveContinuationItems();
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(pageItemRelease.releaseLater.size(), 1u);
    EXPECT_EQ(LiveCanvases(), 2) << "the layout's item and the part still drawn";
    EndThreads();
    // The item has left the list but not memory, so the reference still holds and shows what the
    // thread wrote.
    EXPECT_EQ(part.text, u"drawn"_s);
    RemoveContinuationItems();  // lets go of what has finished
    EXPECT_TRUE(pageItemRelease.releaseLater.empty());
    EXPECT_EQ(LiveCanvases(), 1);
}

}  // namespace
}  // namespace qm
