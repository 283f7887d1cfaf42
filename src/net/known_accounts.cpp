#include "net/known_accounts.h"

#include "app/preference_file.h"
#include "app/startup_resources.h"
#include "app/state.h"
#include "net/reply_helpers.h"
#include "net/request_envelope.h"
#include "net/json_request.h"
#include "net/request_threads.h"
#include "net/state.h"
#include "sync/http_status.h"
#include "sync/server_text.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/date_masks.h"
#include "ui/icon_buttons.h"
#include "ui/message_shortcuts.h"
#include "ui/progress_windows.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

const QString kLastUsedKey = QStringLiteral("LastUsed");
const QString kZeroDateText = QStringLiteral("1970/01/01 00:00:00");
const QString kRefreshTip = QStringLiteral("Can't see your username? Click 'Refresh'.");

constexpr quint32 kChosenColour = 0x0000A0;
constexpr quint32 kNormalColour = 0x703020;
constexpr quint32 kChosenDarkColour = 0x3030FF;
constexpr quint32 kNormalDarkColour = 0xFF8040;

constexpr int kOptionsHiddenHeight = 582;
constexpr int kOptionsShownHeight = 669;
constexpr int kHelpRowHiddenY = 553;
constexpr int kHelpRowShownY = 640;

QString Folded(const QString& text) { return text.trimmed().toLower(); }

qint32 NumberOf(const QString& text) {
    const qint64 value = LeadingInteger(text);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A login can name a key only when the file would read it back as written.
bool StorableLogin(const QString& login) {
    if (login.trimmed().isEmpty() || Folded(login) == QLatin1String("lastused")) return false;
    if (login.startsWith(QLatin1Char('[')) || login.startsWith(QLatin1Char(';'))) return false;
    return !login.contains(QLatin1Char('=')) && !login.contains(QLatin1Char('\r')) &&
           !login.contains(QLatin1Char('\n'));
}

QString OneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

const AccountUser* UserOfRow(int row) {
    if (row < 0) return nullptr;
    const qint64 data = tk::ItemData(kUserList, row);
    const QList<AccountUser>& users = knownAccountsState.accountUserList;
    if (data < 1 || data > users.size()) return nullptr;
    return &users.at(data - 1);
}

QString ChosenLoginInList() {
    if (!tk::ControlExists(kUserList)) return QString();
    const AccountUser* user = UserOfRow(tk::GetState(kUserList));
    return user ? user->login : QString();
}

int AdminIconImage() {
    for (int i = 0; i < kIconTableSlots; ++i)
        if (iconNameTable[i] && QLatin1String(iconNameTable[i]) == QLatin1String("admin.ico")) return i;
    return 0;
}

const KnownAccount* FindKnownAccount(const QString& foldedCode) {
    for (const KnownAccount& account : globalContainers.knownAccountList)
        if (Folded(account.account) == foldedCode) return &account;
    return nullptr;
}

AccountUser ReadDownloadedUser(const JsonValue& object) {
    AccountUser user;
    for (const auto& member : object.members) {
        const QString name = member.first.toLower();
        const QString text = GetJsonMemberText(member);
        if (name == QLatin1String("id")) user.id = NumberOf(text);
        else if (name == QLatin1String("login")) user.login = text;
        else if (name == QLatin1String("weblastlogin")) user.weblastlogin = text;
        else if (name == QLatin1String("fullname")) user.fullname = DecodeServerText(text);
        else if (name == QLatin1String("weblogincount")) user.weblogincount = NumberOf(text);
        else if (name == QLatin1String("tokens")) user.tokens = NumberOf(text);
        else if (name == QLatin1String("avatar_id")) user.avatar_id = NumberOf(text);
    }
    return user;
}

void LayOutOptions(int shown) {
    tk::SetInnerHeight(kLoginWindow, shown ? kOptionsShownHeight : kOptionsHiddenHeight);
    const int y = shown ? kHelpRowShownY : kHelpRowHiddenY;
    for (const int control : {int(kLoginHelpButton), int(kOptionsSwitch)})
        tk::MoveControl(control, tk::kLeaveUnchanged, y, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    for (const int control : {int(kSupportButton), int(kMessagingLink), int(kStatusPageLink)})
        tk::ShowControl(control, !shown);
    for (int control = kFirstOptionControl; control <= kLastOptionControl; ++control)
        tk::ShowControl(control, shown != 0);
}

void ShowConnectionOptions() {
    const ConnectionSettings& c = connectionSettings;
    tk::SetState(kServerSslOption, c.ServerSSL != 0);
    tk::SetState(kGetBetasOption, c.GetBetas != 0);
    tk::SetState(kUseProxyOption, c.UseProxy != 0);
    tk::SetState(kTunnelOption, c.Tunnel != 0);
    tk::SetState(kServerConnectionOption, int(c.ServerConnection));
    tk::SetState(kPortOption, int(c.Port));
    tk::SetState(kProxyTypeOption, int(c.Type));
    tk::SetText(kProxyOption, c.Proxy);
    tk::SetText(kProxyUserOption, c.Username);
    tk::SetText(kProxyPasswordOption, c.Password);
}

}  // namespace

QString KnownLoginsPath() { return dataFolders.programDataFolder + QStringLiteral("licenses.txt"); }

QString FormatKnownLoginDate(qint32 date) {
    if (date == 0) return kZeroDateText;
    return FormatDateMask(workingValues.knownAccountDateMask, date, DateZone::Local);
}

qint32 ParseKnownLoginDate(const QString& text) {
    if (text.trimmed() == kZeroDateText) return 0;
    const qint32 date = ParseDateTrimmed(workingValues.knownAccountDateMask, text.trimmed(), DateZone::Local);
    return date == -1 ? 0 : date;
}

void LoadKnownLogins(const QString& accountToSelect, const QString& userToSelect) {
    QList<KnownAccount>& accounts = globalContainers.knownAccountList;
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
    FillAccountCombo(accountToSelect, userToSelect);
}

void FillAccountCombo(const QString& accountToSelect, const QString& userToSelect) {
    QList<KnownAccount>& accounts = globalContainers.knownAccountList;
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const KnownAccount& a, const KnownAccount& b) { return a.LastUsed > b.LastUsed; });
    tk::ClearItems(kAccountCombo);
    int chosen = accounts.isEmpty() ? -1 : 0;
    bool matched = false;
    for (int i = 0; i < accounts.size(); ++i) {
        tk::AddItem(kAccountCombo, accounts.at(i).account);
        if (!matched && Folded(accounts.at(i).account) == Folded(accountToSelect)) {
            chosen = i;
            matched = true;
        }
    }
    QString text = chosen >= 0 ? accounts.at(chosen).account : QString();
    if (chosen >= 0) tk::SetState(kAccountCombo, chosen);
    // An account not yet known may come from the command line.
    if (!accountToSelect.trimmed().isEmpty() && Folded(accountToSelect) != Folded(text)) {
        text = accountToSelect;
        tk::SetText(kAccountCombo, text);
    }
    LoadAccountUsers(text, userToSelect);
}

void LoadAccountUsers(const QString& accountCode, const QString& userToSelect) {
    QList<AccountUser>& users = knownAccountsState.accountUserList;
    users.clear();
    const QString code = accountCode.trimmed();
    PreferenceFile file;
    if (!code.isEmpty() && OpenPreferences(file, KnownLoginsPath()) && PreferenceGroupExists(file, code)) {
        PreferenceGroup(file, code);
        for (const QString& key : PreferenceKeys(file)) {
            if (key.toLower() == QLatin1String("lastused")) continue;
            const QString value = ReadPreferenceString(file, key);
            const qsizetype bar = value.indexOf(QLatin1Char('|'));
            AccountUser user;
            user.login = key;
            user.lastSignIn = ParseKnownLoginDate(bar < 0 ? value : value.left(bar));
            if (bar >= 0) user.fullname = value.mid(bar + 1).section(QLatin1Char('|'), 0, 0);
            users.append(user);
        }
    }
    FillUserNameList(code, userToSelect);
}

QString UserListTooltip(const QString& chosenFullName, bool loginMatched) {
    if (loginMatched && !chosenFullName.isEmpty())
        return chosenFullName + QStringLiteral(" selected.  ") + kRefreshTip;
    return kRefreshTip;
}

UserListView BuildUserListView(const QString& accountCode, const QString& loginToChoose, bool darkMode) {
    QList<AccountUser>& users = knownAccountsState.accountUserList;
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
        row.chosen = !wanted.isEmpty() && view.selectedRow < 0 && Folded(user.login) == wanted;
        if (row.chosen) view.selectedRow = int(view.rows.size());
        row.colour = row.chosen ? (darkMode ? kChosenDarkColour : kChosenColour)
                                : (darkMode ? kNormalDarkColour : kNormalColour);
        view.rows.append(row);
    }
    if (view.rows.isEmpty()) return view;
    const bool matched = view.selectedRow >= 0;
    if (!matched) view.selectedRow = 0;
    view.tooltip = UserListTooltip(view.rows.at(view.selectedRow).fullname, matched);
    return view;
}

void FillUserNameList(const QString& accountCode, const QString& userToSelect) {
    const QString current = ChosenLoginInList();
    const QString toChoose =
        !userToSelect.isEmpty() && Folded(userToSelect) != Folded(current) ? userToSelect : current;
    const UserListView view = BuildUserListView(accountCode, toChoose, firstValues.darkMode != 0);

    tk::ClearItems(kUserList);
    const ImageHandle adminIcon = GetSmallIcon(AdminIconImage());
    for (int i = 0; i < view.rows.size(); ++i) {
        const UserListRow& row = view.rows.at(i);
        // Item data leads to the user: its index in accountUserList + 1.
        tk::AddItem(kUserList, row.login + QLatin1Char('\t') + row.fullname, i + 1,
                    row.administrator && adminIcon ? *adminIcon : QImage());
        tk::SetRowColour(kUserList, i, row.colour);
    }
    if (view.selectedRow >= 0) {
        tk::SetState(kUserList, view.selectedRow);
        tk::SetTooltip(kUserList, view.tooltip);
    }
}

int DownloadUserNames(const QString& accountCode, int statusBar) {
    RequestRecord record;
    record.command = QStringLiteral("getusernames");
    record.body = BuildUserNamesBody(accountCode);
    JsonValue root;
    QString jsonProblem;
    if (!FetchJsonReply(record, statusBar, root, jsonProblem)) {
        if (!jsonProblem.isEmpty()) serverRequestState.lastRequestError = jsonProblem;
        return 0;
    }
    if (root.type != JsonValue::Object) return 0;
    int count = 0;
    for (const auto& member : root.members) {
        if (member.first.toLower() != QLatin1String("results")) continue;
        knownAccountsState.accountUserList.clear();
        count = 0;
        if (member.second.type != JsonValue::Array) continue;
        for (const JsonValue& item : member.second.items) {
            if (item.type != JsonValue::Object) continue;
            knownAccountsState.accountUserList.append(ReadDownloadedUser(item));
            ++count;
        }
    }
    return count;
}

void SaveKnownLogins(const QString& accountCode, const QString& userToSelect) {
    const QString code = accountCode.trimmed();
    if (!code.isEmpty()) {
        PreferenceFile file;
        OpenPreferences(file, KnownLoginsPath());  // a missing file is created
        // The group may be stored in another letter case.
        for (const QString& group : PreferenceGroups(file))
            if (Folded(group) == Folded(code)) RemovePreferenceGroup(file, group);
        PreferenceGroup(file, code);
        const qint32 now = qint32(QDateTime::currentSecsSinceEpoch());
        WritePreferenceString(file, kLastUsedKey, FormatKnownLoginDate(now));
        for (const AccountUser& user : knownAccountsState.accountUserList)
            if (StorableLogin(user.login))
                WritePreferenceString(file, user.login.trimmed(),
                                      FormatKnownLoginDate(0) + QLatin1Char('|') + OneLine(user.fullname));
        ClosePreferences(file);

        QList<KnownAccount>& accounts = globalContainers.knownAccountList;
        auto known = std::find_if(accounts.begin(), accounts.end(),
                                  [&](const KnownAccount& a) { return Folded(a.account) == Folded(code); });
        if (known == accounts.end()) accounts.append(KnownAccount{code, now});
        else *known = KnownAccount{code, now};
    }
    FillUserNameList(accountCode, userToSelect);
}

bool IsKnownLoginListStale(qint32 lastUsed, qint64 now) {
    const QDateTime due = QDateTime::fromSecsSinceEpoch(lastUsed).addMonths(3);
    return due.toSecsSinceEpoch() < now;
}

void CheckKnownLoginsAge(const QString& accountCode) {
    const QString code = accountCode.trimmed();
    if (code.isEmpty()) return;
    qint32 lastUsed = 0;
    PreferenceFile file;
    if (OpenPreferences(file, KnownLoginsPath()) && PreferenceGroupExists(file, code)) {
        PreferenceGroup(file, code);
        lastUsed = ParseKnownLoginDate(ReadPreferenceString(file, kLastUsedKey));
    }
    if (IsKnownLoginListStale(lastUsed, QDateTime::currentSecsSinceEpoch()))
        ShowInfoMessage(QStringLiteral("It's been a while since you downloaded the list of users.\r\r"
                                       "Maybe you should click 'Refresh' so you are up to date?"));
}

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

void UpdateLoginWindow(const QString& password) {
    KnownAccountsState& s = knownAccountsState;
    const int options = tk::GetState(kOptionsSwitch) & 1;
    if (options != s.lastOptionsState) {
        s.lastOptionsState = options;
        LayOutOptions(options);
    }
    if (!password.isEmpty()) tk::SetText(kPasswordField, password);
    ShowConnectionOptions();

    const QString account = Folded(tk::GetText(kAccountCombo));
    if (!s.accountTextSeen || account != s.lastAccountText) {
        s.accountTextSeen = true;
        s.lastAccountText = account;
        const KnownAccount* known = account.isEmpty() ? nullptr : FindKnownAccount(account);
        if (known) LoadAccountUsers(known->account, QString());
        const bool listed = known && !s.accountUserList.isEmpty();
        tk::ShowControl(kSearchButton, !listed);
        tk::ShowControl(kRefreshButton, listed);
        if (!listed) tk::ClearItems(kUserList);
    }

    LoginWindowInputs inputs;
    inputs.accountText = account;
    inputs.userRows = tk::ItemCount(kUserList);
    const int row = inputs.userRows > 0 ? tk::GetState(kUserList) : -1;
    inputs.rowChosen = row >= 0;
    inputs.password = tk::GetText(kPasswordField);
    const LoginWindowEnabling e = LoginWindowEnablingFor(inputs);
    tk::EnableControl(kSearchButton, e.search);
    tk::EnableControl(kUserList, e.userList);
    tk::EnableControl(kPasswordField, e.password);
    tk::EnableControl(kLoginButton, e.login);
    tk::EnableControl(kOfflineButton, e.offline);
    tk::EnableControl(kDataExportButton, e.dataExport);
    if (!account.isEmpty() && inputs.rowChosen) {
        const AccountUser* user = UserOfRow(row);
        tk::SetTooltip(kUserList, UserListTooltip(user ? user->fullname : QString(), user != nullptr));
    }
}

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
