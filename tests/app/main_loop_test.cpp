// The main loop by events put on the toolkit's queue: one event per pass to
// the handler of its kind, idle work only on an empty pass, the seven-day
// deadline on a fake clock, the quick-start opening, and the close table with
// its owner step, for the close box and a dialog's own buttons alike.

#include "admin/teacher_setup_window.h"
#include "app/main_window_test_support.h"
#include "editor/batchscribe.h"

#include "core/sinks.h"
#include "model/signed_in.h"
#include "handlers/dispatch_tables.h"
#include "ui/timer_dispatch.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "app/inactivity_state.h"
#include "model/school_details.h"
#include "toolkit/registry.h"
#include "ui/window_frame.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "model/records_state.h"
#include "model/school_records.h"

#include <QWidget>

#include <vector>

namespace {

using namespace qm;
using namespace Qt::StringLiterals;
using main_window_test::MainWindowTest;

// In milliseconds: 7 x 24 x 60 x 60 x 1000 = 604800000, the unit of the program clock it is added
// to.
constexpr qint64 kSevenDays = 604800000;

// Fields not named here keep the defaults of a new event; Menu and Timer build on this and add
// their own number.
tk::Event Of(int kind, int window, int control = 0) {
    tk::Event e;
    e.kind = kind;
    e.window = window;
    e.control = control;
    return e;
}

tk::Event Menu(int number, int window = kMainWindow) {
    tk::Event e = Of(tk::kEventMenu, window);
    e.menu = number;
    return e;
}

tk::Event Timer(int number) {
    tk::Event e = Of(tk::kEventTimer, kMainWindow);
    e.timer = number;
    return e;
}

// Replaces the real handlers with rows that write to one log, and the real clock with a number the
// test sets. What a pass did can then be read from the log, and time moves only when a test
// changes it.
struct MainLoop : MainWindowTest {
    // The clock callback reads this member on each call, so assigning to it is enough to move the
    // program's time. The first deadline is 1000 + 604800000 = 604801000.
    qint64 now = 1000;
    QStringList handled;  // by the handlers, in order

    void SetUp() override {
        MainWindowTest::SetUp();
        // Empties the tables before the noting rows go in, so that no row from elsewhere answers
        // in their place.
        ResetDispatchTables();
        idleWorkState.reset();
        programClock.millisecondsNow = [this] { return now; };
        inactivityState.inactivityDeadline = now + kSevenDays;
        // Every number's row notes what reached the dispatcher.
        SetMenuRow(0, kDispatchNumberLimit - 1,
                   [this](const tk::Event& e) { handled << QStringLiteral("menu %1").arg(e.menu); });
        SetControlRow(0, kDispatchNumberLimit - 1,
                      [this](const tk::Event& e) { handled << QStringLiteral("control %1").arg(e.control); });
        SetDropRow(0, kDispatchNumberLimit - 1,
                   [this](const tk::Event& e) { handled << QStringLiteral("drop %1").arg(e.control); });
        SetTimerWork(kStatusTimer, [this] { handled << QStringLiteral("timer 2"); });
    }

    void TearDown() override {
        // The rows hold a pointer to this fixture. They have to go before it is destroyed, or a
        // later event would call into a dead object.
        ResetDispatchTables();
        MainWindowTest::TearDown();
    }

    // One pass, noting also what it did without a row: the custom surface
    // editor laid out, and the idle steps, which always consider the
    // administration notice first.
    bool NotedPass() {
        // Reset before the pass, so a width other than 0 afterwards can only come from this pass.
        sectionEditorSizes.reset();
        const bool ends = RunMainLoopPass();
        if (sectionEditorSizes.surfaceWidth != 0) handled << QStringLiteral("size 32 laid out");
        if (idleWorkState.schoolAlertShown != 0) {
            handled << QStringLiteral("idle");
            // The flag serves as the trace of an idle pass. It is put back to 0 so that the next
            // idle pass can be noted too.
            idleWorkState.schoolAlertShown = 0;
        }
        return ends;
    }

    // One pass per event, then `extra` passes more.
    void Passes(int count) {
        // The result of each pass is dropped, so use this only where the end of the loop is not
        // what is being tested.
        for (int i = 0; i < count; ++i) RunMainLoopPass();
    }
};

// Six events are queued and seven passes run. Each of the first six takes one event in queue
// order; the seventh finds the queue empty, reports kind 0 and does the idle work.
TEST_F(MainLoop, EachEventReachesItsHandlerAndIdleWorkRunsOnlyWhenNoneIsQueued) {
    // The size event is meant for this window, which has to be open for the surface editor to be
    // laid out.
    ASSERT_TRUE(tk::OpenWindow(32, 850, 640, QString(), tk::kWindowResizable));
    for (const tk::Event& e : {Menu(120), Of(tk::kEventControl, kMainWindow, 43), Timer(kStatusTimer),
                               Of(tk::kEventSize, 32), Of(tk::kEventDrop, kMainWindow, 18),
                               Of(tk::kEventRepaint, kMainWindow)})
        tk::QueueEvent(e);
    std::vector<int> kinds;
    for (int pass = 0; pass < 7; ++pass) {
        EXPECT_FALSE(NotedPass());
        kinds.push_back(eventGlobals.eventKind);
    }
    EXPECT_EQ(handled, (QStringList{QStringLiteral("menu 120"), QStringLiteral("control 43"),
                                    QStringLiteral("timer 2"), QStringLiteral("size 32 laid out"),
                                    QStringLiteral("drop 18"), QStringLiteral("idle")}))
        << "the repaint is consumed without work, idle work only on the empty pass";
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 15, 6, 11, 4, 0}));
    tk::CloseWindow(32);
}

TEST_F(MainLoop, MenuCommandsGoToTheDispatchWhateverTheirWindow) {
    // Sent for window 1 instead of the main window; the menu number alone picks the row.
    tk::QueueEvent(Menu(605, 1));
    Passes(1);
    EXPECT_EQ(handled, QStringList{QStringLiteral("menu 605")});
    EXPECT_EQ(eventGlobals.eventMenuNumber, 605);
}

// The clock moves on by 100 for each case. The menu case, at 1100, sets the deadline to 604801100;
// the timer case leaves it at 5.
TEST_F(MainLoop, OnlyMenuAndControlEventsRenewTheDeadline) {
    struct Case {
        const char* what;
        tk::Event event;
        bool renews;
    };
    const Case cases[] = {
        {"menu", Menu(120), true},
        {"control", Of(tk::kEventControl, kMainWindow, 43), true},
        {"timer", Timer(kStatusTimer), false},
        {"size", Of(tk::kEventSize, 32), false},
        {"drop", Of(tk::kEventDrop, kMainWindow, 18), false},
        {"close of a window that is not there", Of(tk::kEventClose, 40), false},
        {"move", Of(tk::kEventMove, kMainWindow), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Long past on this clock, and no value a renewal could give. The loop still goes on,
        // because each pass has an event to serve and the deadline is tested on idle passes.
        inactivityState.inactivityDeadline = 5;
        now += 100;
        tk::QueueEvent(c.event);
        Passes(1);
        EXPECT_EQ(inactivityState.inactivityDeadline, c.renews ? now + kSevenDays : 5);
    }
}

// Covers both sides of the limit. At 604801000 an idle pass goes on; at 604801001 a pass busy with
// a timer tick goes on as well, and the empty pass after it ends the loop.
TEST_F(MainLoop, TheDayAfterTheDeadlineEndsTheLoopAtTheNextIdlePass) {
    const qint64 deadline = inactivityState.inactivityDeadline;
    now = deadline;
    EXPECT_FALSE(RunMainLoopPass()) << "the deadline itself is not past it";
    now = deadline + 1;
    tk::QueueEvent(Timer(kStatusTimer));
    EXPECT_FALSE(RunMainLoopPass()) << "a timer tick is no idle pass";
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_EQ(startupState.quitRequested, 1);
}

TEST_F(MainLoop, HandlerThatEndsTheLoopLeavesLaterEventsQueued) {
    // Replaces row 0 alone, so menu 120 would still be noted if the loop wrongly went on to serve
    // it.
    SetMenuRow(0, 0, [this](const tk::Event&) {
        handled << QStringLiteral("quit");
        startupState.quitRequested = 1;
    });
    startupState.quitRequested = 1;  // left from before: the loop clears it first
    tk::QueueEvent(Menu(0));
    tk::QueueEvent(Menu(120));
    tk::QueueEvent(Timer(kStatusTimer));
    RunMainLoop();
    EXPECT_EQ(handled, QStringList{QStringLiteral("quit")});
    // The second menu command and the timer tick remain: the request to quit is looked at after
    // each event, not once the queue is empty.
    EXPECT_EQ(tk::PendingEvents(), 2);
}

// A set whose name starts with ! counts as hidden. The window opens when an administrator has no
// set without that mark, which covers both an empty list and a list of hidden sets.
TEST_F(MainLoop, QuickStartOpensTheTeacherSetUpForAnAdministratorWithoutVisibleSets) {
    struct Case {
        const char* what;
        QStringList sets;
        int administrator;
        bool opens;
    };
    const Case cases[] = {
        {"administrator, every set hidden", {QStringLiteral("!Summer 2023"), QStringLiteral("!Spring 2024")}, 1, true},
        {"administrator, no sets", {}, 1, true},
        {"teacher, every set hidden", {QStringLiteral("!Summer 2023")}, 0, false},
        {"administrator, one set shown", {QStringLiteral("!Summer 2023"), QStringLiteral("Summer 2024")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.reportList.clear();
        for (const QString& name : c.sets) {
            ReportRecord set;
            set.name = name;
            schoolRecords.reportList.append(set);
        }
        signedIn.isAdministrator = c.administrator;
        // A case that opens the window leaves this at 1. Without the reset the next case would
        // start as if the window had already been opened.
        dialogFlags.quickstartAutoOpened = 0;
        handled.clear();
        // Frees the window of the case before, so that finding it visible means this run opened
        // it.
        tk::CloseWindow(kTeacherSetupWindow);
        // The set-up window is open over its owner by the time the first event is served.
        SetMenuRow(120, 120, [this](const tk::Event&) {
            // Logs the owner number kept in the window's data, so "set-up 7" shows both that the
            // window is open and that the main window owns it.
            if (tk::WindowVisible(kTeacherSetupWindow))
                handled << QStringLiteral("set-up %1").arg(tk::WindowData(kTeacherSetupWindow));
            handled << QStringLiteral("event");
            // Ends RunMainLoop after this one event; otherwise the loop would go on and the test
            // would not return.
            startupState.quitRequested = 1;
        });
        tk::QueueEvent(Menu(120));
        RunMainLoop();
        const QStringList expected = c.opens ? QStringList{QStringLiteral("set-up 7"),
                                                           QStringLiteral("event")}
                                             : QStringList{QStringLiteral("event")};
        EXPECT_EQ(handled, expected);
        EXPECT_EQ(dialogFlags.quickstartAutoOpened, c.opens ? 1 : 0);
    }
    tk::CloseWindow(kTeacherSetupWindow);
}

// ---- the close table ----

struct CloseTable : MainLoop {
    // Given as the owner, this makes OpenDialog disable no window and record none, so closing the
    // dialog has nothing to give back.
    static constexpr int kOwnerless = 0;

    void SetUp() override {
        MainLoop::SetUp();
        // The window takes the title held in windowDisableState, so a test can tell whether
        // closing a dialog restored exactly that title.
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 400, 300, windowDisableState.mainWindowTitle, tk::kWindowCloseBox));
    }
    // Dialog `window` shown over `owner`, which it disabled (0: none).
    static void OpenDialog(int window, int owner) {
        // A failed assertion leaves this helper only, not the test that called it, so the checks
        // that follow there still run.
        ASSERT_TRUE(tk::OpenWindow(window, 200, 100, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(window);
        if (owner != 0) {
            SetWindowDisabled(owner, 1);
            // The owner is remembered as the dialog's window data. Closing reads it to know which
            // window to give back and then sets it to 0.
            tk::SetWindowData(window, owner);
        }
    }
    // Disabling a window through SetWindowDisabled also blanks its title, so a window counts as
    // given back when it is enabled and has its title again.
    static bool Usable(int window) { return tk::WindowEnabled(window) && !tk::WindowTitle(window).isEmpty(); }
};

// Both ways out of a dialog: its close box through the loop, its own button.
enum class Way { CloseBox, OwnButton };

// The close box goes through the queue and one loop pass, while the dialog's own button calls the
// hiding step directly. Running the same checks on both shows that they end in the same state.
void Close(Way way, int window) {
    if (way == Way::OwnButton) {
        HideDialogWindow(window);
        return;
    }
    tk::QueueEvent(Of(tk::kEventClose, window));
    RunMainLoopPass();
}

// Runs five dialogs through both ways out. Each has to be hidden but kept, lose its owner number
// and give the main window back, and no dialog may end the program.
TEST_F(CloseTable, EveryRowHidesTheDialogAndGivesItsOwnerBack) {
    struct Case {
        const char* what;
        int window, owner;
        int flag;  // which dialog flag the row clears: 0 none, 21, 56, 57
    };
    const Case cases[] = {
        {"images window opened from the main window", 21, 7, 21},
        {"pupil manager", 56, 7, 56},
        {"pupil assessment", 57, 7, 57},
        {"any other dialog", 23, 7, 0},
        {"a dialog without an owner", 47, 0, 0},
    };
    for (Way way : {Way::CloseBox, Way::OwnButton}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (way == Way::CloseBox ? ", close box" : ", own button"));
            OpenDialog(c.window, c.owner);
            // All three flags are set before each close, so a row that clears too much is caught
            // as well. Closing 56, for example, has to leave 7, 0 and 1.
            dialogFlags.imagesWindowOwner = 7;
            dialogFlags.statusGridShown = 1;
            dialogFlags.assessmentGridShown = 1;
            Close(way, c.window);
            EXPECT_TRUE(tk::WindowExists(c.window)) << "hidden, not freed";
            EXPECT_FALSE(tk::WindowVisible(c.window));
            EXPECT_EQ(tk::WindowData(c.window), 0) << "can be opened again at once";
            EXPECT_TRUE(Usable(kMainWindow));
            EXPECT_EQ(tk::WindowTitle(kMainWindow), windowDisableState.mainWindowTitle);
            EXPECT_EQ(dialogFlags.imagesWindowOwner, c.flag == 21 ? 0 : 7);
            EXPECT_EQ(dialogFlags.statusGridShown, c.flag == 56 ? 0 : 1);
            EXPECT_EQ(dialogFlags.assessmentGridShown, c.flag == 57 ? 0 : 1);
            EXPECT_EQ(startupState.quitRequested, 0);
            // The close table only hid the window. Freeing it here lets the second way open the
            // same number from the start.
            tk::CloseWindow(c.window);
        }
    }
}

// The layout editors' close box is their Cancel: the Layouts list is
// refilled as well.
TEST_F(CloseTable, LayoutEditorsCloseBoxActsAsCancel) {
    ASSERT_TRUE(tk::AddMultiList(kLayoutsList, {kMainWindow, 0, 0, 300, 200}, {u"Name"_s}, {100}));
    ProfileRecord profile;
    profile.id = 20;
    profile.name = u"KS2"_s;
    schoolRecords.profileList = {profile};
    for (int window : {kLayoutEditorWindow, kAdvancedLayoutWindow}) {
        SCOPED_TRACE(window);
        // Emptied first, so the single item found after the close can only come from a refill with
        // the one profile above.
        tk::ClearItems(kLayoutsList);
        OpenDialog(window, kMainWindow);
        Close(Way::CloseBox, window);
        EXPECT_FALSE(tk::WindowVisible(window));
        EXPECT_TRUE(Usable(kMainWindow));
        EXPECT_EQ(tk::ItemCount(kLayoutsList), 1);
        tk::CloseWindow(window);
    }
}

TEST_F(CloseTable, ImagePickerGivesBackTheDialogItPickedFor) {
    for (Way way : {Way::CloseBox, Way::OwnButton}) {
        OpenDialog(24, 7);   // the teacher dialog asks for a signature
        OpenDialog(21, 24);  // the picker over it, which blanked nothing
        // Opening the picker through the helper disabled window 24 and blanked its title. That is
        // undone here, and the hold on the next line disables 24 again but keeps its title.
        SetWindowDisabled(24, 0);
        HoldWindowForDialog(21, 24);
        dialogFlags.imagesWindowOwner = 24;
        ASSERT_FALSE(tk::WindowEnabled(24));
        ASSERT_FALSE(tk::WindowTitle(24).isEmpty());
        // With no owner number left on the picker, the ordinary owner step has nothing to work
        // with. Window 24 has to come back through the picker's own record of whom it serves.
        tk::SetWindowData(21, 0);
        Close(way, 21);
        EXPECT_TRUE(tk::WindowEnabled(24));
        EXPECT_EQ(dialogFlags.imagesWindowOwner, 0);
        EXPECT_FALSE(Usable(kMainWindow)) << "the teacher dialog is still open over it";
        for (int window : {21, 24}) tk::CloseWindow(window);
        // Window 24 was freed directly and not closed through the table, so the main window is
        // enabled by hand before the second way starts.
        SetWindowDisabled(kMainWindow, 0);
    }
}

// Window 58 is already disabled by its own dialog 59 when the spellchecker asks to hold it, so
// closing the spellchecker must leave it disabled. Windows 56 and 57 were usable before and have
// to come back.
TEST_F(CloseTable, SpellcheckerGivesBackOnlyTheWindowsItDisabled) {
    OpenDialog(56, 7);
    OpenDialog(57, kOwnerless);
    OpenDialog(58, kOwnerless);
    OpenDialog(59, 58);  // a dialog of 58's own keeps it disabled
    OpenDialog(51, 7);
    // Window 67 is not opened by this test, so the hold and the release are also tried with a
    // number that has no window behind it.
    for (int window : {56, 57, 58, 67}) HoldWindowForDialog(51, window);
    tk::QueueEvent(Of(tk::kEventClose, 51));
    RunMainLoopPass();
    EXPECT_FALSE(tk::WindowVisible(51));
    EXPECT_TRUE(tk::WindowEnabled(56));
    EXPECT_TRUE(tk::WindowEnabled(57));
    EXPECT_FALSE(tk::WindowEnabled(58)) << "another dialog disabled it";
    EXPECT_TRUE(Usable(kMainWindow)) << "through the owner step";
    for (int window : {51, 56, 57, 58, 59}) tk::CloseWindow(window);
}

// The open dialog has blanked the main window's title, and window 44 does not exist. Both requests
// are taken from the queue, one per pass, and change nothing.
TEST_F(CloseTable, WindowsWithABlankTitleOrNoWindowIgnoreTheRequest) {
    OpenDialog(23, 7);
    tk::QueueEvent(Of(tk::kEventClose, kMainWindow));
    tk::QueueEvent(Of(tk::kEventClose, 44));
    Passes(2);
    EXPECT_EQ(startupState.quitRequested, 0) << "a dialog is open over the main window";
    EXPECT_TRUE(tk::WindowVisible(23));
    // Shows that the second request was really read, so its lack of effect is not just an event
    // left waiting.
    EXPECT_EQ(eventGlobals.eventWindowNumber, 44);
    tk::CloseWindow(23);
}

// A list window and the edit dialog it opened, both through the frame, closed
// by their close boxes as the teacher clicks them: the list window, disabled
// under its dialog, ignores the click; the dialog closes and gives it back;
// each opens again at once.
TEST_F(CloseTable, FramedListAndDialogClosedByTheirCloseBoxes) {
    programIdentity.programTitle = QStringLiteral("Quillmark");
    const FramedWindow list{23, 500, 300, FramedKind::List, 254, QStringLiteral("Teachers")};
    const FramedWindow dialog{44, 400, 200, FramedKind::Dialog, 261, QStringLiteral("Edit Report"),
                              FramedUse::Exclusive};
    // Closes the real widget, as a click would, instead of queuing the event by hand, and then
    // runs the pass that serves the request.
    const auto closeBox = [](int window) {
        tk::detail::WindowWidget(window)->close();
        RunMainLoopPass();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The first round creates both windows. Closing them only hides them, so the second round
        // has to find and reopen the same ones.
        ASSERT_EQ(OpenFramedWindow(list, kMainWindow), round == 0 ? FramedOpening::Created : FramedOpening::Reopened);
        ShowFramedWindow(23);
        ASSERT_EQ(OpenFramedWindow(dialog, 23), round == 0 ? FramedOpening::Created : FramedOpening::Reopened);
        ShowFramedWindow(44);
        ASSERT_FALSE(Usable(23));

        closeBox(23);
        EXPECT_TRUE(tk::WindowVisible(23)) << "a window with a blank title ignores its close box";
        closeBox(44);
        EXPECT_FALSE(tk::WindowVisible(44));
        EXPECT_EQ(tk::WindowData(44), 0);
        EXPECT_TRUE(Usable(23));
        // The same click that was ignored a few lines up now works, because closing the dialog
        // gave the list its title back.
        closeBox(23);
        EXPECT_FALSE(tk::WindowVisible(23));
        EXPECT_EQ(tk::WindowData(23), 0);
        EXPECT_TRUE(Usable(kMainWindow));
    }
    for (int window : {44, 23}) tk::CloseWindow(window);
}

// Closing the main window ends the loop within that pass. The window stays visible, and the menu
// command behind the request is left unserved in the queue.
TEST_F(CloseTable, MainWindowEndsTheLoopWithoutBeingHidden) {
    tk::ShowWindow(kMainWindow);
    tk::QueueEvent(Of(tk::kEventClose, kMainWindow));
    tk::QueueEvent(Menu(120));
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_EQ(tk::PendingEvents(), 1);
}

// ---- closing the main window in Batchscribe ----

struct CloseInBatchscribe : CloseTable {
    // Each question is kept as title, a bar and the text, so one comparison covers both parts.
    std::vector<QString> questions;
    std::vector<int> answers;

    void SetUp() override {
        CloseTable::SetUp();
        schoolDetails.pupil = 1;
        requesterState.systemBox = [this](const QString& title, const QString& text, int) {
            questions.push_back(title + QLatin1Char('|') + text);
            // With no answer prepared the reply is No, so a question the test did not expect keeps
            // Batchscribe open instead of dropping the text.
            const int answer = answers.empty() ? kAnswerNo : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        };
        reportPage.batchscribeMode = 1;
        reportPage.batchscribeText = QStringLiteral("[Name] reads well.");
        // The heading is filled in before the second item is added, so its reference is not used
        // after the list has grown.
        PageItem& heading = pageItemList.Add();
        heading.type = 0;
        heading.text = QStringLiteral("Batchscribe: * English");
        PageItem& text = pageItemList.Add();
        text.type = 6;
        text.text = reportPage.batchscribeText;
    }
    // Relies on the order in SetUp: the heading is item 0 and the text item 1.
    static PageItem& Text() { return *pageItemList.At(1); }
    void CloseMain() {
        tk::QueueEvent(Of(tk::kEventClose, kMainWindow));
        RunMainLoopPass();
    }
};

// A page that shows no text has nothing to lose; one that shows text, even
// the selection it started from, asks (below).
TEST_F(CloseInBatchscribe, APageWithoutTextLeavesWithoutAQuestionAndTheSecondCloseEnds) {
    // Blanks count as no text. The stored batchscribeText still holds the sentence from SetUp, so
    // the decision rests on what the page shows and not on that copy.
    Text().text = QStringLiteral("  ");
    CloseMain();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(startupState.quitRequested, 0) << "the program goes on";
    CloseMain();
    EXPECT_EQ(startupState.quitRequested, 1);
}

// Goes through three closes: No with the starting text, No after more was written, then Yes. A
// refusal has to leave mode and text as they were. Even agreeing only leaves Batchscribe; the
// program itself goes on.
TEST_F(CloseInBatchscribe, TextIsKeptUnlessTheTeacherAgreesToLoseIt) {
    answers = {kAnswerNo};
    CloseMain();
    ASSERT_EQ(questions.size(), 1u) << "the text it started with was added to no one either";
    EXPECT_EQ(reportPage.batchscribeMode, 1);
    questions.clear();

    Text().text += QStringLiteral(" [He] enjoys poetry.");
    // Used up from the front, one for each question: the next close gets No and the one after it
    // Yes.
    answers = {kAnswerNo, kAnswerYes};
    CloseMain();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], QStringLiteral("Leave Batchscribe?|The text you wrote has not been added to any pupils. "
                                           "Leave Batchscribe and lose it?"));
    EXPECT_EQ(reportPage.batchscribeMode, 1);
    EXPECT_EQ(Text().text, QStringLiteral("[Name] reads well. [He] enjoys poetry."));
    EXPECT_EQ(startupState.quitRequested, 0);
    CloseMain();
    // The list was not cleared between these two closes, so 2 means that the second close asked
    // exactly once more.
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(startupState.quitRequested, 0);
}

}  // namespace
