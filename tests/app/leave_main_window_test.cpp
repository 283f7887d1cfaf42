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
#include "model/records_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/signing_key.h"
#include "support/test_paths.h"
#include "sync/program_update.h"
#include "sync/sync_state.h"
#include "text/text_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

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
        // These lists are global and outlive the fixture, so entries left here would reach the
        // next test.
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        SessionWindow::TearDown();
    }

    QString UserFile(const char* name) const { return dataFolders.userFolder + QLatin1String(name); }

    // A file that cannot be opened reads as empty, which lets the update test poll for one that
    // does not exist yet.
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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
    // Each case builds its edit from this first text, so the endings do not pile up from round to
    // round.
    const QString before = FirstReportText()->text;
    const qint32 pupil = reportPage.currentStudentId;
    const qint32 subject = FirstReportText()->subjectId;
    // The demo school maps no subject to a bank: one is chosen by hand.
    FillStatementBankCombo(kBankCombo, QString(), -1);
    const QString bank = QStringLiteral("Art");
    tk::AddItem(kBankCombo, bank);
    // The added bank is the last entry, so its index is the count less one. Its name is expected
    // back later as the last bank used.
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
        // With the previous round's files gone, a file found after leaving was written by this
        // round.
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
        // The search went straight into the control, so the change counter is raised by hand to
        // mark the history as altered.
        statementList.searchHistoryChanged += 1;
        // The cases use 97, 104, 111 and 118, so a height left over from an earlier round cannot
        // pass.
        toolbarHeight += 7;
        tk::SetState(kToolbarSplitter, toolbarHeight);
        Settle();
        if (c.batchscribe) {
            editorChoices.currentSubjectId = subject;
            EnterBatchscribe();
            ASSERT_EQ(reportPage.batchscribeMode, 1);
            // The edit must already be waiting here, while in the other cases it is still only on
            // the page when leaving begins.
            ASSERT_EQ(reportContent.pendingParagraphList.size(), 1);
        }
        // Primary and secondary host both go down, since a save could otherwise still get through
        // on the other one.
        if (c.serviceDown) BothHostsDown();
        programExit.exitWithoutSaving = c.withoutSaving ? 1 : 0;
        // Cleared last, so the counts below cover leaving alone and not the preparation.
        hub->ClearLog();
        recorded.messages.clear();
        LeaveMainWindow();

        // Checked in each case, but it matters for the one that entered Batchscribe: leaving has
        // to end that mode and return to the same pupil.
        EXPECT_EQ(reportPage.batchscribeMode, 0);
        EXPECT_EQ(reportPage.currentStudentId, pupil);
        EXPECT_EQ(CountOf("saveparagraph"), c.sent);
        if (c.sent != 0) {
            EXPECT_NE(SavedBody().find(EncodeServerText(edited).toStdString()), std::string::npos);
        }
        // Other messages may be shown as well, so only the transfer warning is picked out.
        const QStringList warnings = Messages().filter(QStringLiteral("not been transferred online"));
        if (c.unsent == 0) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
        } else {
            // Comparing the whole list also catches a warning that is shown twice.
            EXPECT_EQ(warnings, QStringList{QStringLiteral("There are %1 item(s) that have not been transferred "
                                                           "online.\r\rPlease use this computer next time you "
                                                           "write reports.")
                                                .arg(c.unsent)});
        }
        if (c.withoutSaving) {
            for (const char* name : {"undo.txt", "redo.txt", "istack.txt", "personal.txt"})
                EXPECT_FALSE(QFile::exists(UserFile(name))) << name;
            // Nothing was written, so there is nothing to read back.
            continue;
        }

        // What the next run reads back.
        reportContent.pendingParagraphList.clear();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        // The queue file is expected even when no edit is left over. The empty list after loading
        // then comes from a real file and not from a missing one.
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

        // Back to the defaults first, so the values checked below can come only from the file.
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

// The teacher's own lists go back to the service only when they changed;
// refused favourites are kept in "favourites.txt" for the import command.
TEST_F(LeaveMainWindowTest, ChangedPersonalListsAreSentAndRefusedFavouritesKept) {
    const QString block = QStringLiteral("L\tGeneral\rL\tExcellent\rL\tGood\rL\tSatisfactory\rL\tParagraphs\rL\tTargets\r");
    // Leaving compares favourites with this block in mind: a heading followed by just these
    // default lines does not count as a change.
    programIdentity.favouritesHeadingBlock = block;
    sessionFolders.statementsFolder = dataFolders.userFolder + QStringLiteral("statements/");
    ASSERT_TRUE(QDir().mkpath(sessionFolders.statementsFolder));
    const QString favouritesFile = sessionFolders.statementsFolder + QStringLiteral("favourites.txt");
    const QString signIn = QStringLiteral("T\tMaths\rL\tGood work\r");
    const QString added = signIn + QStringLiteral("L\tNeat graphs\r");

    struct Case {
        const char* name;
        QString favourites;
        int loginMode;
        const char* refuse;  // the request the stand-in refuses ("" none)
        int wordsAdded;      // the dictionary took the own words
        bool wordsChanged;
        bool groupsChanged;
        QStringList members;  // sent, one "updateuser" each, in order
        QStringList messages;  // their starts
        const char* fileAfter;  // "favourites.txt": "kept", "gone" or "written"
    };
    // Two columns change the outcome without changing the lists: login mode 1 keeps a refusal
    // silent though the file is still written, and own words are held back while wordsAdded is 0.
    // Where both lists changed, spelling goes before groups.
    const Case cases[] = {
        {"favourites changed", added, 0, "", 1, false, false, {"favourites"}, {}, "gone"},
        {"favourites refused online", added, 0, "favourites", 1, false, false, {"favourites"},
         {"Unable to update favourites online."}, "written"},
        {"favourites refused offline", added, 1, "favourites", 1, false, false, {"favourites"}, {}, "written"},
        {"nothing changed", signIn, 0, "", 1, false, false, {}, {}, "kept"},
        // A new heading with only the default sub-headings is no change.
        {"only an empty heading added", signIn + QStringLiteral("T\tArt\r") + block, 0, "", 1, false, false, {}, {},
         "kept"},
        {"own words before the dictionary finished", signIn, 0, "", 0, true, false, {}, {}, "kept"},
        {"own words and groups changed", signIn, 0, "", 1, true, true, {"spelling", "groups"}, {}, "kept"},
        {"groups refused", signIn, 0, "groups", 1, false, true, {"groups"}, {"Unable to update groups."}, "kept"},
        {"own words refused", signIn, 0, "spelling", 1, true, false, {"spelling"}, {"Unable to update spellings."},
         "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Known content tells the three outcomes apart: still there, removed or replaced. The
            // inner block closes the file before leaving touches it.
            QFile old(favouritesFile);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an old export");
        }
        // Each list is paired with its copy from sign-in, and a difference between the two is what
        // makes it due for sending.
        teacherLists.favouritesText = c.favourites;
        teacherLists.favouritesAtSignIn = signIn;
        spellingState.userSpelling = c.wordsChanged ? QStringLiteral("colour\rneighbour") : QStringLiteral("colour");
        teacherLists.spellingAtSignIn = QStringLiteral("colour");
        teacherGroups.groupNames = c.groupsChanged ? QStringLiteral("Set A,1,2|") : QStringLiteral("|");
        teacherLists.groupsAtSignIn = QStringLiteral("|");
        spellingFlags.userWordsAdded = c.wordsAdded;
        startupState.loginMode = c.loginMode;
        programExit.exitWithoutSaving = 0;
        // A refusal set up for the previous row must not hit this one.
        hub->ClearFaults();
        if (*c.refuse != 0) {
            // Each row sends one list only: the stand-in refuses it.
            AddFault("updateuser", "statustext", 1, std::string("Refused ") + c.refuse);
        }
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
        LeaveMainWindow();

        QStringList members;
        // Each member name found in a request is noted in log order, so an unexpected or repeated
        // upload makes the lists differ.
        for (const auto& entry : Received("updateuser")) {
            for (const char* member : {"favourites", "spelling", "groups"})
                if (entry.body.find(member) != std::string::npos) members.append(QString::fromLatin1(member));
        }
        EXPECT_EQ(members, c.members);
        QStringList shown;
        // Only the part before the first carriage return is compared; what follows it is left out.
        for (const QString& text : Messages())
            if (text.startsWith(QStringLiteral("Unable to update"))) shown.append(text.section(QLatin1Char('\r'), 0, 0));
        EXPECT_EQ(shown, c.messages);
        // One progress line mentioning "online" is expected for each list sent, whether it was
        // accepted or refused.
        EXPECT_EQ(recorded.progress.filter(QStringLiteral("online")).size(), c.members.size());
        const QString file = c.fileAfter;
        if (file == QStringLiteral("gone")) {
            EXPECT_FALSE(QFile::exists(favouritesFile));
            EXPECT_EQ(teacherLists.favouritesAtSignIn, c.favourites) << "sent: the copy follows";
        } else if (file == QStringLiteral("kept")) {
            EXPECT_EQ(ReadAll(favouritesFile), QByteArray("an old export"));
        } else {
            EXPECT_EQ(ReadAll(favouritesFile), c.favourites.toUtf8());
            // The mask keeps the read, write and execute bits of owner, user, group and others.
            // Read and write for owner and user alone give 0x6600, so a single group or other bit
            // fails the check.
            EXPECT_EQ(QFileInfo(favouritesFile).permissions() & 0x7777,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
            // Since the copy stays at the sign-in text, the favourites still differ and count as
            // changed.
            EXPECT_EQ(teacherLists.favouritesAtSignIn, signIn) << "refused: still to be sent";
        }
    }
    startupState.loginMode = 0;
}

// Exit without saving writes nothing, yet an accepted update is still
// fetched, verified, installed and started.
struct LeaveWithUpdate : LeaveMainWindowTest {
    // Set in the constructor so that it is in place before SetUp runs. The test later uses the
    // listener's port for the download address.
    LeaveWithUpdate() { aiListener = true; }
};

TEST_F(LeaveWithUpdate, ExitWithoutSavingWritesNothingAndStillUpdates) {
    QTemporaryDir installed;
    // The canonical path has symbolic links resolved, so the program is named by its real
    // location.
    const QString program = QDir(installed.path()).canonicalPath() + QStringLiteral("/Quillmark");
    ASSERT_TRUE(QFile::copy(qm_test::UpdateProbePath(), program));
    const QByteArray oldBytes = ReadAll(program);
    // Bytes added after the end of an executable do not stop it from running, so the new build
    // still works as the probe but differs from the old one.
    const QByteArray newBytes = oldBytes + QByteArray("\nnewer build\n");
    const test::SigningKey key;
    // The download below is signed with the same key pair, so its signature passes the check
    // against this public key.
    programUpdate.trustedKey = key.PublicKey();
    programUpdate.waitSliceMs = 5;
    supportLinks.mainSite = QStringLiteral("https://127.0.0.1:%1/files/").arg(hub->AiPort());
    hub->AddDownload("downloads/Quillmark.linux", newBytes.toStdString());
    hub->AddDownload("downloads/Quillmark.linux.sig", key.Sign(newBytes).toStdString());
    // Points the update at the temporary copy, which is the file expected to be replaced.
    programIdentity.programPath = program;
    signInState.updateRequested = 1;
    // Gives leaving something it would normally send, so the missing request below is due to
    // exitWithoutSaving.
    teacherLists.favouritesText = QStringLiteral("T\tChanged\r");
    programExit.exitWithoutSaving = 1;
    for (const char* name : {"undo.txt", "redo.txt", "istack.txt", "personal.txt"}) QFile::remove(UserFile(name));

    LeaveMainWindow();

    EXPECT_TRUE(Received("updateuser").empty());
    EXPECT_TRUE(Received("saveparagraph").empty());
    for (const char* name : {"undo.txt", "redo.txt", "istack.txt", "personal.txt"})
        EXPECT_FALSE(QFile::exists(UserFile(name))) << name;
    EXPECT_TRUE(recorded.messages.isEmpty()) << Messages().join(u'|').toStdString();
    // The new program runs as a separate process, so its output is polled for up to 20 seconds.
    // Waiting for the closing "end" line avoids reading a half-written file.
    QElapsedTimer waited;
    waited.start();
    while (!ReadAll(program + QStringLiteral(".ran")).endsWith("end\n") && waited.elapsed() < 20000) QThread::msleep(10);
    // The licence and user name arrive as arguments, while the password is reported on a line of
    // its own and not as an argument.
    EXPECT_EQ(ReadAll(program + QStringLiteral(".ran")),
              QByteArray("arg -licence\narg larkspur\narg -username\narg jpatel\npassword Bluebell2024\nend\n"));
    // A plain truth check keeps a failure from printing two whole executables.
    EXPECT_TRUE(ReadAll(program) == newBytes);
    // Both flags are global, and a later test would otherwise leave with them still set.
    signInState.updateRequested = 0;
    programExit.exitWithoutSaving = 0;
}

}  // namespace
