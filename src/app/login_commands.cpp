/*
 * Turns the actions of the login window's controls into commands. HandleLoginControl is the entry:
 * it sends buttons on to search, sign-in, help, support or export, and lets any control it has no
 * case for fall through to StoreConnectionOption. Commands that change what may be used next go
 * through RefreshLoginWindow, which has the view updated first and then records the state of the
 * password field. The selected user is looked up afresh from the list whenever it is needed, since
 * a refresh can replace the data behind it.
 */
#include "app/login_commands.h"

#include "app/app_state.h"
#include "app/login_account_view.h"
#include "app/login_windows.h"
#include "app/sign_in.h"
#include "app/support_links.h"
#include "core/messages.h"
#include "exchange/gdpr_export_window.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/known_accounts.h"
#include "net/net_state.h"
#include "net/session_folders.h"
#include "net/sign_in_validation.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/progress_windows.h"
#include "ui/ui_state.h"

namespace qm {

namespace {

bool Pressed(int control) { return (tk::GetState(control) & 1) != 0; }

QString SelectedLogin() {
    const AccountUser* user = SelectedAccountUser();
    return user ? user->login : QString();
}

// The tooltip is set before the refresh, while the user pointer is still good; the refresh may
// read the list again, so the selection is asked for anew. Focus comes last, because the refresh
// is what enables the password field.
void UserListCommand() {
    const AccountUser* user = SelectedAccountUser();
    if (user) tk::SetTooltip(kUserList, UserListTooltipFor(user->fullname));
    RefreshLoginWindow(QString());
    if (SelectedAccountUser()) tk::SetFocus(kPasswordField);
}

// The mode must be in place before SignIn runs: 0 from the Login button, 1 from Offline mode, the
// same values that ReturnKey in the login loop sets.
void SignInWithMode(int mode) {
    startupState.loginMode = mode;
    SignIn();
}

}  // namespace

const AccountUser* SelectedAccountUser() {
    if (!tk::ControlExists(kUserList) || tk::ItemCount(kUserList) == 0) return nullptr;
    return AccountUserOfRow(tk::GetState(kUserList));
}

// The field is written only when the code differs. Such a write changes the raw text that
// LoginLoopIdle watches, so a refresh follows at the next idle pass.
QString TakeAccountCode() {
    const QString code = NormalisedAccountCode(tk::GetText(kAccountCombo));
    if (code != tk::GetText(kAccountCombo)) tk::SetText(kAccountCombo, code);
    return code;
}

void RefreshLoginWindow(const QString& password) {
    UpdateLoginWindow(password);
    // The inputs are gathered again after UpdateLoginWindow, which may have refilled or emptied
    // the user list. The data value is 0 for an enabled password field and 1 for a disabled one.
    LoginWindowInputs inputs;
    inputs.accountText = NormalisedAccountCode(tk::GetText(kAccountCombo));
    inputs.userRows = tk::ItemCount(kUserList);
    inputs.rowChosen = inputs.userRows > 0 && tk::GetState(kUserList) >= 0;
    inputs.password = tk::GetText(kPasswordField);
    tk::SetControlData(kPasswordField, LoginWindowEnablingFor(inputs).password ? 0 : 1);
}

bool StoreConnectionOption(int control) {
    ConnectionSettings& c = connectionSettings;
    switch (control) {
    case kProxyOption: c.Proxy = tk::GetText(control); break;
    case kProxyUserOption: c.Username = tk::GetText(control); break;
    case kProxyPasswordOption: c.Password = tk::GetText(control); break;
    case kPortOption: c.Port = tk::GetState(control); break;
    case kProxyTypeOption: c.Type = tk::GetState(control); break;
    case kServerConnectionOption: c.ServerConnection = tk::GetState(control); break;
    case kTunnelOption: c.Tunnel = Pressed(control) ? 1 : 0; break;
    case kServerSslOption: c.ServerSSL = Pressed(control) ? 1 : 0; break;
    case kUseProxyOption: c.UseProxy = Pressed(control) ? 1 : 0; break;
    case kGetBetasOption: c.GetBetas = Pressed(control) ? 1 : 0; break;
    // Leaves before the count goes up, so that only real connection controls make CloseDuringLogin
    // ask about changes.
    default: return false;
    }
    ++connectionSettingsState.connectionSettingsChanged;
    return true;
}

void StartDataExport() {
    const AccountUser* user = SelectedAccountUser();
    if (!user) {
        ShowWarningMessage(QStringLiteral("Please select the Administrator."));
        return;
    }
    // Copied at once, because user points into accountUserList and the calls below may outlast
    // that list's contents.
    const QString login = user->login;
    signedIn.accountCode = TakeAccountCode();
    signedIn.credentials.password = tk::GetText(kPasswordField).trimmed();
    // The administrator is the user whose login equals the account code, letter case aside: for
    // account "abc" the login "ABC" passes and "smith" is refused.
    if (signedIn.accountCode.toLower() != login.toLower()) {
        ShowWarningMessage(QStringLiteral("Only the Administrator can export the data."));
        return;
    }
    const RequestResult valid = ValidateLogin(signedIn.accountCode, Credentials{login, signedIn.credentials.password}, kTransferStatusBar);
    // Ends the progress display before either warning opens, and also after a successful check.
    ShowTransferProgress(QString(), 0, 0);
    if (!valid) {
        if (signInState.lastValidateEnd == ValidateEnd::kNoConnection) ShowWarningMessage(NoConnectionMessage());
        else ShowWarningMessage(QStringLiteral("Incorrect Administrator password."));
        return;
    }
    // The account code serves as the user name too, since the two were found equal above.
    SetUserFolders(signedIn.accountCode, signedIn.accountCode);
    OpenGdprDataExportWindow(Credentials{login, signedIn.credentials.password}, kLoginWindow);
}

void HandleLoginControl(int control, int subtype) {
    // Buttons act on clicks: a button that takes the focus on its way to
    // being clicked must not run its command twice.
    const bool click = subtype == tk::kSubClick;
    switch (control) {
    case kSearchButton:
    case kRefreshButton:
        if (click) SearchAccount();
        return;
    case kUserList:
        UserListCommand();
        return;
    case kShowPasswordSwitch:
        if (click) SetPasswordVisible(kLoginWindow, kPasswordField, Pressed(kShowPasswordSwitch) ? 1 : 0);
        return;
    case kPasswordField:
        // Each change can turn the Login button on or off, so the enabling is worked out again
        // while the user types.
        if (subtype == tk::kSubChange) RefreshLoginWindow(QString());
        return;
    case kLoginButton:
        if (click) SignInWithMode(0);
        return;
    case kOfflineButton:
        if (click) SignInWithMode(1);
        return;
    case kMessagingLink:
        if (click) OpenMessagingPage();
        return;
    case kStatusPageLink:
        if (click) OpenServerStatusPage();
        return;
    case kSupportButton:
        if (click) ComposeSupportMessage(tk::GetText(kAccountCombo).trimmed(), SelectedLogin(), 0);
        return;
    case kDataExportButton:
        if (click) StartDataExport();
        return;
    case kLoginHelpButton:
        if (click) OpenHelpTopic(Pressed(kOptionsSwitch) ? QStringLiteral("Login_options")
                                                         : QStringLiteral("The_Login_Window"));
        return;
    case kOptionsSwitch:
        // Needs no click test: UpdateLoginWindow compares the switch with its last state, so a
        // repeated action does not lay the window out twice.
        RefreshLoginWindow(QString());
        return;
    default:
        // The account combo ends here as well and is turned away with false; its text is followed
        // by LoginLoopIdle instead.
        StoreConnectionOption(control);
        return;
    }
}

}  // namespace qm
