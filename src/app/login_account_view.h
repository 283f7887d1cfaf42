#pragma once

// The login window's account combo (76), user list (79), connection options
// and the enabling of its controls, filled from the known accounts.

#include <QString>

namespace qm {

// Login window controls used here.
enum LoginControl : int {
    kAccountCombo = 76,
    kSearchButton = 77,
    kRefreshButton = 78,
    kUserList = 79,
    kPasswordField = 80,
    kLoginButton = 82,
    kLoginHelpButton = 84,
    kOptionsSwitch = 85,
    kSupportButton = 86,
    kMessagingLink = 87,
    kStatusPageLink = 88,
    kFirstOptionControl = 89,
    kServerSslOption = 89,
    kServerConnectionOption = 91,
    kGetBetasOption = 92,
    kUseProxyOption = 93,
    kProxyOption = 98,
    kPortOption = 99,
    kTunnelOption = 100,
    kProxyTypeOption = 101,
    kProxyUserOption = 102,
    kProxyPasswordOption = 103,
    kOfflineButton = 104,
    kDataExportButton = 105,
    kLastOptionControl = 105,
};

struct AccountUser;

// The AccountUser that row `row` of the user list shows; nullptr when none.
const AccountUser* AccountUserOfRow(int row);

// Reads "licenses.txt" and fills the account combo, choosing the account
// given (an unknown one from the command line is typed in).
void LoadKnownLogins(const QString& accountToSelect, const QString& userToSelect);
void FillAccountCombo(const QString& accountToSelect, const QString& userToSelect);
void LoadAccountUsers(const QString& accountCode, const QString& userToSelect);
void FillUserNameList(const QString& accountCode, const QString& userToSelect);
// Writes the account's users to "licenses.txt", then fills the list.
void SaveKnownLogins(const QString& accountCode, const QString& userToSelect);

// Lays out, fills and enables the login window's controls; a non-empty
// password is put into control 80.
void UpdateLoginWindow(const QString& password);

}  // namespace qm
