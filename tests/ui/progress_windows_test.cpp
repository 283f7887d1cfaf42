// The progress windows and the event pump with real widgets on the offscreen
// platform.

#include "core/core_state.h"
#include "core/icon_numbers.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/progress_windows.h"
#include "ui/window_headers_state.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Drives the transfer and printing progress windows through their show calls and reads the outcome
// from the toolkit, the Qt widgets behind it and the shared progressState. Text with a positive
// step count starts a sequence, text with a count of 0 moves it on one step, and empty text hides
// the window. Windows and state outlive a single test, so SetUp builds only what is missing and
// TearDown hides both windows and empties the event queue. The later tests cover step counting,
// layout, cancelling, and what the event pump must leave queued.
struct ProgressTest : ::testing::Test {
    void SetUp() override {
        // The school calls its pupils "Pupils" and its forms "Classes".
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        // Set before the windows are built, since the printing window is expected to carry this
        // title.
        programIdentity.programTitle = "Quillmark";
        if (buildFirst && !tk::WindowExists(kConnectionProgressWindow)) CreateProgressWindows();
        // Events left by the build or by an earlier test would upset tests that count or list what
        // is queued.
        tk::ClearEvents();
    }
    // Read in SetUp, which googletest runs after construction, so a derived fixture has to change
    // it in its constructor.
    bool buildFirst = true;

    void TearDown() override {
        // Empty text hides the window, so the next test does not start with a sequence still on
        // screen.
        ShowTransferWindow(QString(), 0, 0);
        ShowPrintProgress(QString(), 0, 0);
        tk::ClearEvents();
    }

    static bool Enabled(int control) { return tk::detail::ControlWidget(control)->isEnabled(); }

    // Goes through the widget itself: click() runs the connected handlers before it returns and
    // does nothing on a disabled button. A failed assertion leaves only this helper, and the
    // calling test carries on.
    static void Click(int control) {
        auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control));
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

// As the program starts: no progress window until its first line.
struct FirstProgressTest : ProgressTest {
    FirstProgressTest() { buildFirst = false; }
    void TearDown() override {
        ProgressTest::TearDown();
        // The header table is global, so the icon and title chosen by the test are put back to
        // defaults for whatever runs next.
        for (int w : {kConnectionProgressWindow, kPrintingProgressWindow})
            windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
    }
};

// Needs a process in which neither progress window has been built yet, so it has to run before any
// ProgressTest that shares the process.
TEST_F(FirstProgressTest, EachWindowIsBuiltAtItsFirstLineWithItsHeaderAndCancel) {
    const struct {
        int window;
        void (*show)(const QString&, int, int);
        int line;
        int cancel;
        int cancelKind;
        // A reference, because an atomic cannot be copied and the check must read the live flag
        // after the click.
        const std::atomic<int>& cancelled;
    } windows[] = {
        {kConnectionProgressWindow, &ShowTransferWindow, kTransferStatusLine, kTransferCancelButton, tk::kButton,
         progressState.transferCancelled},
        {kPrintingProgressWindow, &ShowPrintProgress, kPrintStatusLine, kPrintCancelButton, tk::kImageButton,
         progressState.printCancelled},
    };
    // The second pass also shows that building the transfer window did not build the printing
    // window, which must still be missing at that point.
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // Held by reference: the canvas number is filled in while the window is built and read
        // back through this same entry below.
        WindowHeader& header = windowHeaderTable.windowHeaders[size_t(w.window)];
        header.icon = kInternetIcon;
        header.title = QStringLiteral("Chosen before the window");
        w.show(QString(), 0, 0);
        EXPECT_FALSE(tk::WindowExists(w.window)) << "hiding builds nothing";

        w.show("Sending", 2, 1);
        ASSERT_TRUE(tk::WindowExists(w.window));
        EXPECT_TRUE(tk::WindowVisible(w.window));
        EXPECT_EQ(tk::GetText(w.line), "1/2 - Sending...");
        EXPECT_NE(header.canvas, 0) << "the header chosen earlier is drawn";
        EXPECT_EQ(tk::ControlWindow(header.canvas), w.window);
        EXPECT_EQ(tk::ControlKindOf(w.cancel), w.cancelKind);
        test::ClickShownControl(w.cancel);  // bound: acts without a pump
        EXPECT_EQ(w.cancelled.load(), 1);
        EXPECT_EQ(tk::GetText(w.line), "Cancelling, please wait...");
        w.show(QString(), 0, 0);
        EXPECT_FALSE(tk::WindowVisible(w.window));
    }
}

TEST_F(ProgressTest, WindowsAreBuiltHidden) {
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_FALSE(tk::WindowVisible(kPrintingProgressWindow));
    EXPECT_EQ(tk::InnerWidth(kConnectionProgressWindow), tk::InnerWidth(kPrintingProgressWindow));
    EXPECT_EQ(tk::WindowTitle(kPrintingProgressWindow), "Quillmark");
    EXPECT_EQ(tk::GetText(kTransferStatusLine), "Internet");
    EXPECT_EQ(tk::GetText(kPrintStatusLine), "Printing");
    EXPECT_TRUE(tk::StatusBarExists(kTransferStatusBar));
}

TEST_F(ProgressTest, StepLinesCountWithTheSchoolsWords) {
    // The rows form one running scenario and depend on their order. A count above 0 restarts at
    // step 1, and 0 takes the next step of the sequence before it. A one-step sequence shows no
    // count, even on its second line, and a step past the end is not clamped: the third line of
    // two reads 3/2.
    const struct {
        const char* text;
        int steps;
        const char* shown;
    } lines[] = {
        {"Downloading [Students]", 10, "1/10 - Downloading Pupils..."},
        {"Downloading [Forms]", 0, "2/10 - Downloading Classes..."},
        {"Only one", 1, "Only one..."},
        {"Still one", 0, "Still one..."},
        {"Two", 2, "1/2 - Two..."},
        {"Second", 0, "2/2 - Second..."},
        {"Past the count", 0, "3/2 - Past the count..."},
    };
    for (const auto& line : lines) {
        ShowTransferWindow(line.text, line.steps, 1);
        EXPECT_EQ(tk::GetText(kTransferStatusLine), line.shown);
        // Both windows get every row and must show the same text, so each has to count its own
        // steps; with a shared counter the first row would already read 2/10 here.
        ShowPrintProgress(line.text, line.steps, 1);
        EXPECT_EQ(tk::GetText(kPrintStatusLine), line.shown);
    }
    EXPECT_TRUE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_TRUE(tk::WindowVisible(kPrintingProgressWindow));
    ShowTransferWindow(QString(), 0, 0);
    ShowPrintProgress(QString(), 0, 0);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_FALSE(tk::WindowVisible(kPrintingProgressWindow));
}

// Whether `control` lies wholly in the part of `window` above its status bar
// (`bar` pixels high); false when it lies wholly below that part.
bool InSight(int window, int control, int bar) {
    const int visibleBottom = tk::InnerHeight(window) - bar;
    const int top = tk::ControlY(control);
    // Y grows downwards, so a control starting exactly at the edge is already out of sight.
    if (top >= visibleBottom) return false;
    // A control cut by the edge records a failure but still counts as in sight. With an edge at
    // 100, a control at 90 that is 24 high ends at 114 and fails here.
    EXPECT_LE(top + tk::ControlHeight(control), visibleBottom) << control << " half hidden";
    return true;
}

bool ProgressShown(int control) {
    // Asks whether the control would be seen if its window were shown, so the answer does not
    // depend on the window being visible at that moment.
    return tk::detail::ControlWidget(control)->isVisibleTo(tk::detail::WindowWidget(tk::ControlWindow(control)));
}

TEST_F(ProgressTest, CancelButtonIsShownOnlyWhenTheWorkCanBeCancelled) {
    const int bar = tk::StatusBarHeight(kTransferStatusBar);
    ShowTransferWindow("Sending", 3, 1);
    EXPECT_TRUE(ProgressShown(kTransferCancelButton));
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferCancelButton, bar));
    // Also leaves a picture of the window in the build tree; the test fails if it cannot be
    // written.
    EXPECT_TRUE(tk::detail::WindowWidget(kConnectionProgressWindow)
                    ->grab()
                    .save(qm_test::BinaryPath(u"/transfer_window_grab.png")));
    ShowTransferWindow("Sending", 0, 0);  // read only when a sequence starts
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferCancelButton, bar));
    // A positive count starts a new sequence, so this time the 0 for cancelling is taken up and
    // the button goes.
    ShowTransferWindow("Sending", 3, 0);
    EXPECT_FALSE(ProgressShown(kTransferCancelButton)) << "not left half hidden behind the status bar";
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferStatusLine, bar)) << "the line stays in sight";

    ShowPrintProgress("Page", 4, 1);
    EXPECT_TRUE(ProgressShown(kPrintCancelButton));
    // Measured with a bar height of 0, so the whole inner height counts as visible.
    EXPECT_TRUE(InSight(kPrintingProgressWindow, kPrintCancelButton, 0));
    ShowPrintProgress("Page", 4, 0);
    EXPECT_FALSE(ProgressShown(kPrintCancelButton));
    EXPECT_TRUE(InSight(kPrintingProgressWindow, kPrintProgressBar, 0)) << "the bar stays in sight";
}

QProgressBar* TransferBar() {
    // Gives null when the window holds no progress bar, so the caller asserts on it before reading
    // a value.
    return tk::detail::WindowWidget(kConnectionProgressWindow)->findChild<QProgressBar*>();
}

// The bar shows the share of the steps done, and a request's wait moves it on
// within the running step's share: never back, never into the next step's.
TEST_F(ProgressTest, TransferBarFollowsTheSteps) {
    // 100 does not divide evenly by 11, so the rounding is tested too: step 2 covers 9.09 to 18.18
    // percent.
    constexpr int kSteps = 11;
    ShowTransferWindow("Logging in", kSteps, 0);
    ASSERT_NE(TransferBar(), nullptr);
    int last = TransferBar()->value();
    EXPECT_EQ(last, 0);
    for (int step = 1; step <= kSteps; ++step) {
        SCOPED_TRACE(step);
        // Step 1 was already begun by the call that started the sequence.
        if (step > 1) ShowTransferWindow("Downloading", 0, 0);
        const int value = TransferBar()->value();
        EXPECT_GE(value, last);
        EXPECT_GE(value, (step - 1) * 100 / kSteps) << "behind the steps";
        // Multiplied out rather than divided, so no rounding hides an overshoot: in step 2 a value
        // of 18 gives 198 against 200 and passes, while 19 gives 209 and fails.
        EXPECT_LE(value * kSteps, step * 100) << "ahead of the steps";
        last = value;
        // A long wait counts on past 99 and starts again at 0; a cached reply reports 100.
        for (const int tick : {0, 40, 99, 0, 30, 100}) {
            ShowRequestProgress(kTransferStatusBar, tick);
            EXPECT_GE(TransferBar()->value(), last) << "tick " << tick;
            // Strictly below the step's end, even at tick 100: in step 1 the bar may reach 9 (99 <
            // 100) but not 10.
            EXPECT_LT(TransferBar()->value() * kSteps, step * 100) << "tick " << tick;
            // Carried from tick to tick, so the fall from 99 to 0 must not pull the bar back.
            last = TransferBar()->value();
        }
        EXPECT_GT(last, (step - 1) * 100 / kSteps) << "a wait shows movement";
    }
    // A new sequence starts the bar again.
    ShowTransferWindow("Searching", 1, 0);
    EXPECT_EQ(TransferBar()->value(), 0);
}

// What a teacher sees of window 6: every control shown lies above the status
// bar and inside the window, and none covers another.
TEST_F(ProgressTest, NothingInTheTransferWindowOverlaps) {
    for (const int cancellable : {0, 1}) {
        SCOPED_TRACE(cancellable);
        ShowTransferWindow("Working", 2, cancellable);
        QWidget* window = tk::detail::WindowWidget(kConnectionProgressWindow);
        // The window's area without the strip at the bottom that the status bar takes up.
        const QRect above(0, 0, window->width(), window->height() - tk::StatusBarHeight(kTransferStatusBar));
        QList<QRect> boxes;
        for (const int control : {kTransferStatusLine, kTransferCancelButton}) {
            if (!ProgressShown(control)) continue;
            const QRect box = tk::detail::ControlWidget(control)->geometry();
            EXPECT_TRUE(above.contains(box)) << control;
            // Boxes that merely touch do not intersect; a single shared pixel does.
            for (const QRect& other : boxes) EXPECT_FALSE(box.intersects(other)) << control;
            boxes.append(box);
        }
        // The line alone, or the line and the button: 1 + 0 or 1 + 1. Without this check, controls
        // skipped as hidden would let the test pass unexamined.
        EXPECT_EQ(boxes.size(), 1 + cancellable);
    }
}

TEST_F(ProgressTest, CancelActsAndANewSequenceClearsIt) {
    const struct {
        int button, line;
        void (*show)(const QString&, int, int);
        std::atomic<int>* flag;
    } windows[] = {
        {kTransferCancelButton, kTransferStatusLine, &ShowTransferWindow, &progressState.transferCancelled},
        {kPrintCancelButton, kPrintStatusLine, &ShowPrintProgress, &progressState.printCancelled},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.button);
        w.show("Working", 5, 1);
        Click(w.button);
        PumpEventsFor(20);
        EXPECT_EQ(w.flag->load(), 1);
        EXPECT_EQ(tk::GetText(w.line), "Cancelling, please wait...");
        // Once cancelled, the button stays disabled until a new sequence enables it again.
        EXPECT_FALSE(Enabled(w.button));

        w.show("Working", 0, 1);  // a continued sequence keeps the cancel
        // Were the flag cleared by each line, a cancel pressed between two steps would be lost.
        EXPECT_EQ(w.flag->load(), 1);
        w.show("Again", 5, 1);
        EXPECT_EQ(w.flag->load(), 0);
        EXPECT_TRUE(Enabled(w.button));
    }
}

// The Cancel buttons act while the program waits; every other event is
// kept for after the wait, in the order it came.
TEST_F(ProgressTest, PumpLetsCancelActAndKeepsEveryOtherEvent) {
    tk::PostEvent(7, 182);  // a menu choice while waiting
    tk::Event help;
    help.kind = tk::kEventControl;
    help.control = kGdprExportHelpButton;
    tk::QueueEvent(help);
    // The copies keep the kind and differ only in the control number.
    tk::Event cancel = help;
    cancel.control = kGdprExportCancelButton;
    tk::QueueEvent(cancel);
    tk::Event other = help;
    other.control = 82;
    tk::QueueEvent(other);
    ShowTransferWindow("Waiting", 2, 1);
    Click(kTransferCancelButton);

    PumpEventsFor(30);
    EXPECT_EQ(progressState.transferCancelled.load(), 1);
    EXPECT_EQ(progressState.printCancelled.load(), 0);
    // Requests are collected as bits, so help and cancel from the same wait are both kept.
    EXPECT_EQ(progressState.gdprExportRequests, kGdprHelpRequest | kGdprCancelRequest);
    // The menu choice and the other control's click, in their order (the
    // windows' own activation events may come with them).
    QList<int> kept;
    // Polling an empty queue gives kEventNone, which ends the loop.
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
        if (e.kind == tk::kEventMenu) kept.append(e.menu);
        // Negated so that one list records both kind and order; a help or cancel click left in the
        // queue would show up as an extra negative number.
        if (e.kind == tk::kEventControl) kept.append(-e.control);
    }
    EXPECT_EQ(kept, (QList<int>{182, -82}));
}

TEST_F(ProgressTest, CloseRequestsAndOtherEventsOutliveThePumpInTheirOrder) {
    tk::Event close;
    close.kind = tk::kEventClose;
    close.window = 1;
    tk::QueueEvent(close);
    tk::PostEvent(1, 2);
    // The same variable is reused, so the queue must hold its own copy of the first request, still
    // naming window 1.
    close.window = 7;
    tk::QueueEvent(close);

    PumpEventsFor(30);
    // No progress window is shown in this test, so the count is exact. It is asserted because the
    // polls below rely on all three events being there.
    ASSERT_EQ(tk::PendingEvents(), 3);
    EXPECT_EQ(tk::PollEvent().window, 1);
    EXPECT_EQ(tk::PollEvent().menu, 2);
    const tk::Event second = tk::PollEvent();
    EXPECT_EQ(second.kind, tk::kEventClose);
    EXPECT_EQ(second.window, 7);
}

// Keys typed while a request waits go on into the window they were typed
// in: the progress windows show without taking the keyboard.
TEST_F(ProgressTest, ShowingAProgressWindowLeavesTheKeyboardWhereItWas) {
    constexpr int kTyping = 7;
    constexpr int kField = 80;
    ASSERT_TRUE(tk::OpenWindow(kTyping, 400, 200, "Main", 0));
    ASSERT_TRUE(tk::AddTextField(kField, tk::Place{kTyping, 4, 4, 200, 24, -1}, QString()));
    tk::ShowWindow(kTyping);
    tk::ActivateWindow(kTyping);
    tk::SetFocus(kField);
    // Activation may arrive only through the event loop, so this waits for it in at most 50 rounds
    // of 10 and stops as soon as it is there.
    for (int i = 0; i < 50 && tk::ActiveWindow() != kTyping; ++i) tk::PumpEventsFor(10);
    ASSERT_EQ(tk::ActiveWindow(), kTyping);
    for (auto show : {&ShowTransferWindow, &ShowPrintProgress}) {
        show("Loading", 1, 1);
        EXPECT_EQ(tk::ActiveWindow(), kTyping);
        EXPECT_EQ(tk::FocusedControl(kTyping), kField);
        // Hidden again so that the second window is tried on its own.
        show(QString(), 0, 0);
    }
    // The fixture only hides the progress windows, so the test closes the window it opened.
    tk::CloseWindow(kTyping);
}

// A step's line is on screen before the work it names starts: the call
// returns once the window has been drawn with it, first line or later one.
TEST_F(ProgressTest, EachLineIsDrawnBeforeTheCallReturns) {
    struct PaintedText : QObject {
        QString last;
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Keeps the text as it was when painted. A line set but not yet drawn leaves the older
            // text here, which reading the label afterwards would not reveal.
            if (event->type() == QEvent::Paint) last = qobject_cast<QLabel*>(watched)->text();
            // False lets the label go on to handle the event and paint itself.
            return false;
        }
    };
    const struct {
        int line;
        void (*show)(const QString&, int, int);
    } windows[] = {{kTransferStatusLine, &ShowTransferWindow}, {kPrintStatusLine, &ShowPrintProgress}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.line);
        PaintedText painted;
        QWidget* line = tk::detail::ControlWidget(w.line);
        ASSERT_NE(qobject_cast<QLabel*>(line), nullptr);
        // Installed before the first call, so that the paint caused by showing the window is
        // caught as well.
        line->installEventFilter(&painted);
        w.show("Sending the first", 2, 1);
        // Nothing pumps events between the call and this check, so the painting must have happened
        // inside the call.
        EXPECT_EQ(painted.last, "1/2 - Sending the first...");
        w.show("Sending the second", 0, 1);
        EXPECT_EQ(painted.last, "2/2 - Sending the second...");
        line->removeEventFilter(&painted);
        w.show(QString(), 0, 0);
    }
}

TEST_F(ProgressTest, CancelButtonWorksOutsideThePumpToo) {
    ShowTransferWindow("Waiting", 2, 1);
    Click(kTransferCancelButton);  // bound: acts at once, whatever loop runs
    EXPECT_EQ(progressState.transferCancelled.load(), 1);
    EXPECT_EQ(tk::GetText(kTransferStatusLine), "Cancelling, please wait...");
}

TEST_F(ProgressTest, EmptyTextOnHiddenWindowChangesNothing) {
    ShowTransferWindow("Line", 1, 0);
    ShowTransferWindow(QString(), 0, 0);
    // Read after the first hide, so only the effect of the repeated one is judged.
    const QString before = tk::GetText(kTransferStatusLine);
    ShowTransferWindow(QString(), 0, 0);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_EQ(tk::GetText(kTransferStatusLine), before);
    // Hiding neither counts as a step nor resets the count: the single line shown leaves it at 1.
    EXPECT_EQ(progressState.transferStep, 1);
}

}  // namespace
