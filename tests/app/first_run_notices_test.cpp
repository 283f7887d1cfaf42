// The end of start-up after a real sign-in to the stand-in, on a computer
// where the teacher's "personal.txt" is new: the terms, the newsletter offer
// on the next start, the command line's "-invisible", a refusal that ends the
// program without the main loop, the offline warning before the window, and
// the newsletter form's checks and request. Messages take the program's own
// road: the message requester over the main window, answered by clicks.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include "app/end_of_startup.h"
#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "handlers/newsletter_form.h"
#include "app/post_login.h"
#include "app/program_icons.h"
#include "app/startup.h"
#include "app/startup_resources.h"
#include "app/wiring.h"
#include "core/preference_file.h"
#include "core/resource_pack.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/test_paths.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/message_requester.h"

#include <deque>

namespace {

using login_test::LoginTest;
using namespace qm;

const QString kFirstPassword = QStringLiteral("Bluebell2024");
const QString kTermsQuestion = QStringLiteral("\r\rDo you agree to these terms and conditions?");
const QString kNewsletterHeadline = QStringLiteral("Want to be informed about updates and other useful information?");

// One message as the requester showed it, with its form fields then.
struct Seen {
    QString headline;
    QString body;
    QString name;
    QString email;
    bool fieldsShown = false;
    bool mainWindowShown = false;
    bool reportSetsEnabled = true;
    int emailShownFrom = -1;  // the e-mail field's first shown character, as its cursor puts it
};

// How the next message is answered: the button clicked, and what is typed
// into the form first when `type` is set.
struct Reply {
    int button = kRequesterOk;
    bool type = false;
    QString name;
    QString email;
    enum Way { kClick, kEscapeKey, kCloseBox } way = kClick;
};
Reply FirstClick(int button) {
    Reply r;
    r.button = button;
    return r;
}
Reply Typed(const QString& name, const QString& email) { return {kRequesterOk, true, name, email}; }

struct FirstRun : LoginTest {
    std::vector<Seen> seen;
    std::deque<Reply> replies;
    QStringList mainLoop;  // what ran of the main loop and the shutdown
    QString grabAs;        // non-empty: each message is grabbed to a PNG file

    static void SetUpTestSuite() { app_test::LoadIconsAndFonts(); }

    void SetUp() override {
        LoginTest::SetUp();
        programIdentity.programTitle = QStringLiteral("Quillmark");
        programIdentity.mainEditionFlag = 1;
        programIdentity.companyName = QStringLiteral("Harrowmere Limited");
        userSettings = UserSettings();
        requesterState.shownHook = [this](const QString& headline, const QString& body) {
            Seen s{headline, body, tk::GetText(kRequesterName), tk::GetText(kRequesterEmail),
                   tk::detail::ControlWidget(kRequesterEmail)->isVisibleTo(tk::detail::WindowWidget(0)),
                   tk::WindowVisible(kMainWindow), tk::detail::ControlWidget(kReportSetCombo)->isEnabled()};
            if (auto* email = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(kRequesterEmail)))
                s.emailShownFrom = email->cursorPosition();
            seen.push_back(s);
            if (!grabAs.isEmpty()) {
                QWidget* requester = tk::detail::WindowWidget(kRequesterWindow);
                requester->grab().save(qm_test::BinaryPath(u"/%1_%2.png").arg(grabAs).arg(seen.size()));
            }
            const Reply r = replies.empty() ? Reply{} : replies.front();
            if (!replies.empty()) replies.pop_front();
            if (r.type) {
                tk::SetText(kRequesterName, r.name);
                tk::SetText(kRequesterEmail, r.email);
            }
            if (r.way == Reply::kEscapeKey) {
                // Pressed in the name field, where the focus is.
                QWidget* field = tk::detail::ControlWidget(kRequesterName);
                QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
                return;
            }
            if (r.way == Reply::kCloseBox) {
                QMetaObject::invokeMethod(tk::detail::WindowWidget(kRequesterWindow), &QWidget::close,
                                          Qt::QueuedConnection);
                return;
            }
            tk::Event click;
            click.kind = tk::kEventControl;
            click.window = kRequesterWindow;
            click.control = r.button;
            click.subtype = tk::kSubClick;
            tk::QueueEvent(click);
        };
    }

    void TearDown() override {
        // Pop-up menus outlive windows: the next test builds its own.
        for (int popup = 0; popup <= 20; ++popup) tk::FreePopup(popup);
        userSettings = UserSettings();
        LoginTest::TearDown();
    }

    // Signs `login` in to the demo school and reads the teacher's files, as
    // start-up does after the login loop.
    void SignIn(const QString& login = QStringLiteral("jpatel")) {
        Build();
        FillIn(QStringLiteral("larkspur"), login, kFirstPassword);
        Post(kLoginButton);
        ASSERT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
        LeaveLoginWindow();
        PrepareSignedInTeacher();
    }

    // The main window as a teacher who has answered both notices sees it;
    // the form is the Help menu's then.
    void OpenWithoutNotices() {
        userSettings.SeenTerms = 1;
        userSettings.SeenNewsletter = 1;
        ASSERT_TRUE(OpenMainWindow());
    }

    // A later start on the same computer: the windows gone, the teacher's
    // files read again.
    void StartAgain() {
        for (int window : {0, 7, 49}) tk::CloseWindow(window);
        tk::ClearEvents();
        seen.clear();
        userSettings = UserSettings();
        PrepareSignedInTeacher();
    }

    static QString Setting(const char* key) {
        PreferenceFile file;
        if (!OpenPreferences(file, sessionFolders.personalFile)) return QStringLiteral("<no file>");
        PreferenceGroup(file, QStringLiteral("Settings"));
        return ReadPreferenceString(file, QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    QStringList Headlines() const {
        QStringList out;
        for (const Seen& s : seen) out << s.headline;
        return out;
    }

    QStringList SubscribeBodies() {
        QStringList out;
        for (const auto& entry : hub->Log())
            if (entry.command == "subscribe") out << QString::fromStdString(entry.body);
        return out;
    }
};

TEST_F(FirstRun, TermsComeFirstAndYesOpensTheWindowWithoutTheNewsletter) {
    SignIn();
    grabAs = QStringLiteral("first_run_terms");
    replies.push_back(FirstClick(kRequesterYes));
    ASSERT_TRUE(OpenMainWindow());
    ASSERT_EQ(seen.size(), 1u) << Headlines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen[0].headline, QStringLiteral("Terms and Conditions"));
    EXPECT_TRUE(seen[0].body.endsWith(kTermsQuestion)) << seen[0].body.toStdString();
    EXPECT_TRUE(seen[0].body.contains(QStringLiteral("Harrowmere Limited")));
    EXPECT_FALSE(seen[0].mainWindowShown) << "the terms come before the window";
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_EQ(userSettings.SeenTerms, 1);
    EXPECT_EQ(Setting("SeenTerms"), QStringLiteral("1"));
    EXPECT_EQ(Setting("SeenNewsletter"), QStringLiteral("<none>"));
    EXPECT_TRUE(SubscribeBodies().isEmpty());

    // The next start offers the newsletter, with the teacher's name and
    // address from the known accounts filled in.
    StartAgain();
    grabAs = QStringLiteral("first_run_newsletter");
    replies.push_back(Typed(QStringLiteral("Jay Patel"), QStringLiteral("j.patel@larkspur.example.org")));
    ASSERT_TRUE(OpenMainWindow());
    ASSERT_EQ(seen.size(), 2u) << Headlines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen[0].headline, kNewsletterHeadline);
    EXPECT_TRUE(seen[0].fieldsShown);
    EXPECT_EQ(seen[0].name, QStringLiteral("Mr Jay Patel"));
    EXPECT_TRUE(seen[0].body.endsWith(QStringLiteral(
        "\r\rThis 'newsletter' form is also available via the main Help menu icon on the toolbar.")));
    EXPECT_TRUE(seen[1].body.startsWith(QStringLiteral("Thank you, you are now subscribed.")));
    EXPECT_EQ(SubscribeBodies().size(), 1);
    EXPECT_EQ(Setting("SeenNewsletter"), QStringLiteral("1"));

    // And not again.
    StartAgain();
    ASSERT_TRUE(OpenMainWindow());
    EXPECT_TRUE(seen.empty()) << Headlines().join(QLatin1Char('|')).toStdString();
}

TEST_F(FirstRun, InvisibleStartsShowTheTermsButNeverTheNewsletter) {
    loginDetails.invisibleSignIn = 1;
    SignIn();
    replies.push_back(FirstClick(kRequesterYes));
    ASSERT_TRUE(OpenMainWindow());
    EXPECT_EQ(Headlines(), QStringList{QStringLiteral("Terms and Conditions")});
    StartAgain();
    ASSERT_TRUE(OpenMainWindow());
    EXPECT_TRUE(seen.empty()) << Headlines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Setting("SeenNewsletter"), QStringLiteral("<none>"));
}

TEST_F(FirstRun, NoEndsTheProgramWithoutTheMainLoopAndTheTermsComeAgain) {
    // The command line signs in; the login loop step goes on into the main
    // window as the program does.
    signedIn.accountCode = QStringLiteral("larkspur");
    signedIn.credentials.user = QStringLiteral("jpatel");
    signedIn.credentials.password = kFirstPassword;
    replies.push_back(FirstClick(kRequesterNo));
    StepResult end = StepResult::Continue;
    for (const StartupStep& step : DefaultStartupSequence()) {
        if (step.name == QStringLiteral("BuildLoginWindows")) {
            step.run();
            MessagesToTheBox();
        } else if (step.name == QStringLiteral("StartAutoSignIn")) {
            step.run();
        } else if (step.name == QStringLiteral("RunLoginLoop")) {
            end = step.run();
        }
    }
    EXPECT_EQ(end, StepResult::EndProgram);
    EXPECT_EQ(Headlines(), QStringList{QStringLiteral("Terms and Conditions")});
    EXPECT_TRUE(mainLoop.isEmpty()) << mainLoop.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(tk::WindowVisible(kMainWindow));
    EXPECT_EQ(startupState.exitCode, 0);
    EXPECT_EQ(userSettings.SeenTerms, 0);
    EXPECT_NE(Setting("SeenTerms"), QStringLiteral("1"));

    StartAgain();
    replies.push_back(FirstClick(kRequesterNo));
    EXPECT_FALSE(OpenMainWindow());
    EXPECT_EQ(Headlines(), QStringList{QStringLiteral("Terms and Conditions")});
}

TEST_F(FirstRun, OfflineWarningFollowsTheNoticesAndPrecedesTheWindow) {
    SignIn();
    startupState.loginMode = 1;
    replies.push_back(FirstClick(kRequesterYes));
    ASSERT_TRUE(OpenMainWindow());
    ASSERT_EQ(Headlines(), (QStringList{QStringLiteral("Terms and Conditions"), QStringLiteral("Offline Mode")}));
    const Seen& offline = seen[1];
    EXPECT_FALSE(offline.mainWindowShown);
    EXPECT_FALSE(offline.reportSetsEnabled);
    EXPECT_TRUE(offline.body.startsWith(QStringLiteral("You are about to work in offline mode.\r\r")));
    EXPECT_TRUE(offline.body.contains(QStringLiteral("1)\tThere are no backups being made to our server.\r"
                                                     "2)\tYou will not receive updated school settings.\r")));
    EXPECT_TRUE(offline.body.endsWith(QStringLiteral("connect this computer to the Internet and use the program "
                                                     "normally...")));
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_FALSE(tk::detail::ControlWidget(kReportSetCombo)->isEnabled());
}

// ---- the newsletter form ----

TEST_F(FirstRun, NewsletterFormRefusesWhatCannotBeSentAndAsksAgainNextTime) {
    struct Case {
        const char* name;
        const char* email;
        const char* warning;  // nullptr: sent or declined
        const char* seen;     // "SeenNewsletter" afterwards
        bool sent;
    };
    const Case cases[] = {
        {"Jay Patel", "", nullptr, "1", false},  // declined
        {"   ", "jay@larkspur.example.org", "You didn't enter your name.", "<no file>", false},
        {"Jay Patel", "jay@larkspur", "You entered an invalid E-Mail address.", "<no file>", false},
        {"Jay Patel", "@larkspur.example.org", "You entered an invalid E-Mail address.", "<no file>", false},
        {"Jay Patel", "jay@larkspur.", "You entered an invalid E-Mail address.", "<no file>", false},
        {"Jay Patel", "jay.patel@larkspur", "You entered an invalid E-Mail address.", "<no file>", false},
        {"Jay Patel", "  jay@larkspur.org  ", nullptr, "1", true},
    };
    SignIn();
    OpenWithoutNotices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        seen.clear();
        hub->ClearLog();
        QFile::remove(sessionFolders.personalFile);
        userSettings.SeenNewsletter = 0;
        replies.push_back(Typed(QString::fromUtf8(c.name), QString::fromUtf8(c.email)));
        SignUpForNewsletter(QString());
        EXPECT_EQ(Setting("SeenNewsletter"), QString::fromUtf8(c.seen));
        EXPECT_EQ(SubscribeBodies().size(), c.sent ? 1 : 0);
        if (c.warning) {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].body, QString::fromUtf8(c.warning) + QStringLiteral(
                "\r\rYou can try again using the main Help menu icon on the toolbar."))
                << "the requester shows CR LF as one line end";
        }
    }
}

// The form comes with the teacher's address filled in: backing out of it must
// not sign them up.
TEST_F(FirstRun, NewsletterFormLeftByEscapeOrItsCloseBoxSendsNothing) {
    SignIn();
    OpenWithoutNotices();
    for (Reply::Way way : {Reply::kEscapeKey, Reply::kCloseBox}) {
        SCOPED_TRACE(int(way));
        seen.clear();
        hub->ClearLog();
        userSettings.SeenNewsletter = 0;
        Reply reply;
        reply.way = way;
        replies.push_back(reply);
        SignUpForNewsletter(QString());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].email, QStringLiteral("jpatel@larkspur.example.sch.uk"));
        EXPECT_EQ(seen[0].emailShownFrom, 0) << "a long address must show its start";
        EXPECT_FALSE(tk::WindowVisible(kRequesterWindow));
        EXPECT_TRUE(SubscribeBodies().isEmpty());
        EXPECT_EQ(Setting("SeenNewsletter"), QStringLiteral("1")) << "left as with no address: not offered again";
    }
}

// Offline the service cannot be reached: the form says so instead of a
// thank-you that a cached reply would give.
TEST_F(FirstRun, NewsletterFormOfflineSaysItNeedsAConnection) {
    SignIn();
    OpenWithoutNotices();
    hub->ClearLog();
    userSettings.SeenNewsletter = 0;
    startupState.loginMode = 1;
    SignUpForNewsletter(QString());
    startupState.loginMode = 0;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headline, QStringLiteral("Working offline"));
    EXPECT_FALSE(seen[0].fieldsShown);
    EXPECT_TRUE(SubscribeBodies().isEmpty());
    EXPECT_EQ(userSettings.SeenNewsletter, 0) << "offered again online";
}

TEST_F(FirstRun, NewsletterFormOffersNoAdministratorsNameAndSendsWhatWasTyped) {
    SignIn();
    for (UserRecord& user : schoolRecords.userList)
        if (user.login == QStringLiteral("jpatel")) user.fullname = QStringLiteral("ADMIN office");
    OpenWithoutNotices();
    ASSERT_FALSE(tk::WindowExists(kRequesterWindow)) << "the form is the first message: its fields are filled first";
    replies.push_back(Typed(QStringLiteral("Ann O'Neill"), QStringLiteral("ann@larkspur.example.org")));
    SignUpForNewsletter(QString());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].name, QString()) << "a shared administrator's name is no person's";
    EXPECT_EQ(seen[0].email, QStringLiteral("jpatel@larkspur.example.sch.uk"));
    const QStringList bodies = SubscribeBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].contains(QStringLiteral("\"fullname\":\"Ann O'Neill\""))) << bodies[0].toStdString();
    EXPECT_TRUE(bodies[0].contains(QStringLiteral("\"username\":\"jpatel\"")));
}

}  // namespace
