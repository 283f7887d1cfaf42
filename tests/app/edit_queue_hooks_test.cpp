// The queue of unsent edits wired into the main window: the editor's queueing
// call, the report-set folders after a download, and the Save list's and
// Local restore's events through the main window's routes.


#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "support/opened_pages.h"
#include "app/wiring.h"
#include "editor/edit_queue.h"
#include "editor/edit_queue_state.h"
#include "editor/editor_window_fixture.h"
#include "editor/local_restore_window.h"
#include "editor/save_list_window.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_data_folders.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "support/recording_sinks.h"
#include "sync/sync_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Sends queued edits through the routes the running program uses: each test fills the shared
// global state, makes a real call or hands an event to the dispatchers, then reads back the queue,
// the disk or the recorded messages. SetUp points both data folders at one temporary directory and
// empties the dispatch tables before WireProgram fills them, because a reset after the wiring
// would wipe the routes. TearDown closes the two windows the tests open and empties the tables
// again, so no route or header leaks into the next test.
class EditQueueRoutes : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        dataFolders.reset();
        // The folder needs its closing slash because file names are joined straight onto it, as
        // with istack.txt below.
        dataFolders.userFolder = folder.path() + u"/"_s;
        dataFolders.programDataFolder = folder.path() + u"/"_s;
        windowOwners.reset();
        ResetDispatchTables();
        WireProgram();
    }
    void TearDown() override {
        tk::CloseWindow(kSaveListWindow);
        tk::CloseWindow(kLocalRestoreWindow);
        // The header table is global and indexed by window number, so closing a window is followed
        // by blanking its entry.
        for (int w : {kSaveListWindow, kLocalRestoreWindow}) windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
        ResetDispatchTables();
        EditorWindowTest::TearDown();
    }
    // The event is only built here, not queued; the tests pass it straight to a handler, so no
    // main loop has to run.
    static tk::Event Click(int window, int control, int subtype = tk::kSubClick) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = window;
        event.control = control;
        event.subtype = subtype;
        return event;
    }
    QTemporaryDir folder;
    test::RecordingSinks recorded{kAnswerYes};
};

TEST_F(EditQueueRoutes, TheEditorsQueueingCallWritesTheQueue) {
    PageItem& item = pageItemList.Add();
    item.type = kReportTextSection;
    item.subjectId = 12;
    item.text = u"Typed"_s;
    QueueChangedParagraphs();
    EXPECT_EQ(reportContent.pendingParagraphList.size(), 1);
    // The list's size shows the entry in memory; the file shows that the same call also wrote it
    // to disk.
    EXPECT_TRUE(QFile::exists(dataFolders.userFolder + u"istack.txt"_s));
}

TEST_F(EditQueueRoutes, TheReportSetDownloadMakesTheDataFolders) {
    ReportRecord set;
    set.id = 12;
    schoolRecords.reportList = {set};
    CreateReportDataFolders();
    // The folder is named after the record's id, so id 12 gives data/12 under the program data
    // folder.
    EXPECT_TRUE(QDir(dataFolders.programDataFolder + u"data/12"_s).exists());
}

TEST_F(EditQueueRoutes, SaveReachesTheSavingStandInOnceAndHelpTheHelp) {
    // With nothing queued the save itself says so: it ran once, asked to tell.
    OpenSaveListWindow(kMainWindow);
    // Anything recorded while the window opened is dropped, so the count of one belongs to the
    // Save click.
    recorded.messages.clear();
    HandleControlEvent(Click(kSaveListWindow, kSaveListSaveButton));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(u"Nothing to save."_s));
    test::OpenedPages pages;
    HandleControlEvent(Click(kSaveListWindow, kSaveListHelpButton));
    EXPECT_EQ(pages.HelpTopics(), QStringList{QString()});
}

TEST_F(EditQueueRoutes, DeleteAndRestoreReachTheirWindows) {
    PendingParagraph entry;
    entry.user = 9;
    reportContent.pendingParagraphList = {entry};
    OpenSaveListWindow(kMainWindow);
    // Row 0 is the single entry queued above, selected so that the delete command has a row to act
    // on.
    tk::SetItemState(kSaveList, 0, tk::kRowSelected);
    tk::Event menu;
    menu.kind = tk::kEventMenu;
    menu.window = kSaveListWindow;
    menu.menu = kDeleteQueueEntriesMenu;
    HandleMenuEvent(menu);
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());

    OpenLocalRestoreWindow(kMainWindow);
    HandleControlEvent(Click(kLocalRestoreWindow, kRestoreButton));
    ASSERT_FALSE(recorded.messages.isEmpty());
    // No row was selected in this window, so the button must answer with the refusal. The last
    // message is read because the delete before it may have recorded some too.
    EXPECT_TRUE(recorded.messages.constLast().notice.text.endsWith(u"You must first select an item to restore."_s));
}

}  // namespace
}  // namespace qm
