// The first menu commands on the main window as built: the Batchscribe
// switch with its decision table, entering and leaving, Full page, the
// Return key search and the Slate.

#include "app/slate_window.h"
#include "app/app_state.h"
#include "ui/window_numbers.h"
#include "toolkit/registry.h"
#include "model/session_state.h"
#include "app/main_window_test_support.h"
#include "editor/batchscribe.h"
#include "toolkit/clipboard.h"

#include "app/main_menu_commands.h"
#include "app/main_window_start.h"
#include "core/sinks.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "support/recording_sinks.h"
#include "toolkit/window_places.h"

#include <QEvent>

#include <memory>
#include <vector>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

// Each test gets a freshly built main window and one consistent scene: report set 31 both current
// and shown, subject 5 focused and in the subject list. Tests change the shared state directly,
// send one command through Post and read the same state back, so the starting values decide which
// branch of a command runs.
struct Commands : MainWindowTest {
    std::unique_ptr<test::RecordingSinks> messages;

    void SetUp() override {
        MainWindowTest::SetUp();
        messages = std::make_unique<test::RecordingSinks>();
        BuildMainWindow();
        // Cleared after the window is built, so that whatever building it recorded is not taken
        // for the work of a command.
        calls.clear();
        schoolDetails.report = 31;
        schoolRecords.currentReportId = 31;
        editorChoices.currentSubjectId = 5;
        SubjectRecord english;
        english.id = 5;
        english.name = QStringLiteral("English");
        schoolRecords.subjectList = {english};
    }

    // The command alone, on a queue drained of what came before.
    void Post(int command) {
        // One loop pass serves one event. Anything still queued would be served in place of the
        // command, and the checks would run before the command had.
        Settle();
        tk::PostEvent(kMainWindow, command);
        RunMainLoopPass();
    }

    // Pupils listed: ids 11 to 14, 13 marked before.
    static void ListPupils() {
        for (int i = 0; i < 4; ++i) {
            // The whole row is replaced, so a mark left by an earlier round goes as well. The
            // leaving test lists the pupils twice and needs 13 marked and 12 unmarked each time.
            schoolRecords.studentRows[size_t(i)] = StudentRecord();
            schoolRecords.studentRows[size_t(i)].id = 11 + i;
        }
        schoolRecords.studentRows[2].selected = 1;
        schoolRecords.studentRowCount = 4;
    }
    // The ids come in row order, not in the order of marking: with 13 marked first and 12 added
    // later the result is still 12, 13.
    static std::vector<int> Marked() {
        std::vector<int> ids;
        for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i)
            if (schoolRecords.studentRows[size_t(i)].selected) ids.push_back(schoolRecords.studentRows[size_t(i)].id);
        return ids;
    }
    void TearDown() override {
        messages.reset();
        MainWindowTest::TearDown();
    }
    // The widget pointer is used unchecked, so the control has to exist on the built window.
    static bool Enabled(int control) { return tk::detail::ControlWidget(control)->isEnabled(); }
};

// Stands between headline and body in the message texts below. It has to stay above them, because
// namespace constants in one file are initialised in the order they are written.
const QChar kMainEsc(kHeadlineSeparator);
// Compared character for character, so the line breaks count: this text uses \r\n where the next
// one uses \r alone.
const QString kSmartModeOff = QStringLiteral("Batchscribe:") + kMainEsc + QStringLiteral(
    "Smart mode has been turned off for your school.\r\n\r\nBatchscribe won't function whilst Smart mode "
    "is turned off, please contact your administrator.\r\n\r\n(The setting is in 'Admin>Format and page settings')");
const QString kAlreadyIn =
    QStringLiteral("Batchscribe:") + kMainEsc + QStringLiteral("You are already in Batchscribe.\r\rWould you like to leave Batchscribe?");
const QString kNoSubject =
    QStringLiteral("Batchscribe:") + kMainEsc + QStringLiteral("You need to click within a subject before you can enter Batchscribe!");

// The tests run in this order: report set, Smart mode, already in, no subject, enter. Several rows
// meet more than one condition to prove it. The first would also qualify for the Smart mode
// message but shows none, and "on, answered Yes" has no subject yet still gets the leave question.
TEST_F(Commands, BatchscribeSwitchDecidesInTheOrderOfItsTests) {
    struct Case {
        const char* what;
        qint32 shownSet;
        qint32 dumb;
        int mode;
        qint32 subject;
        // Supplied even where no question is expected. Smart mode off with Yes waiting keeps mode
        // 1, so that message cannot be mistaken for the leave question.
        int answer;
        QString message;  // empty: none
        int modeAfter;
    };
    const Case cases[] = {
        {"a past report set: nothing at all", 30, 1, 1, 0, kAnswerOk, QString(), 1},
        {"Smart mode off, even while on", 31, 1, 1, 5, kAnswerYes, kSmartModeOff, 1},
        {"Smart mode off", 31, 1, 0, 5, kAnswerOk, kSmartModeOff, 0},
        {"on, answered No", 31, 0, 1, 5, kAnswerNo, kAlreadyIn, 1},
        {"on, answered Yes", 31, 0, 1, 0, kAnswerYes, kAlreadyIn, 0},
        {"no focused subject", 31, 0, 0, 0, kAnswerOk, kNoSubject, 0},
        {"enters", 31, 0, 0, 5, kAnswerOk, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->messages.clear();
        messages->answers = {c.answer};
        schoolRecords.currentReportId = c.shownSet;
        schoolDetails.dumb = c.dumb;
        // Set directly rather than by entering, so each row starts from its own mode whatever the
        // row before left behind.
        reportPage.batchscribeMode = c.mode;
        editorChoices.currentSubjectId = c.subject;
        Post(kBatchscribeCommand);
        // An empty message has to become an empty list. A list holding one empty string would mean
        // that a blank message was shown.
        EXPECT_EQ(messages->Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(reportPage.batchscribeMode, c.modeAfter);
    }
}

TEST_F(Commands, EnteringQueuesFirstKeepsMarksAndStartsFromTheSelection) {
    ListPupils();
    // Pupil 12 is open but not marked, while 13 is marked but not open. The expected marks 12 and
    // 13 therefore need both sources.
    reportPage.currentStudentId = 12;
    openPupil.currentStudentForename = QStringLiteral("Ann");
    openPupil.currentStudentSurname = QStringLiteral("Smith");
    openPupil.currentStudentKnownAs = QStringLiteral("Annie");
    openPupil.currentStudentGender = 1;
    editorChoices.selectedText = QStringLiteral("[Name] has worked hard.");
    editorChoices.lastSubject = QStringLiteral("English");
    // The order in which the three controls go grey.
    struct Watch : QObject {
        std::vector<int>* order;
        // Qt sends EnabledChange once the state has changed, so a widget that reads as disabled
        // here has just gone grey. Returning false lets the event go on to the widget.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled())
                order->push_back(tk::detail::ControlOf(watched));
            return false;
        }
    };
    std::vector<int> disabled;
    Watch watch;
    watch.order = &disabled;
    for (int control : {kReportSetCombo, kFormCombo, kAttendanceToggle})
        tk::detail::ControlWidget(control)->installEventFilter(&watch);

    Post(kBatchscribeCommand);

    // Compared as a sequence: the same three controls going grey in another order would fail.
    EXPECT_EQ(disabled, (std::vector<int>{12, 10, 13}));
    EXPECT_EQ(Marked(), (std::vector<int>{12, 13})) << "the open pupil is added to the marks";
    EXPECT_EQ(reportPage.batchscribeMode, 1);
    EXPECT_EQ(reportPage.batchscribeText, QStringLiteral("[Name] has worked hard."));
    EXPECT_EQ(reportPage.batchscribeSubjectName, QStringLiteral("* English"));
    EXPECT_EQ(batchscribeEntry.batchscribeSubjectId, 5);
    // These return fields hold the pupil who was open at entry, to be brought back on leaving.
    EXPECT_EQ(batchscribeEntry.batchscribeReturnStudentId, 12);
    EXPECT_EQ(batchscribeEntry.batchscribeReturnKnownAs, QStringLiteral("Annie"));
    EXPECT_EQ(batchscribeEntry.batchscribeReturnPronoun, 1);
    for (int control : {kReportSetCombo, kFormCombo, kAttendanceToggle}) tk::detail::ControlWidget(control)->removeEventFilter(&watch);
}

// Entering stores pupil 12, the test then overwrites the open pupil as if Batchscribe had changed
// it, and leaving has to restore the stored one. The mark on 13 from before entry is not restored:
// 12 alone stays marked.
TEST_F(Commands, LeavingBringsThePupilBackAndMarksOnlyThatPupil) {
    struct Case {
        const char* what;
        int loginMode;
        bool reportSetChoice;
    };
    for (const Case& c : {Case{"online", 0, true}, Case{"offline sign-in", 1, false}}) {
        SCOPED_TRACE(c.what);
        ListPupils();
        startupState.loginMode = c.loginMode;
        reportPage.currentStudentId = 12;
        openPupil.currentStudentSurname = QStringLiteral("Smith");
        Post(kBatchscribeCommand);
        // Without a real entry there would be no stored pupil, and the checks after leaving would
        // mean nothing.
        ASSERT_EQ(reportPage.batchscribeMode, 1);
        // Both values differ from the stored ones, so finding 12 and Smith afterwards proves a
        // restore and not merely that nothing changed.
        reportPage.currentStudentId = 14;
        openPupil.currentStudentSurname = QStringLiteral("Batchscribe page");
        calls.clear();
        LeaveBatchscribe();
        EXPECT_EQ(reportPage.batchscribeMode, 0);
        EXPECT_EQ(reportPage.currentStudentId, 12);
        EXPECT_EQ(openPupil.currentStudentSurname, QStringLiteral("Smith"));
        EXPECT_EQ(Marked(), std::vector<int>{12});
        EXPECT_TRUE(Enabled(kFormCombo));
        EXPECT_TRUE(Enabled(kAttendanceToggle));
        // After an offline sign-in the report set choice stays grey, while the form and attendance
        // controls come back in both cases.
        EXPECT_EQ(Enabled(kReportSetCombo), c.reportSetChoice);
    }
}

// The command is a toggle. The splitter starts at 410, moves further down on the first command and
// has to return to exactly 410 on the second.
TEST_F(Commands, FullPageTakesTheWholeHeightAndGoesBack) {
    ShowMainWindowAtStart();
    tk::PlaceWindow(kMainWindow, tk::Area{0, 0, 1020, 700});  // the size these positions are for
    // The resize is worked off before the positions are read. The two assertions after it confirm
    // the starting layout that the later comparisons rest on.
    Settle();
    ASSERT_EQ(tk::InnerHeight(kMainWindow), 700);
    ASSERT_EQ(tk::GetState(kStatementSplitter), 410);
    calls.clear();
    Post(kFullPageCommand);
    EXPECT_GT(tk::GetState(kStatementSplitter), 410);
    EXPECT_EQ(tk::ControlHeight(kBankSplitter), 5) << "the statement area at its smallest";
    Post(kFullPageCommand);
    EXPECT_EQ(tk::GetState(kStatementSplitter), 410);
}

TEST_F(Commands, ReturnInTheSearchFieldSearchesOrBeeps) {
    struct Case {
        const char* typed;
        QString kept;
        int beeps;
        int searchPressed;
    };
    const Case cases[] = {
        {"   ", QString(), 1, 0},
        {"  owl ", QStringLiteral("owl"), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both toggles start pressed and the search button released, so a search that runs has to
        // change all three, and a refused one has to leave all three alone.
        tk::SetState(kFavouritesToggle, 1);
        tk::SetState(kCurriculumToggle, 1);
        tk::SetState(kStatementSearchButton, 0);
        int beeps = 0;
        // The hook refers to a counter local to this round, so it is removed right after the
        // command, before the counter goes out of scope.
        tk::SetBeepForTest([&beeps](int, int) { ++beeps; });
        tk::SetText(kStatementSearchField, QString::fromUtf8(c.typed));
        Post(kSearchReturnCommand);
        tk::SetBeepForTest(nullptr);
        EXPECT_EQ(editorChoices.statementSearchText, c.kept);
        EXPECT_EQ(beeps, c.beeps);
        // Only the lowest bit of the state is compared. For "owl" the button reads 1 and both
        // toggles 1 - 1 = 0; for blanks the button reads 0 and the toggles stay at 1.
        EXPECT_EQ(tk::GetState(kStatementSearchButton) & 1, c.searchPressed);
        EXPECT_EQ(tk::GetState(kFavouritesToggle) & 1, 1 - c.searchPressed);
        EXPECT_EQ(tk::GetState(kCurriculumToggle) & 1, 1 - c.searchPressed);
    }
}

TEST_F(Commands, SlateCommandShowsTheSlateOverTheMainWindow) {
    Post(kSlateCommand);
    // Fatal on failure, because the next check follows the slate's widget pointer and its parent.
    ASSERT_TRUE(tk::WindowExists(kSlateWindow));
    EXPECT_EQ(tk::detail::WindowWidget(kSlateWindow)->parentWidget()->window(), tk::detail::WindowWidget(kMainWindow));
    EXPECT_EQ(slateState.slateShown, 1);
    EXPECT_EQ(connectionSettings.RenderSlate, 1);
    ShowSlate(0, kMainWindow);
}

}  // namespace
