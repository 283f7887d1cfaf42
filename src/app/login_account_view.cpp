/*
 * Fills the login window from the known accounts and the connection settings, and keeps its
 * controls in step with what is typed and chosen. Loading runs as a chain: the account combo
 * settles on an account, that account's users are read into knownAccountsState.accountUserList,
 * and the user list is rebuilt from them. UpdateLoginWindow is the repeated pass: it compares the
 * options switch and the account text with those of its last run, so layout and lists are redone
 * only after a change, while settings and enabling are set again on each call.
 */
#include "app/login_account_view.h"

#include <QImage>

#include "app/login_windows.h"
#include "app/startup_resources.h"
#include "core/image_handle.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "net/known_accounts.h"
#include "net/known_accounts_state.h"
#include "net/net_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

// Each shown value is 87 pixels more than its hidden one: three rows of 29, a control of 25 and a
// gap of 4. Window height and help row must grow by the same amount.
constexpr int kOptionsHiddenHeight = 582;
constexpr int kOptionsShownHeight = 669;
constexpr int kHelpRowHiddenY = 553;
constexpr int kHelpRowShownY = 640;

QString Folded(const QString& text) { return text.trimmed().toLower(); }

// The login the selected row shows; empty when no row is selected.
QString ChosenLoginInList() {
    if (!tk::ControlExists(kUserList) || tk::ItemCount(kUserList) == 0) return QString();
    const int row = tk::GetState(kUserList);
    return row >= 0 ? tk::CellText(kUserList, row, 0) : QString();
}

// Empty slots are stepped over before the names are compared; without a match the answer is slot
// 0.
int AdminIconImage() {
    for (int i = 0; i < kIconTableSlots; ++i)
        if (iconNameTable[i] && QLatin1String(iconNameTable[i]) == QLatin1String("admin.ico")) return i;
    return 0;
}

void LayOutOptions(int shown) {
    // The option controls are made at the first opening, so this has to come before the last loop,
    // which shows them.
    if (shown) BuildConnectionOptions();
    tk::SetInnerHeight(kLoginWindow, shown ? kOptionsShownHeight : kOptionsHiddenHeight);
    const int y = shown ? kHelpRowShownY : kHelpRowHiddenY;
    for (const int control : {int(kLoginHelpButton), int(kOptionsSwitch)})
        tk::MoveControl(control, tk::kLeaveUnchanged, y, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    // These three stand in the row at 553, which the first row of options takes over, so the two
    // sets are shown in turn.
    for (const int control : {int(kSupportButton), int(kMessagingLink), int(kStatusPageLink)})
        tk::ShowControl(control, !shown);
    for (int control = kFirstOptionControl; control <= kLastOptionControl; ++control)
        tk::ShowControl(control, shown != 0);
}

// Runs in every UpdateLoginWindow, so a new value in a control must reach connectionSettings
// before the next refresh, or the old setting is written back over it.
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

// The result points into accountUserList; use it before that list is read or sorted again.
const AccountUser* AccountUserOfRow(int row) {
    if (row < 0 || !tk::ControlExists(kUserList) || row >= tk::ItemCount(kUserList)) return nullptr;
    // accountUserList is re-read and re-sorted under the rows, so a row's
    // data may be stale; the login it shows decides whom it stands for.
    const QString login = tk::CellText(kUserList, row, 0);
    const QList<AccountUser>& users = knownAccountsState.accountUserList;
    const qint64 data = tk::ItemData(kUserList, row);
    // Item data is the index plus 1, so 3 leads to users.at(2). It counts only while the login
    // there matches the row; otherwise the loop below searches by login.
    if (data >= 1 && data <= users.size() && users.at(data - 1).login == login) return &users.at(data - 1);
    for (const AccountUser& user : users)
        if (user.login == login) return &user;
    return nullptr;
}

void LoadKnownLogins(const QString& accountToSelect, const QString& userToSelect) {
    ReadKnownLogins();
    FillAccountCombo(accountToSelect, userToSelect);
}

void LoadAccountUsers(const QString& accountCode, const QString& userToSelect) {
    ReadAccountUsers(accountCode);
    FillUserNameList(accountCode.trimmed(), userToSelect);
}

void SaveKnownLogins(const QString& accountCode, const QString& userToSelect) {
    WriteKnownLogins(accountCode);
    FillUserNameList(accountCode, userToSelect);
}

void FillAccountCombo(const QString& accountToSelect, const QString& userToSelect) {
    QList<KnownAccount>& accounts = knownAccounts.knownAccountList;
    // Sorts the shared list itself, latest LastUsed first, so that combo index and list index
    // agree; equal dates keep their order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const KnownAccount& a, const KnownAccount& b) { return a.LastUsed > b.LastUsed; });
    tk::ClearItems(kAccountCombo);
    // Without a match the most recently used account stays chosen. With B and A in the list, a
    // request for "a" picks index 1, while a request for C leaves index 0 and C is then typed over
    // it below.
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

void FillUserNameList(const QString& accountCode, const QString& userToSelect) {
    // Must be read before ClearItems, which removes the row it comes from.
    const QString current = ChosenLoginInList();
    // A requested user wins unless it differs from the current one only in case or outer spaces;
    // an empty request carries the current login through the refill.
    const QString toChoose =
        !userToSelect.isEmpty() && Folded(userToSelect) != Folded(current) ? userToSelect : current;
    const UserListView view = BuildUserListView(accountCode, toChoose, DarkTheme());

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

void UpdateLoginWindow(const QString& password) {
    KnownAccountsState& s = knownAccountsState;
    const int options = tk::GetState(kOptionsSwitch) & 1;
    // Layout goes before ShowConnectionOptions, because the first opening creates the controls
    // which that call fills.
    if (options != s.lastOptionsState) {
        s.lastOptionsState = options;
        LayOutOptions(options);
    }
    if (!password.isEmpty()) tk::SetText(kPasswordField, password);
    ShowConnectionOptions();

    // The account as the search and the sign-in will send it.
    const QString account = NormalisedAccountCode(tk::GetText(kAccountCombo)).toLower();
    // accountTextSeen lets the first pass through even if the text equals the starting value of
    // lastAccountText.
    if (!s.accountTextSeen || account != s.lastAccountText) {
        s.accountTextSeen = true;
        s.lastAccountText = account;
        const KnownAccount* known = account.isEmpty() ? nullptr : FindKnownAccount(account);
        // With no user named, FillUserNameList passes on the login already selected, so a choice
        // made by LoadKnownLogins is not dropped by this second reading.
        if (known) LoadAccountUsers(known->account, QString());
        const bool listed = known && !s.accountUserList.isEmpty();
        tk::ShowControl(kSearchButton, !listed);
        tk::ShowControl(kRefreshButton, listed);
        // Rows of the previous account must not stay under a text that names another, where they
        // could still be chosen.
        if (!listed) tk::ClearItems(kUserList);
    }

    LoginWindowInputs inputs;
    inputs.accountText = account;
    inputs.userRows = tk::ItemCount(kUserList);
    // An empty list counts as no choice, whatever state the control reports.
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
        const AccountUser* user = AccountUserOfRow(row);
        tk::SetTooltip(kUserList, UserListTooltip(user ? user->fullname : QString(), user != nullptr));
    }
}

}  // namespace qm
