/*
 * Builds the login window over the LoginTest fixture and checks its controls, layout, enabling,
 * fonts and loaders, the first message and the progress of a sign-in. A test first sets what the
 * build reads (licenses.txt, connectionSettings, signedIn), then builds, then posts events, each
 * followed by loop passes, and reads the result back from the toolkit. Build() clears the
 * requester's owner so that messages go to the recording box; tests about the program's own
 * requester or its owner call BuildLoginWindows() instead. Most layout checks compare controls
 * with each other rather than with fixed positions. Some tests also save a picture of the window
 * in the build folder.
 */
#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "app/program_icons.h"
#include "app/startup.h"
#include "app/startup_resources.h"
#include "core/core_state.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "model/signed_in.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"
#include "text/text_state.h"
#include "toolkit/threads.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/status_bar.h"
#include "toolkit/timers.h"
#include "ui/font_specs.h"
#include "ui/message_requester.h"
#include "ui/progress_windows.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

using login_test::LoginTest;
using namespace qm;

// An empty text is still compared: "" demands a control without a caption, while nullptr leaves
// the text unchecked.
struct ControlSpec {
    int number;
    int kind;          // tk::kButton stands for a push or an image button
    const char* text;  // nullptr: not compared
};

// Every numbered control of window 1 with its kind and caption.
const ControlSpec kLoginControls[] = {
    {76, tk::kEditableCombo, nullptr},   {77, tk::kButton, "Search"},
    {78, tk::kButton, "Refresh"},        {79, tk::kMultiList, nullptr},
    {80, tk::kTextField, ""},            {81, tk::kButton, ""},
    {82, tk::kButton, "Login"},          {83, tk::kLabel, ""},
    {84, tk::kButton, "Help"},           {85, tk::kButton, "Options"},
    {86, tk::kButton, "Email Support"},  {87, tk::kButton, "Message Support"},
    {88, tk::kButton, "Server Status"},  {89, tk::kButton, "Use SSL"},
    {90, tk::kLabel, "Connection:"},     {91, tk::kDropDown, "Auto Detect"},
    {92, tk::kButton, "Beta"},           {93, tk::kButton, "Proxy settings off"},
    {94, tk::kLabel, "Proxy:"},          {95, tk::kLabel, "Port:"},
    {96, tk::kLabel, "Username:"},       {97, tk::kLabel, "Password:"},
    {98, tk::kTextField, ""},            {99, tk::kSpin, nullptr},
    {100, tk::kButton, "Tunnel"},        {101, tk::kDropDown, "HTTP"},
    {102, tk::kTextField, ""},           {103, tk::kTextField, ""},
    {104, tk::kButton, "Offline mode"},  {105, tk::kButton, "GDPR Export"},
};

constexpr int kMargin = 4;  // between the window's edge and its controls

// The edges are half-open: x 4 with w 100 gives right() 104, the first column past the box.
struct LoginBox {
    int control, x, y, w, h;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    // Strict comparisons let boxes touch: one ending at 104 and one starting at 104 do not
    // overlap, while a start at 103 does.
    bool overlaps(const LoginBox& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

// Copies the numbers at the time of the call, so a box taken before the window is laid out again
// must be taken anew.
LoginBox BoxOf(int control) {
    return {control, tk::ControlX(control), tk::ControlY(control), tk::ControlWidth(control), tk::ControlHeight(control)};
}

// What a teacher sees of window 1 below its header strip: every control shown
// lies inside the window with a margin all round, the window ends one margin
// after its last row and column, and no two controls cover each other.
void ExpectTidyLayout() {
    // The header's canvas is the strip itself, so it is left out of a check that wants everything
    // below kHeaderHeight.
    const int header = windowHeaderTable.windowHeaders[kLoginWindow].canvas;
    // Shown() asks whether a control would be visible if its window were, so this check also works
    // on a window that is built but still hidden.
    std::vector<LoginBox> shown;
    for (int control : tk::detail::ControlsOfWindow(kLoginWindow))
        if (control != header && LoginTest::Shown(control)) shown.push_back(BoxOf(control));
    // Without controls the loops below would check nothing. A failed ASSERT here leaves only this
    // helper; the calling test runs on.
    ASSERT_FALSE(shown.empty());
    const int width = tk::InnerWidth(kLoginWindow);
    const int height = tk::InnerHeight(kLoginWindow);
    // The furthest edges reached by the controls, compared below with the size of the window.
    int right = 0, bottom = 0;
    for (const LoginBox& b : shown) {
        SCOPED_TRACE(b.control);
        EXPECT_GE(b.x, kMargin);
        EXPECT_GE(b.y, kHeaderHeight) << "under the header strip";
        EXPECT_LE(b.right(), width - kMargin);
        EXPECT_LE(b.bottom(), height - kMargin);
        right = std::max(right, b.right());
        bottom = std::max(bottom, b.bottom());
    }
    // Equality, where the loop only set a limit: in a window 400 wide the furthest control must
    // end at 396. An edge at 397 fails in the loop, and a largest edge of 395 fails here because
    // the window is too wide.
    EXPECT_EQ(right, width - kMargin);
    EXPECT_EQ(bottom, height - kMargin);
    // Starting at i + 1 takes each pair once and keeps a box from being compared with itself,
    // which would count as an overlap.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].overlaps(shown[j])) << shown[i].control << " and " << shown[j].control;
}

// Needs a built window, since the widget is used unchecked. The name comes without a leading
// slash, which BinaryPath(u"/") already supplies.
void GrabLoginWindow(const char* name) {
    const QImage grab = tk::detail::WindowWidget(kLoginWindow)->grab().toImage();
    EXPECT_TRUE(grab.save(qm_test::BinaryPath(u"/") + QLatin1String(name)));
}

// Runs in two stages, because the option controls do not exist until the switch is used: first the
// window as built and the absence of the options, then the whole table once ShowOptions() has
// built them.
TEST_F(LoginTest, EveryControlHasItsNumberKindAndText) {
    connectionSettings.ServerSSL = 1;  // a pressed toggle keeps its caption
    Build();
    ASSERT_TRUE(tk::WindowExists(kLoginWindow));
    // Building and showing are separate steps; tests that need a visible window show it
    // themselves.
    EXPECT_FALSE(tk::WindowVisible(kLoginWindow));
    EXPECT_EQ(tk::WindowTitle(kLoginWindow), QStringLiteral("Quillmark x64 2025 (release 1.2.03)"));
    EXPECT_EQ(loginState.baseWindowTitle, QStringLiteral("Quillmark x64"));
    // Has to run before ShowOptions(), which creates these controls.
    for (int control = kFirstOptionControl; control <= kLastOptionControl; ++control)
        EXPECT_FALSE(tk::ControlExists(control)) << control << " waits for the Options switch";
    ShowOptions();
    for (const ControlSpec& c : kLoginControls) {
        SCOPED_TRACE(c.number);
        // A missing number ends the test here, as the kind and text of a control that does not
        // exist would say nothing.
        ASSERT_TRUE(tk::ControlExists(c.number));
        EXPECT_EQ(tk::ControlWindow(c.number), kLoginWindow);
        const int kind = tk::ControlKindOf(c.number);
        if (c.kind == tk::kButton) {
            EXPECT_TRUE(kind == tk::kButton || kind == tk::kImageButton) << kind;
        } else {
            EXPECT_EQ(kind, c.kind);
        }
        if (c.text) {
            EXPECT_EQ(tk::GetText(c.number), QString::fromUtf8(c.text));
        }
    }
    // Items count from 0, so index 3 is the last of four, and index 2 below the last of three.
    EXPECT_EQ(tk::ItemCount(91), 4);
    EXPECT_EQ(tk::ItemText(91, 3), QStringLiteral("Direct (Via IE on Win)"));
    EXPECT_EQ(tk::ItemCount(101), 3);
    EXPECT_EQ(tk::ItemText(101, 2), QStringLiteral("SOCKS5"));
    EXPECT_TRUE(tk::TimerExists(kLoginWindow, kSlateTimer));
    EXPECT_TRUE(tk::TimerExists(kLoginWindow, kAppearanceTimer));
    // The password fields mask what is typed.
    for (int field : {80, 103})
        EXPECT_EQ(static_cast<QLineEdit*>(tk::detail::ControlWidget(field))->echoMode(), QLineEdit::Password);
}

// States relations between boxes, not pixel positions: other spacing passes, but a control out of
// its row or column fails. No account is stored here, so Refresh is hidden, yet it must already
// have its place.
TEST_F(LoginTest, ControlsLineUpInRowsAndColumns) {
    Build();
    ExpectTidyLayout();
    const LoginBox combo = BoxOf(kAccountCombo), search = BoxOf(kSearchButton), list = BoxOf(kUserList);
    const LoginBox password = BoxOf(kPasswordField), reveal = BoxOf(kShowPasswordSwitch), login = BoxOf(kLoginButton);
    // Search and Refresh take turns in one place.
    EXPECT_EQ(BoxOf(kRefreshButton).x, search.x);
    EXPECT_EQ(BoxOf(kRefreshButton).y, search.y);
    // The account row and the password row.
    EXPECT_EQ(search.y, combo.y);
    // At least, not exactly: the gap between neighbours is free, but they may not overlap.
    EXPECT_GE(search.x, combo.right());
    EXPECT_EQ(reveal.y, password.y);
    EXPECT_EQ(login.y, password.y);
    EXPECT_GE(reveal.x, password.right());
    EXPECT_GE(login.x, reveal.right());
    // The list fills the room between them, in the fields' column.
    EXPECT_GE(list.y, combo.bottom());
    EXPECT_LE(list.bottom(), password.y);
    // The left edges of list and password field follow the account field, and the right edges of
    // list and Login button follow Search, so the rows share both sides.
    for (const LoginBox& b : {list, password}) EXPECT_EQ(b.x, combo.x) << b.control;
    for (const LoginBox& b : {list, login}) EXPECT_EQ(b.right(), search.right()) << b.control;
}

// Only the window shown at launch is built: the progress windows and the
// message requester wait for their first use.
TEST_F(LoginTest, OnlyTheLoginWindowIsBuiltAndTheProgressWindowComesWithItsFirstLine) {
    // Called directly, not through Build(), which would replace the owner checked below.
    BuildLoginWindows();
    EXPECT_TRUE(tk::WindowExists(kLoginWindow));
    for (int window : {kRequesterWindow, kConnectionProgressWindow, kPrintingProgressWindow})
        EXPECT_FALSE(tk::WindowExists(window)) << window;
    // The owner is set although the requester is not built yet; the first message relies on it to
    // find the window to stand over.
    EXPECT_EQ(requesterState.owner, kLoginWindow);
    // Titles are entered in the header table before their windows exist. The canvas is what shows
    // that a header was drawn, as checked after the first line.
    EXPECT_EQ(windowHeaderTable.windowHeaders[kConnectionProgressWindow].title, QStringLiteral("Internet access"));
    EXPECT_EQ(windowHeaderTable.windowHeaders[kLoginWindow].title, QStringLiteral("Teacher login"));

    // The first line makes the window and counts as step 1 of the 11 announced, which gives "1/11
    // - Logging in..." with the dots added to the text passed in.
    ShowTransferWindow(QStringLiteral("Logging in"), 11, 0);
    ASSERT_TRUE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_NE(windowHeaderTable.windowHeaders[kConnectionProgressWindow].canvas, 0) << "its header is drawn";
    // Cancel must start no higher than the status bar's top edge. With an inner height of 120 and
    // a bar of 20 that is y 100 or more, clear of the area above the bar.
    EXPECT_GE(tk::ControlY(kTransferCancelButton),
              tk::InnerHeight(kConnectionProgressWindow) - tk::StatusBarHeight(kTransferStatusBar));
    EXPECT_EQ(tk::GetText(kTransferStatusLine), QStringLiteral("1/11 - Logging in..."));
    // An empty text is the call that ends the display.
    ShowTransferWindow(QString(), 0, 0);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
}

// Unpacking the word list and opening the sign-in libraries slowed the login
// window's first paint: neither has started when it paints, both have when
// ShowLoginWindow returns, and a second start starts nothing.
TEST_F(LoginTest, TheLoadersStartOnceTheLoginWindowHasPainted) {
    Build();
    // Notes both thread numbers at the first paint event only. They start at 1, so that a filter
    // which never ran cannot pass for "not started", which is 0.
    struct FirstPaint : QObject {
        bool painted = false;
        quint64 dictionary = 1;
        quint64 libraries = 1;
        // An event filter runs before the widget handles the event, so the numbers are those from
        // before the first paint. Returning false lets the event go on to the window.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                dictionary = startupResources.dictionaryLoaderThread;
                libraries = startupResources.signInLibrariesThread;
            }
            return false;
        }
    } watch;
    // Installed before ShowLoginWindow(), because the first paint happens inside that call. Qt
    // drops the filter when watch is destroyed at the end of the test, before TearDown closes the
    // window.
    tk::detail::WindowWidget(kLoginWindow)->installEventFilter(&watch);
    ShowLoginWindow();
    EXPECT_TRUE(watch.painted);
    EXPECT_EQ(watch.dictionary, 0u);
    EXPECT_EQ(watch.libraries, 0u);
    // Kept for comparison: a second start that began new threads would put other numbers in their
    // place.
    const quint64 dictionary = startupResources.dictionaryLoaderThread;
    const quint64 libraries = startupResources.signInLibrariesThread;
    EXPECT_NE(dictionary, 0u);
    EXPECT_NE(libraries, 0u);
    StartLoadersBehindLoginWindow();
    EXPECT_EQ(startupResources.dictionaryLoaderThread, dictionary);
    EXPECT_EQ(startupResources.signInLibrariesThread, libraries);

    // Both threads must have ended before the state below is cleared; a loader still at work could
    // fill it again, in this test or a later one. The dictionary can also be expected to be ready
    // only after its join.
    tk::JoinThread(dictionary, -1);
    tk::JoinThread(libraries, -1);
    EXPECT_TRUE(DictionaryIsReady());
    // These globals outlive the test, so they go back to "not started" for whichever test runs
    // next in the same process.
    startupResources.dictionaryLoaderThread = 0;
    startupResources.signInLibrariesThread = 0;
    spellingState.reset();
    spellingFlags.reset();
}

// A message during sign-in stands over the login window, which builds it.
TEST_F(LoginTest, TheFirstMessageBuildsTheRequesterOverTheLoginWindow) {
    // Leaves the login window as the requester's owner. After Build() the message would go to the
    // recording box and no requester would be built.
    BuildLoginWindows();
    tk::ShowWindow(kLoginWindow);
    // Filled in by the hook, since the requester is visible only while the message stands and is
    // gone again when Post() returns.
    bool over = false;
    requesterState.shownHook = [&over](const QString&, const QString& body) {
        over = tk::WindowVisible(kRequesterWindow) &&
               tk::detail::WindowWidget(kRequesterWindow)->parentWidget() == tk::detail::WindowWidget(kLoginWindow);
        EXPECT_EQ(body, QStringLiteral("You must enter a licence name."));
        // Answers the message from inside the hook; without it Post() would go on waiting for a
        // click.
        qm::test::ClickShownControl(kRequesterOk);
    };
    // No account is set, so the command stops at its first question. The event is put straight on
    // the queue and so reaches the command although the button is disabled at first start.
    Post(kLoginButton);
    EXPECT_TRUE(over);
    EXPECT_TRUE(shown.empty()) << "not the platform box";
    EXPECT_FALSE(tk::WindowVisible(kRequesterWindow));
    // The login window must take input again once the message has been answered.
    EXPECT_TRUE(tk::WindowEnabled(kLoginWindow));
}

// Neither licenses.txt nor a command-line account is set, so there is no school to fill the list
// from.
TEST_F(LoginTest, FirstStartLeavesEverythingButTheAccountFieldDisabled) {
    Build();
    EXPECT_EQ(tk::GetText(kAccountCombo), QString());
    EXPECT_EQ(tk::ItemCount(kUserList), 0);
    EXPECT_TRUE(Shown(kSearchButton));
    EXPECT_FALSE(Shown(kRefreshButton));
    // 104 and 105 belong to the options, which are not built here. Enabled() answers false for a
    // missing control, so they count as disabled.
    for (int control : {77, 79, 80, 82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;
    EXPECT_TRUE(Enabled(kAccountCombo));
}

// Goes through the states in order, each building on the one before: stored account, blank
// password, real password, unknown account, blank account.
TEST_F(LoginTest, EnablingFollowsAccountUserAndPassword) {
    KnowDemoSchool();
    Build();
    ShowOptions();  // Offline mode and GDPR Export are among them
    EXPECT_EQ(tk::GetText(kAccountCombo), QStringLiteral("larkspur"));
    EXPECT_TRUE(Shown(kRefreshButton));
    EXPECT_FALSE(Shown(kSearchButton));
    // Both teachers come from licenses.txt without a search. jpatel's date in 2025 is later than
    // rmorgan's in 1970, which decides the row selected.
    ASSERT_EQ(tk::ItemCount(kUserList), 2);
    // The most recent user is chosen and the password is awaited.
    EXPECT_EQ(tk::CellText(kUserList, tk::GetState(kUserList), 0), QStringLiteral("jpatel"));
    EXPECT_TRUE(Enabled(kPasswordField));
    for (int control : {82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;

    // Three spaces are text to the field but must not enable Login, so the check cannot be for an
    // empty string alone.
    Type(kPasswordField, QStringLiteral("   "));
    EXPECT_FALSE(Enabled(kLoginButton)) << "a blank password is no password";
    Type(kPasswordField, QStringLiteral("secret"));
    for (int control : {82, 104, 105}) EXPECT_TRUE(Enabled(control)) << control;

    // Another account without stored users empties the list.
    tk::SetText(kAccountCombo, QStringLiteral("hawthorn"));
    // The test posts no event for the account field; the loop passes run by Settle() have to
    // notice the new text by themselves.
    Settle();
    EXPECT_EQ(tk::ItemCount(kUserList), 0);
    EXPECT_TRUE(Shown(kSearchButton));
    EXPECT_TRUE(Enabled(kSearchButton));
    for (int control : {79, 80, 82, 104, 105}) EXPECT_FALSE(Enabled(control)) << control;

    // An account of spaces counts as none, so even Search is disabled, unlike with the unknown but
    // real name before it.
    tk::SetText(kAccountCombo, QStringLiteral("  "));
    Settle();
    EXPECT_FALSE(Enabled(kSearchButton));
}

// All three values have to be set before Build(), which reads them. The capitals must still find
// the section "larkspur" and the row "rmorgan", although jpatel signed in later. No event is
// posted, so Login has to be enabled by the build itself.
TEST_F(LoginTest, CommandLinePasswordIsMaskedAndEnablesLoginAtOnce) {
    KnowDemoSchool();
    signedIn.accountCode = QStringLiteral("LARKSPUR");
    signedIn.credentials.user = QStringLiteral("RMORGAN");
    signedIn.credentials.password = QStringLiteral("Bluebell2024");
    Build();
    EXPECT_EQ(tk::CellText(kUserList, tk::GetState(kUserList), 0), QStringLiteral("rmorgan"));
    EXPECT_EQ(tk::GetText(kPasswordField), QStringLiteral("Bluebell2024"));
    EXPECT_EQ(static_cast<QLineEdit*>(tk::detail::ControlWidget(80))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Enabled(kLoginButton));
}

TEST_F(LoginTest, UserListTooltipNamesTheChosenTeacher) {
    KnowDemoSchool();
    // Opening for writing empties the file, so this replaces the accounts stored just before. The
    // second teacher has a name of two spaces, to reach the text without a name.
    WriteFile(QStringLiteral("licenses.txt"),
              "[larkspur]\nLastUsed=2099/01/01 09:00:00\njpatel=2025/03/01 08:00:00|Jaya Patel\n"
              "nobody=1970/01/01 00:00:00|  \n");
    Build();
    // First the text for a given name, then, through Choose(), that the list really carries it
    // after a change of row.
    EXPECT_EQ(UserListTooltipFor(QStringLiteral("Jaya Patel")),
              QStringLiteral("Jaya Patel selected.  Can't see your username? Click 'Refresh'."));
    EXPECT_EQ(UserListTooltipFor(QStringLiteral("  ")), QStringLiteral("Can't see your username? Click 'Refresh'."));
    Choose(QStringLiteral("jpatel"));
    EXPECT_EQ(tk::detail::ControlWidget(kUserList)->toolTip(),
              QStringLiteral("Jaya Patel selected.  Can't see your username? Click 'Refresh'."));
    // The row is found by its login; only the name shown is blank, so the tooltip falls back to
    // the hint alone.
    Choose(QStringLiteral("nobody"));
    EXPECT_EQ(tk::detail::ControlWidget(kUserList)->toolTip(), QStringLiteral("Can't see your username? Click 'Refresh'."));
}

// Switches the options on and off again and compares with the plain window measured at the start,
// so both the growth and the exact return are checked.
TEST_F(LoginTest, OptionsSwitchResizesTheWindowAndShowsTheSettings) {
    // Set before the options are built, and with values that can be told apart, so that each
    // control shows whether it took its own setting.
    connectionSettings.ServerSSL = 1;
    connectionSettings.UseProxy = 1;
    connectionSettings.Proxy = QStringLiteral("proxy.school.example");
    connectionSettings.Port = 3128;
    connectionSettings.Type = 2;
    connectionSettings.ServerConnection = 1;
    app_test::LoadIconsAndFonts();
    Build();
    tk::ShowWindow(kLoginWindow);
    // Taken before the switch is used; the last part of the test expects exactly these values
    // again.
    const int plainHeight = tk::InnerHeight(kLoginWindow);
    const int plainHelpRow = tk::ControlY(kLoginHelpButton);
    // Not built yet, and Shown() is false for a missing control. After the switch is turned off
    // they exist but are hidden, which gives the same answer.
    for (int control = kFirstOptionControl; control <= kLastOptionControl; ++control)
        EXPECT_FALSE(Shown(control)) << control;
    for (int control : {86, 87, 88}) EXPECT_TRUE(Shown(control)) << control;
    EXPECT_EQ(tk::ControlY(kSupportButton), plainHelpRow) << "support links share the help row";

    tk::SetState(kOptionsSwitch, 1);
    Post(kOptionsSwitch);
    GrabLoginWindow("login_window_options.png");
    {
        // ExpectTidyLayout() runs twice in this test; the trace tells a failure with the options
        // open from one after they are closed.
        SCOPED_TRACE("options shown");
        ExpectTidyLayout();
    }
    EXPECT_GT(tk::InnerHeight(kLoginWindow), plainHeight);
    // The help row moves down to stay the last row, below the options.
    EXPECT_EQ(tk::ControlY(kOptionsSwitch), tk::ControlY(kLoginHelpButton));
    for (int control = kFirstOptionControl; control <= kLastOptionControl; ++control) {
        EXPECT_TRUE(Shown(control)) << control;
        // At or below: an option may share the help row's y, and the overlap check above covers
        // the rest.
        EXPECT_GE(tk::ControlY(kLoginHelpButton), tk::ControlY(control)) << control;
    }
    for (int control : {86, 87, 88}) EXPECT_FALSE(Shown(control)) << control;
    // Only the lowest bit, the pressed one, is compared, so other bits in the state do not matter.
    EXPECT_EQ(tk::GetState(kServerSslOption) & 1, 1);
    EXPECT_EQ(tk::GetText(kProxyOption), QStringLiteral("proxy.school.example"));
    EXPECT_EQ(tk::GetState(kPortOption), 3128);
    EXPECT_EQ(tk::GetState(kProxyTypeOption), 2);
    EXPECT_EQ(tk::GetState(kServerConnectionOption), 1);

    tk::SetState(kOptionsSwitch, 0);
    Post(kOptionsSwitch);
    // Equal, not merely smaller: a height that crept up with each use of the switch would fail
    // here.
    EXPECT_EQ(tk::InnerHeight(kLoginWindow), plainHeight);
    EXPECT_EQ(tk::ControlY(kOptionsSwitch), plainHelpRow);
    EXPECT_FALSE(Shown(kOfflineButton));
    EXPECT_TRUE(Shown(kSupportButton));
    ExpectTidyLayout();
}

// The window as a teacher sees it, with the program's icons and fonts; the
// grab is left in the build folder to be looked at.
TEST_F(LoginTest, LoginWindowShowsHeaderIconsAndFields) {
    app_test::LoadIconsAndFonts();
    KnowDemoSchool();
    Build();
    tk::ShowWindow(kLoginWindow);
    // Gives waiting paint and layout events time to run before the picture is taken.
    tk::PumpEventsFor(50);
    const QImage grab = tk::detail::WindowWidget(kLoginWindow)->grab().toImage();
    EXPECT_TRUE(grab.save(qm_test::BinaryPath(u"/login_window.png")));
    // The pixels below are looked up by control positions, which fits only if one pixel of the
    // grab is one unit of the window. A scaled grab must end the test here.
    ASSERT_EQ(grab.size(), QSize(tk::InnerWidth(kLoginWindow), tk::InnerHeight(kLoginWindow)));
    // The header strip is darker than the window below it, and the Login
    // button carries a drawn face rather than the plain background.
    const int belowTheList = tk::ControlY(kStorageNote) + tk::ControlHeight(kStorageNote) / 2;
    // A lower grey value is darker. Both points lie in column 300, one near the top in the header
    // and one halfway down the storage note, e.g. at 210 for a note at y 200 that is 20 high.
    EXPECT_LT(qGray(grab.pixel(300, 8)), qGray(grab.pixel(300, belowTheList)));
    EXPECT_EQ(tk::ControlKindOf(kLoginButton), tk::kImageButton);
    const QImage login = grab.copy(tk::ControlX(kLoginButton), tk::ControlY(kLoginButton),
                                   tk::ControlWidth(kLoginButton), tk::ControlHeight(kLoginButton));
    // A flat button would give only a few colours; more than 20 different ones mean that a face
    // with shading or smoothed text was drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < login.height(); ++y)
        for (int x = 0; x < login.width(); ++x) colours.insert(login.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

// One of the labels of the upper part, which carry no number of their own.
QWidget* LabelOfText(const QString& text) {
    // The number has to be above the options, because "Password:" is also the caption of control
    // 97, the proxy's label. Text alone could find the wrong one.
    for (int control : tk::detail::ControlsOfWindow(kLoginWindow))
        if (control > kLastOptionControl && tk::ControlKindOf(control) == tk::kLabel && tk::GetText(control) == text)
            return tk::detail::ControlWidget(control);
    // The caller has to check for null, which also stands for a caption that has changed.
    return nullptr;
}

// Every text of the window is set in one font, each fits its box whole, and
// a label stands in its field's row so that their text shares a baseline.
// The login window's controls are born in its own font; a window built
// after it still takes font 106 at the size the font table gives.
TEST_F(LoginTest, WindowsBuiltAfterTheLoginWindowKeepFont106AtItsSize) {
    app_test::LoadIconsAndFonts();
    // Without the loaded font, the comparisons with SlotFont(106) below would say nothing about
    // the font table.
    ASSERT_TRUE(tk::FontLoaded(106));
    Build();
    EXPECT_EQ(tk::detail::ControlWidget(kStorageNote)->font(), LoginWindowFont());
    // Window 49 is any later window; TearDown closes it along with the others.
    ASSERT_TRUE(tk::OpenWindow(49, 300, 100, QStringLiteral("Later"), 0));
    constexpr int kLaterLabel = 4901;
    ASSERT_TRUE(tk::AddLabel(kLaterLabel, tk::Place{49, 4, 4, 200, 25}, QStringLiteral("Later")));
    EXPECT_EQ(tk::detail::ControlWidget(kLaterLabel)->font(), tk::SlotFont(106));
    // Without this the check before it would prove little: were both fonts the same, a label
    // wrongly born in the login window's font would pass too.
    EXPECT_NE(tk::SlotFont(106), LoginWindowFont());
}

// Goes over every control shown with the options open and checks by kind: labels for font and
// room, lists for font and the width of each item, fields for font. The rows of label and field
// are compared afterwards.
TEST_F(LoginTest, OptionsPanelTextsShareOneFontAndFitTheirBoxes) {
    app_test::LoadIconsAndFonts();
    ASSERT_TRUE(tk::FontLoaded(106));
    connectionSettings.ServerConnection = 0;
    connectionSettings.Type = 2;
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::SetState(kOptionsSwitch, 1);
    Post(kOptionsSwitch);
    GrabLoginWindow("login_options_panel.png");
    const QFont font = LoginWindowFont();
    // QFontInfo tells the size of the font really used, which can differ from the one asked for.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 12) << "the size of the button faces' captions";

    int labels = 0;
    for (int control : tk::detail::ControlsOfWindow(kLoginWindow)) {
        if (!Shown(control)) continue;
        QWidget* widget = tk::detail::ControlWidget(control);
        const int kind = tk::ControlKindOf(control);
        SCOPED_TRACE(tk::GetText(control).toStdString());
        if (kind == tk::kLabel) {
            ++labels;
            const auto* label = static_cast<QLabel*>(widget);
            EXPECT_EQ(label->font(), font);
            const QFontMetrics metrics(label->font());
            // Measured against the contents rectangle, the room left inside the label's frame and
            // margins, not its whole width.
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_LE(metrics.height(), label->contentsRect().height());
        } else if (kind == tk::kDropDown) {
            auto* list = static_cast<QComboBox*>(widget);
            EXPECT_EQ(list->font(), font);
            // Every item is measured, not only the one selected, since a long one such as "Direct
            // (Via IE on Win)" would be cut off only once chosen.
            for (int item = 0; item < list->count(); ++item) {
                QStyleOptionComboBox option;
                option.initFrom(list);
                option.iconSize = list->iconSize();
                // The content is the text, the icon and 4 for the gap: a text of 100 with an icon
                // of 16 gives 120. The style then adds its frame and arrow, and that sum must fit
                // the list.
                const QSize content(QFontMetrics(list->font()).horizontalAdvance(list->itemText(item)) +
                                        list->iconSize().width() + 4,
                                    QFontMetrics(list->font()).height());
                const QSize needed = list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, list);
                EXPECT_LE(needed.width(), list->width()) << list->itemText(item).toStdString();
            }
        } else if (kind == tk::kTextField || kind == tk::kSpin || kind == tk::kEditableCombo) {
            EXPECT_EQ(widget->font(), font) << control;
        }
    }
    // Keeps the loop from passing without having seen the labels. Adding, removing or hiding a
    // label changes this number.
    EXPECT_EQ(labels, 9);

    // Pairs each label with its field. The first two are looked up by caption, having no fixed
    // number, and can therefore be null.
    const struct {
        const QWidget* label;
        int field;
    } rows[] = {
        {LabelOfText(QStringLiteral("Licence:")), kAccountCombo},
        {LabelOfText(QStringLiteral("Password:")), kPasswordField},
        {tk::detail::ControlWidget(kConnectionLabel), kServerConnectionOption},
        {tk::detail::ControlWidget(kProxyLabel), kProxyOption},
        {tk::detail::ControlWidget(kPortLabel), kPortOption},
        {tk::detail::ControlWidget(kProxyUserLabel), kProxyUserOption},
        {tk::detail::ControlWidget(kProxyPasswordLabel), kProxyPasswordOption},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        ASSERT_NE(row.label, nullptr);
        const QWidget* field = tk::detail::ControlWidget(row.field);
        // The same top and height in the same font bring label and field onto one line.
        EXPECT_EQ(row.label->y(), field->y());
        EXPECT_EQ(row.label->height(), field->height());
    }
}

// The connection progress window through a whole sign-in, grabbed at steps
// 1, 6 and 11 into the build folder: the bar follows the steps and nothing
// hides behind the status bar.
TEST_F(LoginTest, ProgressWindowFollowsTheSignInSteps) {
    app_test::LoadIconsAndFonts();
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), QStringLiteral("Bluebell2024"));
    std::vector<int> values;  // the bar as each step's line appears
    const auto progress = sinks.progress;
    // Wrapped only after FillIn(), so that progress lines from the search stay out of values. The
    // original sink runs first, as it builds the window and moves the bar that is read here.
    sinks.progress = [&](const QString& text, int steps, int cancellable) {
        progress(text, steps, cancellable);
        // The closing call carries no text and is not a step.
        if (text.isEmpty()) return;
        // Built by the first line.
        QWidget* window = tk::detail::WindowWidget(kConnectionProgressWindow);
        // An ASSERT in here leaves only this call of the lambda; the sign-in goes on, and the
        // count of values comes up short below.
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        const int step = progressState.transferStep;
        values.push_back(bar->value());
        EXPECT_TRUE(tk::GetText(kTransferStatusLine).startsWith(QString::number(step) + QStringLiteral("/11 - ")));
        EXPECT_FALSE(Shown(kTransferCancelButton)) << "no Cancel while signing in";
        // The lower edge of the line may reach the status bar's top edge but not go past it.
        EXPECT_LE(tk::ControlY(kTransferStatusLine) + tk::ControlHeight(kTransferStatusLine),
                  tk::InnerHeight(kConnectionProgressWindow) - tk::StatusBarHeight(kTransferStatusBar));
        if (step == 1 || step == 6 || step == 11) {
            EXPECT_TRUE(window->grab().save(qm_test::BinaryPath(u"/progress_step_%1.png").arg(step)));
        }
    };
    Post(kLoginButton);
    // Put back before the ASSERT that may end the test: the wrapper refers to local variables and
    // must not be called after they are gone.
    sinks.progress = progress;
    ASSERT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    // One value for each step. Fewer or more would also make the indexes below point at other
    // steps.
    ASSERT_EQ(values.size(), 11u);
    // Equal neighbours are allowed; the real growth is checked between indexes 0, 5 and 10, which
    // are steps 1, 6 and 11.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "the bar never goes back";
    EXPECT_GT(values[5], values[0]);
    EXPECT_GT(values[10], values[5]);
    // In whole numbers 10 * 100 / 11 is 90, so the bar must stand at 90 or more when the last line
    // appears.
    EXPECT_GE(values[10], 10 * 100 / 11) << "ten of eleven steps done";
}

// Needs no window and so no fixture, as the text depends only on the number. 2 lies between
// numbers that have a note and 16 just past the last one listed; both must give an empty text.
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
