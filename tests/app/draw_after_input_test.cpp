// What the teacher does reaches the screen in the main loop's pass that took
// it, not a redraw interval later: the main window signed in to the stand-in,
// its timers started as start-up starts them but with a redraw interval far
// longer than any test, keys and clicks sent as the window system sends them.

#include "app/session_window_fixture.h"
#include "app/teacher_input.h"

#include "app/inactivity_state.h"
#include "app/main_window_timers.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "editor/pupil_overview_state.h"
#include "model/page_items_state.h"
#include "render/page_item_widgets.h"
#include "toolkit/timers.h"
#include "ui/main_window_layout.h"
#include "ui/timer_dispatch.h"

#include <QImage>

#include <functional>

namespace draw_after_input {

using namespace qm;
using session_test::SessionWindow;

constexpr int kNeverMs = 600000;

struct DrawAfterInput : SessionWindow {
    int redrawTicks = 0;
    std::function<bool()> watched;  // looked at after each pass that took no tick
    int watchedFalse = 0;           // such passes after which it did not hold

    void SetUp() override {
        SessionWindow::SetUp();
        userSettings.RenderUpdateTime = kNeverMs;
        InstallMainWindowTimerWork();
        StartMainWindowTimers();
        RenewInactivityDeadline();
        tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
        DrawStudentOverviewGrid();
        DrawAllPageItems();
        Drain();
        redrawTicks = 0;
    }

    // Main loop passes while events wait: each pass takes one and nothing
    // sleeps, so the redraw timer never comes round.
    void Drain() {
        QApplication::processEvents();
        for (int i = 0; i < 500 && tk::PendingEvents() > 0; ++i) {
            RunMainLoopPass();
            if (eventGlobals.eventKind == tk::kEventTimer && eventGlobals.eventTimerNumber == kRedrawTimer)
                ++redrawTicks;
            else if (watched && !watched())
                ++watchedFalse;
        }
    }

    static QWidget* CanvasOf(const PageItem& item) { return tk::detail::ControlWidget(WidgetOf(item).gadget); }

    void ClickFirstTitle() {
        for (PageItem& item : pageItemList) {
            if (item.type != kTitleSection || WidgetOf(item).gadget == 0) continue;
            teacher_input::PointAt(WidgetOf(item).gadget, QPoint(10, 5));
            teacher_input::Click(WidgetOf(item).gadget, QPoint(10, 5));
            Drain();
            return;
        }
        FAIL() << "the page has no title";
    }

    void ClickPupil(qint32 id) {
        for (int y = 100; y < 600; y += 9) {
            teacher_input::PointAt(kPupilGrid, QPoint(60, y), y == 100);
            Drain();
            if (pupilOverview.hoveredStudentId != id) continue;
            teacher_input::Click(kPupilGrid, QPoint(60, y));
            Drain();
            return;
        }
        FAIL() << "pupil " << id << " is not listed";
    }
};

TEST_F(DrawAfterInput, AKeyIsDrawnByThePassThatTookIt) {
    ClickFirstTitle();
    PageItem* text = ActiveTextItem();
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(PageDrawingWaiting());
    QWidget* canvas = CanvasOf(*text);
    ASSERT_NE(canvas, nullptr);
    const QImage before = canvas->grab().toImage();

    ASSERT_TRUE(teacher_input::TypeAtFocus(QStringLiteral("Wq")));
    QApplication::processEvents();
    ASSERT_GE(tk::PendingEvents(), 2) << "each key waits for the loop";
    watched = [text] { return text->drawn == 1; };
    Drain();

    EXPECT_TRUE(text->text.contains(QStringLiteral("Wq"))) << text->text.toStdString();
    EXPECT_EQ(watchedFalse, 0) << "each key's pass drew the text";
    EXPECT_FALSE(PageDrawingWaiting()) << "what the keys moved was drawn by ticks queued at once";
    EXPECT_FALSE(tk::TimerRunning(kMainWindow, kRedrawTimer)) << "nothing left for the timer";
    QApplication::processEvents();
    const QImage after = canvas->grab().toImage();
    EXPECT_TRUE(before != after) << "the canvas shows the typed letters";
    after.save(qm_test::BinaryPath(u"/draw_after_key.png"));
}

// A page drawn in batches: the click draws the first batch at once, and the
// timer's ticks, queued without waiting for its interval, draw the rest.
TEST_F(DrawAfterInput, AnotherPupilOpenedIsDrawnInBatchesWithoutWaitingForTheInterval) {
    userSettings.RenderThreads = 1;
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 2u);
    const qint32 next = listed[0] != reportPage.currentStudentId ? listed[0] : listed[1];

    ClickPupil(next);

    ASSERT_EQ(reportPage.currentStudentId, next);
    EXPECT_FALSE(PageDrawingWaiting()) << "every item of the new page drawn";
    EXPECT_GT(redrawTicks, 0) << "one item a batch: the timer drew what the click left";
    EXPECT_FALSE(tk::TimerRunning(kMainWindow, kRedrawTimer));
    GrabWindow(kMainWindow, QStringLiteral("draw_after_pupil.png"));
}

// A pass that only took the timer's own tick, or found nothing, draws
// nothing by itself: what waits is the timer's.
TEST_F(DrawAfterInput, OnlyEventsTheTeacherCausedDrawAtOnce) {
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    text->drawn = 0;
    for (int kind : {tk::kEventNone, tk::kEventTimer}) {
        DrawAfterEvent(kind);
        EXPECT_EQ(text->drawn, 0) << "kind " << kind;
    }
    DrawAfterEvent(tk::kEventMenu);
    EXPECT_EQ(text->drawn, 1);
}

}  // namespace draw_after_input
