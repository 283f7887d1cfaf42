// What the teacher types into the login window: the licence text as the
// search and the sign-in both send it, Return on a form that is not finished,
// and the password field after a refused password.

#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "model/signed_in.h"
#include "support/test_names.h"

namespace {

using login_test::LoginTest;
using namespace qm;

const QString kSignInEntriesPassword = QStringLiteral("Bluebell2024");

std::string LicenceSent(const localhub::LogEntry& entry) {
    const std::string key = "\"licence\":\"";
    const size_t at = entry.body.find(key);
    if (at == std::string::npos) return "<none>";
    const size_t from = at + key.size();
    return entry.body.substr(from, entry.body.find('"', from) - from);
}

// One typed licence with what must become of it. When found is false the service knows no such
// code, and the test ends after the search.
struct LicenceCase {
    const char* name;
    const char* typed;  // UTF-8
    const char* shown;  // the field after the search; also what is signed in with
    bool found;
};
void PrintTo(const LicenceCase& c, std::ostream* out) { *out << c.name; }

// The field keeps the case and the request does not: 'Larkspur'. with its apostrophes and full
// stop shows as Larkspur and is sent as larkspur. Letters outside ASCII are dropped and not
// replaced, so the accented a leaves lrkspur, which no school has.
const LicenceCase kLicences[] = {
    {"blanks around", "  larkspur  ", "larkspur", true},
    {"blanks inside", "lark spur", "larkspur", true},
    {"quotes", "\"larkspur\"", "larkspur", true},
    {"apostrophes and a full stop", "'Larkspur'.", "Larkspur", true},
    {"a backslash", "lark\\spur", "larkspur", true},
    {"capitals", "LARKSPUR", "LARKSPUR", true},
    {"a capital dotted I", "larkspur\xC4\xB0", "larkspur", true},
    {"a letter with an accent", "l\xC3\xA4rkspur", "lrkspur", false},
};

struct LicenceTest : LoginTest, ::testing::WithParamInterface<LicenceCase> {};

TEST_P(LicenceTest, SearchAndSignInSendTheSameCodeAndTheFieldShowsIt) {
    const LicenceCase& c = GetParam();
    Build();
    tk::SetText(kAccountCombo, QString::fromUtf8(c.typed));
    Settle();
    Post(kSearchButton);
    const QString shown = QString::fromUtf8(c.shown);
    EXPECT_EQ(tk::GetText(kAccountCombo), shown);
    // The search makes exactly one request, so the front entry is the one to read.
    ASSERT_EQ(hub->Log().size(), 1u);
    EXPECT_EQ(LicenceSent(hub->Log().front()), shown.toLower().toStdString());
    // Without a school there are no teachers to choose from, so the sign-in half is left out.
    if (!c.found) {
        EXPECT_TRUE(Messages().last().contains(QStringLiteral("Unable to find your licence code.")));
        return;
    }

    Choose(QStringLiteral("jpatel"));
    Type(kPasswordField, kSignInEntriesPassword);
    // Cleared so that the front entry below is the sign-in's first request and not the search.
    hub->ClearLog();
    Post(kLoginButton);
    EXPECT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(startupState.signInAttempts, 0);
    // The record keeps the capitals as the field shows them; only the request is in lower case.
    EXPECT_EQ(signedIn.accountCode, shown);
    ASSERT_FALSE(hub->Log().empty());
    EXPECT_EQ(LicenceSent(hub->Log().front()), "larkspur");
}

INSTANTIATE_TEST_SUITE_P(Texts, LicenceTest, ::testing::ValuesIn(kLicences),
                         [](const auto& info) { return test::CaseName(info.param.name); });

// A plain TEST, as the function needs no window. Text with no ASCII letter or digit gives an empty
// code, which the login window treats as no licence. The Kelvin sign lower-cases to an ordinary k,
// so it has to be dropped before any change of case. Its literal is split because a hex escape
// would swallow the e that follows.
TEST(AccountCode, KeepsTheAsciiLettersAndDigitsOnly) {
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {
        {"", ""},
        {" \t", ""},
        {"\"\"", ""},
        {"school 42", "school42"},
        {"St. Mary's C of E", "StMarysCofE"},
        {"a\\b/c", "abc"},
        {"\xEF\xBD\x8C\xEF\xBD\x81", ""},  // full-width letters
        {"\xE2\x84\xAA" "ent", "ent"},      // the Kelvin sign is no K
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedAccountCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.code)) << c.typed;
}

// A form as it stands when Return is pressed, and the message it must bring.
struct ReturnCase {
    const char* name;
    const char* account;
    const char* password;
    int focus;  // the control that has the keyboard focus
    const char* said;  // empty: nothing is said
};
void PrintTo(const ReturnCase& c, std::ostream* out) { *out << c.name; }

// Two quotes fill the field but leave no code, and three blanks count as no password, so both
// bring the same message as an empty field.
const ReturnCase kReturns[] = {
    {"nothing typed", "", "", kLoginHelpButton, "You must enter a licence name."},
    {"only punctuation as the licence", "\"\"", "", kLoginHelpButton, "You must enter a licence name."},
    {"no password", "larkspur", "", kUserList, "You must enter a password."},
    {"a blank password", "larkspur", "   ", kUserList, "You must enter a password."},
    {"everything given", "larkspur", "Bluebell2024", kUserList, ""},
};

struct ReturnTest : LoginTest, ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ReturnOnAnUnfinishedFormSaysWhatIsMissing) {
    const ReturnCase& c = GetParam();
    // With the school already known no search is needed, so the log can stay empty to the end.
    KnowDemoSchool();
    signedIn.accountCode = QString::fromUtf8(c.account);
    Build();
    tk::SetText(kAccountCombo, QString::fromUtf8(c.account));
    // A control can take the keyboard focus only in a window that is shown and active.
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);
    Settle();
    Type(kPasswordField, QString::fromUtf8(c.password));
    // A first character of 0 means an empty string, so Login is enabled in the one row that
    // expects no message.
    EXPECT_EQ(Enabled(kLoginButton), *c.said == 0) << "Login is offered only for a finished form";

    tk::SetFocus(c.focus);
    // Fatal, because if the control did not take the focus, Return would be tested from somewhere
    // else.
    ASSERT_EQ(tk::FocusedControl(kLoginWindow), c.focus);
    // Return reaches the login window as a menu choice, so the test posts that menu and not the
    // Login button.
    PostMenu(kLoginReturnMenu);
    if (*c.said == 0) {
        EXPECT_TRUE(shown.empty()) << Messages().join(QLatin1Char('\n')).toStdString();
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.said));
    }
    // This holds for the finished form too: with the focus on the teacher list, Return neither
    // complains nor signs in.
    EXPECT_TRUE(hub->Log().empty()) << "Return here sends nothing";
    EXPECT_EQ(startupState.signInAttempts, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReturnTest, ::testing::ValuesIn(kReturns),
                         [](const auto& info) { return test::CaseName(info.param.name); });

// The opposite of a lost connection: here the service did refuse the password, so the try counts
// and the field is emptied.
TEST_F(LoginTest, RefusedPasswordIsClearedAndTheCursorWaitsInItsField) {
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), QStringLiteral("Snowdrop"));
    Post(kLoginButton);
    ASSERT_EQ(startupState.signInAttempts, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("attempt 1/5")));
    EXPECT_EQ(tk::GetText(kPasswordField), QString());
    EXPECT_TRUE(Enabled(kPasswordField));
    EXPECT_EQ(tk::FocusedControl(kLoginWindow), kPasswordField);
    // Follows from the emptied field: without a password the form is unfinished again.
    EXPECT_FALSE(Enabled(kLoginButton));
    // The list's state is its chosen row, and column 0 of that row holds the user name.
    EXPECT_EQ(tk::CellText(kUserList, tk::GetState(kUserList), 0), QStringLiteral("jpatel")) << "the teacher stays chosen";
}

}  // namespace
