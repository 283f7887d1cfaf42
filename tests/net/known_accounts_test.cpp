/*
 * Exercises the lists of accounts and users kept in "licenses.txt", from stored text to the rows a
 * login window would show. Most fixture tests write the file or fill the shared accountUserList,
 * then read, sort, save or download through it and compare the result. ReadKnownLogins loads
 * accounts alone; ReadAccountUsers loads the users of one account, and has to run before a view is
 * built from stored users. WriteKnownLogins saves whatever the shared list holds at that moment,
 * so the order of calls matters. Further tests cover which controls are enabled, when a list
 * counts as stale, and user lookup by login.
 */
#include "core/date_masks.h"
#include "core/preference_file.h"
#include "net/known_accounts.h"
#include "net/known_accounts_state.h"
#include "net/request_envelope.h"
#include "net/signin_test_support.h"

#include <QDateTime>

namespace {

using signin_test::SignInFixture;

// "licenses.txt" of a computer on which three accounts were used.
const char* kThreeAccounts =
    "[oldschool]\n"
    "LastUsed=2023/01/01 10:00:00\n"
    "ann=2023/01/01 09:00:00|Ann Old\n"
    "[Larkspur]\n"
    "LastUsed=2025/03/01 12:00:00\n"
    "rmorgan=1970/01/01 00:00:00|Miss Rhian Morgan\n"
    "jpatel=2025/02/01 08:00:00|Mr Jay Patel\n"
    "larkspur=2025/03/01 12:00:00|Mrs Helen Ashdown\n"
    "nobar=2025/01/01 00:00:00\n"
    "twobars=2024/12/01 00:00:00|Full Name|extra\n"
    "[nodate]\n"
    "solo=2024/05/05 05:05:05|Solo Teacher\n";

// The login window that shows these lists is the app's; here are the lists.
struct KnownAccounts : SignInFixture {
    // The path is joined without a separator, so dataFolder has to end in a slash.
    QString Licences() const { return dataFolder + QStringLiteral("licenses.txt"); }
    void WriteLicences(const char* text) { ASSERT_TRUE(tk::WriteWholeFile(Licences(), QByteArray(text))); }

    // Gives the logins in the current order of the shared list. It therefore shows the file's
    // order after a read, the service's order after a download, and the sorted order after
    // BuildUserListView.
    static QStringList UserLogins() {
        QStringList out;
        for (const auto& u : qm::knownAccountsState.accountUserList) out.append(u.login);
        return out;
    }
};

// Turns text in the date form of "licenses.txt" into seconds. No zone is passed, so expected
// values follow the parser's default zone instead of a fixed number that would hold in one time
// zone only.
qint32 LocalDate(const char* text) {
    return qm::ParseDateMask(QStringLiteral("%yyyy/%mm/%dd %hh:%ii:%ss"), QLatin1String(text));
}

// The login is taken as Latin-1 but the full name as UTF-8, because some names here hold
// multi-byte characters written as escapes.
qm::AccountUser User(const char* login, const char* fullname, qint32 lastSignIn = 0) {
    qm::AccountUser u;
    u.login = QLatin1String(login);
    u.fullname = QString::fromUtf8(fullname);
    u.lastSignIn = lastSignIn;
    return u;
}

TEST_F(KnownAccounts, SavedAccountsAndUsersReadBack) {
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // Each entry tests one rule of saving. The sign-in time 5000 is not kept, a login containing
    // "=" is left out because that sign separates key from value in the file, and the carriage
    // return inside the last name comes back as a space.
    qm::knownAccountsState.accountUserList = {User("jpatel", "Mr Jay Patel", 5000), User("larkspur", "Mrs Helen Ashdown"),
                                              User("broken=login", "Never Stored"),
                                              User("rmorgan", "Miss Rhian\rMorgan")};
    // Saving takes its users from the shared list and its group name from the argument. The list
    // is replaced before the second call, and that call has to leave the first account's group in
    // place.
    qm::WriteKnownLogins(QStringLiteral("larkspur"));
    qm::knownAccountsState.accountUserList = {User("hawthorn", "Mr Gw\xc5\xb7n Hughes")};
    qm::WriteKnownLogins(QStringLiteral("Hawthorn"));

    qm::ReadKnownLogins();
    const auto& accounts = qm::knownAccounts.knownAccountList;
    ASSERT_EQ(accounts.size(), 2);
    QStringList names;
    for (const auto& a : accounts) {
        names.append(a.account);
        // Saving stamps the account with the current time, which is stored as text in whole
        // seconds. One second of slack on either side keeps a tick of the clock from failing the
        // test.
        EXPECT_GE(a.LastUsed, before - 1);
        EXPECT_LE(a.LastUsed, QDateTime::currentSecsSinceEpoch() + 1);
    }
    EXPECT_TRUE(names.contains("larkspur") && names.contains("Hawthorn"));

    // Group names match in any case; every stored user carries the zero date.
    qm::ReadAccountUsers(QStringLiteral(" LARKSPUR "));
    // Four users were saved and three return, in the order they were stored. The account name is
    // given here with spaces around it and in capitals, so the lookup has to trim as well as fold
    // case.
    EXPECT_EQ(UserLogins(), (QStringList{"jpatel", "larkspur", "rmorgan"}));
    for (const auto& u : qm::knownAccountsState.accountUserList) EXPECT_EQ(u.lastSignIn, 0);
    EXPECT_EQ(qm::knownAccountsState.accountUserList[2].fullname, QStringLiteral("Miss Rhian Morgan"));
    qm::ReadAccountUsers(QStringLiteral("hawthorn"));
    ASSERT_EQ(qm::knownAccountsState.accountUserList.size(), 1);
    EXPECT_EQ(qm::knownAccountsState.accountUserList[0].fullname, QString::fromUtf8("Mr Gw\xc5\xb7n Hughes"));

    // Checks the raw text too: the sign-in time of 5000 was written as the zero date, and saving
    // puts spaces around "=". The hand-written sample has none, so the reader has to accept both
    // forms.
    const QString text = QString::fromUtf8(ReadBytes(Licences()));
    EXPECT_TRUE(text.contains(QStringLiteral("jpatel = 1970/01/01 00:00:00|Mr Jay Patel\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Never Stored")));
    // The file holds people's names and logins, so only its owner may read or write it. The mask
    // keeps the permission bits alone.
    EXPECT_EQ(tk::FileMode(Licences()) & 0777, 0600);
}

// The sample stores the group as "Larkspur" and the save uses "larkspur". If the old group were
// not found regardless of case, the file would end up with two groups for one account, and a later
// read could return the old users.
TEST_F(KnownAccounts, SavingAgainReplacesTheGroupStoredInAnotherCase) {
    WriteLicences(kThreeAccounts);
    qm::knownAccountsState.accountUserList = {User("jpatel", "Mr Jay Patel")};
    qm::WriteKnownLogins(QStringLiteral("larkspur"));
    qm::PreferenceFile file;
    ASSERT_TRUE(qm::OpenPreferences(file, Licences()));
    EXPECT_EQ(qm::PreferenceGroups(file).filter(QStringLiteral("larkspur"), Qt::CaseInsensitive).size(), 1);
    qm::ReadAccountUsers(QStringLiteral("larkspur"));
    EXPECT_EQ(UserLogins(), QStringList{"jpatel"});
}

// A value is a date, a bar and a full name; whatever follows a second bar is dropped. For
// "twobars" the name is "Full Name" without "extra". For "nobar" the whole value is the date and
// the name stays empty.
TEST_F(KnownAccounts, ValuesAreReadUpToTheSecondBar) {
    WriteLicences(kThreeAccounts);
    qm::ReadAccountUsers(QStringLiteral("Larkspur"));
    // Called for its side effect: building the view sorts the shared list itself, and the returned
    // view is not needed. Without this call the logins would still be in file order, starting with
    // "rmorgan".
    qm::BuildUserListView(QStringLiteral("Larkspur"), QString(), false);
    // Newest sign-in first.
    EXPECT_EQ(UserLogins(), (QStringList{"larkspur", "jpatel", "nobar", "twobars", "rmorgan"}));
    const auto& users = qm::knownAccountsState.accountUserList;
    EXPECT_EQ(users[0].lastSignIn, LocalDate("2025/03/01 12:00:00"));
    EXPECT_EQ(users[2].fullname, QString());
    EXPECT_EQ(users[2].lastSignIn, LocalDate("2025/01/01 00:00:00"));
    EXPECT_EQ(users[3].fullname, QStringLiteral("Full Name"));
    // The stored text "1970/01/01 00:00:00" reads as exactly 0, the value for a user with no known
    // sign-in, which is why this user sorts last.
    EXPECT_EQ(users[4].lastSignIn, 0);
}

// Accounts come in file order with their spelling kept. The group without a LastUsed line gets 0
// instead of being skipped, and the user list stays empty because users are loaded separately.
TEST_F(KnownAccounts, AccountsReadWithTheirLastUseAndAreFoundByFoldedCode) {
    WriteLicences(kThreeAccounts);
    qm::ReadKnownLogins();
    const auto& accounts = qm::knownAccounts.knownAccountList;
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(accounts[0].account, QStringLiteral("oldschool"));
    EXPECT_EQ(accounts[0].LastUsed, LocalDate("2023/01/01 10:00:00"));
    EXPECT_EQ(accounts[1].account, QStringLiteral("Larkspur"));
    EXPECT_EQ(accounts[1].LastUsed, LocalDate("2025/03/01 12:00:00"));
    EXPECT_EQ(accounts[2].account, QStringLiteral("nodate"));
    EXPECT_EQ(accounts[2].LastUsed, 0);
    EXPECT_TRUE(qm::knownAccountsState.accountUserList.isEmpty());

    // The result points at the stored entry, so it carries the file's spelling "Larkspur" and not
    // the spelling asked for. An unknown code gives a null pointer.
    const qm::KnownAccount* found = qm::FindKnownAccount(QStringLiteral("larkspur"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->account, QStringLiteral("Larkspur"));
    EXPECT_EQ(qm::FindKnownAccount(QStringLiteral("newschool")), nullptr);

    // An account nobody used here has no users.
    qm::ReadAccountUsers(QStringLiteral("newschool"));
    EXPECT_TRUE(qm::knownAccountsState.accountUserList.isEmpty());
}

// The rows are sorted newest first, so "larkspur" is row 0, "jpatel" row 1 and "nobar" row 2. A
// login that matches nobody still selects row 0, but no row is then marked as chosen and the
// tooltip names nobody.
TEST_F(KnownAccounts, UserListChoosesColoursAndMarksTheAdministrator) {
    WriteLicences(kThreeAccounts);
    qm::ReadAccountUsers(QStringLiteral("Larkspur"));
    struct Case {
        const char* toChoose;
        bool dark;
        int selected;
        const char* tooltip;
    };
    const Case cases[] = {
        {"JPatel", false, 1, "Mr Jay Patel selected.  Can't see your username? Click 'Refresh'."},
        {"jpatel", true, 1, "Mr Jay Patel selected.  Can't see your username? Click 'Refresh'."},
        {"nobar", false, 2, "Can't see your username? Click 'Refresh'."},  // matched, but no name
        {"stranger", false, 0, "Can't see your username? Click 'Refresh'."},
        {"", false, 0, "Can't see your username? Click 'Refresh'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toChoose);
        // The account is passed in capitals on purpose. The administrator is the user whose login
        // equals the account name, and that comparison has to ignore case for the "larkspur" row
        // to be marked.
        const qm::UserListView view = qm::BuildUserListView(QStringLiteral("LARKSPUR"), QLatin1String(c.toChoose), c.dark);
        ASSERT_EQ(view.rows.size(), 5);
        EXPECT_EQ(view.selectedRow, c.selected);
        EXPECT_EQ(view.tooltip, QLatin1String(c.tooltip));
        for (int i = 0; i < view.rows.size(); ++i) {
            const bool chosen = view.rows[i].chosen;
            // Being selected is not enough to be chosen: for "stranger" and the empty login, row 0
            // is selected while every row keeps the ordinary colour.
            EXPECT_EQ(chosen, i == c.selected && QLatin1String(c.toChoose) != QLatin1String("stranger") &&
                                  QLatin1String(c.toChoose) != QLatin1String(""));
            // Colour depends on both chosen and dark. For "jpatel" in dark mode, row 1 gets
            // 0x3030FF and the other four rows get 0xFF8040.
            const quint32 expected = chosen ? (c.dark ? 0x3030FF : 0x0000A0) : (c.dark ? 0xFF8040 : 0x703020);
            EXPECT_EQ(view.rows[i].colour, expected);
            EXPECT_EQ(view.rows[i].administrator, view.rows[i].login == QLatin1String("larkspur"));
        }
    }
    qm::knownAccountsState.accountUserList.clear();
    EXPECT_TRUE(qm::BuildUserListView(QStringLiteral("x"), QStringLiteral("y"), false).tooltip.isEmpty());
}

// A download replaces the users read from the file instead of merging with them: "nobar" and
// "twobars" are gone afterwards, and the ids and avatars come from the reply.
TEST_F(KnownAccounts, DownloadedUsersReplaceTheListAndARefreshResetsTheirDates) {
    WriteLicences(kThreeAccounts);
    qm::ReadKnownLogins();
    qm::ReadAccountUsers(QStringLiteral("Larkspur"));

    EXPECT_EQ(qm::DownloadUserNames(QStringLiteral("LarkSpur"), 0).count, 5);
    const auto received = Received("getusernames");
    ASSERT_EQ(received.size(), 1u);
    // The account is folded to lower case before it is sent, and the check value is computed from
    // that folded form. Hashing "LarkSpur" as typed would give a body that differs from this one.
    EXPECT_EQ(received[0].body,
              "{\"licence\":\"larkspur\",\"check\":\"" + qm::ComputeCheckHash("larkspur").toStdString() + "\"}");
    EXPECT_EQ(UserLogins(), (QStringList{"larkspur", "jpatel", "rmorgan", "sbaker", "tokafor"}));
    const auto& users = qm::knownAccountsState.accountUserList;
    EXPECT_EQ(users[0].id, 1);
    EXPECT_EQ(users[0].fullname, QStringLiteral("Mrs Helen Ashdown"));
    EXPECT_EQ(users[0].avatar_id, 51);
    EXPECT_EQ(users[0].lastSignIn, 0);

    // Saves the downloaded users over the stored group. The reply brought no sign-in dates, so the
    // 2025 dates the file held for "larkspur" and "jpatel" are lost, as the read at the end
    // confirms.
    qm::WriteKnownLogins(QStringLiteral("Larkspur"));
    // The teacher can still be chosen; every date is the zero date now.
    const qm::UserListView view = qm::BuildUserListView(QStringLiteral("Larkspur"), QStringLiteral("jpatel"), false);
    // The row is looked up through selectedRow because all dates are now equal and the sort by
    // date no longer fixes a position for this user.
    ASSERT_GE(view.selectedRow, 0);
    EXPECT_EQ(view.rows[view.selectedRow].login, QStringLiteral("jpatel"));
    qm::ReadAccountUsers(QStringLiteral("Larkspur"));
    EXPECT_EQ(UserLogins(), (QStringList{"larkspur", "jpatel", "rmorgan", "sbaker", "tokafor"}));
    for (const auto& u : qm::knownAccountsState.accountUserList) EXPECT_EQ(u.lastSignIn, 0);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// Separates the kinds of failure. An answer with no users empties the list, while an answer that
// cannot be parsed leaves the list alone. Only the lost connection puts a message on screen.
TEST_F(KnownAccounts, DownloadFailuresGiveNoUsers) {
    // An unknown account: the service lists nobody.
    qm::knownAccountsState.accountUserList = {User("kept", "Kept")};
    EXPECT_EQ(qm::DownloadUserNames(QStringLiteral("nowhere"), 0).count, 0);
    EXPECT_TRUE(qm::knownAccountsState.accountUserList.isEmpty());
    EXPECT_TRUE(recorded.messages.isEmpty());

    // A reply that does not parse is kept as the reason, not shown.
    qm::knownAccountsState.accountUserList = {User("kept", "Kept")};
    ReplyOnce("getusernames", "{\"results\":[");
    const qm::CountedResult cut = qm::DownloadUserNames(QStringLiteral("larkspur"), 0);
    EXPECT_EQ(cut.count, 0);
    EXPECT_TRUE(cut.result.reason.startsWith(QStringLiteral("Cannot open JSON data.\r\r")));
    EXPECT_EQ(UserLogins(), QStringList{"kept"});
    EXPECT_TRUE(recorded.messages.isEmpty());

    // Elements that are not objects are skipped.
    ReplyOnce("getusernames", R"({"results":[1,{"Login":"a","ID":"4"},"x",{"login":"b"}]})");
    // Two of the four elements are objects, so the count is 2. Member names match in any case, and
    // the id sent as the text "4" is read as a number.
    EXPECT_EQ(qm::DownloadUserNames(QStringLiteral("larkspur"), 0).count, 2);
    EXPECT_EQ(UserLogins(), (QStringList{"a", "b"}));
    EXPECT_EQ(qm::knownAccountsState.accountUserList[0].id, 4);

    BothHostsDown();
    EXPECT_EQ(qm::DownloadUserNames(QStringLiteral("larkspur"), 0).count, 0);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.Headlines()[0], QStringLiteral("Network system message:"));
}

// The controls open one after another, each needing all that came before: search needs an account
// that is not blank, the list needs rows as well, the password needs a chosen user, and login
// needs a password that is not blank. With a blank account everything stays off, even with three
// rows, a chosen user and a password.
TEST(LoginWindowEnabling, Matrix) {
    struct Case {
        const char* account;
        int rows;
        bool chosen;
        const char* password;
        bool search, list, password_, login;
    };
    const Case cases[] = {
        {"", 0, false, "", false, false, false, false},
        {"  ", 0, false, "pw", false, false, false, false},
        {"", 3, false, "", false, false, false, false},
        {"", 3, true, "pw", false, false, false, false},
        {"larkspur", 0, false, "", true, false, false, false},
        {"larkspur", 0, false, "pw", true, false, false, false},
        {"larkspur", 3, false, "", true, true, false, false},
        {"larkspur", 3, false, "pw", true, true, false, false},
        {"larkspur", 3, true, "", true, true, true, false},
        {"larkspur", 3, true, "   ", true, true, true, false},
        {"larkspur", 3, true, "pw", true, true, true, true},
        {"larkspur", 1, true, " pw ", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.account + "] rows " + std::to_string(c.rows) + (c.chosen ? " chosen" : "") +
                     " pw [" + c.password + "]");
        const qm::LoginWindowEnabling e =
            qm::LoginWindowEnablingFor({QLatin1String(c.account), c.rows, c.chosen, QLatin1String(c.password)});
        EXPECT_EQ(e.search, c.search);
        EXPECT_EQ(e.userList, c.list);
        EXPECT_EQ(e.password, c.password_);
        EXPECT_EQ(e.login, c.login);
        // Offline use and data export have no conditions of their own; they follow the login
        // button in every row.
        EXPECT_EQ(e.offline, c.login);
        EXPECT_EQ(e.dataExport, c.login);
    }
}

// The age is counted in calendar months, not in a fixed number of days. With now at 28 May 12:00,
// a list used on 28 February at 11:59 is stale and one used at 12:01 is not. A last use of 0 is
// always far enough back to be stale.
TEST(KnownLoginsAge, StaleAfterThreeCalendarMonths) {
    const qint64 now = QDateTime(QDate(2025, 5, 28), QTime(12, 0)).toSecsSinceEpoch();
    struct Case {
        QDateTime lastUsed;
        bool stale;
    };
    const Case cases[] = {
        {QDateTime::fromSecsSinceEpoch(0), true},
        {QDateTime(QDate(2025, 2, 28), QTime(11, 59)), true},
        {QDateTime(QDate(2025, 2, 28), QTime(12, 1)), false},
        {QDateTime(QDate(2025, 1, 31), QTime(12, 0)), true},  // three months on is 30 April
        {QDateTime(QDate(2025, 3, 1), QTime(0, 0)), false},
        {QDateTime(QDate(2025, 5, 27), QTime(0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::IsKnownLoginListStale(qint32(c.lastUsed.toSecsSinceEpoch()), now), c.stale)
            << c.lastUsed.toString().toStdString();
}

TEST_F(KnownAccounts, OldOrUndatedListsSuggestARefresh) {
    // One day ago, formatted with the same function as the stored dates, so this group stays fresh
    // whenever the test runs.
    const QString recent = qm::FormatKnownLoginDate(qint32(QDateTime::currentSecsSinceEpoch() - 86400));
    WriteLicences(QByteArray(kThreeAccounts).append("[fresh]\nLastUsed=" + recent.toLatin1() + "\n").constData());
    const QString tip = QStringLiteral("It's been a while since you downloaded the list of users.\r\r"
                                       "Maybe you should click 'Refresh' so you are up to date?\r\rClick OK to continue...");
    struct Case {
        const char* account;
        bool suggested;
    };
    // An account that is not in the file is treated like one without a date, so both bring the
    // suggestion. A blank account brings none, and "FRESH" has to find the group "[fresh]" in
    // spite of its case.
    const Case cases[] = {{"oldschool", true}, {"nodate", true}, {"unknown", true}, {"FRESH", false}, {"  ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // Messages add up across rows, so they are cleared before each check to make the count
        // belong to this account alone.
        recorded.messages.clear();
        qm::CheckKnownLoginsAge(QLatin1String(c.account));
        ASSERT_EQ(recorded.messages.size(), c.suggested ? 1 : 0);
        if (c.suggested) {
            EXPECT_EQ(recorded.messages[0].notice.text, tip);
        }
    }
}

// Two users share a login here, and the first in the list wins. The second argument is the
// fallback: "jpatel " with its trailing space matches nobody and returns "-".
TEST(UserSearchByLogin, AnyCaseButNoTrimming) {
    qm::UserRecord a;
    a.login = QStringLiteral("jpatel");
    a.fullname = QStringLiteral("Mr Jay Patel");
    a.email = QStringLiteral("jpatel@larkspur.example.sch.uk");
    qm::UserRecord b = a;
    b.fullname = QStringLiteral("Second");
    qm::schoolRecords.userList = {a, b};
    EXPECT_EQ(qm::GetUserFullNameByLogin(QStringLiteral("JPatel"), QStringLiteral("-")), QStringLiteral("Mr Jay Patel"));
    EXPECT_EQ(qm::GetUserEmailByLogin(QStringLiteral("JPATEL"), QStringLiteral("-")), a.email);
    EXPECT_EQ(qm::GetUserFullNameByLogin(QStringLiteral("jpatel "), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(qm::GetUserEmailByLogin(QStringLiteral("nobody"), QStringLiteral("none")), QStringLiteral("none"));
}

}  // namespace
