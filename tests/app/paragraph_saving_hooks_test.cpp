// Saving as the program wires it: the real conflict dialog and message
// requester over window 7, answered by events put on the toolkit's queue
// while they wait, against the stand-in on loopback with another teacher
// saving from a second client, and every fault the stand-in can inject.

#include "handlers/session_commands.h"
#include "app/wiring.h"
#include "model/signed_in.h"
#include "sync/paragraph_saving_fixture.h"

#include "core/crc.h"
#include "core/server_text.h"
#include "editor/conflict_dialog.h"
#include "editor/edit_queue_state.h"
#include "editor/save_list_window.h"
#include "model/auto_save_state.h"
#include "model/settings_state.h"
#include "net/request_envelope.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/interface_sinks.h"
#include "ui/main_window_controls.h"
#include "ui/message_requester.h"
#include "ui/progress_windows.h"
#include "ui/ui_state.h"
#include "ui/window_state.h"
#include "model/report_page_state.h"
#include "ui/window_headers_state.h"
#include "model/user_settings.h"

#include <QDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

using namespace qm;
using download_test::kPassword;
using paragraph_test::kCurrentSet;
using namespace saving_test;

namespace {


// Only puts the click on the toolkit's queue and returns, so it can be called from a hook or a
// timer while a window waits in its own loop. The waiting loop takes the event out later, as it
// would a real click.
void ParagraphClick(int window, int control) {
    tk::Event event;
    event.kind = tk::kEventControl;
    event.window = window;
    event.control = control;
    event.subtype = tk::kSubClick;
    tk::QueueEvent(event);
}

struct ParagraphShown {
    QString title;
    QString body;
};

// Answers the program's two kinds of question while a save blocks the test. A message is answered
// from the requester's shown hook; the conflict dialog is answered by a timer that watches for its
// window. Tests fill the answers before they press Save, then read what was on screen from the
// recorded messages and dialog texts. With no answers given, a message gets OK and a conflict gets
// "decide later".
class SavingWindows : public saving_test::SavingFixture {
protected:
    void SetUp() override {
        SavingFixture::SetUp();
        InstallInterfaceSinks();  // the fixture's recorder gives them back at the end
        // The event queue is shared by the whole process: a click left from an earlier test could
        // answer a window of this one.
        tk::ClearEvents();
        dataFolders.userFolder = dataFolder + QStringLiteral("user/");
        ASSERT_TRUE(QDir().mkpath(dataFolders.userFolder));
        reportPage.reset();
        reportContent.pendingParagraphList.clear();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 900, 600, QStringLiteral("Quillmark"), 0));
        tk::AddStatusBar(kMainStatusBar, kMainWindow, {130, 100, tk::kLeaveUnchanged, 180, 30, 80});
        tk::ShowWindow(kMainWindow);
        PlaceRequesterWindow(kMainWindow);
        // The message is recorded before its answer is queued. With buttons = {kRequesterNo}, the
        // first message gets No and a second one gets OK, because the list is then empty.
        requesterState.shownHook = [this](const QString& title, const QString& body) {
            shown.push_back({title, body});
            const int button = buttons.empty() ? kRequesterOk : buttons.front();
            if (!buttons.empty()) buttons.pop_front();
            ParagraphClick(kRequesterWindow, button);
        };
        conflictDialog.reset();
        WireProgram();
        // The dialog waits in a loop of its own: the answer is put on the
        // queue once it is on screen.
        dialogWatch.setInterval(5);
        // Several ticks can pass while one dialog is up, so the flag lets just the first of them
        // answer. A tick that finds the window hidden clears the flag for the next dialog. Without
        // it, extra clicks would pile up on the queue and use up the answers meant for later
        // conflicts.
        QObject::connect(&dialogWatch, &QTimer::timeout, [this] {
            const bool visible = tk::WindowVisible(kConflictWindow);
            if (visible && !answered) {
                answered = true;
                // The two texts are read while the dialog is still up, before the click that
                // closes it is queued.
                dialogs.push_back({tk::GetText(kConflictYourText), tk::GetText(kConflictOtherText)});
                ParagraphClick(kConflictWindow, conflictAnswers.empty() ? kConflictDecideLater : conflictAnswers.front());
                if (!conflictAnswers.empty()) conflictAnswers.pop_front();
            } else if (!visible) {
                answered = false;
            }
        });
        dialogWatch.start();
    }
    void TearDown() override {
        // Stopped first, so that no tick looks at the windows while they are being closed.
        dialogWatch.stop();
        tk::CloseWindow(kSaveListWindow);
        // The window headers outlive the windows in a table shared by the tests; a default entry
        // keeps one test's window from shaping the next one's.
        windowHeaderTable.windowHeaders[size_t(kSaveListWindow)] = WindowHeader();
        // Undoes the auto-save interval that the Save list test sets.
        userSettings = UserSettings();
        for (int w : {kConflictWindow, kRequesterWindow, kConnectionProgressWindow, kPrintingProgressWindow,
                      kMainWindow}) {
            tk::CloseWindow(w);
            windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
        }
        tk::FreeStatusBar(kMainStatusBar);
        tk::ClearEvents();
        SavingFixture::TearDown();
    }

    // The Save list's Save button, as the teacher presses it.
    void PressSave() {
        // Returns only when the save is over, with any message or dialog it raised. Answers
        // therefore have to be in place before the call. The last argument is 1 here and 0 for the
        // auto-save.
        SaveParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 1);
    }

    // The ids come in queue order, so comparing the list checks the order of what waits as well as
    // its members.
    QList<qint32> QueuedIds() const {
        QList<qint32> ids;
        for (const PendingParagraph& e : reportContent.pendingParagraphList) ids.append(e.id);
        return ids;
    }

    std::vector<ParagraphShown> shown;
    std::deque<int> buttons;  // the requester's answers, in order; then OK
    QTimer dialogWatch;
    // True from the tick that answers a dialog until a tick finds the window hidden.
    bool answered = false;
    // The conflict dialog's answers, first one first; when empty, the dialog gets "decide later".
    std::deque<int> conflictAnswers;
    struct DialogTexts {
        QString yours;
        QString others;
    };
    std::vector<DialogTexts> dialogs;
};

// The same conflict is set up four times and ended in four ways. Each pass checks the dialog's
// texts, the requests sent, the text the service holds afterwards and whether the edit still waits
// in the queue.
TEST_F(SavingWindows, TheConflictDialogDecidesWhichTextTheServiceKeeps) {
    struct Case {
        const char* name;
        // 0 stands for no button: that case sends the window's close event instead.
        int button;
        bool mineKept;
        bool queued;
        // Saves sent in all. Only "use your text" needs a second one, which goes out after the
        // dialog; the other answers end with the first.
        size_t requests;
    };
    const Case cases[] = {
        {"use your text", kConflictUseYours, true, false, 2},
        {"use other teacher's text", kConflictUseOthers, false, false, 1},
        {"decide later", kConflictDecideLater, false, true, 1},
        {"the close box counts as later", 0, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(OpenPupil(1), 0);
        // The edit is made before the other teacher saves, so it rests on a text the service no
        // longer holds. That order is what brings about the conflict.
        const PendingParagraph mine = EditOf(1001, QStringLiteral("Mine: %1.").arg(QLatin1String(c.name)));
        const QString theirs = QStringLiteral("Theirs: %1.").arg(QLatin1String(c.name));
        OtherTeacherSaves(1, kReading, theirs);
        const qint32 theirChecksum = StoredFor(1, kReading).at(0).checksum;
        // Cleared after the set-up, so that the requests counted below are the program's own and
        // not the other teacher's.
        hub->ClearLog();
        dialogs.clear();
        shown.clear();
        reportContent.pendingParagraphList = {mine};
        if (c.button != 0) {
            conflictAnswers = {c.button};
        } else {
            // The close box: the window's close event in place of a button.
            dialogWatch.stop();
            QTimer closer;
            closer.setInterval(5);
            // The recorded texts double as the "already closed" mark: they were emptied above, so
            // the first tick that sees the dialog fills them and later ticks do nothing.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (!tk::WindowVisible(kConflictWindow) || !dialogs.empty()) return;
                dialogs.push_back({tk::GetText(kConflictYourText), tk::GetText(kConflictOtherText)});
                tk::Event close;
                close.kind = tk::kEventClose;
                close.window = kConflictWindow;
                tk::QueueEvent(close);
            });
            closer.start();
            PressSave();
            dialogWatch.start();
        }
        // The close box case has already saved in its own branch, while its timer was alive; a
        // second press here would raise the conflict again.
        if (c.button != 0) PressSave();

        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].yours, mine.text);
        EXPECT_EQ(dialogs[0].others, theirs);
        EXPECT_FALSE(tk::WindowVisible(kConflictWindow));
        EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
        EXPECT_TRUE(shown.empty());
        const auto sent = Received("saveparagraph");
        ASSERT_EQ(sent.size(), c.requests);
        if (c.requests == 2) {
            // The second save must name the other teacher's checksum as the one it replaces. The
            // closing quote is part of the search, so a checksum of 123 is not found in "1234".
            EXPECT_NE(sent[1].body.find("\"oldcheck\":\"" + std::to_string(theirChecksum) + "\""), std::string::npos);
        }
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, c.mineKept ? mine.text : theirs);
        EXPECT_EQ(reportContent.pendingParagraphList.size(), c.queued ? 1 : 0);
        // Once the conflict is settled, the program's own copy of the paragraph must match the
        // service. A postponed edit has nothing settled to compare.
        if (!c.queued) {
            EXPECT_EQ(reportContent.paragraphMap[QStringLiteral("1001")].text, c.mineKept ? mine.text : theirs);
        }
    }
}

// Each fault of the stand-in on the first of two saves: what the teacher is
// told, whether the transport stayed with one request, and what waits after.
TEST_F(SavingWindows, EachFaultOfTheServiceGivesItsMessageAndKeepsTheUnsavedText) {
    const QString unexpected = QStringLiteral("Unexpected reply from Quillhub.");
    const QString carryOn = QStringLiteral("Do you want to carry on trying to send data to Quillhub?");
    const QString network = QStringLiteral("Network system message:");
    struct Case {
        const char* name;
        localhub::Fault fault;
        std::deque<int> buttons;
        QString title;       // empty: nothing shown
        QString bodyStart;
        // 1 means the run ended at the faulty save and 2 that it went on to the second paragraph.
        // The damaged reply gives 3, one more than there are paragraphs.
        size_t requests;
        QList<qint32> left;  // the queue afterwards
    };
    // Limits the fault to the save endpoint, so that opening the pupil works as usual. Most faults
    // need just a mode; the status, text and delay serve single cases.
    const auto fault = [](const char* mode, int status = 0, const char* text = "", int delayMs = 0) {
        localhub::Fault f;
        f.endpoint = "saveparagraph";
        f.mode = mode;
        f.status = status;
        f.text = text;
        f.delayMs = delayMs;
        return f;
    };
    // The two HTML rows show how to read the table. The fault hits paragraph 1001. With No the run
    // stops: one request, both paragraphs left. With Yes it goes on to 1002, which is saved: two
    // requests, and only 1001 left.
    const Case cases[] = {
        {"HTTP 404", fault("http", 404), {}, network,
         QStringLiteral("The server cannot find the requested resource."), 1, {1001, 1002}},
        {"HTTP 509, not in the table", fault("http", 509), {}, network, QStringLiteral("509"), 1, {1001, 1002}},
        {"HTML page, No", fault("html"), {kRequesterNo}, unexpected, carryOn, 1, {1001, 1002}},
        {"HTML page, Yes", fault("html"), {kRequesterYes}, unexpected, carryOn, 2, {1001}},
        {"server starting", fault("passenger"), {kRequesterNo}, unexpected, carryOn, 1, {1001, 1002}},
        {"empty reply", fault("empty"), {kRequesterYes}, unexpected, carryOn, 2, {1001}},
        {"not JSON", fault("text"), {}, QString(), QStringLiteral("Cannot open JSON data."), 1, {1001, 1002}},
        {"truncated JSON", fault("truncated"), {}, QString(), QStringLiteral("Cannot open JSON data."), 1,
         {1001, 1002}},
        {"no status", fault("nostatus"), {}, QString(), QString(), 2, {1001}},
        {"a refusal", fault("statustext", 0, "Database busy."), {}, QString(), QString(), 2, {1001}},
        {"OK in capitals", fault("upperok"), {}, QString(), QString(), 2, {}},
        {"an array", fault("array"), {}, QString(), QString(), 2, {1001}},
        {"a stall", fault("stall", 0, "", transport_test::kPastTheStallMs), {}, network, QStringLiteral("Request aborted."), 1, {1001, 1002}},
        {"reset before the service saw it", fault("drop"), {}, network, QString(), 1, {1001, 1002}},
        {"reset after the service stored it", fault("lost"), {}, network, QString(), 1, {1001, 1002}},
        {"gzip unasked", fault("gzip"), {}, QString(), QString(), 2, {}},
        {"damaged once", fault("damaged"), {}, QString(), QString(), 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(OpenPupil(1), 0);
        const QString tag = QString::fromLatin1(c.name);
        // The case's name goes into both texts, so a text stored by an earlier case cannot pass
        // for this one's.
        reportContent.pendingParagraphList = {EditOf(1001, QStringLiteral("Reading, ") + tag),
                                             EditOf(1002, QStringLiteral("Writing, ") + tag)};
        hub->ClearLog();
        hub->AddFault(c.fault);
        // Only the stall case gets the short limit. The others take the default from a fresh
        // settings object, which also undoes the short limit after that case.
        transportSettings.stallMs =
            c.fault.mode == "stall" ? transport_test::kTestStallMs : TransportSettings().stallMs;
        shown.clear();
        buttons = c.buttons;

        PressSave();
        // A fault that was not used up must not hit the second save below.
        hub->ClearFaults();

        // The transport never sends a save a second time.
        EXPECT_EQ(Received("saveparagraph").size(), c.requests);
        // Nothing may be shown only when title and body are both empty. An empty title alone
        // leaves the title unchecked, as for "not JSON"; an empty body alone matches whatever text
        // was shown, as for the two resets.
        if (c.bodyStart.isEmpty() && c.title.isEmpty()) {
            EXPECT_TRUE(shown.empty()) << shown.front().body.toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1u);
            if (!c.title.isEmpty()) {
                EXPECT_EQ(shown[0].title, c.title);
            }
            EXPECT_TRUE(shown[0].body.startsWith(c.bodyStart)) << shown[0].body.toStdString();
        }
        EXPECT_EQ(QueuedIds(), c.left);
        for (const PendingParagraph& e : reportContent.pendingParagraphList) EXPECT_EQ(e.status, 0);
        EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));

        // The next save settles what is left, one paragraph each.
        shown.clear();
        PressSave();
        // This also shows that no conflict was left open, above all after "lost", where the
        // service already holds the text being sent again. A conflict dialog would get "decide
        // later" here and keep its paragraph in the queue.
        EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, QStringLiteral("Reading, ") + tag);
        EXPECT_EQ(StoredFor(1, kWriting).at(0).text, QStringLiteral("Writing, ") + tag);
    }
}

TEST_F(SavingWindows, WithTheServiceUnreachableTheQueueWaitsAndNothingToSaveIsSaidOnlyWhenEmpty) {
    ASSERT_GT(OpenPupil(1), 0);
    reportContent.pendingParagraphList = {EditOf(1001, QStringLiteral("Offline words."))};
    BothHostsDown();
    PressSave();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Network system message:"));
    EXPECT_EQ(QueuedIds(), QList<qint32>{1001});

    // Both hosts were taken down, so both listeners have to be opened again.
    ASSERT_TRUE(hub->SetListener("primary", true));
    ASSERT_TRUE(hub->SetListener("secondary", true));
    shown.clear();
    PressSave();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
    // The press before this one emptied the queue without a word; this one finds it empty and has
    // to say so.
    PressSave();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].body.startsWith(QStringLiteral("Nothing to save."))) << shown[0].body.toStdString();
}

// Offline, Save sends nothing: it says so, with where the paragraphs are,
// and sends nothing to the service.
TEST_F(SavingWindows, AnOfflineSaveSaysTheParagraphsAreKeptHere) {
    ASSERT_GT(OpenPupil(1), 0);
    reportContent.pendingParagraphList = {EditOf(1001, QStringLiteral("Offline words."))};
    startupState.loginMode = 1;
    hub->ClearLog();
    tk::Event save;  // the toolbar's Save, as the main window passes it on
    save.kind = tk::kEventMenu;
    save.window = kMainWindow;
    save.menu = 141;
    HandleSessionCommand(save);
    // Set back before the checks, because a failed ASSERT leaves the test at once and later tests
    // would start offline.
    startupState.loginMode = 0;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Working offline"));
    EXPECT_TRUE(shown[0].body.startsWith(QStringLiteral("1 paragraph(s) are kept on this computer")))
        << shown[0].body.toStdString();
    EXPECT_EQ(QueuedIds(), QList<qint32>{1001});
    // The whole log is looked at, not just the saves: no request of another kind may go out
    // either.
    EXPECT_TRUE(hub->Log().empty());
}

// Runs one save through the button's handler and one through the call with 0, and expects the same
// from both: an empty queue, an empty list, the stored text and a new auto-save time.
TEST_F(SavingWindows, TheSaveListButtonAndTheAutoSaveBothSave) {
    ASSERT_GT(OpenPupil(1), 0);
    ASSERT_NE(saveOutcomeViews.installed(), nullptr);
    userSettings.AutoSave = 1;  // every 15 minutes
    signedIn.credentials.user = QStringLiteral("jpatel");  // what the button sends with
    signedIn.credentials.password = kPassword;
    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"the save list's Save button",
         [] {
             tk::Event click;
             click.kind = tk::kEventControl;
             click.window = kSaveListWindow;
             click.control = kSaveListSaveButton;
             click.subtype = tk::kSubClick;
             HandleSaveListControl(click);
         }},
        {"the auto-save", [] { SaveParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each pass, so the time checked below was set by this pass's save and not by
        // the one before.
        autoSaveState.reset();
        const QString text = QStringLiteral("Saved by ") + QLatin1String(c.name);
        // Queued before the window opens, so that the list starts with one row and its emptying
        // can be seen.
        reportContent.pendingParagraphList = {EditOf(1001, text)};
        OpenSaveListWindow(kMainWindow);
        ASSERT_EQ(tk::ItemCount(kSaveList), 1);

        c.save();

        EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
        EXPECT_EQ(tk::ItemCount(kSaveList), 0);  // the list follows the queue
        EXPECT_EQ(StoredFor(1, kReading).at(0).text, text);
        // A save by hand moves the next auto-save just as an automatic one does: 15 * 60 = 900
        // seconds after the tests' fixed time.
        EXPECT_EQ(autoSaveState.nextAutoSaveTime, paragraph_test::kNow + 15 * 60);
        EXPECT_TRUE(shown.empty());
    }
}

}  // namespace
