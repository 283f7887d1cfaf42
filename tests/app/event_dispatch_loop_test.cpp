// The dispatcher in the main loop: numbers without a command renew the
// inactivity deadline and do nothing, other kinds of event leave it alone,
// and Return searches only while the search field has the focus.

#include "app/main_window_test_support.h"
#include "app/wiring.h"
#include "handlers/dispatch_tables.h"

#include "app/end_of_startup.h"
#include "toolkit/shortcuts.h"
#include "app/inactivity_state.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

constexpr qint64 kEventSevenDays = 604800000;

tk::Event EventOf(int kind, int control = 0) {
    tk::Event e;
    e.kind = kind;
    e.window = kMainWindow;
    e.control = control;
    return e;
}

struct DispatchInLoop : MainWindowTest {
    qint64 now = 5000;

    void SetUp() override {
        MainWindowTest::SetUp();
        startupState.quitRequested = 0;  // an earlier test may have ended its loop
        programClock.millisecondsNow = [this] { return now; };
        ResetDispatchTables();
        WireProgram();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 600, 300, QStringLiteral("Quillmark"), 0));
        ASSERT_TRUE(tk::AddTextField(kStatementSearchField, tk::Place{kMainWindow, 10, 10, 200, 24}, QString()));
        ASSERT_TRUE(tk::AddCanvas(kEditorToolbarCanvas, tk::Place{kMainWindow, 10, 60, 300, 40}, tk::kTakesKeys));
    }
    void TearDown() override {
        tk::RemoveAllShortcuts(kMainWindow);
        ResetDispatchTables();
        MainWindowTest::TearDown();
    }
};

TEST_F(DispatchInLoop, NumbersWithoutACommandRenewTheDeadlineAndDoNothingElse) {
    tk::Event drop = EventOf(tk::kEventDrop, kEditorSide);
    drop.dropText = QStringLiteral("/tmp/portrait.png");
    tk::Event timer = EventOf(tk::kEventTimer);
    timer.timer = 99;
    struct Case {
        const char* what;
        tk::Event event;
        bool renews;
    };
    const Case cases[] = {
        {"Command+A's 182", [] { tk::Event e = EventOf(tk::kEventMenu); e.menu = 182; return e; }(), true},
        {"433", [] { tk::Event e = EventOf(tk::kEventMenu); e.menu = 433; return e; }(), true},
        {"Return in the layout editor, 595", [] { tk::Event e = EventOf(tk::kEventMenu, 0); e.window = 29; e.menu = 595; return e; }(), true},
        {"a control of a window still to come", EventOf(tk::kEventControl, 300), true},
        {"a timer", timer, false},
        {"files dropped on the pupil side", drop, false},
        {"a repaint", EventOf(tk::kEventRepaint), false},
        {"a move", EventOf(tk::kEventMove), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now += 250;
        // Not yet due, so that an idle pass could not end the loop.
        const qint64 deadline = now + 1000;
        inactivityState.inactivityDeadline = deadline;
        const QStringList before = calls;
        tk::QueueEvent(c.event);
        RunMainLoopPass();
        EXPECT_EQ(inactivityState.inactivityDeadline, c.renews ? now + kEventSevenDays : deadline);
        EXPECT_EQ(calls, before);
        EXPECT_EQ(tk::PendingEvents(), 0);
        for (int window : {29, 47, 48}) EXPECT_FALSE(tk::WindowVisible(window)) << window;
        EXPECT_EQ(startupState.quitRequested, 0);
    }
}

void PressReturn(int control) {
    QWidget* target = tk::detail::ControlWidget(control);
    ASSERT_NE(target, nullptr);
    target->setFocus();
    QCoreApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QList<int> QueuedMenus() {
    QList<int> menus;
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        if (e.kind == tk::kEventMenu) menus << e.menu;
    return menus;
}

// Bound once with the sign-in's shortcuts: no focus event adds or removes it,
// so one lost on the way cannot leave Return searching from the page.
TEST_F(DispatchInLoop, ReturnSearchesOnlyWhileTheSearchFieldHasTheFocus) {
    tk::ShowWindow(kMainWindow);
    AddMainWindowShortcuts();
    AddMainWindowShortcuts();  // a second sign-in replaces the set
    tk::ClearEvents();
    PressReturn(kStatementSearchField);
    EXPECT_EQ(QueuedMenus(), QList<int>{3});
    PressReturn(kEditorToolbarCanvas);
    EXPECT_EQ(QueuedMenus(), QList<int>());
    PressReturn(kStatementSearchField);
    EXPECT_EQ(QueuedMenus(), QList<int>{3});
}

}  // namespace
