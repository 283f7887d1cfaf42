// A sign-in that gets no verdict from the service: the connection is the
// problem, not the password. No try is counted, the teacher is told about the
// connection in one text, and offline mode is offered where the saved sign-in
// allows it.

#include "app/login_test_support.h"
#include "app/post_login.h"
#include "app/sign_in.h"
#include "exchange/gdpr_export_window.h"
#include "toolkit/windows.h"
#include "support/test_names.h"

namespace {

using login_test::LoginTest;
using namespace qm;

// The password the service accepts for the teachers signed in here. In the cases without a verdict
// it is never judged, so it must still be in its field afterwards.
const QString kSignInConnectionPassword = QStringLiteral("Bluebell2024");

// One way for the service to leave a sign-in without a verdict. The name serves twice: as the
// test's name and as what a failure prints.
struct NoVerdictCase {
    const char* name;
    const char* mode;  // stand-in fault on "validate", every time; "down": both hosts stopped
    int status;        // for "http"
};
// GoogleTest finds this by the argument's namespace, so it has to stay beside NoVerdictCase;
// without it a failure prints the case as raw bytes.
void PrintTo(const NoVerdictCase& c, std::ostream* out) { *out << c.name; }

const NoVerdictCase kNoVerdict[] = {
    {"the service stopped", "down", 0},
    {"the service stalls", "stall", 0},
    {"an HTML page instead of the reply", "html", 0},
    {"a text that is not JSON", "text", 0},
    {"an HTTP error", "http", 503},
};

// LoginTest supplies the fixture and WithParamInterface supplies GetParam; TEST_P needs both.
struct NoVerdictTest : LoginTest, ::testing::WithParamInterface<NoVerdictCase> {};

TEST_P(NoVerdictTest, CountsNoTryAndSaysTheSameAboutTheConnectionEachTime) {
    const NoVerdictCase& c = GetParam();
    // Set before Build so that it holds for the whole run. The "stall" row's fault is given
    // kPastTheStallMs to go with it, the other faults 1000.
    transportSettings.stallMs = transport_test::kTestStallMs;
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), kSignInConnectionPassword);
    // A std::string, because comparing the const char* with "down" or "stall" would compare
    // addresses and not text.
    const std::string mode = c.mode;
    // A stopped service is not a fault on one command, so this row stops both hosts; the other
    // rows leave them running and spoil the reply to "validate" alone, with -1 for every time.
    if (mode == "down") BothHostsDown();
    else AddFault("validate", mode, -1, mode == "text" ? "Gateway closed" : "", c.status, mode == "stall" ? transport_test::kPastTheStallMs : 1000);

    Post(kLoginButton);
    // The second click sends the same form without retyping anything, which works only because the
    // first one left the password in place.
    Post(kLoginButton);
    EXPECT_EQ(startupState.signInAttempts, 0);
    EXPECT_EQ(startupState.signedIn, 0);
    // Fatal, because both entries are read below. Two clicks must give exactly two messages, one
    // each.
    ASSERT_EQ(shown.size(), 2u) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown[0].title, QStringLiteral("Unable to connect to Quillhub"));
    EXPECT_EQ(shown[1].text, shown[0].text) << "one text, whatever the transport said";
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("does not count as a login attempt")));
    // This is the wording a first refused password gets, so its absence shows that the two
    // outcomes are kept apart.
    EXPECT_FALSE(shown[0].text.contains(QStringLiteral("attempt 1/5")));
    EXPECT_EQ(tk::GetText(kPasswordField), kSignInConnectionPassword) << "a password nobody refused stays";
    EXPECT_TRUE(openedPages.isEmpty()) << "no offline use to offer: nobody signed in here before";
}

// GoogleTest allows only letters, digits and underscores in a test name and wants each name once,
// so the readable case names go through CaseName first.
INSTANTIATE_TEST_SUITE_P(Faults, NoVerdictTest, ::testing::ValuesIn(kNoVerdict),
                         [](const auto& info) { return test::CaseName(info.param.name); });

// The user name here equals the licence code, which is the administrator's sign-in. One message
// and no export window show that the export stops at the failed connection.
TEST_F(LoginTest, DataExportWithoutTheServiceBlamesTheConnectionNotThePassword) {
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("larkspur"), kSignInConnectionPassword);
    BothHostsDown();
    Post(kDataExportButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Unable to connect to Quillhub"));
    EXPECT_FALSE(tk::WindowExists(kGdprExportWindow));
}

struct OfflineOfferTest : LoginTest {
    // One good online sign-in leaves what offline mode needs; then a new run
    // with the service stopped.
    void SignInOnceThenLoseTheService() {
        Build();
        FillIn(QStringLiteral("larkspur"), QStringLiteral("rmorgan"), kSignInConnectionPassword);
        Post(kLoginButton);
        // A failed ASSERT leaves only this helper, not the test that called it, so that test would
        // still run on to its own checks.
        ASSERT_EQ(startupState.signedIn, 1);
        // The first run's windows are closed and its records dropped from memory, so the school
        // seen later has to come from what was saved on disk.
        for (int window : {0, 1, 6, 49}) tk::CloseWindow(window);
        // Left at 1, this would let the later checks pass on the first run's sign-in.
        startupState.signedIn = 0;
        schoolRecords.reset();
        knownAccountsState.reset();
        BothHostsDown();
        Build();
        FillIn(QStringLiteral("larkspur"), QStringLiteral("rmorgan"), kSignInConnectionPassword);
    }
};

TEST_F(OfflineOfferTest, AcceptedOfferSignsInOfflineAndTheTitleSaysSo) {
    SignInOnceThenLoseTheService();
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    answers.push_back(kAnswerYes);
    Post(kLoginButton);
    // At least one, since other notices may follow; only the first has to be the question.
    ASSERT_GE(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("in offline mode?")));
    EXPECT_EQ(startupState.signedIn, 1);
    EXPECT_EQ(startupState.loginMode, 1);
    EXPECT_EQ(startupState.signInAttempts, 0);
    EXPECT_FALSE(schoolRecords.studentList.isEmpty()) << "the school comes from the saved replies";
    PrepareSignedInTeacher();
    EXPECT_TRUE(windowDisableState.mainWindowTitle.endsWith(QStringLiteral("Logged in as rmorgan (OFFLINE MODE)")))
        << windowDisableState.mainWindowTitle.toStdString();
}

TEST_F(OfflineOfferTest, DeclinedOfferCountsNoTryAndSignsNobodyIn) {
    SignInOnceThenLoseTheService();
    answers.push_back(kAnswerNo);
    Post(kLoginButton);
    // Declining ends the matter: no connection text follows the question.
    ASSERT_EQ(shown.size(), 1u) << "the question only";
    EXPECT_EQ(startupState.signedIn, 0);
    EXPECT_EQ(startupState.signInAttempts, 0);
    EXPECT_EQ(startupState.loginMode, 0);
}

// Offline mode chosen by its button: the saved sign-in is used and the
// service is never asked, whether it answers or not, so no connection
// trouble is reported before the offline notice.
struct ChosenOfflineTest : OfflineOfferTest, ::testing::WithParamInterface<bool> {};

// The parameter says whether the hosts answer. The helper leaves both stopped, so the true case
// has to start them again.
TEST_P(ChosenOfflineTest, AsksNothingOfTheServiceAndReportsNoConnectionTrouble) {
    SignInOnceThenLoseTheService();
    const bool serviceUp = GetParam();
    if (serviceUp) {
        ASSERT_TRUE(hub->SetListener("primary", true));
        ASSERT_TRUE(hub->SetListener("secondary", true));
    }
    // The log still holds the online sign-in's commands; once cleared, it shows only what the
    // offline button causes.
    hub->ClearLog();
    Post(kOfflineButton);
    EXPECT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(startupState.loginMode, 1);
    EXPECT_EQ(startupState.signInAttempts, 0);
    // This check bites when the service is up, since stopped hosts would have nothing to log; the
    // check for no messages bites when it is down.
    EXPECT_TRUE(Commands().isEmpty()) << Commands().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(shown.empty()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(schoolRecords.studentList.isEmpty()) << "the school comes from the saved replies";
}

INSTANTIATE_TEST_SUITE_P(Service, ChosenOfflineTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Up" : "Down"); });

}  // namespace
