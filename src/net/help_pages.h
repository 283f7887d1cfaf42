#pragma once

// Handing pages to the system: the online help at a topic, the pre-filled
// support request, the status and messaging pages and the Help popup's
// outside pages. Here because a help topic is checked on the server before
// it is opened.

#include <QString>

namespace qm {

// Opens a URL, mail link, folder or file. With a fallback, a target that
// answers with a status other than 200 is replaced by the fallback. A target
// that cannot be handed over shows "Unable to perform action.  Please check
// your system.".
void OpenWithSystem(const QString& target, const QString& fallback);

// Opens the edition's help site at `topic` (its home page for an empty topic
// or a topic page that does not answer).
void OpenHelpTopic(const QString& topic);

// The support request as a link: messaging 0 an e-mail to the edition's
// support address, 1 the chat link.
QString SupportMessageLink(const QString& accountCode, const QString& userName, int messaging);
// Builds the link and opens it.
void ComposeSupportMessage(const QString& accountCode, const QString& userName, int messaging);

// The edition's server status page (the second edition falls back to the
// first's) and messaging page.
void OpenServerStatusPage();
void OpenMessagingPage();

// The Help popup's outside pages, each edition's own where it has one.
enum class SessionLink { Competitions, SocialPage, SocialShare, Feed, FeedPost, Review, Referral };
QString LinkAddress(SessionLink link);

}  // namespace qm
