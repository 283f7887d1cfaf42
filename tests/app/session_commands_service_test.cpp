// Save, Refresh settings, Previous and Next, Quit and the help popup's pages
// on the main window signed in to the stand-in, wired as the program wires
// them.

#include "app/session_window_fixture.h"
#include "editor/batchscribe.h"

#include "core/server_text.h"
#include "editor/editor_state.h"
#include "handlers/session_commands.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "net/net_state.h"
#include "support/opened_pages.h"

#include <string>

namespace {

using namespace qm;
using session_test::SessionWindow;

struct SessionCommands : SessionWindow {
    void Command(int menu) {
        tk::Event event;
        event.kind = tk::kEventMenu;
        event.window = kMainWindow;
        event.menu = menu;
        HandleSessionCommand(event);
        Settle();
    }
};

TEST_F(SessionCommands, SaveWithNothingQueuedSaysSoAndSendsNothing) {
    Command(141);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Nothing to save.\r\rClick OK to continue...")});
    EXPECT_EQ(CountOf("saveparagraph"), 0u);
}

TEST_F(SessionCommands, SaveSendsTheEditedTextToTheService) {
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    const QString edited = text->text + QStringLiteral(" Reads widely and with care.");
    // The text is changed directly in the page item and nothing is queued by the test, so the save
    // command must find the difference itself.
    text->text = edited;
    Command(141);
    EXPECT_EQ(CountOf("saveparagraph"), 1u);
    // The request carries the text in the service's encoding, so the expected text is encoded
    // before the search.
    EXPECT_NE(SavedBody().find(EncodeServerText(edited).toStdString()), std::string::npos);
    EXPECT_FALSE(Messages().contains(QStringLiteral("Nothing to save.\r\rClick OK to continue...")));
}

// The clock moves only when the test moves it, so the waiting time can be checked to the second.
TEST_F(SessionCommands, RefreshingAgainWithinFiveMinutesIsRefusedWithTheTimeLeft) {
    const qint32 open = reportPage.currentStudentId;
    Command(140);
    EXPECT_EQ(CountOf("getdetails"), 1u);
    EXPECT_TRUE(recorded.messages.isEmpty());
    // The whole list is compared, so a step that is added, dropped or moved fails here. The last
    // progress report is an empty text.
    EXPECT_EQ(recorded.progress, (QStringList{
                                     QStringLiteral("Refreshing. [10]"),
                                     QStringLiteral("Downloading latest school details list"),
                                     QStringLiteral("Downloading latest teacher list"),
                                     QStringLiteral("Downloading latest [form] list"),
                                     QStringLiteral("Downloading latest layouts list"),
                                     QStringLiteral("Downloading latest [student] list"),
                                     QStringLiteral("Downloading latest subject list"),
                                     QStringLiteral("Downloading latest reports list"),
                                     QStringLiteral("Downloading latest image list and images"),
                                     QStringLiteral("Downloading latest documents list"),
                                     QString(),
                                 }));
    EXPECT_EQ(reportPage.currentStudentId, open) << "the open pupil is opened again";
    EXPECT_EQ(openReport.openedStudentId, open);

    // 90 of the 300 seconds have passed, which leaves 210, or 3 minutes 30 seconds, in the
    // message.
    now += 90;
    Command(140);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].Headline(), QStringLiteral("Refreshing too soon!"));
    EXPECT_TRUE(Messages()[0].startsWith(
        QStringLiteral("You have to wait for 3 minutes 30 seconds before you can refresh again.")))
        << Messages()[0].toStdString();
    EXPECT_NE(recorded.messages[0].notice.headerIcon, 0) << "the clock icon";
    EXPECT_EQ(CountOf("getdetails"), 1u) << "nothing downloaded";

    // 90 + 210 makes exactly 300 seconds since the first refresh, which is enough. The refused
    // attempt in between must not have restarted the wait.
    now += 210;
    Command(140);
    EXPECT_EQ(CountOf("getdetails"), 2u) << "five minutes on, a refresh runs again";
}

TEST_F(SessionCommands, PreviousAndNextWrapAroundTheListedPupils) {
    const std::vector<qint32> ids = ListedIds();
    // With three rows or more, the second and the last pupil differ, so a step forward cannot be
    // mistaken for a wrap backwards.
    ASSERT_GE(ids.size(), 3u);
    const qint32 last = ids.back();
    struct Case {
        const char* what;
        qint32 open;
        int menu;
        qint32 expected;
    };
    // A pupil who is not listed behaves as if standing on row 0: next gives row 1, and previous
    // wraps to the last row.
    const Case cases[] = {
        {"next from the first", ids[0], 143, ids[1]},
        {"previous from the second", ids[1], 142, ids[0]},
        {"next on the last opens the first", last, 143, ids[0]},
        {"previous on the first opens the last", ids[0], 142, last},
        {"next from a pupil not listed opens the second", 99999, 143, ids[1]},
        {"previous from a pupil not listed opens the last", 99999, 142, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the current id is set here; the page built by the row before stays open until the
        // command runs.
        reportPage.currentStudentId = c.open;
        Command(c.menu);
        EXPECT_EQ(reportPage.currentStudentId, c.expected);
        EXPECT_EQ(openReport.openedStudentId, c.expected) << "its page is built";
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(SessionCommands, OnePupilListedStaysOpenAndNothingIsQueued) {
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    // An unsaved change gives the commands something to queue. Without it, the empty list checked
    // below would prove nothing.
    text->text += QStringLiteral(" Kind to others.");
    const qint32 open = reportPage.currentStudentId;
    // One row counts as listed from here on, so both directions wrap back to the pupil already
    // open.
    schoolRecords.studentRowCount = 1;
    for (const int menu : {142, 143}) {
        Command(menu);
        EXPECT_EQ(reportPage.currentStudentId, open);
        EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
    }
}

TEST_F(SessionCommands, QuitInBatchscribeAsksBeforeDroppingAChangedText) {
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    reportPage.batchscribeMode = 1;
    // The text is noted before the addition below. That difference is what makes leaving
    // Batchscribe ask first.
    reportPage.batchscribeText = text->text;
    text->text += QStringLiteral(" Written for the group.");

    recorded.answers = {kAnswerNo};
    Command(0);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].notice.text, LeaveBatchscribeQuestion());
    EXPECT_EQ(reportPage.batchscribeMode, 1) << "No keeps Batchscribe and its text";
    EXPECT_EQ(startupState.quitRequested, 0);

    // Yes leaves Batchscribe only. It takes another Quit, now outside that mode, to end the
    // program.
    recorded.answers = {kAnswerYes};
    Command(0);
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(startupState.quitRequested, 0) << "leaving Batchscribe keeps the program open";

    // Clearing the earlier questions lets the last check show that this Quit asked nothing.
    recorded.messages.clear();
    Command(0);
    EXPECT_EQ(startupState.quitRequested, 1);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(SessionCommands, HelpPagesOpenOverHttpsForEachEdition) {
    QStringList opened;
    // While this object lives, the pages opened by the commands are collected in the list.
    const qm::test::RecordedPages recording(opened);
    const int pages[] = {601, 605, 606, 607, 608, 609, 610, 615, 616, 618};
    QStringList byEdition[2];
    for (const int edition : {0, 1}) {
        programIdentity.secondEditionFlag = edition;
        for (const int menu : pages) {
            SCOPED_TRACE(testing::Message() << menu << " edition " << edition);
            opened.clear();
            Command(menu);
            // Exactly one page per command keeps byEdition in step with pages, which the index
            // lookup below relies on. Stopping here avoids comparing shifted entries.
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://"))) << opened[0].toStdString();
            byEdition[edition] << opened[0];
        }
    }
    for (const int menu : {606, 607, 608, 609, 615, 618}) {
        // The position in pages is also the position in both edition lists: 608, for example, is
        // at index 4. Menus left out of this loop are not compared between editions.
        const qsizetype at = std::find(std::begin(pages), std::end(pages), menu) - std::begin(pages);
        EXPECT_NE(byEdition[0][at], byEdition[1][at]) << "one page per edition: " << menu;
    }

    programIdentity.secondEditionFlag = 0;
    opened.clear();
    // This command opens a mail link instead of a web page, so it is kept out of the https loop.
    Command(617);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("mailto:") + supportLinks.mainSupportAddress));
    EXPECT_NE(opened[0].indexOf(QStringLiteral("larkspur")), -1) << "the request names the school";
}

}  // namespace
