/*
 * Keeps the known accounts and their logins in a preference file, one group per account code, and
 * prepares them for the login window. ReadKnownLogins loads the accounts, ReadAccountUsers loads
 * the logins of one account, and BuildUserListView sorts these and turns them into rows.
 * DownloadUserNames can replace the logins with the server's, and WriteKnownLogins stores whatever
 * list is then in memory, so it belongs after the download. These steps share
 * knownAccountsState.accountUserList, which holds one account's users at a time.
 */
#include "net/known_accounts.h"

#include "core/clock.h"
#include "core/date_masks.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "net/json_request.h"
#include "net/known_accounts_state.h"
#include "net/member_reader.h"
#include "net/net_state.h"
#include "net/request_envelope.h"

#include <QDateTime>

#include <algorithm>

namespace qm {

namespace {

const QString kLastUsedKey = QStringLiteral("LastUsed");
const QString kZeroDateText = QStringLiteral("1970/01/01 00:00:00");
const QString kRefreshTip = QStringLiteral("Can't see your username? Click 'Refresh'.");


// Both sides of a comparison must go through this, so that " Smith" and "smith" count as the same
// name.
QString Folded(const QString& text) { return text.trimmed().toLower(); }

// A login can name a key only when the file would read it back as written.
bool StorableLogin(const QString& login) {
    // The account's own date sits under LastUsed in the same group, so a login of that name would
    // overwrite it.
    if (login.trimmed().isEmpty() || Folded(login) == QLatin1String("lastused")) return false;
    // In a preference file a leading bracket opens a group and a leading semicolon starts a
    // comment.
    if (login.startsWith(QLatin1Char('[')) || login.startsWith(QLatin1Char(';'))) return false;
    return !login.contains(QLatin1Char('=')) && !login.contains(QLatin1Char('\r')) &&
           !login.contains(QLatin1Char('\n'));
}

// A line break inside a full name would end the entry early and turn the rest into a line of its
// own.
QString OneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

// Folds only the stored codes, so the caller must pass a code that is already trimmed and in lower
// case. The pointer leads into the shared list and must not be kept across a change to it, such as
// ReadKnownLogins; null means no match.
const KnownAccount* FindKnownAccount(const QString& foldedCode) {
    for (const KnownAccount& account : knownAccounts.knownAccountList)
        if (Folded(account.account) == foldedCode) return &account;
    return nullptr;
}

namespace {

// Maps reply members to fields. There is no rule for lastSignIn, so a downloaded user keeps that
// field's initial value.
const MemberRule<AccountUser> kDownloadedUser[] = {
    {"id", NumberRead::kNumber, &AccountUser::id},
    {"login", TextRead::kAsIs, &AccountUser::login},
    {"weblastlogin", TextRead::kAsIs, &AccountUser::weblastlogin},
    {"fullname", TextRead::kServerText, &AccountUser::fullname},
    {"weblogincount", NumberRead::kNumber, &AccountUser::weblogincount},
    {"tokens", NumberRead::kNumber, &AccountUser::tokens},
    {"avatar_id", NumberRead::kNumber, &AccountUser::avatar_id},
};

AccountUser ReadDownloadedUser(const JsonValue& object) {
    AccountUser user;
    ReadMembers<AccountUser>(object, user, kDownloadedUser);
    return user;
}

}  // namespace

// Keeps ASCII letters and digits in their typed case: "Ab-12 é" becomes "Ab12". The result is
// empty when nothing qualifies.
QString NormalisedAccountCode(const QString& typed) {
    QString code;
    code.reserve(typed.size());
    for (const QChar c : typed)
        if (c.unicode() < 128 && c.isLetterOrNumber()) code += c;
    return code;
}

QString KnownLoginsPath() { return dataFolders.programDataFolder + QStringLiteral("licenses.txt"); }

// Zero stands for "no date" and bypasses the mask and the local time zone, so that
// ParseKnownLoginDate recognises the same fixed text everywhere.
QString FormatKnownLoginDate(qint32 date) {
    if (date == 0) return kZeroDateText;
    return FormatDateMask(workingValues.knownAccountDateMask, date, DateZone::Local);
}

qint32 ParseKnownLoginDate(const QString& text) {
    // Compared as text before parsing: read as local time two hours ahead of UTC, this date would
    // give -7200 instead of 0.
    if (text.trimmed() == kZeroDateText) return 0;
    const qint32 date = ParseDateTrimmed(workingValues.knownAccountDateMask, text.trimmed(), DateZone::Local);
    // Unreadable text thus counts as "no date", which sorts last among real dates and makes an
    // account look stale.
    return date == -1 ? 0 : date;
}

// Rebuilds the account list and empties the user list, which stays empty until ReadAccountUsers is
// called for an account. If the file does not open, both lists end up empty.
void ReadKnownLogins() {
    QList<KnownAccount>& accounts = knownAccounts.knownAccountList;
    accounts.clear();
    knownAccountsState.accountUserList.clear();
    PreferenceFile file;
    if (OpenPreferences(file, KnownLoginsPath())) {
        for (const QString& group : PreferenceGroups(file)) {
            if (group.trimmed().isEmpty()) continue;
            PreferenceGroup(file, group);
            const QString lastUsed = ReadPreferenceString(file, kLastUsedKey);
            accounts.append(KnownAccount{group, lastUsed.isEmpty() ? 0 : ParseKnownLoginDate(lastUsed)});
        }
    }
}

void ReadAccountUsers(const QString& accountCode) {
    QList<AccountUser>& users = knownAccountsState.accountUserList;
    users.clear();
    const QString code = accountCode.trimmed();
    PreferenceFile file;
    if (!code.isEmpty() && OpenPreferences(file, KnownLoginsPath()) && PreferenceGroupExists(file, code)) {
        PreferenceGroup(file, code);
        for (const QString& key : PreferenceKeys(file)) {
            if (key.toLower() == QLatin1String("lastused")) continue;
            const QString value = ReadPreferenceString(file, key);
            // A value is a date, a bar and a full name: "1970/01/01 00:00:00|Ann Lee" gives date 0
            // and "Ann Lee". Without a bar the whole value is taken as the date, and a second bar
            // ends the name.
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            AccountUser user;
            user.login = key;
            user.lastSignIn = ParseKnownLoginDate(bar < 0 ? value : value.left(bar));
            if (bar >= 0) user.fullname = value.mid(bar + 1).section(QLatin1Char('|'), 0, 0);
            users.append(user);
        }
    }
}

QString UserListTooltip(const QString& chosenFullName, bool loginMatched) {
    if (loginMatched && !chosenFullName.isEmpty())
        return chosenFullName + QStringLiteral(" selected.  ") + kRefreshTip;
    return kRefreshTip;
}

UserListView BuildUserListView(const QString& accountCode, const QString& loginToChoose, bool darkMode) {
    QList<AccountUser>& users = knownAccountsState.accountUserList;
    // Sorts the shared list itself, latest sign-in first, so row numbers in the view match
    // positions in accountUserList. Being stable, the sort leaves users with equal dates in their
    // former order.
    std::stable_sort(users.begin(), users.end(),
                     [](const AccountUser& a, const AccountUser& b) { return a.lastSignIn > b.lastSignIn; });
    UserListView view;
    const QString admin = Folded(accountCode);
    const QString wanted = Folded(loginToChoose);
    for (const AccountUser& user : users) {
        UserListRow row;
        row.login = user.login;
        row.fullname = user.fullname;
        row.administrator = !admin.isEmpty() && Folded(user.login) == admin;
        // Only the first match is chosen, since selectedRow is no longer negative after it.
        row.chosen = !wanted.isEmpty() && view.selectedRow < 0 && Folded(user.login) == wanted;
        if (row.chosen) view.selectedRow = int(view.rows.size());
        row.colour = Themed(row.chosen ? ThemeColour::Red : ThemeColour::Navy, darkMode);
        view.rows.append(row);
    }
    if (view.rows.isEmpty()) return view;
    const bool matched = view.selectedRow >= 0;
    // Without a match the first row is selected but not marked as chosen: it keeps the navy
    // colour, and the tooltip leaves out its name.
    if (!matched) view.selectedRow = 0;
    view.tooltip = UserListTooltip(view.rows.at(view.selectedRow).fullname, matched);
    return view;
}

CountedResult DownloadUserNames(const QString& accountCode, int statusBar) {
    JsonDocument root;
    QString jsonProblem;
    if (!FetchJsonReply(QStringLiteral("getusernames"), BuildUserNamesBody(accountCode), statusBar, root,
                        jsonProblem)) {
        // A failed transfer was shown already; only a reply that is not JSON
        // gives a reason.
        return {0, RequestResult::Failed(jsonProblem, true)};
    }
    // A JSON reply without a "results" member also ends here, as a success with 0 users and the
    // former list intact.
    return {ReadUserNamesReply(root), RequestResult::Ok()};
}

// Returns how many users were stored. Entries that are not objects are skipped, so an array of two
// objects and a string gives 2. The old list is dropped only once a "results" member turns up,
// even if that member is not an array.
int ReadUserNamesReply(const JsonValue& root) {
    if (root.type != JsonValue::Object) return 0;
    int count = 0;
    for (const auto& member : root.Members()) {
        if (member.first.toLower() != QLatin1String("results")) continue;
        knownAccountsState.accountUserList.clear();
        // Restarted together with the list, so if "results" occurs twice, the last one decides
        // both.
        count = 0;
        if (member.second.type != JsonValue::Array) continue;
        for (const JsonValue& item : member.second.Items()) {
            if (item.type != JsonValue::Object) continue;
            knownAccountsState.accountUserList.append(ReadDownloadedUser(item));
            ++count;
        }
    }
    return count;
}

void WriteKnownLogins(const QString& accountCode) {
    const QString code = accountCode.trimmed();
    if (!code.isEmpty()) {
        PreferenceFile file;
        OpenPreferences(file, KnownLoginsPath());  // a missing file is created
        // The group may be stored in another letter case.
        for (const QString& group : PreferenceGroups(file))
            if (Folded(group) == Folded(code)) RemovePreferenceGroup(file, group);
        PreferenceGroup(file, code);
        const qint32 now = qint32(NowSeconds());
        WritePreferenceString(file, kLastUsedKey, FormatKnownLoginDate(now));
        // Each login gets the zero date, so ReadAccountUsers reports no sign-in for it until
        // RecordKnownLogin stores a real one.
        for (const AccountUser& user : knownAccountsState.accountUserList)
            if (StorableLogin(user.login))
                WritePreferenceString(file, user.login.trimmed(),
                                      FormatKnownLoginDate(0) + QLatin1Char('|') + OneLine(user.fullname));
        ClosePreferences(file);

        // Brings the list in memory into line with the file, replacing an existing entry in place
        // so that the account does not appear twice.
        QList<KnownAccount>& accounts = knownAccounts.knownAccountList;
        auto known = std::find_if(accounts.begin(), accounts.end(),
                                  [&](const KnownAccount& a) { return Folded(a.account) == Folded(code); });
        if (known == accounts.end()) accounts.append(KnownAccount{code, now});
        else *known = KnownAccount{code, now};
    }
}

// Updates the account's date and this one login while the group's other logins stay, unlike
// WriteKnownLogins. The lists in memory are not touched.
void RecordKnownLogin(const QString& accountCode, const QString& userName, const QString& fullName, qint64 now) {
    PreferenceFile file;
    OpenPreferences(file, KnownLoginsPath());
    PreferenceGroup(file, accountCode);
    const QString date = FormatKnownLoginDate(qint32(now));
    WritePreferenceString(file, kLastUsedKey, date);
    if (StorableLogin(userName)) WritePreferenceString(file, userName, date + QLatin1Char('|') + OneLine(fullName));
    ClosePreferences(file);
}

bool IsKnownLoginListStale(qint32 lastUsed, qint64 now) {
    // Calendar months, not a fixed number of days: 30 November falls due on 28 February, or on the
    // 29th in a leap year. At the due second itself the list is not yet stale.
    const QDateTime due = QDateTime::fromSecsSinceEpoch(lastUsed).addMonths(3);
    return due.toSecsSinceEpoch() < now;
}

void CheckKnownLoginsAge(const QString& accountCode) {
    const QString code = accountCode.trimmed();
    if (code.isEmpty()) return;
    // Stays 0 when the file or the group is missing; that falls due in April 1970, so an account
    // without a stored list brings up the message too.
    qint32 lastUsed = 0;
    PreferenceFile file;
    if (OpenPreferences(file, KnownLoginsPath()) && PreferenceGroupExists(file, code)) {
        PreferenceGroup(file, code);
        lastUsed = ParseKnownLoginDate(ReadPreferenceString(file, kLastUsedKey));
    }
    if (IsKnownLoginListStale(lastUsed, NowSeconds()))
        ShowInfoMessage(QStringLiteral("It's been a while since you downloaded the list of users.\r\r"
                                       "Maybe you should click 'Refresh' so you are up to date?"));
}

// Each stage needs the one before it: an account code opens the search, a chosen row the password,
// and a password that is not blank the three actions. An early return leaves the later controls at
// their initial state.
LoginWindowEnabling LoginWindowEnablingFor(const LoginWindowInputs& in) {
    LoginWindowEnabling e;
    if (in.accountText.trimmed().isEmpty()) return e;
    e.search = true;
    e.userList = in.userRows > 0;
    if (!in.rowChosen) return e;
    e.password = true;
    const bool typed = !in.password.trimmed().isEmpty();
    e.login = e.offline = e.dataExport = typed;
    return e;
}

// The fallback is for an unknown login only; a matching user with an empty name yields the empty
// name. Case is ignored, but surrounding spaces are not.
QString GetUserFullNameByLogin(const QString& login, const QString& fallback) {
    for (const UserRecord& user : schoolRecords.userList)
        if (user.login.compare(login, Qt::CaseInsensitive) == 0) return user.fullname;
    return fallback;
}

QString GetUserEmailByLogin(const QString& login, const QString& fallback) {
    for (const UserRecord& user : schoolRecords.userList)
        if (user.login.compare(login, Qt::CaseInsensitive) == 0) return user.email;
    return fallback;
}

void CloseLocationDialog() {}

}  // namespace qm
