// The Raw Edit dialog: what each way out returns, the page following the
// typing at the redraw ticks, its size rules, and a close of the main window
// that ends only the dialog.

#include <gtest/gtest.h>

#include <QString>

#include <functional>

#include "core/icon_numbers.h"
#include "editor/active_text_fixture.h"
#include "editor/raw_edit_input.h"
#include "editor/raw_edit_window.h"
#include "support/opened_pages.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::Press;
using test::TickRedrawTimer;
using test::TypeRawText;
using test::WhileShown;

// Takes every queued event; true when one was a close.
bool CloseQueued() {
    // The poll stands left of the || so that it runs on each pass. The other way round, the first
    // close would short-circuit it, the queue would stop shrinking and the loop would not end.
    bool close = false;
    while (tk::PendingEvents() > 0) close = tk::PollEvent().kind == tk::kEventClose || close;
    return close;
}

// Each test hands its steps to WhileShown first and calls Run afterwards: Run blocks until the
// dialog is left, and the steps fire from its loop. They may capture the test's locals by
// reference because those outlive Run.
class RawEditWindow : public test::ActiveTextTest {
protected:
    void SetUp() override {
        ActiveTextTest::SetUp();
        item->text = u"Works [b]hard[/b]."_s;
    }
    void TearDown() override {
        // Leaving the dialog only hides its window, and the window headers are global. Closing the
        // one and resetting the other lets the next test begin with a newly built dialog.
        tk::ClearEvents();
        tk::CloseWindow(kRawEditWindow);
        windowHeaderTable.windowHeaders[kRawEditWindow] = WindowHeader();
        ActiveTextTest::TearDown();
    }
    // With null the dialog starts from "Given" and has no page item that could follow the typing.
    QString Run(PageItem* edited) {
        return RunRawEditDialog(edited ? edited->text : u"Given"_s, edited, u"Raw Edit"_s, kRawEditIcon, u"Raw_Edit"_s);
    }
    test::OpenedPages pages;
};

TEST_F(RawEditWindow, OkReturnsTheTypingWithLineFeedsAndTheTicksShowItOnThePage) {
    QString shownAtTick;
    bool mainEnabledWhileShown = true;
    WhileShown([&] {
        mainEnabledWhileShown = tk::WindowEnabled(kMainWindow);
        EXPECT_EQ(tk::GetText(kRawEditText), u"Works [b]hard[/b]."_s);
        // One of each line ending: \r\n, a lone \r and a lone \n. Each must come back as a single
        // \n, so the pair may not become two line breaks.
        TypeRawText(u"\r\nReads well.\rAnd\nwrites."_s);
        TickRedrawTimer();
        // Nested so that the page is read only after the tick: WhileShown holds a step back while
        // events are pending. Read in the outer step, item->text would still be the old text.
        WhileShown([&] {
            shownAtTick = item->text;
            Press(kRawEditOk);
            return true;
        });
        return true;
    });
    EXPECT_EQ(Run(item), u"Works [b]hard[/b].\nReads well.\nAnd\nwrites."_s);
    EXPECT_EQ(shownAtTick, u"Works [b]hard[/b].\nReads well.\nAnd\nwrites."_s);
    EXPECT_FALSE(mainEnabledWhileShown);
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_FALSE(tk::WindowVisible(kRawEditWindow));
    const WindowHeader& header = windowHeaderTable.windowHeaders[kRawEditWindow];
    EXPECT_EQ(header.title, u"Raw Edit"_s);
    EXPECT_EQ(header.icon, kRawEditIcon);
}

// The dialog at rest wakes nothing: its drawing timer rests until a key
// changes the text, draws the change and rests again.
TEST_F(RawEditWindow, TheDrawingTimerRestsUntilTheTypingAndAfterIt) {
    tk::AddTimer(kMainWindow, kRedrawTimer, 16, tk::TimerRun::WhileWoken);
    bool restedFirst = false, wokenByTyping = false, restedAfter = false;
    // Shared by both waits, so 300 misses are allowed in all. The limit stays below WhileShown's
    // 400 tries, since running out there only records a failure and leaves the dialog open.
    int tries = 0;
    // Gives up with Cancel after about two seconds, so that a timer that
    // never rests fails the test instead of holding the dialog open.
    const auto restsOr = [&tries](bool& rested, bool done) {
        if (done) rested = true;
        else if (++tries > 300) Press(kRawEditCancel);
        return done || tries > 300;
    };
    WhileShown([&] {
        if (!restsOr(restedFirst, !tk::TimerRunning(kMainWindow, kRedrawTimer))) return false;
        // The wait was given up and Cancel is already pressed, so the polling ends without typing.
        if (!restedFirst) return true;
        TypeRawText(u" Rested."_s);
        wokenByTyping = tk::TimerRunning(kMainWindow, kRedrawTimer);
        WhileShown([&] {
            // Both halves are needed: a timer at rest would also fit typing that never woke it,
            // and the text alone would not show that the timer rests again.
            const bool drawn = !tk::TimerRunning(kMainWindow, kRedrawTimer) && item->text.endsWith(u" Rested."_s);
            if (!restsOr(restedAfter, drawn)) return false;
            if (restedAfter) Press(kRawEditOk);
            return true;
        });
        return true;
    });
    Run(item);
    tk::RemoveTimer(kMainWindow, kRedrawTimer);
    EXPECT_TRUE(restedFirst) << "the tick that found nothing waiting rested the timer";
    EXPECT_TRUE(wokenByTyping);
    EXPECT_TRUE(restedAfter) << "the typing reached the page and the timer rested again";
}

TEST_F(RawEditWindow, EveryOtherWayOutReturnsTheGivenText) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const auto close = [](int window) {
        return [window] {
            tk::Event event;
            event.kind = tk::kEventClose;
            event.window = window;
            tk::QueueEvent(event);
        };
    };
    const Case cases[] = {
        {"Cancel", [] { Press(kRawEditCancel); }},
        {"the close box", close(kRawEditWindow)},
        {"a close of the main window", close(kMainWindow)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhileShown([&] {
            TypeRawText(u" Changed."_s);
            c.leave();
            return true;
        });
        EXPECT_EQ(Run(nullptr), u"Given"_s);
        // The dialog's loop has to consume the close, also one addressed to the main window; left
        // in the queue it would reach whichever loop polls next.
        EXPECT_FALSE(CloseQueued()) << "the close goes no further";
        EXPECT_TRUE(tk::WindowExists(kMainWindow));
        EXPECT_TRUE(tk::WindowVisible(kMainWindow));
        EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
        EXPECT_FALSE(tk::WindowVisible(kRawEditWindow));
    }
}

// A read-only item stops only the live update of the page: the dialog still returns the typing.
// Help comes before OK to show that it does not end the dialog.
TEST_F(RawEditWindow, TheTicksLeaveAReadOnlyTextAndOtherTimersAlone) {
    item->readOnly = 1;
    const QString before = item->text;
    WhileShown([&] {
        TypeRawText(u" More."_s);
        tk::Event other;
        other.kind = tk::kEventTimer;
        other.window = kMainWindow;
        other.timer = 2;
        tk::QueueEvent(other);
        TickRedrawTimer();
        Press(kRawEditHelp);
        Press(kRawEditOk);
        return true;
    });
    EXPECT_EQ(Run(item), before + u" More."_s);
    EXPECT_EQ(item->text, before);
    EXPECT_EQ(pages.HelpTopics(), QStringList{u"Raw_Edit"_s});
}

TEST_F(RawEditWindow, ResizingMovesTheEditorAndButtons) {
    bool sized = false;
    WhileShown([&] {
        tk::SetInnerSize(kRawEditWindow, 800, 400);
        WhileShown([&] {
            // The new size may not have reached the controls yet, so this polls for the editor's
            // width: the inner 800 less 8.
            if (tk::ControlWidth(kRawEditText) != 792) return false;
            sized = true;
            Press(kRawEditCancel);
            return true;
        });
        return true;
    });
    Run(item);
    ASSERT_TRUE(sized);
    EXPECT_EQ(tk::ControlWidth(kRawEditText), 792);
    EXPECT_EQ(tk::ControlHeight(kRawEditText), 278);
    // 94 in from the right edge of 800; OK stands another 94 to the left, 706 - 94 = 612.
    EXPECT_EQ(tk::ControlX(kRawEditCancel), 706);
    EXPECT_EQ(tk::ControlX(kRawEditOk), 612);
}

// The first run leaves the window built but hidden. The second must reuse that widget and still
// refill its editor, or the first run's text would show.
TEST_F(RawEditWindow, OneWindowServesEveryCall) {
    WhileShown([] {
        Press(kRawEditCancel);
        return true;
    });
    Run(item);
    QWidget* first = tk::detail::WindowWidget(kRawEditWindow);
    EXPECT_EQ(tk::InnerWidth(kRawEditWindow), 756);
    EXPECT_EQ(tk::InnerHeight(kRawEditWindow), 292);
    EXPECT_EQ(tk::ControlWidth(kRawEditText), 748);
    EXPECT_EQ(tk::ControlHeight(kRawEditText), 141);
    QString shown;
    WhileShown([&] {
        shown = tk::GetText(kRawEditText);
        Press(kRawEditOk);
        return true;
    });
    item->text = u"Second text"_s;
    EXPECT_EQ(Run(item), u"Second text"_s);
    EXPECT_EQ(shown, u"Second text"_s);
    EXPECT_EQ(tk::detail::WindowWidget(kRawEditWindow), first);
}

}  // namespace
}  // namespace qm
