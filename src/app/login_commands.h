#pragma once

// What the login window's controls do when the login loop hands them an
// event: account search, sign-in, the connection options, help and support,
// and the administrator's data export.

#include <QString>

namespace qm {

struct AccountUser;

// The AccountUser of the user list's selected row; nullptr when none.
const AccountUser* SelectedAccountUser();

// The account code of control 76 as the search and the sign-in send it
// (NormalisedAccountCode), put back into the field when it differs.
QString TakeAccountCode();

// UpdateLoginWindow, then the password field's disabled state kept as its
// data value for SetPasswordVisible.
void RefreshLoginWindow(const QString& password);

// Runs the command of `control` for its action `subtype` (the loop hands on
// no focus or pointer move); controls without a command do nothing.
void HandleLoginControl(int control, int subtype);

// Copies the value of a connection control into connectionSettings and
// counts the change. False for any other control.
bool StoreConnectionOption(int control);

// The administrator's export of the whole account (control 105).
void StartDataExport();

}  // namespace qm
