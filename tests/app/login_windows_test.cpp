#include "app/login_commands.h"
#include "app/startup_resources.h"
#include "app/login_test_support.h"
#include "toolkit/image.h"
#include "toolkit/status_bar.h"
#include "toolkit/timers.h"
#include "ui/font_specs.h"
#include "ui/progress_windows.h"
#include "core/resource_pack.h"

#include <QImage>
#include <QWidget>

#include <QLineEdit>
#include <QSet>

namespace {

using login_test::LoginTest;
using namespace qm;

struct ControlSpec {
    int number;
    int kind;  // tk::kButton stands for a push or an image button
    int x, y, w, h;
    const char* text;  // nullptr: not compared
};

// Every numbered control of window 1, at its place, with its caption.
const ControlSpec kControls[] = {
    {76, tk::kEditableCombo, 98, 60, 466, 25, nullptr},
    {77, tk::kButton, 568, 60, 90, 25, "Search"},
    {78, tk::kButton, 568, 60, 90, 25, "Refresh"},
    {79, tk::kMultiList, 98, 89, 560, 402, nullptr},
    {80, tk::kTextField, 98, 495, 437, 25, ""},
    {81, tk::kButton, 539, 495, 25, 25, ""},
    {82, tk::kButton, 568, 495, 90, 25, "Login"},
    {83, tk::kLabel, 4, 528, 560, 25, ""},
    {84, tk::kButton, 4, 553, 90, 25, "Help"},
    {85, tk::kButton, 98, 553, 90, 25, "Options"},
    {86, tk::kButton, 192, 553, 139, 25, "Email Support"},
    {87, tk::kButton, 335, 553, 184, 25, "Message Support"},
    {88, tk::kButton, 523, 553, 135, 25, "Server Status"},
    {89, tk::kButton, 286, 553, 184, 25, "Use SSL"},
    {90, tk::kLabel, 4, 557, 90, 25, "Connection:"},
    {91, tk::kDropDown, 98, 553, 184, 25, "Auto Detect"},
    {92, tk::kButton, 192, 640, 90, 25, "Beta"},
    {93, tk::kButton, 474, 553, 184, 25, "Proxy settings off"},
    {94, tk::kLabel, 4, 586, 90, 25, "Proxy:"},
    {95, tk::kLabel, 474, 586, 90, 25, "Port:"},
    {96, tk::kLabel, 4, 615, 90, 25, "Username:"},
    {97, tk::kLabel, 286, 615, 90, 25, "Password:"},
    {98, tk::kTextField, 98, 582, 372, 25, ""},
    {99, tk::kSpin, 568, 582, 90, 25, nullptr},
    {100, tk::kButton, 474, 611, 90, 25, "Tunnel"},
    {101, tk::kDropDown, 568, 611, 90, 25, "HTTP"},
    {102, tk::kTextField, 98, 611, 184, 25, ""},
    {103, tk::kTextField, 380, 611, 90, 25, ""},
    {104, tk::kButton, 474, 640, 184, 25, "Offline mode"},
    {105, tk::kButton, 286, 640, 184, 25, "GDPR Export"},
};

TEST_F(LoginTest, EveryControlHasItsNumberKindPlaceAndText) {
    connectionSettings.ServerSSL = 1;  // a pressed toggle keeps its caption
    Build();
    ASSERT_TRUE(tk::WindowExists(kTeacherLoginWindow));
    EXPECT_FALSE(tk::WindowVisible(kTeacherLoginWindow));
    EXPECT_EQ(tk::InnerWidth(kTeacherLoginWindow), 662);
    EXPECT_EQ(tk::WindowTitle(kTeacherLoginWindow), QStringLiteral("Quillmark x64 2025 (release 1.2.03)"));
    EXPECT_EQ(loginState.baseWindowTitle, QStringLiteral("Quillmark x64"));
    for (const ControlSpec& c : kControls) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(tk::ControlExists(c.number));
        EXPECT_EQ(tk::ControlWindow(c.number), kTeacherLoginWindow);
        const int kind = tk::ControlKindOf(c.number);
        if (c.kind == tk::kButton) {
            EXPECT_TRUE(kind == tk::kButton || kind == tk::kImageButton) << kind;
        } else {
            EXPECT_EQ(kind, c.kind);
        }
        EXPECT_EQ(tk::ControlX(c.number), c.x);
        EXPECT_EQ(tk::ControlY(c.number), c.y);
        EXPECT_EQ(tk::ControlWidth(c.number), c.w);
        EXPECT_EQ(tk::ControlHeight(c.number), c.h);
        if (c.text) {
            EXPECT_EQ(tk::GetText(c.number), QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(tk::ItemCount(91), 4);
    EXPECT_EQ(tk::ItemText(91, 3), QStringLiteral("Direct (Via IE on Win)"));
    EXPECT_EQ(tk::ItemCount(101), 3);
    EXPECT_EQ(tk::ItemText(101, 2), QStringLiteral("SOCKS5"));
    EXPECT_TRUE(tk::TimerExists(kTeacherLoginWindow, 2));
    EXPECT_TRUE(tk::TimerExists(kTeacherLoginWindow, 3));
    // The password fields mask what is typed.
    for (int field : {80, 103})
        EXPECT_EQ(static_cast<QLineEdit*>(tk::detail::ControlWidget(field))->echoMode(), QLineEdit::Password);
}

TEST_F(LoginTest, ProgressWindowHidesItsCancelButtonBelowTheStatusBar) {
    Build();
    ASSERT_TRUE(tk::WindowExists(kConnectionProgressWindow));
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_EQ(tk::InnerWidth(kConnectionProgressWindow), 700);
    EXPECT_EQ(tk::InnerHeight(kConnectionProgressWindow), 89 + tk::StatusBarHeight(kTransferStatusBar));
    EXPECT_EQ(tk::GetText(kTransferStatusLine), QStringLiteral("Internet"));
    EXPECT_EQ(tk::ControlY(kTransferCancelButton), 89);
    EXPECT_EQ(globalContainers.windowHeaders[kConnectionProgressWindow].title, QStringLiteral("Internet access"));
    EXPECT_EQ(globalContainers.windowHeaders[kTeacherLoginWindow].title, QStringLiteral("Teacher login"));
}

TEST_F(LoginTest, FirstStartLeavesEverythingButTheAccountFieldDisabled) {
    Build();
    EXPECT_EQ(tk::GetText(kAccountCombo), QString());
    EXPECT_EQ(tk::ItemCount(kUserList), 0);
    EXPECT_TRUE(Shown(kSearchButton));
    EXPECT_FALSE(Shown(kRefreshButton));
    for (int control : {77, 79, 80, 82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;
    EXPECT_TRUE(Enabled(kAccountCombo));
}

TEST_F(LoginTest, EnablingFollowsAccountUserAndPassword) {
    KnowDemoSchool();
    Build();
    EXPECT_EQ(tk::GetText(kAccountCombo), QStringLiteral("larkspur"));
    EXPECT_TRUE(Shown(kRefreshButton));
    EXPECT_FALSE(Shown(kSearchButton));
    ASSERT_EQ(tk::ItemCount(kUserList), 2);
    // The most recent user is chosen and the password is awaited.
    EXPECT_EQ(tk::CellText(kUserList, tk::GetState(kUserList), 0), QStringLiteral("jpatel"));
    EXPECT_TRUE(Enabled(kPasswordField));
    for (int control : {82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;

    Type(kPasswordField, QStringLiteral("   "));
    EXPECT_FALSE(Enabled(kLoginButton)) << "a blank password is no password";
    Type(kPasswordField, QStringLiteral("secret"));
    for (int control : {82, 104, 105}) EXPECT_TRUE(Enabled(control)) << control;

    // Another account without stored users empties the list.
    tk::SetText(kAccountCombo, QStringLiteral("hawthorn"));
    Settle();
    EXPECT_EQ(tk::ItemCount(kUserList), 0);
    EXPECT_TRUE(Shown(kSearchButton));
    EXPECT_TRUE(Enabled(kSearchButton));
    for (int control : {79, 80, 82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;

    tk::SetText(kAccountCombo, QStringLiteral("  "));
    Settle();
    EXPECT_FALSE(Enabled(kSearchButton));
}

TEST_F(LoginTest, CommandLinePasswordIsMaskedAndEnablesLoginAtOnce) {
    KnowDemoSchool();
    loginDetails.accountCode = QStringLiteral("LARKSPUR");
    loginDetails.userName = QStringLiteral("RMORGAN");
    loginDetails.userPassword = QStringLiteral("Bluebell2024");
    Build();
    EXPECT_EQ(tk::CellText(kUserList, tk::GetState(kUserList), 0), QStringLiteral("rmorgan"));
    EXPECT_EQ(tk::GetText(kPasswordField), QStringLiteral("Bluebell2024"));
    EXPECT_EQ(static_cast<QLineEdit*>(tk::detail::ControlWidget(80))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Enabled(kLoginButton));
}

TEST_F(LoginTest, UserListTooltipNamesTheChosenTeacher) {
    KnowDemoSchool();
    WriteFile(QStringLiteral("licenses.txt"),
              "[larkspur]\nLastUsed=2099/01/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
              "nobody=1970/01/01 00:00:00|  \n");
    Build();
    EXPECT_EQ(UserListTooltipFor(QStringLiteral("Jaya Patel")),
              QStringLiteral("Jaya Patel selected.  Can't see your username? Click 'Refresh'."));
    EXPECT_EQ(UserListTooltipFor(QStringLiteral("  ")), QStringLiteral("Can't see your username? Click 'Refresh'."));
    Choose(QStringLiteral("jpatel"));
    EXPECT_EQ(tk::detail::ControlWidget(kUserList)->toolTip(),
              QStringLiteral("Jaya Patel selected.  Can't see your username? Click 'Refresh'."));
    Choose(QStringLiteral("nobody"));
    EXPECT_EQ(tk::detail::ControlWidget(kUserList)->toolTip(), QStringLiteral("Can't see your username? Click 'Refresh'."));
}

TEST_F(LoginTest, OptionsSwitchResizesTheWindowAndShowsTheSettings) {
    connectionSettings.ServerSSL = 1;
    connectionSettings.UseProxy = 1;
    connectionSettings.Proxy = QStringLiteral("proxy.school.example");
    connectionSettings.Port = 3128;
    connectionSettings.Type = 2;
    connectionSettings.ServerConnection = 1;
    Build();
    EXPECT_EQ(tk::InnerHeight(kTeacherLoginWindow), 582);
    for (int control = 89; control <= 105; ++control) EXPECT_FALSE(Shown(control)) << control;
    for (int control : {86, 87, 88}) EXPECT_TRUE(Shown(control)) << control;

    tk::SetState(kOptionsSwitch, 1);
    Post(kOptionsSwitch);
    EXPECT_EQ(tk::InnerHeight(kTeacherLoginWindow), 669);
    EXPECT_EQ(tk::ControlY(kLoginHelpButton), 640);
    EXPECT_EQ(tk::ControlY(kOptionsSwitch), 640);
    for (int control = 89; control <= 105; ++control) EXPECT_TRUE(Shown(control)) << control;
    for (int control : {86, 87, 88}) EXPECT_FALSE(Shown(control)) << control;
    EXPECT_EQ(tk::GetState(kServerSslOption) & 1, 1);
    EXPECT_EQ(tk::GetText(kProxyOption), QStringLiteral("proxy.school.example"));
    EXPECT_EQ(tk::GetState(kPortOption), 3128);
    EXPECT_EQ(tk::GetState(kProxyTypeOption), 2);
    EXPECT_EQ(tk::GetState(kServerConnectionOption), 1);

    tk::SetState(kOptionsSwitch, 0);
    Post(kOptionsSwitch);
    EXPECT_EQ(tk::InnerHeight(kTeacherLoginWindow), 582);
    EXPECT_EQ(tk::ControlY(kOptionsSwitch), 553);
    EXPECT_FALSE(Shown(kOfflineButton));
    EXPECT_TRUE(Shown(kSupportButton));
}

// The window as a teacher sees it, with the program's icons and fonts; the
// grab is left in the build folder to be looked at.
TEST_F(LoginTest, LoginWindowShowsHeaderIconsAndFields) {
    for (int slot = 0; slot < kIconTableSlots; ++slot)
        tk::DecodeImage(LoadPackEntry(ProgramPack(), IconEntries(slot).plain), slot);
    LoadInterfaceFonts();
    KnowDemoSchool();
    Build();
    tk::ShowWindow(kTeacherLoginWindow);
    tk::PumpEventsFor(50);
    const QImage grab = tk::detail::WindowWidget(kTeacherLoginWindow)->grab().toImage();
    grab.save(QStringLiteral(QM_BINARY_DIR "/login_window.png"));
    ASSERT_EQ(grab.size(), QSize(662, 582));
    // The header strip is darker than the window below it, and the Login
    // button carries a drawn face rather than the plain background.
    EXPECT_LT(qGray(grab.pixel(300, 8)), qGray(grab.pixel(300, 540)));
    EXPECT_EQ(tk::ControlKindOf(kLoginButton), tk::kImageButton);
    const QImage login = grab.copy(568, 495, 90, 25);
    QSet<QRgb> colours;
    for (int y = 0; y < login.height(); ++y)
        for (int x = 0; x < login.width(); ++x) colours.insert(login.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

TEST(LoginWindowText, StorageNoteNamesTheLocation) {
    const struct {
        int storage;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "Memory stick install detected."},
        {5, "CDROM install detected."},
        {6, "Dropbox (Personal) cloud storage detected."},
        {15, "Box cloud storage detected."},
        {2, ""},
        {16, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::StorageNoteText(c.storage), QString::fromUtf8(c.text)) << c.storage;
}

}  // namespace
