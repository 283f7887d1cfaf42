// Drawing the waiting page items a few at a time, on the interface thread or
// on drawing threads, and the redraw marks.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "core/sinks.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/page_fixture.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Items at half scale, each on a canvas of its own, stacked in one window.
class PageDrawing : public test::PageTest {
protected:
    static constexpr int kWindow = 62;
    // At this zoom an item's canvas has half as many pixels as its height, cut down to a whole
    // number: a Blank Line of 25 gets int(12.5) = 12.
    static constexpr double kZoom = 0.5;

    void SetUp() override {
        PageTest::SetUp();
        pageDrawing.reset();
        ASSERT_TRUE(tk::OpenWindow(kWindow, 1100, 900, u"Page"_s, 0));
        // Drawing stand-in: notes which items were really drawn.
        sectionRendering.draw = [this](PageItem& item) {
            // Waits before taking the lock. A held thread that owned paintedMutex would block
            // States(), which tests call while drawing stands still.
            WaitWhileHeld();
            {
                // Several drawing threads can be in here at once, and neither the set nor the
                // counter is atomic.
                std::lock_guard lock(paintedMutex);
                painted.insert(&item);
                ++paintings;
            }
            item.drawn = 1;
        };
    }
    // The order matters. While held is set a drawing thread never ends, so waiting first would
    // hang. The threads must be done before the window and the items go, because they still write
    // to both the item and this fixture.
    void TearDown() override {
        held.store(false);
        WaitForThreads();
        tk::CloseWindow(kWindow);
        PageTest::TearDown();
    }

    // Adds the item at the end of the page and stacks its canvas below the previous one. Without a
    // canvas the gadget is left alone and nextY does not move, so the next canvas takes that
    // place.
    PageItem& AddItem(qint32 type, qint32 height, bool withCanvas = true) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.height = height;
        item.zoom = kZoom;
        item.overrun = -1;
        if (withCanvas) {
            const int pixels = int(height * kZoom);
            WidgetOf(item).gadget = tk::AddDynamicCanvas({kWindow, 0, nextY, int(2100 * kZoom), pixels, -1});
            EXPECT_NE(WidgetOf(item).gadget, 0);
            nextY += pixels;
        }
        return item;
    }

    // One letter an item: R Report Text, x the same without a canvas, d the
    // same drawn already; S, B, E Subject Start, Blank Line, Subject End; H,
    // F Header, Footer; G Page Gap.
    void MakePage(const std::string& letters) {
        for (const char letter : letters) {
            // R has no case of its own and falls to the default, so a mistyped letter silently
            // becomes a Report Text.
            switch (letter) {
            case 'S': AddItem(kSubjectStartSection, 50); break;
            case 'B': AddItem(kBlankLineSection, 25); break;
            case 'E': AddItem(kSubjectEndSection, 50); break;
            case 'H': AddItem(kHeaderSection, 100); break;
            case 'F': AddItem(kFooterSection, 100); break;
            case 'G': AddItem(kPageGapSection, 40); break;
            case 'x': AddItem(kReportTextSection, 100, false); break;
            case 'd': AddItem(kReportTextSection, 100).drawn = 1; break;
            default: AddItem(kReportTextSection, 100); break;
            }
        }
    }

    // One letter an item: D drawn, - counted drawn without drawing, 0 waiting.
    std::string States() {
        std::string states;
        std::lock_guard lock(paintedMutex);
        for (const PageItem& item : pageItemList)
            states += item.drawn != 1 ? '0' : painted.count(&item) != 0 ? 'D' : '-';
        return states;
    }

    // Counts items whose busy flag is still set, which is how the tests see from outside that a
    // drawing thread has not finished.
    int BusyItems() const {
        int busy = 0;
        for (const PageItem& item : pageItemList) busy += WidgetOf(item).busy.load() != 0 ? 1 : 0;
        return busy;
    }
    // The threads of a test end before its items go.
    void WaitForThreads() const {
        while (BusyItems() != 0) tk::SleepMs(1);
    }
    void WaitWhileHeld() const {
        while (held.load()) tk::SleepMs(1);
    }

    std::mutex paintedMutex;
    // Entries are never removed, and an item drawn twice appears once; paintings is what tells
    // repeated drawings apart.
    std::set<const PageItem*> painted;
    int paintings = 0;
    std::atomic<bool> held{false};  // drawing stands still while set
    int nextY = 0;
};

// ---- the batch of one call ----

struct BatchCase {
    const char* name;
    // In the letters of MakePage; the two expectations below use the letters of States().
    const char* page;
    int threaded;
    // The limit on counted items in one call. The cases apply it to drawing on the interface
    // thread too, not just to threads.
    int renderThreads;
    const char* afterFirst;
    const char* afterSecond;
};

class DrawingBatches : public PageDrawing, public testing::WithParamInterface<BatchCase> {};

// With a limit of 4, SRBRRRBRRE stops at the fourth Report Text, the sixth item, so the Blank Line
// right after it waits for the next call even though it is cheap. With a limit of 1, HRFR draws
// just the Header on the interface thread, where it counts, but Header and Report Text on threads,
// where the Header is free.
TEST_P(DrawingBatches, DrawCountedItemsUpToTheLimitAndCheapOnesOnTheWay) {
    const BatchCase& c = GetParam();
    userSettings.RenderThreaded = c.threaded;
    userSettings.RenderThreads = c.renderThreads;
    MakePage(c.page);
    // The result is 0 even when items are left waiting, so it can't be read as the number left,
    // unlike that of DrawAllPageItems.
    EXPECT_EQ(DrawPageItems(), 0);
    // Read straight after the call, so in the threaded cases DrawPageItems has to wait for its
    // threads before it returns.
    EXPECT_EQ(States(), c.afterFirst);
    DrawPageItems();
    EXPECT_EQ(States(), c.afterSecond);
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, DrawingBatches,
    testing::Values(
        BatchCase{"SixReportTextsFourThenTwo", "SRBRRRBRRE", 0, 4, "DDDDDD0000", "DDDDDDDDDD"},
        BatchCase{"SixReportTextsFourThenTwoThreaded", "SRBRRRBRRE", 1, 4, "DDDDDD0000", "DDDDDDDDDD"},
        BatchCase{"HeaderCountsOnTheInterfaceThread", "HRFR", 0, 1, "D000", "DD00"},
        BatchCase{"HeaderAndFooterFreeOnThreads", "HRFR", 1, 1, "DD00", "DDDD"},
        BatchCase{"LimitZeroStillDrawsOne", "SRRE", 0, 0, "DD00", "DDD0"},
        BatchCase{"LimitOneDrawsOne", "SRRE", 0, 1, "DD00", "DDD0"},
        BatchCase{"LimitZeroStillDrawsOneThreaded", "SRRE", 1, 0, "DD00", "DDD0"},
        BatchCase{"PageGapMarkedWithoutDrawing", "dGd", 0, 4, "---", "---"},
        BatchCase{"PageGapMarkedWithoutDrawingThreaded", "dGd", 1, 4, "---", "---"},
        BatchCase{"NoCanvasNeverDrawn", "xR", 0, 4, "0D", "0D"},
        BatchCase{"NoCanvasNeverDrawnThreaded", "xR", 1, 4, "0D", "0D"}),
    [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// Drawing and marking walk the same list that carries the page's current item, so each must leave
// that item current. The round is run in both modes, and the mark before each drawing makes sure
// there is something to draw the second time as well.
TEST_F(PageDrawing, KeepsThePagesCurrentItem) {
    MakePage("RRGR");
    for (const int threaded : {0, 1}) {
        userSettings.RenderThreaded = threaded;
        PageItem* third = pageItemList.At(2);
        pageItemList.MakeCurrent(third);
        MarkPageItemsForRedraw();
        DrawPageItems();
        EXPECT_EQ(pageItemList.Current(), third) << threaded;
        MarkReportTextItemsForRedraw();
        EXPECT_EQ(pageItemList.Current(), third) << threaded;
    }
}

// Setting drawn by hand makes all five items show as '-'. The first mark resets items 1 and 3, so
// a Report Text without a canvas is marked too, while the read-only one at 2 keeps its state. The
// second mark spares nothing, read-only or not.
TEST_F(PageDrawing, ReportTextMarksLeaveOtherItemsAndReadOnlyTexts) {
    MakePage("SRRxE");
    pageItemList.At(2)->readOnly = 1;
    for (PageItem& item : pageItemList) item.drawn = 1;
    MarkReportTextItemsForRedraw();
    EXPECT_EQ(States(), "-0-0-");
    MarkPageItemsForRedraw();
    EXPECT_EQ(States(), "00000");
}

// ---- drawing threads that overrun ----

struct TimeoutCase {
    const char* name;
    const char* page;
    int answer;
    const char* headline;
    // The RenderThreaded expected after the question: No leaves it at 1, Yes turns it to 0.
    int threadedAfter;
};

class DrawingTimeouts : public PageDrawing, public testing::WithParamInterface<TimeoutCase> {};

// Drawing is held before the first call, so its threads are certain to outlast the 30 ms. One
// question is expected for all of them together, with their number in the headline.
TEST_P(DrawingTimeouts, AskOnceAndNeverStartASecondThreadForABusyItem) {
    const TimeoutCase& c = GetParam();
    test::RecordingSinks sinks(c.answer);
    userSettings.RenderThreaded = 1;
    userSettings.RenderThreads = 4;
    pageDrawing.threadTimeoutMs = 30;
    MakePage(c.page);
    held.store(true);

    DrawPageItems();
    ASSERT_EQ(sinks.messages.size(), 1);
    EXPECT_EQ(sinks.messages[0].kind, test::Recorded::Asked);
    EXPECT_EQ(sinks.messages[0].notice.text,
              QString::fromUtf8(c.headline) + QChar(kHeadlineSeparator) + u"Do you want to disable threaded drawing?"_s);
    EXPECT_EQ(userSettings.RenderThreaded, c.threadedAfter);
    EXPECT_EQ(States(), std::string(std::string(c.page).size(), '0'));

    // The busy items are left to their threads, on either answer.
    DrawPageItems();
    // No second question. After Yes, threading is already off while drawing still stands still, so
    // had the call above drawn a busy item on this thread, the test would have hung in
    // WaitWhileHeld.
    EXPECT_EQ(sinks.messages.size(), 1);
    held.store(false);
    WaitForThreads();
    pageDrawing.threadTimeoutMs = 60000;  // the drawing again finishes, however slow the build
    DrawPageItems();
    EXPECT_EQ(States(), std::string(std::string(c.page).size(), 'D'));
    // One drawing an item: what the late threads drew is accepted, and the last call does not draw
    // it again. For RRR that is 3, not 6.
    EXPECT_EQ(paintings, int(std::string(c.page).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DrawingTimeouts,
    testing::Values(TimeoutCase{"OneThreadNo", "R", kAnswerNo, "Drawing timeout for 1 thread:", 1},
                    TimeoutCase{"ThreeThreadsYes", "RRR", kAnswerYes, "Drawing timeout for 3 threads:", 0}),
    [](const testing::TestParamInfo<TimeoutCase>& info) { return std::string(info.param.name); });

TEST_F(PageDrawing, AMarkWhileAThreadDrawsGetsTheItemDrawnAgain) {
    test::RecordingSinks sinks(kAnswerNo);
    userSettings.RenderThreaded = 1;
    pageDrawing.threadTimeoutMs = 10;
    MakePage("RR");
    // Leaves one item for the first call, so exactly one thread is busy when the mark comes.
    pageItemList.At(1)->drawn = 1;
    held.store(true);
    DrawPageItems();
    ASSERT_EQ(BusyItems(), 1);
    MarkReportTextItemsForRedraw();
    held.store(false);
    WaitForThreads();
    pageDrawing.threadTimeoutMs = 60000;  // the drawing again finishes, however slow the build
    DrawPageItems();
    EXPECT_EQ(States(), "DD");
    EXPECT_EQ(paintings, 3);  // the first item twice: its first drawing was stale
}

// ---- drawing everything ----

struct AllCase {
    const char* name;
    const char* page;
    int threaded;
    const char* states;
    // The number of undrawn items, expected both as the return value and in the message text.
    int left;
};

class DrawingAll : public PageDrawing, public testing::WithParamInterface<AllCase> {};

// Items already drawn are drawn again, so each d in HdRdGF ends as D, while the Page Gap is still
// just marked. With the limit at 1 a single batch would not finish that page, so the drawing has
// to carry on past it. In RxRx the two items without a canvas can never be drawn: the call must
// end and report 2 instead of trying forever.
TEST_P(DrawingAll, DrawsEveryItemAgainOrReportsWhatIsLeft) {
    const AllCase& c = GetParam();
    test::RecordingSinks sinks;
    userSettings.RenderThreaded = c.threaded;
    userSettings.RenderThreads = 1;
    MakePage(c.page);
    EXPECT_EQ(DrawAllPageItems(), c.left);
    EXPECT_EQ(States(), c.states);
    if (c.left == 0) {
        EXPECT_TRUE(sinks.messages.isEmpty());
    } else {
        ASSERT_EQ(sinks.messages.size(), 1);
        EXPECT_EQ(sinks.messages[0].Headline(), u"Drawing incomplete:"_s);
        EXPECT_TRUE(sinks.messages[0].notice.text.contains(QString::number(c.left))) << sinks.Texts().join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, DrawingAll,
    testing::Values(AllCase{"DrawnItemsDrawnAgain", "HdRdGF", 0, "DDDD-D", 0},
                    AllCase{"DrawnItemsDrawnAgainThreaded", "HdRdGF", 1, "DDDD-D", 0},
                    AllCase{"AnItemWithoutCanvasEndsIt", "RxRx", 0, "D0D0", 2},
                    AllCase{"AnItemWithoutCanvasEndsItThreaded", "RxRx", 1, "D0D0", 2}),
    [](const testing::TestParamInfo<AllCase>& info) { return std::string(info.param.name); });

// Held threads make no progress, so the call must give up instead of waiting for them again and
// again. The question comes first, then the report that 2 items are left. Drawing is still held
// when the test ends, and TearDown lets the threads go.
TEST_F(PageDrawing, AThreadThatNeverEndsEndsDrawingEverything) {
    test::RecordingSinks sinks(kAnswerNo);
    userSettings.RenderThreaded = 1;
    pageDrawing.threadTimeoutMs = 10;
    MakePage("RR");
    held.store(true);
    EXPECT_EQ(DrawAllPageItems(), 2);
    EXPECT_EQ(sinks.Headlines(), (QStringList{u"Drawing timeout for 2 threads:"_s, u"Drawing incomplete:"_s}));
}

// ---- real drawing: the threads' images show what the canvas would ----

class PageDrawingPixels : public PageDrawing {
protected:
    void SetUp() override {
        PageDrawing::SetUp();
        sectionRendering.draw = nullptr;
        schoolDetails.report = 7;
        schoolRecords.currentReportId = 7;
        LoadFontSpec(1, u"Arial,12"_s, kAllVariants, 1);
        LoadFontSpec(17, u"Arial,10"_s, kAllVariants, 1);
        LoadInterfaceFonts();
        tk::ShowWindow(kWindow);
    }
    void TearDown() override {
        tk::FreeAllFonts();
        PageDrawing::TearDown();
    }
    // Takes the picture the widget shows, in one fixed format so that two grabs can be compared. A
    // missing widget gives a null image, and a file is written only when a name is passed.
    QImage Grab(const PageItem& item, const QString& pngName = QString()) const {
        QWidget* widget = tk::detail::ControlWidget(WidgetOf(item).gadget);
        if (widget == nullptr) return QImage();
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (!pngName.isEmpty()) image.save(qm_test::BinaryPath(u"/") + pngName);
        return image;
    }
    // Covers the canvas with one colour, so a second drawing that never reached the canvas can't
    // pass by leaving the first picture there.
    static void Scribble(const PageItem& item) {
        if (!tk::StartDrawingCanvas(WidgetOf(item).gadget)) return;
        tk::FillOutput(0x0000FF);
        tk::StopDrawing();
    }
};

// Draws the same page twice, with nothing but RenderThreaded changed between. The text item
// carries a border, bold markup, a line break, a caret, a selection and word limits, so a
// difference in any of these would show in the pixels.
TEST_F(PageDrawingPixels, ThreadsDrawTheSamePixelsAsTheInterfaceThread) {
    AddItem(kHeaderSection, 200).text = u"Summer report: Amelia Hart"_s;
    AddItem(kSubjectStartSection, 50).border = 1;
    PageItem& text = AddItem(kReportTextSection, 300);
    text.border = 1;
    text.text = u"Amelia has [b]worked hard[/b] this term.\rHer reading is excellent."_s;
    text.active = 1;
    text.caret = 6;
    text.selectionStart = 11;
    text.selectionEnd = 15;
    text.minWords = 5;
    text.maxWords = 100;
    AddItem(kSubjectEndSection, 50).border = 1;

    userSettings.RenderThreaded = 0;
    ASSERT_EQ(DrawAllPageItems(), 0);
    std::vector<QImage> onInterface;
    for (const PageItem& item : pageItemList) {
        // The grab has to come before the scribble, or the reference would be the plain colour.
        onInterface.push_back(Grab(item));
        Scribble(item);
    }

    userSettings.RenderThreaded = 1;
    ASSERT_EQ(DrawAllPageItems(), 0);
    qsizetype i = 0;
    for (const PageItem& item : pageItemList) {
        const QImage onThread = Grab(item, item.type == kReportTextSection ? u"threaded_report_text.png"_s : QString());
        // Two null images compare equal, so without this check a failed grab in both rounds would
        // pass as a match.
        ASSERT_FALSE(onThread.isNull());
        EXPECT_EQ(onThread, onInterface[i]) << "item " << i;
        EXPECT_FALSE(item.image) << "item " << i;  // shown, then let go
        ++i;
    }
}

}  // namespace
}  // namespace qm
