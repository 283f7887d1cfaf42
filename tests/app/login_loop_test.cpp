/*
 * Drives the login window through its own event handling: each test builds the window, sets
 * control contents, posts the event a user's action would send, then compares what followed.
 * Results are read from state shared with the program (connectionSettings, startupState, signedIn)
 * and from the fixture's records of messages shown, targets opened and commands sent to the
 * service. Those records and counters accumulate, so a test clears them between steps whenever a
 * later check must see only its own results. Setting a control and posting its event are separate
 * steps, and the tests need both, in that order. A last test checks the main window's title as a
 * plain function of its arguments.
 */
#include "net/net_state.h"
#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "app/post_login.h"
#include "exchange/gdpr_export_window.h"
#include "ui/progress_windows.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include "core/preference_file.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "support/unasked_events.h"

namespace {

using login_test::LoginTest;
using namespace qm;

// A negative row, meaning nothing is chosen, gives an empty string, so a lost choice fails the
// caller's comparison instead of reading a cell that is not there.
QString ShownLoginOf(int row) { return row >= 0 ? tk::CellText(kUserList, row, 0) : QString(); }

// Opens the file afresh on each call, so it reports what is on disk rather than what the program
// holds. The two marker strings tell a failed open from an absent key in the failure message.
QString ReadSetting(const QString& path, const QString& key) {
    PreferenceFile file;
    if (!OpenPreferences(file, path)) return QStringLiteral("<no file>");
    PreferenceGroup(file, QString());
    return ReadPreferenceString(file, key, QStringLiteral("<no key>"));
}

TEST_F(LoginTest, ConnectionControlsStoreTheirValueAndCountEveryChange) {
    Build();
    ShowOptions();
    ASSERT_EQ(connectionSettingsState.connectionSettingsChanged, 0) << "showing them changes nothing";
    const struct {
        int control;
        int state;         // -1: a text control
        const char* text;
    } edits[] = {
        {kServerSslOption, 1, nullptr}, {kUseProxyOption, 1, nullptr},  {kGetBetasOption, 1, nullptr},
        {kTunnelOption, 1, nullptr},    {kServerConnectionOption, 2, nullptr}, {kProxyTypeOption, 1, nullptr},
        {kPortOption, 65535, nullptr},  {kProxyOption, -1, "cache.example"},  {kProxyUserOption, -1, "proxyuser"},
        {kProxyPasswordOption, -1, "proxypass"},
    };
    for (const auto& edit : edits) {
        // State -1 marks the rows that carry text; for the others the text pointer is null and
        // must not be read.
        if (edit.state >= 0) tk::SetState(edit.control, edit.state);
        else tk::SetText(edit.control, QString::fromUtf8(edit.text));
        // What the control sends when used: a switch its click, the others their change.
        const int kind = tk::ControlKindOf(edit.control);
        Post(edit.control, tk::IsControlAction(kind, tk::kSubClick) ? tk::kSubClick : tk::kSubChange);
    }
    // A reference, not a copy: the check after the second press of the SSL switch reads the new
    // value through it.
    const ConnectionSettings& c = connectionSettings;
    EXPECT_EQ(c.ServerSSL, 1);
    EXPECT_EQ(c.UseProxy, 1);
    EXPECT_EQ(c.GetBetas, 1);
    EXPECT_EQ(c.Tunnel, 1);
    EXPECT_EQ(c.ServerConnection, 2);
    EXPECT_EQ(c.Type, 1);
    EXPECT_EQ(c.Port, 65535);
    EXPECT_EQ(c.Proxy, QStringLiteral("cache.example"));
    EXPECT_EQ(c.Username, QStringLiteral("proxyuser"));
    EXPECT_EQ(c.Password, QStringLiteral("proxypass"));
    // Ten rows, one change each: setting a control and posting its event together count once.
    EXPECT_EQ(connectionSettingsState.connectionSettingsChanged, 10);

    // The focus passing is no change; a toggle pressed twice is back where it was.
    Post(kProxyOption, tk::kSubGotFocus);
    Post(kProxyOption, tk::kSubLostFocus);
    tk::SetState(kServerSslOption, 0);
    // The switch returns to 0, yet the count goes from 10 to 11. It counts uses and does not
    // compare values, and the two focus events before it added nothing.
    Post(kServerSslOption);
    EXPECT_EQ(c.ServerSSL, 0);
    EXPECT_EQ(connectionSettingsState.connectionSettingsChanged, 11);
    // The port field holds no more than a port.
    tk::SetState(kPortOption, 70000);
    EXPECT_EQ(tk::GetState(kPortOption), 65535);
}

// One round of the closing test. The answer is queued only when a setting was changed, so the 0 in
// the unchanged row is never used; 6 leads to the file being written and 7 leaves it as it was.
struct CloseCase {
    bool changed;
    int answer;  // to "Do you want to save any changes?"
    bool written;
};

TEST_F(LoginTest, ClosingAsksAboutChangedSettingsThenEnds) {
    const CloseCase cases[] = {{false, 0, false}, {true, 7, false}, {true, 6, true}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "changed " << c.changed << " answer " << c.answer);
        // Written anew each round so that every case starts from the same bytes. The remark, the
        // unrelated key and the lower-case serverssl are each looked for again after a save.
        WriteFile(QStringLiteral("proxy.txt"), "; kept\nUsingServer=1\nserverssl=1\n");
        const QByteArray before = ReadBytes(dataFolder + QStringLiteral("proxy.txt"));
        // These outlast a round, so without the reset a quit or a change from the previous case
        // would pass for this one's.
        connectionSettingsState.connectionSettingsChanged = 0;
        startupState.quitRequested = 0;
        shown.clear();
        Build();
        ShowOptions();
        if (c.changed) {
            tk::SetState(kServerSslOption, 0);
            Post(kServerSslOption);
            // Must be queued before the close is posted, because the question is asked while the
            // close is handled.
            answers.push_back(c.answer);
        }
        PostClose();
        EXPECT_EQ(startupState.quitRequested, 1);
        EXPECT_EQ(Messages().filter(QStringLiteral("Do you want to save any changes?")).size(), c.changed ? 1 : 0);
        EXPECT_FALSE(Commands().filter(QStringLiteral("version")).isEmpty()) << "the update check runs on closing";
        // The file is read only after leaving the window, so a write made either on closing or on
        // leaving is seen.
        LeaveLoginWindow();
        const QByteArray after = ReadBytes(dataFolder + QStringLiteral("proxy.txt"));
        if (!c.written) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(ReadSetting(dataFolder + QStringLiteral("proxy.txt"), QStringLiteral("ServerSSL")), QStringLiteral("0"));
            EXPECT_EQ(ReadSetting(dataFolder + QStringLiteral("proxy.txt"), QStringLiteral("UsingServer")), QStringLiteral("1"));
            EXPECT_TRUE(after.contains("; kept"));
            // The search is case-sensitive: a saved ServerSSL= does not match, and only a leftover
            // lower-case line would.
            EXPECT_FALSE(after.contains("serverssl=")) << "the key in another case is replaced, not doubled";
        }
        for (int window : {0, 1, 6, 49}) tk::CloseWindow(window);
        // Otherwise this round's version command would satisfy the next round's update check.
        hub->ClearLog();
    }
}

// What a window manager sends unasked (the focus and the pointer passing
// over every control, a stray key on each) is no use of the login window:
// no setting counts as changed, so closing asks nothing; nothing is asked of
// the service, no page opens, and the focus stays where the teacher typed.
TEST_F(LoginTest, FocusPointerAndStrayKeysOverEveryControlDoNothing) {
    KnowDemoSchool();
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);
    ShowOptions();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), QString());
    ASSERT_GE(tk::GetState(kUserList), 0) << "a teacher is chosen";
    tk::SetFocus(kAccountCombo);
    // Lets the events raised by the set-up run out before the counters are cleared; handled later,
    // they would look like effects of the unasked events.
    Settle();
    connectionSettingsState.connectionSettingsChanged = 0;
    hub->ClearLog();
    shown.clear();
    opened.clear();

    // Guards the checks below, which would all hold if no events had been queued.
    EXPECT_GT(test::QueueUnaskedEvents(kLoginWindow), 0);
    Settle();
    EXPECT_EQ(connectionSettingsState.connectionSettingsChanged, 0);
    EXPECT_EQ(tk::FocusedControl(kLoginWindow), kAccountCombo);
    EXPECT_TRUE(Commands().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(startupState.signInAttempts, 0);

    // Follows the zero count through to its effect: with no change counted, the window closes
    // without a question, so no answer is queued here.
    PostClose();
    EXPECT_EQ(startupState.quitRequested, 1);
    EXPECT_TRUE(Messages().filter(QStringLiteral("Do you want to save any changes?")).isEmpty());
}

// The same menu command is posted three times and only the focus differs: the list ignores it, the
// account field fetches the user names, and the password field tries to sign in.
TEST_F(LoginTest, ReturnActsForTheFocusedControl) {
    KnowDemoSchool();
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);

    tk::SetFocus(kUserList);
    PostMenu(kLoginReturnMenu);
    EXPECT_TRUE(Commands().isEmpty()) << "Return in the user list does nothing";

    tk::SetFocus(kAccountCombo);
    PostMenu(kLoginReturnMenu);
    EXPECT_EQ(Commands(), QStringList{QStringLiteral("getusernames")});
    EXPECT_EQ(tk::ItemCount(kUserList), 5);

    // Drops getusernames from the log, so that the first entry read below is the one the password
    // caused.
    hub->ClearLog();
    tk::SetText(kPasswordField, QStringLiteral("wrong"));
    tk::SetFocus(kPasswordField);
    PostMenu(kLoginReturnMenu);
    // value(0) gives an empty string when no command was sent, so the test fails here rather than
    // reading past the end of the list.
    EXPECT_EQ(Commands().value(0), QStringLiteral("validate"));
    EXPECT_EQ(startupState.loginMode, 0);
    EXPECT_EQ(startupState.signInAttempts, 1);
}

// A search that lists the teachers hands the keys to the list, where the first
// is shown chosen: each Down chooses the next and the keys stay there, so a
// teacher signing in by keyboard does not sign in as the administrator.
TEST_F(LoginTest, ASearchHandsTheKeysToTheListOfTeachers) {
    // The choice moves from larkspur to jpatel to rmorgan, one row for each Down, starting from
    // the row the search itself chose.
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    tk::SetFocus(kAccountCombo);
    PostMenu(kLoginReturnMenu);
    ASSERT_EQ(tk::ItemCount(kUserList), 5);
    EXPECT_EQ(ShownLoginOf(tk::GetState(kUserList)), QStringLiteral("larkspur"));
    EXPECT_EQ(tk::FocusedControl(kLoginWindow), kUserList);

    for (const QString& next : {QStringLiteral("jpatel"), QStringLiteral("rmorgan")}) {
        // Asked for again on each pass, and sent the key directly, so the second Down reaches the
        // list only if the first left the real keyboard focus there.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &down);
        Settle();
        EXPECT_EQ(ShownLoginOf(tk::GetState(kUserList)), next);
        EXPECT_EQ(tk::FocusedControl(kLoginWindow), kUserList);
    }
}

TEST_F(LoginTest, DataFolderShortcutHelpAndSupportOpenTheirTargets) {
    supportLinks.mainHelpSite = QStringLiteral("file:///help");  // no request can be made: the topic stays
    Build();
    tk::SetText(kAccountCombo, QStringLiteral(" larkspur "));
    PostMenu(kOpenDataFolderMenu);
    Post(kLoginHelpButton);
    // With the options showing, the same Help button opens a different topic. The switch itself
    // opens nothing, which is why six posts and one menu command here give five targets, not more.
    tk::SetState(kOptionsSwitch, 1);
    Post(kOptionsSwitch);
    Post(kLoginHelpButton);
    Post(kMessagingLink);
    Post(kSupportButton);
    // Stops the test on a wrong count, since the lines below index the list directly.
    ASSERT_EQ(opened.size(), 5) << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(opened[0], dataFolder);
    EXPECT_EQ(opened[1], QStringLiteral("file:///help/The_Login_Window"));
    EXPECT_EQ(opened[2], QStringLiteral("file:///help/Login_options"));
    EXPECT_EQ(opened[3], supportLinks.mainMessagingPage);
    EXPECT_TRUE(opened[4].startsWith(QStringLiteral("mailto:support@quillmark.example.org?subject=Please%20can")));
    EXPECT_TRUE(opened[4].contains(QStringLiteral("larkspur"))) << "the trimmed account code is quoted";
    // A focus move onto a button runs nothing.
    Post(kLoginHelpButton, tk::kSubGotFocus);
    EXPECT_EQ(opened.size(), 5);
}

TEST_F(LoginTest, AppearanceChangeWarnsOnceUntilItChangesBack) {
    Build();
    // Queues the timer's event by hand, so each check of the appearance happens at a known point
    // instead of after a real wait.
    const auto tick = [this] {
        tk::Event event;
        event.kind = tk::kEventTimer;
        event.window = kLoginWindow;
        event.timer = kAppearanceTimer;
        tk::QueueEvent(event);
        Settle();
    };
    qputenv("QUILLMARK_APPEARANCE", "dark");
    tick();
    tick();
    EXPECT_EQ(Messages().filter(QStringLiteral("You should restart Quillmark")).size(), 1);
    EXPECT_EQ(loginState.appearanceWarned, 1);
    qputenv("QUILLMARK_APPEARANCE", "light");
    // Going back to light clears the flag and shows nothing; the next dark tick then warns again,
    // which makes two messages from four ticks.
    tick();
    EXPECT_EQ(loginState.appearanceWarned, 0);
    qputenv("QUILLMARK_APPEARANCE", "dark");
    tick();
    // The variable belongs to the whole process, so it is removed before later tests can see it.
    qunsetenv("QUILLMARK_APPEARANCE");
    EXPECT_EQ(Messages().filter(QStringLiteral("You should restart Quillmark")).size(), 2);
    EXPECT_EQ(shown.back().title, QStringLiteral("Light/Dark mode has changed"));
    // The ticks leave the starting mode at 0, so each one is compared with the mode at the start
    // and not with the last one seen.
    EXPECT_EQ(firstValues.darkMode, 0);
}

TEST_F(LoginTest, DataExportIsForTheAdministratorWithTheRightPassword) {
    Build();
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    // The account code is typed but no search has been made, so no user is chosen yet.
    Post(kDataExportButton);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Please select the Administrator.")));

    Post(kSearchButton);
    Choose(QStringLiteral("jpatel"));
    Type(kPasswordField, QStringLiteral("Bluebell2024"));
    Post(kDataExportButton);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Only the Administrator can export the data.")));

    // Spaces and other capitals still find the school. The code kept further down is LarkSpur:
    // trimmed, with its capitals as typed.
    tk::SetText(kAccountCombo, QStringLiteral("  LarkSpur "));
    Settle();
    Post(kSearchButton);
    Choose(QStringLiteral("larkspur"));
    Type(kPasswordField, QStringLiteral("not it"));
    Post(kDataExportButton);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Incorrect Administrator password.")));
    EXPECT_FALSE(tk::WindowExists(kGdprExportWindow));

    // The export window opens over the login window; Cancel closes it.
    Type(kPasswordField, QStringLiteral(" Bluebell2024 "));
    bool exportShown = false;
    // The export window opens and closes while the button's event is still being handled, so
    // Cancel has to be pressed from a timer that fires meanwhile.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&exportShown] {
        // Ticks that come before the window is up do nothing; the Cancel button is looked up only
        // once it is showing.
        if (!tk::WindowVisible(kGdprExportWindow)) return;
        exportShown = true;
        QWidget* cancel = tk::detail::ControlWidget(kGdprExportCancelButton);
        const QPoint at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, cancel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(cancel, &press);
        QApplication::sendEvent(cancel, &release);
    });
    // Started before the post: afterwards would be too late, as the post returns only when the
    // export window is done with.
    closer.start();
    Post(kDataExportButton);
    closer.stop();
    // Without this, the next check would also hold if the window had never opened.
    EXPECT_TRUE(exportShown);
    EXPECT_FALSE(tk::WindowVisible(kGdprExportWindow));
    EXPECT_EQ(tk::WindowData(kGdprExportWindow), kLoginWindow);
    EXPECT_EQ(signedIn.accountCode, QStringLiteral("LarkSpur"));
    EXPECT_EQ(signedIn.credentials.password, QStringLiteral("Bluebell2024"));
    EXPECT_EQ(startupState.signedIn, 0) << "checking the password signs nobody in";
}

// The text before the r in the version is the edition and the text after it the release. With no
// r, 2024 is all edition and the release stays blank; an empty version leaves both blank but keeps
// the words around them. Mode 1 adds the offline note.
TEST(MainWindowTitle, NamesEditionReleaseUserAndOfflineMode) {
    const struct {
        const char* version;
        int mode;
        const char* title;
    } cases[] = {
        {"2024r3.1.07", 1, "Quillmark x64 - 2024 Edition (release 3.1.07) - Logged in as jsmith (OFFLINE MODE)"},
        {"2024r3.1.07", 0, "Quillmark x64 - 2024 Edition (release 3.1.07) - Logged in as jsmith"},
        {"2024", 0, "Quillmark x64 - 2024 Edition (release ) - Logged in as jsmith"},
        {"", 0, "Quillmark x64 -  Edition (release ) - Logged in as jsmith"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeMainWindowTitle(QStringLiteral("Quillmark"), QString::fromUtf8(c.version),
                                         QStringLiteral("jsmith"), c.mode),
                  QString::fromUtf8(c.title));
}

}  // namespace
