// The session commands as the dispatcher hands them over: what Batchscribe
// refuses, Quit in and out of it, the administrator's windows with their
// Cancel copies, and the help popup's pages.

#include "net/net_state.h"
#include "ui/ui_state.h"
#include "net/help_pages.h"
#include "support/opened_pages.h"
#include "handlers/session_commands.h"
#include "admin/settings_copies_state.h"
#include "exchange/gdpr_window.h"
#include "exchange/gdpr_export_window.h"
#include "exchange/gdpr_import_window.h"

#include "editor/email_reports.h"
#include "handlers/session_commands_state.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "support/recording_sinks.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"
#include "ui/main_window_state.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Stands for one choice from a menu. The tests vary only the number; the window is 7 in each
// event, so no outcome here turns on which window the command came from.
tk::Event Menu(int number) {
    tk::Event event;
    event.kind = tk::kEventMenu;
    event.window = 7;
    event.menu = number;
    return event;
}

// The handlers read and write global state, so each test starts from cleared state with an
// administrator signed in. What a command does is seen in three places: the globals themselves,
// the messages in recorded, and the pages and system boxes noted in calls.
class SessionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: ResetState also clears signedIn, so the account set below would be
        // lost the other way round. The account code and user name return in the support links
        // that menus 616 and 617 open.
        ResetState();
        signedIn.accountCode = QStringLiteral("larkspur");
        signedIn.credentials.user = QStringLiteral("jpatel");
        signedIn.credentials.password = QStringLiteral("Bluebell2024");
        signedIn.isAdministrator = 1;
        RecordHooks();
    }
    void TearDown() override { ResetState(); }

    // Windows are not among the things cleared here. A test that opens some must close them
    // itself, as the two tests of the settings windows do.
    static void ResetState() {
        pageItemList.TakeAll();
        sessionCommands.reset();
        reportPage.reset();
        startupState.reset();
        schoolRecords.reset();
        schoolDetails.reset();
        dialogFlags.reset();
        loginDetails.reset();
        signedIn.reset();
    }

    // Every page handed to the system is noted, the help site's as its topic.
    void RecordHooks() {
        // Without the requester window the newsletter form comes as the
        // system's box: noted, and left with no address, which declines.
        requesterState.systemBox = [this](const QString& title, const QString& text, int) {
            // Title and text are searched as one string, so the newsletter form is recognised
            // whichever of the two carries the phrase. Any other box is noted with its title and
            // then fails the comparisons of All().
            const bool form = (title + text).contains(QStringLiteral("Want to be informed"));
            calls << (form ? QStringLiteral("newsletter") : QStringLiteral("box ") + title);
            return kAnswerOk;
        };
        // Reads the last target, so it counts on the page being added to targets before onOpen
        // runs. A help page is noted as "help [topic]", another page as "open address []"; menu
        // 601 gives "help []" because its topic is empty.
        pages.onOpen = [this] {
            const QString target = pages.targets.constLast();
            if (target.startsWith(test::OpenedPages::kHelpSite))
                calls << QStringLiteral("help [%1]").arg(pages.HelpTopics().constLast());
            else
                calls << QStringLiteral("open %1 []").arg(target);
        };
    }

    // Gives pupils consecutive ids from 101, so ListPupils(3) lists 101, 102 and 103. Each row
    // used is replaced whole, which keeps values of an earlier call out of it; rows past the count
    // keep theirs.
    void ListPupils(int count) {
        for (int i = 0; i < count; ++i) {
            schoolRecords.studentRows[size_t(i)] = StudentRecord();
            schoolRecords.studentRows[size_t(i)].id = 101 + i;
        }
        schoolRecords.studentRowCount = count;
    }

    // The hooks' calls, in order.
    QStringList All() const { return calls; }
    // Empties only the notes of pages and boxes. The messages in recorded are a separate list and
    // are cleared on their own where a test counts them.
    void ClearCalls() {
        calls.clear();
    }

    test::RecordingSinks recorded;
    test::OpenedPages pages;
    QStringList calls;
};

TEST_F(SessionCommandsTest, BatchscribeRefusesSavingRefreshingAndChangingPupils) {
    struct Case {
        int menu;
        const char* text;
    };
    const Case cases[] = {
        {141, "You cannot save whilst in Batchscribe."},
        {140, "You cannot refresh data whilst in Batchscribe."},
        {142, "You cannot change pupils in Batchscribe."},
        {143, "You cannot change pupils in Batchscribe."},
    };
    schoolDetails.pupil = 1;
    ListPupils(3);
    // The middle one of the three pupils, with a neighbour on either side. An end pupil could stay
    // open simply because there was nobody further on, and the refusal would not be proved.
    reportPage.currentStudentId = 102;
    reportPage.batchscribeMode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // Messages would otherwise add up over the four cases, and the count of one below would
        // fail from the second case on.
        recorded.messages.clear();
        HandleSessionCommand(Menu(c.menu));
        // An assertion that stops the test, because the next check reads the first message and
        // must not do so on an empty list.
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].notice.text,
                  QStringLiteral("Batchscribe restriction:") + QChar(kHeadlineSeparator) + QLatin1String(c.text));
        EXPECT_EQ(reportPage.currentStudentId, 102) << "the open pupil stays";
        EXPECT_EQ(sessionCommands.nextRefreshTime, 0) << "a refusal does not count as a refresh";
        EXPECT_EQ(reportPage.batchscribeMode, 1);
    }
    // Checked once for all four refusals: none of them opened a page or a system box on the way.
    EXPECT_TRUE(All().isEmpty()) << All().join(u'|').toStdString();
}

TEST_F(SessionCommandsTest, QuitInBatchscribeOnlyLeavesItAndAskingMayKeepIt) {
    reportPage.batchscribeMode = 1;
    // Leaving asks its question here with a text section on the page, so the test puts one there
    // with words in it.
    PageItem& text = pageItemList.Add();
    text.type = kReportTextSection;
    text.text = QStringLiteral("Written on the Batchscribe page.");
    // The answer decides between two outcomes: No keeps the mode at 1, Yes below sets it to 0. In
    // both cases quitRequested stays 0, so a Quit chosen in this mode never ends the program by
    // itself.
    recorded.answers = {kAnswerNo};  // the teacher keeps the changed text
    HandleSessionCommand(Menu(0));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(QStringLiteral("Leave Batchscribe?")));
    EXPECT_EQ(reportPage.batchscribeMode, 1);
    EXPECT_EQ(startupState.quitRequested, 0);

    recorded.answers = {kAnswerYes};
    HandleSessionCommand(Menu(0));
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(startupState.quitRequested, 0) << "leaving Batchscribe keeps the program open";

    ClearCalls();
    // The second Quit has left its question in the list. It is cleared so that the empty list
    // checked below speaks for the third Quit alone.
    recorded.messages.clear();
    HandleSessionCommand(Menu(0));
    EXPECT_EQ(startupState.quitRequested, 1);
    EXPECT_TRUE(recorded.messages.isEmpty()) << "out of Batchscribe nothing is asked";
}

TEST_F(SessionCommandsTest, PreviousAndNextDoNothingWithOnePupilListed) {
    // Runs both commands with no pupil and with one, four cases in all. With none listed the open
    // id is 0 and must stay 0; with one it is 101 and must stay 101.
    for (const int count : {0, 1}) {
        for (const int menu : {142, 143}) {
            ListPupils(count);
            reportPage.currentStudentId = count == 0 ? 0 : 101;
            HandleSessionCommand(Menu(menu));
            EXPECT_EQ(reportPage.currentStudentId, count == 0 ? 0 : 101);
        }
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(SessionCommandsTest, AdministratorWindowsOpenOverTheMainWindowForTheAdministratorOnly) {
    struct Case {
        int menu;
        QStringList expected;
    };
    // The expected lists are empty for the administrator too: these commands open windows of the
    // program, and a page or system box noted in calls would be an error.
    const Case cases[] = {
        {116, {}},  // the School details window itself, checked below
        {117, {}},  // the GDPR window itself, checked below
        {118, {}},  // the Fonts and Colours window itself, checked below
        {119, {}},  // the Format and page window itself, checked below
        {121, {}},  // the Grades window itself, checked below
        {135, {}},  // the E-Mail Documents window itself, checked below
        {136, {}},  // the AI Settings window itself, checked below
    };
    // The teacher's turn comes first, while no window has been opened by this test. After the
    // administrator's turn, a window left behind could be taken for one the teacher had opened.
    for (const bool admin : {false, true}) {
        signedIn.isAdministrator = admin ? 1 : 0;
        // The windows are closed below by CloseWindow, not by their own buttons. Clearing the
        // flags here makes the values checked after the loop come from this turn's commands.
        dialogFlags.reset();
        sessionCommands.reset();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.menu << (admin ? " administrator" : " teacher"));
            ClearCalls();
            HandleSessionCommand(Menu(c.menu));
            EXPECT_EQ(All(), admin ? c.expected : QStringList());
        }
        EXPECT_EQ(dialogFlags.schoolDetailsWindowOpen, admin ? 1 : 0);
        EXPECT_EQ(dialogFlags.fontsAndColoursWindowOpen, admin ? 1 : 0);
        EXPECT_EQ(dialogFlags.formatWindowOpen, admin ? 1 : 0);
        for (const int window : {kSchoolDetailsWindow, kFontsColoursWindow, kFormatPageWindow}) {
            EXPECT_EQ(tk::WindowExists(window), admin) << window;
            // The window's data is read only if the window exists, since the teacher's turn has
            // none. For the administrator it must hold the main window's number, which ties the
            // new window to the one it was opened from.
            if (tk::WindowExists(window)) {
                EXPECT_EQ(tk::WindowData(window), kMainWindow) << window;
            }
            tk::CloseWindow(window);
        }
        EXPECT_EQ(tk::WindowExists(kGradesWindow), admin);
        if (tk::WindowExists(kGradesWindow)) {
            EXPECT_EQ(tk::WindowData(kGradesWindow), kMainWindow);
        }
        tk::CloseWindow(kGradesWindow);
        EXPECT_EQ(tk::WindowExists(kGdprWindow), admin);
        if (tk::WindowExists(kGdprWindow)) {
            EXPECT_EQ(tk::WindowData(kGdprWindow), kMainWindow);
        }
        tk::CloseWindow(kGdprWindow);
        EXPECT_EQ(tk::WindowExists(kEmailDocumentsWindow), admin);
        if (tk::WindowExists(kEmailDocumentsWindow)) {
            EXPECT_EQ(tk::WindowData(kEmailDocumentsWindow), kMainWindow);
        }
        tk::CloseWindow(kEmailDocumentsWindow);
        // For this window the test looks only at whether it exists, not at the data it carries.
        EXPECT_EQ(tk::WindowExists(kAiSettingsWindow), admin);
        tk::CloseWindow(kAiSettingsWindow);
    }
}

// Each row joins a command to its window, the flag that marks it open, one live setting and the
// copy of that setting taken on opening. One field stands for the whole copy.
TEST_F(SessionCommandsTest, SettingsWindowsOpenedAgainKeepTheValuesOfTheFirstOpening) {
    const struct {
        int menu;
        int window;
        int* openFlag;
        qint32* value;
        const qint32* kept;
    } cases[] = {
        {116, kSchoolDetailsWindow, &dialogFlags.schoolDetailsWindowOpen, &schoolDetails.report,
         &settingsCopies.details.report},
        {118, kFontsColoursWindow, &dialogFlags.fontsAndColoursWindowOpen, &schoolDetails.borderw,
         &settingsCopies.fonts.borderw},
        {119, kFormatPageWindow, &dialogFlags.formatWindowOpen, &schoolDetails.top, &settingsCopies.page.top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        *c.value = 11;
        HandleSessionCommand(Menu(c.menu));
        *c.value = 22;
        // The setting is now 22 but the window still counts as open, so the copy must stay at 11.
        // Copying again here would replace the values Cancel needs with ones changed since the
        // first opening.
        HandleSessionCommand(Menu(c.menu));
        EXPECT_EQ(*c.kept, 11);
        EXPECT_TRUE(tk::WindowVisible(c.window));
        // Closed with Ok or Cancel, the next opening takes a fresh copy.
        *c.openFlag = 0;
        // Only the flag was cleared and the window is still there, so this shows that the flag
        // decides about a new copy: the kept value moves from 11 to 22.
        HandleSessionCommand(Menu(c.menu));
        EXPECT_EQ(*c.kept, 22);
        tk::CloseWindow(c.window);
    }
}

TEST_F(SessionCommandsTest, EveryoneGetsTheAiCopyAndTheHelpPopupsPages) {
    // A plain teacher is signed in, which shows that these commands do not ask for the
    // administrator.
    signedIn.isAdministrator = 0;
    struct Case {
        int menu;
        QString expected;
    };
    const SupportLinks& l = supportLinks;
    // Builds the same wording as the onOpen hook, so expected and noted pages can be compared as
    // strings. A change to one form needs the same change to the other.
    auto open = [](const QString& target) { return QStringLiteral("open %1 []").arg(target); };
    const Case cases[] = {
        {601, "help []"},
        {602, open(signInState.mainStatusPage)},
        {604, "newsletter"},
        {605, open(l.competitionsPage)},
        {606, open(l.mainSocialPage)},
        {607, open(l.mainSocialShare)},
        {608, open(l.mainFeed)},
        {609, open(l.mainFeedPost)},
        {610, open(l.reviewPage)},
        {615, open(l.mainMessagingPage)},
        {616, open(SupportMessageLink(u"larkspur"_s, u"jpatel"_s, 1))},
        {617, open(SupportMessageLink(u"larkspur"_s, u"jpatel"_s, 0))},
        {618, open(l.mainReferralPage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ClearCalls();
        HandleSessionCommand(Menu(c.menu));
        // Compares the whole list, so a command passes only if it opens its one page, or the form,
        // and nothing besides.
        EXPECT_EQ(All(), QStringList{c.expected});
    }
}

TEST_F(SessionCommandsTest, CommandsWithoutTheirWindowsYetDoNothing) {
    signedIn.isAdministrator = 0;
    // Quit, number 0, comes first and is the one command here with a lasting effect that is
    // checked: quitRequested is 1 afterwards. The others follow it and must neither undo that nor
    // show a message.
    for (const int menu : {0, 116, 117, 118, 119, 121, 135, 136, 601, 602, 604, 605, 610, 615, 616, 617, 618}) {
        SCOPED_TRACE(menu);
        HandleSessionCommand(Menu(menu));
    }
    EXPECT_EQ(dialogFlags.schoolDetailsWindowOpen, 0) << "a teacher opens no administrator window";
    EXPECT_EQ(startupState.quitRequested, 1);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(SessionCommandsTest, TheDataExportAndImportAreTheAdministrators) {
    signedIn.isAdministrator = 0;
    const struct {
        // Export and import have handlers of their own, so they are called through a pointer here
        // instead of through HandleSessionCommand.
        void (*command)(const tk::Event&);
        int menu;
        const char* refusal;
        int window;
    } cases[] = {
        {HandleDataExportCommand, 124, "Only the Administrator can export data.", kGdprExportWindow},
        {HandleDataImportCommand, 125, "Only the Administrator can import data.", kGdprImportWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        recorded.messages.clear();
        c.command(Menu(c.menu));
        ASSERT_EQ(recorded.messages.size(), 1);
        // Looks for the sentence within the notice, so other wording around it does not matter.
        // The count of one above shows that the refusal is the only message.
        EXPECT_TRUE(recorded.messages[0].notice.text.contains(QString::fromUtf8(c.refusal)))
            << recorded.messages[0].notice.text.toStdString();
        EXPECT_FALSE(tk::WindowVisible(c.window));
    }
}

}  // namespace
}  // namespace qm
