/*
 * Fills the shared table sessionCommandHooks with functions that lead to the login commands,
 * support links, newsletter form and Batchscribe code, so that users of the table need no direct
 * call to them. InstallSessionCommandHooks has to run before a hook is used. Link addresses are
 * worked out at each call from supportLinks and the edition flag, so later changes to either still
 * take effect.
 */
#include "app/session_command_hooks.h"

#include "app/batchscribe.h"
#include "app/login_commands.h"
#include "app/newsletter_form.h"
#include "app/state.h"
#include "app/support_links.h"
#include "handlers/session_state.h"
#include "model/session_state.h"

namespace qm {

namespace {

QString ByEdition(const QString& main, const QString& second) {
    return programIdentity.secondEditionFlag != 0 ? second : main;
}

QString LinkAddress(SessionLink link) {
    const SupportLinks& l = supportLinks;
    switch (link) {
    case SessionLink::Competitions: return l.competitionsPage;
    case SessionLink::SocialPage: return ByEdition(l.mainSocialPage, l.secondSocialPage);
    case SessionLink::SocialShare: return ByEdition(l.mainSocialShare, l.secondSocialShare);
    case SessionLink::Feed: return ByEdition(l.mainFeed, l.secondFeed);
    case SessionLink::FeedPost: return ByEdition(l.mainFeedPost, l.secondFeedPost);
    case SessionLink::Review: return l.reviewPage;
    case SessionLink::Referral: return ByEdition(l.mainReferralPage, l.secondReferralPage);
    }
    // The switch has no default, so a value that matches none of its cases ends here with an empty
    // address.
    return QString();
}

}  // namespace

void InstallSessionCommandHooks() {
    SessionCommandHooks& h = sessionCommandHooks;
    h.leaveBatchscribeAsking = [] { return LeaveBatchscribeAsking(); };
    h.openHelpTopic = [](const QString& topic) { OpenHelpTopic(topic); };
    h.openServerStatusPage = [] { OpenServerStatusPage(); };
    h.openMessagingPage = [] { OpenMessagingPage(); };
    h.signUpForNewsletter = [](const QString& hint) { SignUpForNewsletter(hint); };
    h.linkAddress = LinkAddress;
    h.openWithSystem = [](const QString& target, const QString& fallback) { OpenWithSystem(target, fallback); };
    h.composeSupportMessage = [](const QString& account, const QString& user, int messaging) {
        ComposeSupportMessage(account, user, messaging);
    };
}

}  // namespace qm
