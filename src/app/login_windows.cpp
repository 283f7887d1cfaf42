/*
 * Builds the login window and, later and only if wanted, its connection options. BuildLoginWindows
 * opens the window, places the controls by fixed pixel positions, starts the timers, and then has
 * the view load the known accounts and set the enabling before focus and shortcuts are added.
 * BuildConnectionOptions is called by the view's layout when the options are first opened. Both
 * create their controls inside InLoginWindowFont, which changes the default control font for that
 * time and then sets it back, so the pixel layout and the text sizes fit each other.
 */
#include "app/login_windows.h"

#include "app/app_state.h"
#include "app/data_folders.h"
#include "app/login_account_view.h"
#include "app/login_commands.h"
#include "core/icon_numbers.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/known_accounts.h"
#include "net/net_state.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/shortcuts.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/message_requester.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace qm {

namespace {

constexpr int kLoginFont = 106;
// Both ends are included in the search for a free number, and no control with a number of its own
// may use this range.
constexpr int kFirstPlainLabel = 210000;  // the labels that carry no number of their own
constexpr int kLastPlainLabel = 219999;
constexpr quint32 kGrey = 0x808080;
const QString kRefreshTip = QStringLiteral("Can't see your username? Click 'Refresh'.");

tk::Place At(int x, int y, int w, int h) { return tk::Place{kLoginWindow, x, y, w, h}; }

// Takes the lowest number not in use, so the caller never learns it and cannot address the label
// later. If the whole range is taken, no label is made.
void AddPlainLabel(const tk::Place& place, const QString& text) {
    for (int n = kFirstPlainLabel; n <= kLastPlainLabel; ++n) {
        if (tk::ControlExists(n)) continue;
        tk::AddLabel(n, place, text, tk::kAlignRight);
        return;
    }
}

// The control on the left must exist already, since its real position and width are read. With the
// sizes below, 192 + 139 + 4 puts Message Support at 335, and 335 + 184 + 4 puts Server Status at
// 523; that button then ends at 658, level with the Login button.
int RightEdgePlus4(int control) { return tk::ControlX(control) + tk::ControlWidth(control) + 4; }

// Window 6 itself is built at the first request that shows it.
void ChooseProgressHeader() {
    SetAndDrawWindowHeader(kConnectionProgressWindow, kInternetIcon, QStringLiteral("Internet access"));
}

void OpenLoginWindow() {
    LoginState& s = loginState;
    // Kept without the release text, which is added for the window's title only.
    s.baseWindowTitle = programIdentity.programTitle + QStringLiteral(" x64");
    tk::OpenWindow(kLoginWindow, kLoginWindowWidth, kLoginWindowHeight,
                   s.baseWindowTitle + QLatin1Char(' ') + FormatReleaseText(startupResources.programVersion),
                   tk::kWindowCloseBox | tk::kWindowCentred);
    SetThemedWindowBackground(kLoginWindow);
    SetAndDrawWindowHeader(kLoginWindow, kLoginIcon, QStringLiteral("Teacher login"));
}

// Labels stand in their field's row, so that label and field text share a
// baseline; "Username:" in the row of the list's first line.
void CreateUpperPart() {
    // Measured with the font the controls are born in, so that the label is as high as one line of
    // the list.
    const int listLine = QFontMetrics(LoginWindowFont()).height() + 2;
    AddPlainLabel(At(4, 60, 90, 25), QStringLiteral("Licence:"));
    AddPlainLabel(At(4, 89, 90, listLine), QStringLiteral("Username:"));
    AddPlainLabel(At(4, 495, 90, 25), QStringLiteral("Password:"));
    tk::AddEditableCombo(kAccountCombo, At(98, 60, 466, 25));
    // Search and Refresh lie on the same spot; UpdateLoginWindow shows Refresh when the account is
    // known and has users, and Search otherwise.
    CreateIconButton(kSearchButton, At(568, 60, 90, 25), QStringLiteral("Search"));
    CreateIconButton(kRefreshButton, At(568, 60, 90, 25), QStringLiteral("Refresh"));
    // The first column must stay the login: ChosenLoginInList and AccountUserOfRow read cell 0 to
    // find out whom a row stands for. The header is hidden, so its titles are not seen.
    tk::AddMultiList(kUserList, At(98, 89, 560, 402), {QStringLiteral("Username"), QStringLiteral("Teacher's name")},
                     {250, 210});
    tk::SetHeaderVisible(kUserList, false);
    // The row closes without overlap: the field ends at 535, the switch runs from 539 to 564, and
    // Login starts at 568.
    tk::AddTextField(kPasswordField, At(98, 495, 437, 25), QString(), tk::kTextMasked);
    CreateIconButton(kShowPasswordSwitch, At(539, 495, 25, 25), QString(),
                     {.flags = tk::kButtonToggle, .icon = kPasswordIcon});
    CreateIconButton(kLoginButton, At(568, 495, 90, 25), QStringLiteral("Login"), {.icon = kOkIcon});
    tk::AddLabel(kStorageNote, At(4, 528, 560, 25), StorageNoteText(dataFolders.storageType), tk::kAlignCentre);
}

// Everything here starts at 553, the position for hidden options. LayOutOptions later moves Help
// and Options down to 640 and hides the other three.
void CreateLowerRow() {
    CreateIconButton(kLoginHelpButton, At(4, 553, 90, 25), QStringLiteral("Help"));
    CreateIconButton(kOptionsSwitch, At(98, 553, 90, 25), QStringLiteral("Options"), {.flags = tk::kButtonToggle});
    CreateIconButton(kSupportButton, At(192, 553, 139, 25), QStringLiteral("Email Support"), {.icon = kMessagesIcon});
    CreateIconButton(kMessagingLink, At(RightEdgePlus4(kSupportButton), 553, 184, 25),
                     QStringLiteral("Message Support"), {.icon = kMessengerIcon});
    CreateIconButton(kStatusPageLink, At(RightEdgePlus4(kMessagingLink), 553, 135, 25), QStringLiteral("Server Status"),
                     {.icon = kInternetIcon});
}

// The two drop-down lists are wider than their first placing (91 by 16, 101
// by 18) so that "Direct (Via IE on Win)" and "SOCKS5" show whole beside
// their icons; Use SSL, the port's label and Tunnel give up that room.
void CreateConnectionOptions() {
    // The first row reuses the height 553 of the support buttons, and the last, at 640, starts at
    // x 192 to leave room for Help and Options, which move down beside it.
    tk::AddLabel(kConnectionLabel, At(4, 553, 90, 25), QStringLiteral("Connection:"), tk::kAlignRight);
    tk::AddDropDown(kServerConnectionOption, At(98, 553, 200, 25));
    // Its existence is what BuildConnectionOptions takes as the sign that the options are built,
    // so this control has to be created here.
    CreateIconButton(kServerSslOption, At(302, 553, 168, 25), QStringLiteral("Use SSL"),
                     {.flags = tk::kButtonToggle, .icon = kSslOffIcon, .pressedIcon = kSslIcon});
    CreateIconButton(kUseProxyOption, At(474, 553, 184, 25), QStringLiteral("Proxy settings off"),
                     {.flags = tk::kButtonToggle,
                      .icon = kCancelIcon,
                      .pressedIcon = kOkIcon,
                      .pressedCaption = QStringLiteral("Proxy settings on")});
    tk::AddLabel(kProxyLabel, At(4, 582, 90, 25), QStringLiteral("Proxy:"), tk::kAlignRight);
    tk::AddLabel(kPortLabel, At(474, 582, 72, 25), QStringLiteral("Port:"), tk::kAlignRight);
    tk::AddLabel(kProxyUserLabel, At(4, 611, 90, 25), QStringLiteral("Username:"), tk::kAlignRight);
    tk::AddLabel(kProxyPasswordLabel, At(286, 611, 90, 25), QStringLiteral("Password:"), tk::kAlignRight);
    tk::AddTextField(kProxyOption, At(98, 582, 372, 25), QString());
    // The range is that of a 16-bit port number, 0 to 65535.
    tk::AddSpin(kPortOption, At(550, 582, 108, 25), 0, 65535, 0);
    tk::AddTextField(kProxyUserOption, At(98, 611, 184, 25), QString());
    tk::AddTextField(kProxyPasswordOption, At(380, 611, 90, 25), QString(), tk::kTextMasked);
    CreateIconButton(kTunnelOption, At(474, 611, 72, 25), QStringLiteral("Tunnel"),
                     {.flags = tk::kButtonToggle, .icon = kTunnelIcon});
    tk::AddDropDown(kProxyTypeOption, At(550, 611, 108, 25));
    CreateIconButton(kGetBetasOption, At(192, 640, 90, 25), QStringLiteral("Beta"),
                     {.flags = tk::kButtonToggle, .icon = kCancelIcon, .pressedIcon = kOkIcon});
    CreateIconButton(kDataExportButton, At(286, 640, 184, 25), QStringLiteral("GDPR Export"),
                     {.icon = kGdprBackupIcon});
    CreateIconButton(kOfflineButton, At(474, 640, 184, 25), QStringLiteral("Offline mode"), {.icon = kPausedIcon});
}

void FillControls() {
    UseAlternatingRows(kUserList);
    tk::SetTextColour(kStorageNote, kGrey);
    tk::SetTooltip(kUserList, kRefreshTip);
    tk::SetTooltip(kOptionsSwitch,
                   QStringLiteral("Click here if you need to alter connection settings, such as adding a proxy server."));
}

void FillConnectionOptions() {
    // The order of the items is part of the settings: the index is stored as ServerConnection, so
    // 0 is Auto Detect, 1 Direct, 2 cURL and 3 the way over IE. Moving an entry would give stored
    // values another meaning.
    AddTermListItem(kServerConnectionOption, QStringLiteral("Auto Detect"), {.image = kAutoPickIcon});
    AddTermListItem(kServerConnectionOption, QStringLiteral("Direct"), {.image = kDirectIcon});
    AddTermListItem(kServerConnectionOption, QStringLiteral("cURL"), {.image = kCurlIcon});
    AddTermListItem(kServerConnectionOption, QStringLiteral("Direct (Via IE on Win)"), {.image = kDirectIcon});
    // The index is stored as Type in the same way: 0 for HTTP, 1 for SOCKS4, 2 for SOCKS5.
    AddTermListItem(kProxyTypeOption, QStringLiteral("HTTP"), {.image = kHttpIcon});
    AddTermListItem(kProxyTypeOption, QStringLiteral("SOCKS4"), {.image = kSocks4Icon});
    AddTermListItem(kProxyTypeOption, QStringLiteral("SOCKS5"), {.image = kSocks5Icon});
    tk::SetTooltip(kGetBetasOption, QStringLiteral("Check for latest version includes beta releases."));
    tk::SetTooltip(kDataExportButton, QStringLiteral("GDPR export of all data (can be done once every 90 days)."));
}

// Layout sizes are pixels, and so are the sizes of the drawn button faces'
// captions; a control's font in points would come out larger on screen than
// the faces and overflow the boxes. So every control `build` makes is born
// in font 106 at its size in pixels (LoginWindowFont); windows built later
// take font 106 at its own size.
template <typename Build>
void InLoginWindowFont(Build build) {
    // Asked once and remembered, so that the default font is set back exactly when it was changed.
    // Without font 106 the controls take whatever default is in force.
    const bool fontLoaded = tk::FontLoaded(kLoginFont);
    if (fontLoaded) tk::SetDefaultControlFont(LoginWindowFont());
    build();
    if (fontLoaded) tk::SetDefaultControlFont(tk::SlotFont(kLoginFont));
}

}  // namespace

// Gives font 106 a point size that comes out at its slot size in pixels on the primary screen.
// Without a loaded font, or with a dpi that is not positive, the slot's font is returned
// unchanged.
QFont LoginWindowFont() {
    QFont font = tk::SlotFont(kLoginFont);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch, so a slot size of 12 becomes 9 points at 96 dpi and 6 points at 144
    // dpi, which is 12 pixels in both cases.
    if (tk::FontLoaded(kLoginFont) && dpi > 0) font.setPointSizeF(tk::FontSlotSize(kLoginFont) * 72.0 / dpi);
    return font;
}

QString StorageNoteText(int storageType) {
    const QString name = StorageTypeName(storageType);
    // A type without a name leaves the note under the password field empty.
    if (name.isEmpty()) return QString();
    // Types up to 5 are worded as an install and those from 6 on as cloud storage, so a new type
    // must be numbered on the right side of that line.
    return name + (storageType > 5 ? QStringLiteral(" cloud storage detected.") : QStringLiteral(" install detected."));
}

QString UserListTooltipFor(const QString& fullName) {
    // A user without a full name gets the refresh tip alone, as if nobody were selected.
    if (fullName.trimmed().isEmpty()) return kRefreshTip;
    return fullName + QStringLiteral(" selected.  ") + kRefreshTip;
}

void BuildConnectionOptions() {
    // Can be called at each opening of the options: it does nothing before the window exists or
    // once the controls are there, so none is created twice.
    if (!tk::WindowExists(kLoginWindow) || tk::ControlExists(kServerSslOption)) return;
    InLoginWindowFont([] {
        CreateConnectionOptions();
        FillConnectionOptions();
    });
}

void BuildLoginWindows() {
    ChooseProgressHeader();
    // The window has to be open before the controls, as every place made by At names it, and
    // FillControls works on controls made by the two calls before it.
    InLoginWindowFont([] {
        OpenLoginWindow();
        CreateUpperPart();
        CreateLowerRow();
        FillControls();
    });

    // Neither ticks in a window at rest: the Slate's while it is shown, the
    // appearance's after a change.
    tk::AddTimer(kLoginWindow, kSlateTimer, 1000, tk::TimerRun::WhileWoken);
    tk::AddTimer(kLoginWindow, kAppearanceTimer, 2000, tk::TimerRun::OnAppearanceChange);
    PlaceRequesterWindow(kLoginWindow);

    // Loading comes first, because the refresh decides the enabling from the rows and the
    // selection it leaves behind.
    LoadKnownLogins(signedIn.accountCode, signedIn.credentials.user);
    RefreshLoginWindow(signedIn.credentials.password);
    // Looked up only after the refresh, which can read the users again. With a user already
    // selected, only the password is left to enter, so the focus goes there.
    if (const AccountUser* user = SelectedAccountUser()) {
        tk::SetTooltip(kUserList, UserListTooltipFor(user->fullname));
        tk::SetFocus(kPasswordField);
    }

    // Both shortcuts reach the login loop as menu events: MenuEvent passes Return on to the
    // focused control and opens the data folder for Ctrl+D.
    tk::AddShortcut(kLoginWindow, 13, kLoginReturnMenu);
    tk::AddShortcut(kLoginWindow, tk::kShortcutControl | 'd', kOpenDataFolderMenu);
}

}  // namespace qm
