// Leaving the main window once the main loop has ended, wired as start-up
// wires it, on the demo school signed in to the stand-in: what reaches the
// service, what the teacher is told, and what the next run finds in the
// teacher's folder.

#include "app/session_window_fixture.h"
#include "app/wiring.h"
#include "editor/batchscribe.h"
#include "editor/leave_main_window.h"

#include "core/server_text.h"
#include "editor/edit_queue.h"
#include "editor/leave_main_window_state.h"
#include "editor/statement_list_state.h"
#include "editor/undo_redo.h"
#include "model/edit_file_readers.h"
#include "model/settings_colours.h"
#include "ui/bank_combos.h"
#include "model/report_page_state.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"

#include <QFile>

#include <string>

namespace {

using namespace qm;
using session_test::SessionWindow;

struct LeaveMainWindowTest : SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        WireProgram();
    }
    void TearDown() override {
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        SessionWindow::TearDown();
    }

    QString UserFile(const char* name) const { return dataFolders.userFolder + QLatin1String(name); }

    QByteArray ReadUserFile(const char* name) const {
        QFile file(UserFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Each way out of the main loop: the edit on the open page (queued before
// Batchscribe was entered in that case), the undo and redo lists, the last
// choices and the search history.
TEST_F(LeaveMainWindowTest, EachWayOutSendsTheQueueAndWritesTheFilesTheNextRunReads) {
    ASSERT_NE(FirstReportText(), nullptr);
    const QString before = FirstReportText()->text;
    const qint32 pupil = reportPage.currentStudentId;
    const qint32 subject = FirstReportText()->subjectId;
    // The demo school maps no subject to a bank: one is chosen by hand.
    FillStatementBankCombo(kBankCombo, QString(), -1);
    const QString bank = QStringLiteral("Art");
    tk::AddItem(kBankCombo, bank);
    tk::SetState(kBankCombo, tk::ItemCount(kBankCombo) - 1);
    ASSERT_EQ(tk::GetText(kBankCombo), bank);

    struct Case {
        const char* name;
        bool batchscribe;
        bool serviceDown;
        bool withoutSaving;
        size_t sent;  // saves that reached the service
        int unsent;   // edits left in "istack.txt" and named by the warning
    };
    const Case cases[] = {
        {"online", false, false, false, 1, 0},
        {"in Batchscribe, which goes first", true, false, false, 1, 0},
        {"exit without saving", false, false, true, 0, 0},
        {"the service down", false, true, false, 0, 1},
    };
    int toolbarHeight = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"undo.txt", "redo.txt", "istack.txt", "istack.bak", "personal.txt"})
            QFile::remove(UserFile(name));
        reportContent.pendingParagraphList.clear();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        const QString tag = QString::fromLatin1(c.name);
        const QString edited = before + QStringLiteral(" Left: ") + tag + QLatin1Char('.');
        PageItem* page = FirstReportText();  // a save may have built the page again
        ASSERT_NE(page, nullptr);
        page->text = edited;
        PushUndoEntry(pupil, subject, QStringLiteral("Undo: ") + tag, 3, 0);
        PushRedoEntry(pupil, subject, QStringLiteral("Redo: ") + tag, 4);
        editorChoices.lastSubject = QStringLiteral("Subject ") + tag;
        tk::AddItem(kSearchHistoryList, QStringLiteral("search ") + tag);
        statementList.searchHistoryChanged += 1;
        toolbarHeight += 7;
        tk::SetState(kToolbarSplitter, toolbarHeight);
        Settle();
        if (c.batchscribe) {
            editorChoices.currentSubjectId = subject;
            EnterBatchscribe();
            ASSERT_EQ(reportPage.batchscribeMode, 1);
            ASSERT_EQ(reportContent.pendingParagraphList.size(), 1);
        }
        if (c.serviceDown) BothHostsDown();
        programExit.exitWithoutSaving = c.withoutSaving ? 1 : 0;
        hub->ClearLog();
        recorded.messages.clear();
        LeaveMainWindow();

        EXPECT_EQ(reportPage.batchscribeMode, 0);
        EXPECT_EQ(reportPage.currentStudentId, pupil);
        EXPECT_EQ(CountOf("saveparagraph"), c.sent);
        if (c.sent != 0) {
            EXPECT_NE(SavedBody().find(EncodeServerText(edited).toStdString()), std::string::npos);
        }
        const QStringList warnings = Messages().filter(QStringLiteral("not been transferred online"));
        if (c.unsent == 0) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
        } else {
            EXPECT_EQ(warnings, QStringList{QStringLiteral("There are %1 item(s) that have not been transferred "
                                                           "online.\r\rPlease use this computer next time you "
                                                           "write reports.")
                                                .arg(c.unsent)});
        }
        if (c.withoutSaving) {
            for (const char* name : {"undo.txt", "redo.txt", "istack.txt", "personal.txt"})
                EXPECT_FALSE(QFile::exists(UserFile(name))) << name;
            continue;
        }

        // What the next run reads back.
        reportContent.pendingParagraphList.clear();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        ASSERT_TRUE(QFile::exists(UserFile("istack.txt")));
        LoadIstackFile();
        ASSERT_EQ(reportContent.pendingParagraphList.size(), c.unsent);
        if (c.unsent != 0) {
            EXPECT_EQ(reportContent.pendingParagraphList[0].text, edited);
        }
        LoadUndoFile();
        LoadRedoFile();
        ASSERT_EQ(undoLists.undoList.size(), 1);
        ASSERT_EQ(undoLists.redoList.size(), 1);
        EXPECT_EQ(undoLists.undoList[0].text, QStringLiteral("Undo: ") + tag);
        EXPECT_EQ(undoLists.redoList[0].text, QStringLiteral("Redo: ") + tag);

        userSettings = UserSettings();
        LoadSettings();
        EXPECT_EQ(userSettings.LastSubject, QStringLiteral("Subject ") + tag);
        EXPECT_EQ(userSettings.LastBank, bank);
        EXPECT_EQ(userSettings.ToolbarHeight, toolbarHeight);
        EXPECT_TRUE(ReadUserFile("personal.txt").contains(("search " + tag).toUtf8()));

        if (c.serviceDown) {
            ASSERT_TRUE(hub->SetListener("primary", true));
            ASSERT_TRUE(hub->SetListener("secondary", true));
        }
    }
}

}  // namespace
