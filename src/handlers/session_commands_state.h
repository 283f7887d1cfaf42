#pragma once

// State of the session and navigation commands and the main window's
// toolbars, splitters and combo boxes, and the procedures of the app and of
// later parts they reach. An empty hook does nothing. User-interface thread
// only.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm {

struct SessionCommandState {
    qint64 nextRefreshTime = 0;    // seconds; "Refresh settings" waits until then
    int advancedButtonShown = 0;   // the "Advanced" toolbar button, switched by Control+D
    int formatWindowOpen = 0;      // window 20 holds its Cancel copy
    int largestToolbarWidth = 0;   // the main toolbar's largest frame drawn so far
    int largestToolbarHeight = 0;
    void reset() { *this = SessionCommandState(); }
};
inline SessionCommandState sessionCommands;

// The outside pages of the help popup that have one address per edition or
// one in all.
enum class SessionLink { Competitions, SocialPage, SocialShare, Feed, FeedPost, Review, Referral };

struct SessionCommandHooks {
    // Help, support and outside pages.
    std::function<void(const QString& topic)> openHelpTopic;
    std::function<void()> openServerStatusPage;
    std::function<void()> openMessagingPage;
    std::function<void(const QString& closingHint)> signUpForNewsletter;
    std::function<QString(SessionLink link)> linkAddress;
    std::function<void(const QString& target, const QString& fallback)> openWithSystem;
    std::function<void(const QString& accountCode, const QString& userName, int messaging)> composeSupportMessage;
    void reset() { *this = SessionCommandHooks(); }
};
inline SessionCommandHooks sessionCommandHooks;

}  // namespace qm
