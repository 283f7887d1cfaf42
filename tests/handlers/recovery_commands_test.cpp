// The local-data commands, "Exit without saving?" and Update, chosen as menu
// events on the demo school signed in on the stand-in: what is deleted and
// made again, what is asked of the service, and what is refused.

#include "handlers/recovery_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <vector>

#include "core/clock.h"
#include "editor/ai_pupil_fixture.h"
#include "editor/leave_main_window_state.h"
#include "handlers/event_dispatch.h"
#include "handlers/session_commands_state.h"
#include "model/content_state.h"
#include "model/report_data_folders.h"
#include "net/session_folders.h"
#include "support/text_printers.h"
#include "toolkit/system.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

class RecoveryCommands : public test::AiPupilFixture {
protected:
    void SetUp() override {
        AiPupilFixture::SetUp();
        signedIn.accountCode = download_test::kAccount;
        SetUserFolders(signedIn.accountCode, test::kAiTeacher);
        CreateReportDataFolders();
        // Paths below are built by adding to this folder, so with an empty one "41/stale.json"
        // would land in the working directory. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_FALSE(dataFolders.documentsFolder.isEmpty());
        sessionCommands.reset();
        programExit.reset();
        startupState.quitRequested = 0;
        tk::systemOpenRecord.reset();
        tk::systemOpenRecord.recording = true;
        recorded.messages.clear();
        // Requests made during setup are dropped, so CountOf starts from zero in each test.
        hub->ClearLog();
    }
    void TearDown() override {
        // The record is global, so recording left on would carry over into later tests in the same
        // process.
        tk::systemOpenRecord.reset();
        AiPupilFixture::TearDown();
    }
    // Posts the command as if chosen in the main window, then polls until nothing is left. An
    // event posted while the command runs is taken by the same loop; events that are not menu
    // events are removed and dropped.
    static void Choose(int menu) {
        tk::PostEvent(kMainWindow, menu);
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
    }
    // Creates missing parent folders and replaces an existing file. A failed ASSERT leaves this
    // helper but not the calling test, which goes on with the failure recorded.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The marker tells a file that cannot be opened from an empty one, which reads as an empty
    // array.
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Permissions 0700 pass; 0755 fails, since it lets the group and others read.
    static bool PrivateFolder(const QString& path) {
        const QFileInfo info(path);
        return info.isDir() && (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther)) == 0;
    }
    // Gives an empty text when nothing was shown, so a check on it fails normally instead of
    // reading the last entry of an empty list.
    QString LastText() const { return recorded.messages.isEmpty() ? QString() : recorded.Texts().constLast(); }
    // The pupil's first text the teacher may edit, changed as if typed.
    void TypeIntoPage() {
        // Taken by reference, so the change lands in the page's own item and not in a copy.
        for (PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.readOnly == 0) {
                item.text += u" Typed before clearing."_s;
                return;
            }
        FAIL() << "no editable text";
    }
};

TEST_F(RecoveryCommands, OpenCacheLocationHandsTheDataFolderToTheSystem) {
    Choose(611);
    // Comparing the whole list also shows that nothing else was opened.
    EXPECT_EQ(tk::systemOpenRecord.opened, QStringList{dataFolders.programDataFolder});
}

TEST_F(RecoveryCommands, ClearCacheDataDeletesOnlyARealFolderInsideTheDataFolder) {
    const QString documents = dataFolders.documentsFolder;
    const QString stale = documents + u"41/stale.json"_s;
    // Inside the data folder too: only its being a link protects it.
    const QString elsewhere = dataFolders.programDataFolder + u"elsewhere"_s;
    const QString kept = elsewhere + u"/kept.txt"_s;
    const struct {
        const char* name;
        bool link;
        bool unset;
        bool cleared;
    } cases[] = {
        {"a link to another folder", true, false, false},
        {"no documents folder set", false, true, false},
        {"the documents folder", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(documents).removeRecursively();
        // An earlier case may have left a link under this name. The folder path ends in a slash,
        // which is cut off so that the link itself is removed and not looked through.
        QFile::remove(documents.chopped(1));
        if (c.link) {
            WriteFile(kept, "keep");
            ASSERT_TRUE(QFile::link(elsewhere, documents.chopped(1)));
        } else {
            WriteFile(stale, "{}");
        }
        // The setting alone is emptied, while the files stay at the remembered path, so the check
        // below can still find them. The other cases get the path back from the local copy.
        dataFolders.documentsFolder = c.unset ? QString() : documents;
        recorded.messages.clear();
        recorded.answers = {kAnswerYes};
        hub->ClearLog();
        Choose(612);
        EXPECT_EQ(recorded.messages[0].notice.text,
                  u"Sure?"_s + QChar(kHeadlineSeparator) + u"Are you sure you want to clear the cache on this computer?"_s);
        if (!c.cleared) {
            EXPECT_TRUE(LastText().contains(u"Cache not setup!"_s)) << LastText().toStdString();
            EXPECT_EQ(CountOf("getdocuments"), 0u);
            // A refusal must leave the contents alone: the file behind the link keeps its text,
            // and the stale file still exists.
            EXPECT_TRUE(c.link ? ReadFile(kept) == "keep" : QFileInfo::exists(stale));
            continue;
        }
        // The file is gone while its folder 41 exists, which shows that the folder was deleted and
        // made again.
        EXPECT_FALSE(QFileInfo::exists(stale));
        EXPECT_TRUE(PrivateFolder(documents + u"41"_s)) << "made again, the owner's alone";
        EXPECT_TRUE(PrivateFolder(dataFolders.userFolder));
        EXPECT_EQ(CountOf("getdocuments"), 1u) << "asked whatever the stamp says";
        EXPECT_TRUE(LastText().startsWith(u"Cache cleared and reset."_s)) << LastText().toStdString();
    }
    // No leaves everything as it was.
    recorded.answers = {kAnswerNo};
    // The last case deleted this file, so it is written once more before No is tried. The
    // documents folder is still set from that case.
    WriteFile(stale, "{}");
    hub->ClearLog();
    Choose(612);
    EXPECT_TRUE(QFileInfo::exists(stale));
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(RecoveryCommands, ClearAndRefreshOffersTheEditsFirstAndAsksAgainWhenSomeStayUnsent) {
    const QString marker = dataFolders.cacheFolder + u"marker.txt"_s;
    WriteFile(marker, "old");
    TypeIntoPage();
    // With status 500 as the reply, the edit cannot be saved and stays in the pending list, which
    // brings up the second question.
    AddFault("saveparagraph", "http", 100, std::string(), 500);
    // Answers follow the order of the questions: Yes to clearing, then No once some text is found
    // unsaved.
    recorded.answers = {kAnswerYes, kAnswerNo};
    Choose(613);
    EXPECT_GE(CountOf("saveparagraph"), 1u) << "the edit was offered to the service";
    EXPECT_FALSE(reportContent.pendingParagraphList.isEmpty());
    EXPECT_TRUE(recorded.Texts().constLast().contains(
        u"Are you sure you want to do this as some report data was not saved online?"_s));
    EXPECT_EQ(ReadFile(marker), "old") << "nothing deleted";
    EXPECT_EQ(CountOf("getusers"), 0u);

    hub->ClearLog();
    // With the fault gone, the edit still pending from the first round can be saved, so one Yes is
    // enough here.
    hub->ClearFaults();
    recorded.messages.clear();
    recorded.answers = {kAnswerYes};
    const qint64 before = NowSeconds();
    Choose(613);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty()) << "saved this time";
    for (const char* list : {"getdetails", "getusers", "getforms", "getprofiles", "getstudents", "getsubjects",
                             "getreports", "getimages", "getdocuments"})
        EXPECT_GE(CountOf(list), 1u) << list << ": asked again with the cached replies gone";
    for (const QString& folder : {dataFolders.cacheFolder, dataFolders.userFolder, sessionFolders.backupFolder,
                                  dataFolders.documentsFolder})
        EXPECT_TRUE(PrivateFolder(folder)) << folder.toStdString();
    // The time was read before the command ran, so time spent inside it cannot fail this check:
    // started at 1000, the next refresh must be at 1300 or later.
    EXPECT_GE(sessionCommands.nextRefreshTime, before + 300);
    EXPECT_TRUE(LastText().startsWith(u"Local settings cleared and refreshed."_s)) << LastText().toStdString();
}

// On Yes the queue file takes the content of the .bak file, so id=8 gives way to id=7. An empty or
// absent .bak means there was no earlier queue, and the queue file is removed. On No, id=8 stays
// and the program goes on.
TEST_F(RecoveryCommands, ExitWithoutSavingPutsTheQueueFileBackAsBeforeItsLastWrite) {
    const QString queue = dataFolders.userFolder + u"istack.txt"_s;
    const QString previous = dataFolders.userFolder + u"istack.bak"_s;
    const struct {
        const char* name;
        int answer;
        const char* bak;  // nullptr: no file
        QByteArray after;
        int quit;
    } cases[] = {
        {"yes, with a previous file", kAnswerYes, "[1]\nid=7\n", "[1]\nid=7\n", 1},
        {"yes, with an empty previous file", kAnswerYes, "", "<missing>", 1},
        {"yes, without a previous file", kAnswerYes, nullptr, "<missing>", 1},
        {"no", kAnswerNo, "[1]\nid=7\n", "[1]\nid=8\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "no" case runs after three that quit, so flags left at 1 would make it fail.
        programExit.reset();
        startupState.quitRequested = 0;
        WriteFile(queue, "[1]\nid=8\n");
        // Removed first, so that the nullptr case has no previous file left over from the case
        // before.
        QFile::remove(previous);
        if (c.bak != nullptr) WriteFile(previous, c.bak);
        recorded.messages.clear();
        recorded.answers = {c.answer};
        Choose(1);
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].notice.text,
                  u"Exit without saving?"_s + QChar(kHeadlineSeparator) +
                      u"Are you sure you want to exit without saving any edited report text?\r\r(This will lose any "
                      u"report text changes since you last saved)"_s);
        EXPECT_EQ(ReadFile(queue), c.after);
        EXPECT_EQ(startupState.quitRequested, c.quit);
        EXPECT_EQ(programExit.exitWithoutSaving, c.quit);
        // Just the first case gets here: the next two leave no queue file to look at, and the last
        // does not quit. The null test must come before the pointer is read.
        if (c.quit == 1 && c.bak != nullptr && *c.bak != 0) {
            EXPECT_EQ(QFileInfo(queue).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        }
    }
}

TEST_F(RecoveryCommands, AnAcceptedUpdateEndsTheProgramAndADeclinedOneChangesNothing) {
    // The year counts before the release: 2025r1.3.00 is newer than this version, but 2024r9.9.99
    // is older despite its larger release number. That last case queues Yes, so staying open there
    // is not due to a No.
    startupResources.programVersion = u"2025r1.2.03"_s;
    const struct {
        const char* name;
        const char* reply;
        int answer;
        int quit;
    } cases[] = {
        {"accepted", R"({"revisions":[{"id":1,"version":"2025r1.3.00","forced":0}]})", kAnswerYes, 1},
        {"declined", R"({"revisions":[{"id":1,"version":"2025r1.3.00","forced":0}]})", kAnswerNo, 0},
        {"important, declined", R"({"revisions":[{"id":1,"version":"2025r1.3.00","forced":1}]})", kAnswerNo, 0},
        {"nothing newer", R"({"revisions":[{"id":1,"version":"2024r9.9.99"}]})", kAnswerYes, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startupState.quitRequested = 0;
        signInState.updateRequested = 0;
        AddFault("version", "body", 1, c.reply);
        recorded.answers = {c.answer};
        Choose(139);
        EXPECT_EQ(startupState.quitRequested, c.quit);
        EXPECT_GE(CountOf("version"), 1u);
        // Cleared for each case, so the count above cannot be met by a request from an earlier
        // one.
        hub->ClearLog();
    }
}

// A sign-in may name a newer version than the service's list holds (the
// demo school lists only older ones): the teacher who clicked Update hears
// how it stands, and the button goes once nothing newer is offered.
TEST_F(RecoveryCommands, UpdateAlwaysAnswersTheClick) {
    startupResources.programVersion = u"2026r9.5.37"_s;
    programIdentity.programTitle = u"Quillmark"_s;
    const struct {
        const char* name;
        const char* fault;  // on "version"; nullptr: the stand-in's own list
        int status;
        QString headline;
        int buttonShown;
    } cases[] = {
        {"the demo list, all older", nullptr, 0, u"Quillmark is up to date."_s, 0},
        {"no reply", "empty", 0, u"The service did not say whether a newer version is available."_s, 1},
        {"service down", "http", 503, u"Network system message:"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolbarItems.reset();
        // Update is the sole button after the reset, so it is item 0 below, and it carries the
        // same command 139 that is chosen here.
        AddMainToolbarItem(47, u"Update"_s, kToolbarMenuCommand + 139, QString());
        // The sign-in's hint names 2027, newer than the running 2026 version, so the button has a
        // reason to be shown until the service's list says otherwise.
        signInState.newestVersion = u"2027r1.0.00"_s;
        startupState.quitRequested = 0;
        recorded.messages.clear();
        hub->ClearFaults();
        if (c.fault) AddFault("version", c.fault, -1, "", c.status);
        Choose(139);
        // Lifted once the command is done, so the fault cannot reach the next case.
        hub->ClearFaults();
        ASSERT_EQ(recorded.messages.size(), 1) << recorded.Texts().join(u'|').toStdString();
        EXPECT_EQ(recorded.Headlines()[0], c.headline);
        if (c.buttonShown == 0) {
            EXPECT_TRUE(recorded.Texts()[0].contains(u"2026 Edition (release 9.5.37)"_s)) << "names this version";
        }
        // Without a usable reply the sign-in's hint still stands and the button stays; a list of
        // older versions takes it away.
        EXPECT_EQ(toolbarItems.mainToolbarItems.value(0).visible, c.buttonShown);
        EXPECT_EQ(startupState.quitRequested, 0);
        EXPECT_EQ(signInState.updateRequested, 0);
    }
}

}  // namespace
}  // namespace qm
