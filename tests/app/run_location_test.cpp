// Where the program runs from: the too-old-system warning, the places that
// count as temporary, and window 2 offscreen with real clicks, its answers,
// a copy to a Desktop in a temporary home that is started, the questions
// after a failed copy and the "MoveProgram" switch with its change mark.

#include "app/run_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <vector>

#include <sys/stat.h>

#include "app/data_folders.h"
#include "app/program_icons.h"
#include "core/file_writer.h"
#include "model/session_state.h"
#include "support/opened_pages.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/unasked_events.h"
#include "support/widget_clicks.h"
#include "support/window_keys.h"
#include "sync/sync_state.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/ui_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A file that cannot be opened reads as empty, which lets a waiting loop call this before the file
// exists.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OperatingSystemCheck, OnlyASystemOlderThanTheOldestSupportedIsWarnedAbout) {
    programIdentity.programTitle = u"Quillmark"_s;
    // One code below the limit, the limit itself and one far above it: 10050 is warned about,
    // while 10060 already counts as supported.
    for (const int code : {10050, 10060, 15000}) {
        SCOPED_TRACE(code);
        // A new recorder for each code, so the message of the first cannot be mistaken for one of
        // the next.
        test::RecordingSinks recorded;
        buttonFaceState.reset();
        CheckOperatingSystem(code);
        const bool old = code < 10060;
        EXPECT_EQ(buttonFaceState.unsupportedSystem, old ? 1 : 0);
        // The whole list is compared, so for a supported system this also proves that no message
        // appeared.
        EXPECT_EQ(recorded.Texts(),
                  old ? QStringList{u"Not supported!\x1bQuillmark requires Mac OS X 10.6.8 or above to work properly."
                                    u"\r\rPlease consider upgrading your Operating System to a newer version...\r\r"
                                    u"You can still start Quillmark by clicking 'Ok', but be wary of unpredictable "
                                    u"results or loss of data."_s}
                      : QStringList());
    }
    buttonFaceState.reset();
}

TEST(RunLocation, TemporaryPlacesAndTheirCaptions) {
    QTemporaryDir stick;
    // The slash at the end is needed because file names are appended to the root as they are.
    const QString root = stick.path() + u'/';
    // With storage type 0 the path decides: a folder named Downloads in either case counts, also
    // further up, but "Download" does not. Type 5 gets its caption with or without a ReadMe. Type
    // 1 needs a first line that begins with the program's title, leading blanks and case ignored,
    // or a path that counts as temporary by itself, as the last row shows.
    const struct {
        const char* path;
        int storageType;
        const char* readMe;  // first line of the volume's "ReadMe.txt"; null: no file
        const char* caption;
    } cases[] = {
        {"/home/ann/Downloads/Quillmark", 0, nullptr, "Running from download folder..."},
        {"/home/ann/downloads/reports/Quillmark", 0, nullptr, "Running from download folder..."},
        {"/home/ann/Download/Quillmark", 0, nullptr, ""},
        {"/home/ann/bin/Quillmark", 0, nullptr, ""},
        {"/private/var/AppTranslocation/X1/Quillmark", 0, nullptr, "Running from download folder..."},
        {"/media/disc/Quillmark", 5, nullptr, "Running from a CDROM..."},
        {"/media/disc/Quillmark", 5, "Quillmark welcome pack", "Running from a CDROM..."},
        {"/media/stick/Quillmark", 1, "   QUILLMARK welcome pack for Larkspur", "Running from welcome pack..."},
        {"/media/stick/Quillmark", 1, "", ""},
        {"/media/stick/Quillmark", 1, "Holiday photos", ""},
        {"/media/stick/Quillmark", 1, nullptr, ""},
        // The caption follows the storage type alone.
        {"/media/stick/Downloads/Quillmark", 1, nullptr, "Running from welcome pack..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.readMe ? c.readMe : "<no ReadMe>"));
        // All rows share one folder, so the ReadMe of the row before has to go first; otherwise a
        // row without a file would still find one.
        QFile::remove(root + u"ReadMe.txt"_s);
        if (c.readMe != nullptr) {
            QFile readMe(root + u"ReadMe.txt"_s);
            ASSERT_TRUE(readMe.open(QIODevice::WriteOnly));
            // A row whose text ends at once leaves a file of zero bytes, which is a different case
            // from no file at all.
            if (*c.readMe != 0) readMe.write(QByteArray(c.readMe) + "\nsecond line\n");
        }
        EXPECT_EQ(RunLocationCaption(QString::fromLatin1(c.path), c.storageType, root), QString::fromLatin1(c.caption));
    }
}

TEST(RunLocation, TheFourthButtonFollowsTheHeader) {
    // The button's wording is not the header's text with a new beginning: "CDROM" becomes
    // "CD-ROM", and "download folder" becomes "Downloads folder". Each place therefore needs its
    // own pair.
    EXPECT_EQ(ContinueRunningCaption(u"Running from a CDROM..."_s), u"Continue running from CD-ROM..."_s);
    EXPECT_EQ(ContinueRunningCaption(u"Running from welcome pack..."_s), u"Continue running from Welcome Pack..."_s);
    EXPECT_EQ(ContinueRunningCaption(u"Running from download folder..."_s),
              u"Continue running from Downloads folder..."_s);
}

// Runs the offer in a temporary home, with the program lying in its Downloads folder, so that it
// counts as temporary. RunLocationDialog blocks until it is answered, so a test first schedules
// its action with WhenShown or ClickWhenShown and then opens the dialog. Messages, opened pages
// and folder requesters are all recorded or scripted.
struct RunLocationWindow : ::testing::Test {
    static void SetUpTestSuite() { app_test::LoadIconsAndFonts(); }

    QTemporaryDir home;
    QString homeFolder;  // ends with "/"
    QByteArray savedHome;
    QByteArray savedConfig;
    test::RecordingSinks recorded;
    std::unique_ptr<test::OpenedPages> pages;

    void SetUp() override {
        // The canonical path has symbolic links resolved, so paths built from it can be compared
        // as plain text even where the temporary folder is itself a link.
        homeFolder = QDir(home.path()).canonicalPath() + u'/';
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        // Both variables are redirected before any folder is looked up, so that the Desktop is
        // found in the temporary home and not in that of whoever runs the tests.
        qputenv("HOME", QFile::encodeName(homeFolder));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(homeFolder + u".config"_s));
        programIdentity.programTitle = u"Quillmark"_s;
        programIdentity.mainEditionFlag = 1;
        ASSERT_TRUE(QDir().mkpath(homeFolder + u"Downloads"_s));
        programIdentity.programPath = homeFolder + u"Downloads/Quillmark"_s;
        // The program's place is taken by a small probe that leaves a ".ran" file when started.
        // Its mode is then set to 0644, without any execute bit, so a copy that can be run must
        // have got those bits from the copying.
        ASSERT_TRUE(QFile::copy(qm_test::UpdateProbePath(), programIdentity.programPath));
        ::chmod(QFile::encodeName(programIdentity.programPath).constData(), 0644);
        connectionSettings.reset();
        connectionSettingsState.reset();
        // Type 0 leaves the decision to the path, which lies in Downloads.
        dataFolders.storageType = 0;
        pages = std::make_unique<test::OpenedPages>();
    }
    void TearDown() override {
        pages.reset();
        tk::CloseWindow(kRunLocationWindow);
        qputenv("HOME", savedHome);
        // qgetenv gives a null array for a variable that was not set. Such a variable is removed
        // again, since writing it back would leave it set but empty.
        if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfig);
        tk::requesterScript.reset();
        // The fault is global; left in place, it would make file writes in later tests fail too.
        fileWriterFault.reset();
        programIdentity.reset();
        connectionSettings.reset();
        connectionSettingsState.reset();
    }

    // Once the dialog's own loop runs, `act` is done in it.
    template <typename Act>
    static void WhenShown(Act act) {
        // A zero timer fires as soon as an event loop runs, and the next one to run is the
        // dialog's own. The action is copied into the timer, but anything it captures by reference
        // must live until the dialog has returned.
        QTimer::singleShot(0, [act] {
            // If the dialog never opened, or has already closed, there is no window to act on and
            // the action is dropped.
            if (!tk::WindowExists(kRunLocationWindow)) return;
            act();
        });
    }
    static void ClickWhenShown(int control) { WhenShown([control] { test::ClickControl(control); }); }
};

// Controls 116 to 119 answer 1 to 4 in that order, and the close box gives the same 4 as the last
// button.
TEST_F(RunLocationWindow, EachButtonAnswersItsCodeAndClosingStaysHere) {
    const struct {
        int control;
        int answer;
    } cases[] = {{116, 1}, {117, 2}, {118, 3}, {119, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ClickWhenShown(c.control);
        EXPECT_EQ(RunLocationDialog(u"Running from download folder..."_s), c.answer);
        EXPECT_FALSE(tk::WindowExists(kRunLocationWindow)) << "closed when answered";
    }
    WhenShown([] { tk::detail::WindowWidget(kRunLocationWindow)->close(); });
    EXPECT_EQ(RunLocationDialog(u"Running from a CDROM..."_s), 4) << "the close box continues from here";
}

// The offer opens on its first choice, so the keys show where they are and
// Return takes that choice, never the bar's Help; Escape, as the close box,
// continues from here. Each row: the keys pressed once the offer is up.
TEST_F(RunLocationWindow, OpensOnItsFirstChoiceAndEscapeContinuesFromHere) {
    const struct {
        std::vector<Qt::Key> keys;
        int answer;
    } cases[] = {
        {{Qt::Key_Return}, 2},
        {{Qt::Key_Escape}, 4},
        {{Qt::Key_Tab, Qt::Key_Escape}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.size());
        // Starts at a number that is no control, so the check below also fails if the scheduled
        // action never ran.
        int focused = -1;
        WhenShown([&] {
            QWidget* window = tk::detail::WindowWidget(kRunLocationWindow);
            // Qt reports a focus widget only for the active window, so the window is activated and
            // the pending events are handled before the focus is read.
            window->activateWindow();
            QCoreApplication::processEvents();
            focused = tk::detail::ControlOf(QApplication::focusWidget());
            for (const Qt::Key key : c.keys) test::PressKeyInActiveWindow(key);
        });
        EXPECT_EQ(RunLocationDialog(u"Running from download folder..."_s), c.answer);
        // 117 is the button that answers 2, which is why Return alone gives 2 in the first row.
        EXPECT_EQ(focused, 117) << "the first choice, Copy to Applications, has the keys";
        EXPECT_TRUE(pages->targets.isEmpty()) << "opened " << pages->targets.join(u' ').toStdString();
    }
}

TEST_F(RunLocationWindow, BarButtonsServeAndTheDialogWaitsOn) {
    WhenShown([] {
        QWidget* window = tk::detail::WindowWidget(kRunLocationWindow);
        window->grab().save(qm_test::BinaryPath(u"/run_location_window.png"));
        EXPECT_EQ(window->windowTitle(), u"Quillmark"_s);
        EXPECT_EQ(window->size(), QSize(474, 437));
        test::ClickControl(120);
        test::ClickControl(122);
        // The last click waits for another turn of the dialog's loop. If one of the two bar
        // buttons had ended the dialog, the answer 4 could no longer come from this click.
        QTimer::singleShot(0, [] { test::ClickControl(119); });
    });
    EXPECT_EQ(RunLocationDialog(u"Running from welcome pack..."_s), 4);
    // Stops the test here if a page is missing, because the second entry is read by its index
    // below.
    ASSERT_EQ(pages->targets.size(), 2);
    EXPECT_EQ(pages->HelpTopics(), QStringList{u"Run_Menu"_s});
    EXPECT_EQ(pages->targets[1], supportLinks.mainMessagingPage);
}

// Tab or a window manager moving the focus over the bar's Help and the
// answer buttons answers nothing and opens nothing: only a click does.
TEST_F(RunLocationWindow, FocusPassingOverItsButtonsNeitherAnswersNorOpensHelp) {
    WhenShown([] {
        // 116 gets the focus long before 119 does, so a focus taken for an answer would end the
        // dialog with 1 instead of 4.
        for (const int control : {120, 116, 117, 118, 122, 119}) {
            tk::detail::ControlWidget(control)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        // A short wait instead of a zero timer gives a late reaction to the focus changes time to
        // show itself before the real click arrives.
        QTimer::singleShot(50, [] { test::ClickControl(119); });
    });
    EXPECT_EQ(RunLocationDialog(u"Running from download folder..."_s), 4) << "the click, not a focus";
    EXPECT_TRUE(pages->targets.isEmpty()) << "no help page opened";
}

// What a window manager queues unasked for every control of the offer (the
// focus and the pointer passing, a stray key) answers nothing and opens
// nothing: the offer ends only with its close box.
TEST_F(RunLocationWindow, FocusPointerAndStrayKeysOverEveryControlAnswerNothing) {
    int queued = 0;
    WhenShown([&queued] {
        // The close event is queued after all the others, so the dialog has to get through every
        // one of them before it may end.
        queued = test::QueueUnaskedEvents(kRunLocationWindow);
        tk::Event close;
        close.kind = tk::kEventClose;
        close.window = kRunLocationWindow;
        tk::QueueEvent(close);
    });
    EXPECT_EQ(RunLocationDialog(u"Running from download folder..."_s), 4) << "the close box, not a focus";
    // Without this the test would pass even if no event had been queued at all.
    EXPECT_GT(queued, 0);
    EXPECT_TRUE(pages->targets.isEmpty()) << "no help or support page opened";
    EXPECT_TRUE(recorded.Texts().isEmpty());
}

TEST_F(RunLocationWindow, ACopyToTheDesktopIsWholeExecutableAndStarted) {
    ClickWhenShown(116);
    // True tells the caller to stop, because the copy has taken over; every path that stays here
    // returns false.
    EXPECT_TRUE(CheckRunLocation()) << "the copy runs: this program ends";
    const QString copy = homeFolder + u"Desktop/Quillmark"_s;
    // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing two whole executables.
    EXPECT_TRUE(ReadAll(copy) == ReadAll(programIdentity.programPath));
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // The copy runs as a process of its own, so its file is polled every 10 ms for up to 20
    // seconds. "end" is the last line it writes; waiting for it avoids reading a half-written
    // file.
    QElapsedTimer waited;
    waited.start();
    while (!ReadAll(copy + u".ran"_s).endsWith("end\n") && waited.elapsed() < 20000) QThread::msleep(10);
    EXPECT_EQ(ReadAll(copy + u".ran"_s), QByteArray("password <none>\nend\n")) << "started without arguments";
    EXPECT_TRUE(recorded.messages.isEmpty());
    // A copy that worked does not switch the offer off, unlike a "no" after a failed one.
    EXPECT_EQ(connectionSettings.MoveProgram, 1);
}

TEST_F(RunLocationWindow, AFailedCopyAsksAboutNextTimeAndNoTurnsTheOfferOff) {
    // Rows with a question show that only "no" switches the offer off; "yes" leaves MoveProgram at
    // 1 and nothing marked as changed. Cancelling the folder requester, the fourth button and the
    // close box ask nothing and switch it off as well. None of the rows ends the program.
    const struct {
        const char* what;
        int control;
        const char* chosen;  // the folder requester's answer (null: none asked)
        int answer;          // to the question (0: none asked)
        const char* question;
        qint64 moveProgram;
        int changes;
        bool ends;
    } cases[] = {
        {"Desktop, try again", 116, nullptr, kAnswerYes, "Unable to copy to your Desktop.", 1, 0, false},
        {"Desktop, not again", 116, nullptr, kAnswerNo, "Unable to copy to your Desktop.", 0, 1, false},
        {"Applications, not again", 117, nullptr, kAnswerNo, "Unable to copy to Applications.", 0, 1, false},
        {"a chosen folder, not again", 118, "chosen", kAnswerNo, "Unable to copy to your chosen location.", 0, 1, false},
        {"browsing cancelled", 118, "", 0, nullptr, 0, 1, false},
        {"continue here", 119, nullptr, 0, nullptr, 0, 1, false},
        {"closed: continue here", 0, nullptr, 0, nullptr, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Most rows leave the switch at 0, and with it off the next row would get no window at
        // all, so it is turned on and the change mark cleared each time.
        connectionSettings.MoveProgram = 1;
        connectionSettingsState.connectionSettingsChanged = 0;
        recorded.messages.clear();
        recorded.answers = {c.answer};
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        // A null entry scripts no folder answer, an empty one a cancelled requester, and any other
        // a folder inside the temporary home, where the write fault applies.
        if (c.chosen != nullptr)
            tk::requesterScript.answers.push_back(*c.chosen ? homeFolder + QString::fromLatin1(c.chosen) : QString());
        // Every copy fails half-way, as on a full disk.
        fileWriterFault.failAfterBytes = 100;
        // Only paths with the temporary home in them are hit, so other files can still be written.
        fileWriterFault.pathPart = homeFolder;
        if (c.control != 0) ClickWhenShown(c.control);
        else WhenShown([] { tk::detail::WindowWidget(kRunLocationWindow)->close(); });
        EXPECT_EQ(CheckRunLocation(), c.ends);
        // Cleared as soon as the call is over, so the fault covers the copy and nothing after it.
        fileWriterFault.reset();
        const QStringList asked = c.question != nullptr
                                      ? QStringList{QString::fromLatin1(c.question) +
                                                    u"\r\rDo you want to try again next time?"_s}
                                      : QStringList();
        EXPECT_EQ(recorded.Texts(), asked);
        // Only control 118 opens the folder requester; in the other rows there is no call to look
        // at.
        if (c.control == 118) {
            EXPECT_EQ(tk::requesterScript.calls.at(0).title, u"Run Quillmark from..."_s);
        }
        // The switch and its change mark go together: turning the offer off marks the settings
        // once, and an unchanged switch must leave the mark at 0.
        EXPECT_EQ(connectionSettings.MoveProgram, c.moveProgram);
        EXPECT_EQ(connectionSettingsState.connectionSettingsChanged, c.changes);
        // The write stops after 100 bytes, so the started target has to be removed again; a
        // remnant could later be taken for the program.
        EXPECT_FALSE(QFile::exists(homeFolder + u"Desktop/Quillmark"_s)) << "nothing half-copied";
    }
}

TEST_F(RunLocationWindow, WithTheOfferOffNoWindowShowsButAStoreCopyIsStillNoted) {
    connectionSettings.MoveProgram = 0;
    // The path lies in a Downloads folder too, so only the switch keeps the offer away. No click
    // is scheduled, and a dialog that opened anyway would leave the test waiting.
    programIdentity.programPath = u"C:\\Program Files\\WindowsApps\\Quillmark\\x/Downloads/Quillmark"_s;
    EXPECT_FALSE(CheckRunLocation());
    EXPECT_FALSE(tk::WindowExists(kRunLocationWindow));
    // The store copy is noted even though the offer is off, so this step must not depend on the
    // switch.
    EXPECT_EQ(programUpdate.storeInstall, 1);
    // The fixture does not reset this record, so the test does it, or the mark would carry over to
    // later tests.
    programUpdate.reset();
}

}  // namespace
}  // namespace qm
