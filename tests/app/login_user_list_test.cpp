// The user list of the login window: the row selected, the name it shows and
// the teacher signed in are always one and the same, whatever order the
// known-accounts file and the service give and whoever signed in last.

#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "model/signed_in.h"
#include "support/test_names.h"

namespace {

using login_test::LoginTest;
using namespace qm;

struct UserListCase {
    const char* name;
    const char* licenses;  // "licenses.txt" as this computer holds it
    const char* typed;     // -username on the command line
    bool refresh;          // the list is fetched again, in the service's order
    const char* chosen;
};
void PrintTo(const UserListCase& c, std::ostream* out) { *out << c.name; }

// In the demo school larkspur is the administrator and jpatel, rmorgan,
// sbaker and tokafor are teachers; the dates say who signed in here last.
const UserListCase kCases[] = {
    {"another teacher than the last one is typed",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
     "larkspur=2026/02/01 09:00:00|Head Teacher\n",
     "jpatel", false, "jpatel"},
    {"the file lists the last teacher first",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\nlarkspur=2026/02/01 09:00:00|Head Teacher\n"
     "jpatel=2025/03/01 08:00:00|Jaya Patel\n",
     "jpatel", false, "jpatel"},
    {"no name given chooses the last teacher",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
     "larkspur=2026/02/01 09:00:00|Head Teacher\n",
     "", false, "larkspur"},
    {"a name typed in capitals",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\nrmorgan=1970/01/01 00:00:00|Rhian Morgan\n"
     "jpatel=2025/03/01 08:00:00|Jaya Patel\nlarkspur=2026/02/01 09:00:00|Head Teacher\n",
     "RMORGAN", false, "rmorgan"},
    {"a name not listed leaves the last teacher",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
     "larkspur=2026/02/01 09:00:00|Head Teacher\n",
     "nobody", false, "larkspur"},
    {"a teacher in the middle of four",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\nsbaker=2024/09/01 08:00:00|Sam Baker\n"
     "larkspur=2026/02/01 09:00:00|Head Teacher\ntokafor=1970/01/01 00:00:00|Tobi Okafor\n"
     "jpatel=2025/03/01 08:00:00|Jaya Patel\n",
     "sbaker", false, "sbaker"},
    {"the list refreshed in the service's order",
     "[larkspur]\nLastUsed=2026/02/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
     "larkspur=2026/02/01 09:00:00|Head Teacher\n",
     "jpatel", true, "jpatel"},
};

struct UserListTest : LoginTest, ::testing::WithParamInterface<UserListCase> {};

QString ShownLogin() { return tk::CellText(kUserList, tk::GetState(kUserList), 0); }

TEST_P(UserListTest, SelectionNameShownAndTeacherSignedInAreOneRow) {
    const UserListCase& c = GetParam();
    const QString chosen = QString::fromUtf8(c.chosen);
    WriteFile(QStringLiteral("licenses.txt"), c.licenses);
    signedIn.accountCode = QStringLiteral("larkspur");
    signedIn.credentials.user = QString::fromUtf8(c.typed);
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::ActivateWindow(kLoginWindow);
    Settle();
    if (c.refresh) Post(kRefreshButton);

    ASSERT_GT(tk::ItemCount(kUserList), 1);
    EXPECT_EQ(ShownLogin(), chosen);
    ASSERT_NE(SelectedAccountUser(), nullptr);
    EXPECT_EQ(SelectedAccountUser()->login, chosen);

    // Enter in the password field signs in the teacher the row shows.
    Type(kPasswordField, QStringLiteral("Bluebell2024"));
    tk::SetFocus(kPasswordField);
    hub->ClearLog();
    PostMenu(kLoginReturnMenu);
    EXPECT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(signedIn.credentials.user, chosen);
    ASSERT_FALSE(hub->Log().empty());
    EXPECT_EQ(hub->Log().front().command, "validate");
    EXPECT_NE(hub->Log().front().body.find("\"username\":\"" + chosen.toStdString() + "\""), std::string::npos)
        << hub->Log().front().body;
}

INSTANTIATE_TEST_SUITE_P(Orders, UserListTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return test::CaseName(info.param.name); });

}  // namespace
