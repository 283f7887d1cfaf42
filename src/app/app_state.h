#pragma once

// Global state of the start-up, login and main loops. Each group of globals
// is one plain struct with a reset() that tests call.

#include <QString>

#include <array>
#include <functional>

namespace qm {

// ---- start-up messages (startup_message.cpp) ----
// When set, ShowStartupMessage hands its title and text here instead of
// showing a system alert (tests capture them; later the requester).
struct StartupMessages {
    void (*hook)(const QString& title, const QString& text) = nullptr;
    void reset() { *this = StartupMessages(); }
};
inline StartupMessages startupMessages;

// ---- the event being handled by the login and main loops (login_loop.cpp) ----
struct EventGlobals {
    int eventKind = 0;  // 0 none, 1 menu, 2 close, 3 control, 6 size, 11 drop, 15 timer
    int eventSubtype = 0;
    int eventControl = 0;
    int eventMenuNumber = 0;
    int eventTimerNumber = 0;
    int eventWindowNumber = -1;
    void reset() { *this = EventGlobals(); }
};
inline EventGlobals eventGlobals;

// ---- the login window, its loop and the sign-in (login_windows.cpp, login_loop.cpp, sign_in.cpp) ----
struct LoginState {
    QString baseWindowTitle;    // programTitle + " x64"
    QString lastAccountText;    // text of control 76 last seen by the loop's idle part
    int appearanceWarned = 0;
    int slateVisible = 0;       // set by the Slate window's owner
    int slateFrameCount = 0;
    int slateSpriteX = 0;
    int slateSpriteY = 0;
    int slateStepX = 0;
    int slateStepY = 0;
    void reset() { *this = LoginState(); }
};
inline LoginState loginState;

// ---- help, support and system links (support_links.cpp) ----
// Each edition's outside addresses: settings whose defaults are placeholders
// under the reserved example.org domain.
struct SupportLinks {
    QString mainHelpSite = QStringLiteral("https://help.example.org/quillmark");
    QString secondHelpSite = QStringLiteral("https://help.example.org/tandaro");
    QString mainSupportAddress = QStringLiteral("support@quillmark.example.org");
    QString secondSupportAddress = QStringLiteral("support@tandaro.example.org");
    QString chatLink = QStringLiteral("https://chat.example.org/support/?text=");
    QString mainMessagingPage = QStringLiteral("https://chat.example.org/quillmark/");
    QString secondMessagingPage = QStringLiteral("https://chat.example.org/tandaro/");
    // The Help popup's outside pages (one per edition where two are given).
    QString competitionsPage = QStringLiteral("https://www.example.org/competitions/");
    QString mainSocialPage = QStringLiteral("https://social.example.org/quillmark/");
    QString secondSocialPage = QStringLiteral("https://social.example.org/tandaro/");
    QString mainSocialShare = QStringLiteral("https://social.example.org/share?u=https%3A%2F%2Fquillmark.example.org%2F");
    QString secondSocialShare = QStringLiteral("https://social.example.org/share?u=https%3A%2F%2Ftandaro.example.org%2F");
    QString mainFeed = QStringLiteral("https://feed.example.org/quillmark/");
    QString secondFeed = QStringLiteral("https://feed.example.org/tandaro/");
    QString mainFeedPost = QStringLiteral(
        "https://feed.example.org/post?text=Writing%20our%20school%20reports%20with%20Quillmark%20https%3A%2F%2Fquillmark.example.org%2F");
    QString secondFeedPost = QStringLiteral(
        "https://feed.example.org/post?text=Writing%20our%20school%20reports%20with%20Tandaro%20https%3A%2F%2Ftandaro.example.org%2F");
    QString reviewPage = QStringLiteral("https://reviews.example.org/review/quillmark.example.org");
    QString mainReferralPage = QStringLiteral("https://quillmark.example.org/refer/");
    QString secondReferralPage = QStringLiteral("https://tandaro.example.org/refer/");
    // Tests: replaces handing a target to the system; false = could not open.
    std::function<bool(const QString&)> open;
    void reset() { *this = SupportLinks(); }
};
inline SupportLinks supportLinks;

// ---- the main loop's idle work (idle_work.cpp) ----
struct IdleWorkState {
    // Last seen states of the Grid Layout editor's spins 723, 727, 724, 725
    // and 726; kept when the editor closes.
    std::array<qint32, 5> gridSpinMemory{};
    int schoolAlertShown = 0;      // the administration notice was considered
    qint64 autoSaveSecondsLeft = 0;
    QString shownAutoSaveText;     // the countdown text field 3 shows
    void reset() { *this = IdleWorkState(); }
};
inline IdleWorkState idleWorkState;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetAppState();

}  // namespace qm
