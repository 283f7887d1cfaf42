/*
 * Works out the address or mail text for a help, support, status or messaging request and hands it
 * to the operating system. Addresses depend on the edition flag, which is read again on every
 * call, and come from shared link tables. The functions that open something end in OpenWithSystem,
 * which may swap in a fallback, passes the target to HandToSystem and warns the user when that
 * fails. SupportMessageLink and LinkAddress only build strings and open nothing.
 */
#include "net/help_pages.h"

#include "core/date_masks.h"
#include "core/messages.h"
#include "core/text_utilities.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/known_accounts.h"
#include "net/net_state.h"
#include "net/update_check.h"
#include "toolkit/system.h"

namespace qm {

namespace {

// Dotted blank for the reader to fill in, used when the user's full name or the school's telephone
// is not known.
const QString kUnknownDetail = QString(42, QLatin1Char('.'));
// The moment the support request names as the program's build.
constexpr qint64 kBuildStamp = 1711555664;

// An installed opener replaces the system call completely: when it returns false there is no
// second try through the toolkit, and the caller shows its warning.
bool HandToSystem(const QString& target) {
    if (PageOpener* opener = pageOpener.installed()) return opener->Open(target);
    return tk::OpenWithSystem(target);
}

bool SecondEdition() { return programIdentity.secondEditionFlag != 0; }

QString ByEdition(const QString& main, const QString& second) { return SecondEdition() ? second : main; }

}  // namespace

void OpenWithSystem(const QString& target, const QString& fallback) {
    if (target.isEmpty()) return;
    QString chosen = target;
    // The reachability check runs only when there is a fallback, so mail links and single targets
    // go out without a network wait. The fallback itself is not checked.
    if (!fallback.isEmpty() && IsUrlReachable(target) == -1) chosen = fallback;
    if (!HandToSystem(chosen)) ShowWarningMessage(QStringLiteral("Unable to perform action.  Please check your system."));
}

void OpenHelpTopic(const QString& topic) {
    QString path = topic.isEmpty() ? QString() : QLatin1Char('/') + topic;
    // Topics are written with the main edition's name, so the path must be renamed before either
    // site is asked for it.
    if (SecondEdition()) path.replace(QStringLiteral("Quillmark"), QStringLiteral("Tandaro"));
    QString base = SecondEdition() ? supportLinks.secondHelpSite : supportLinks.mainHelpSite;
    if (!path.isEmpty() && IsUrlReachable(base + path) == -1) {
        if (!SecondEdition()) {
            path.clear();
        } else {
            // The second edition looks for the same page on the main site. A result of 1 switches
            // the site, -1 drops the path so that the second site's home page opens, and other
            // results keep the second site with the path.
            const int onMain = IsUrlReachable(supportLinks.mainHelpSite + path);
            if (onMain == -1) path.clear();
            else if (onMain == 1) base = supportLinks.mainHelpSite;
        }
    }
    OpenWithSystem(base + path, QString());
}

QString SupportMessageLink(const QString& accountCode, const QString& userName, int messaging) {
    const QString program = programIdentity.programTitle + QStringLiteral(" x64");
    QString prefix;
    QString subject;
    if (messaging == 0) {
        const QString address = SecondEdition() ? supportLinks.secondSupportAddress : supportLinks.mainSupportAddress;
        prefix = QStringLiteral("mailto:") + address;
        subject = QStringLiteral("Please can you help me?");
    } else {
        prefix = supportLinks.chatLink;
    }

    QString text;
    if (!userName.isEmpty())
        text += QStringLiteral("My name is ") + GetUserFullNameByLogin(userName, kUnknownDetail) +
                QStringLiteral(".\r\r");
    const QString release = FormatReleaseText(startupResources.programVersion);
    // The release text loses its last character here so that the build time lands inside its
    // bracket; the ")" after the time closes it again.
    text += QStringLiteral("I'm using ") + program + QLatin1Char(' ') + release.left(release.size() - 1) +
            QStringLiteral(" compiled ") + FormatDateMask(QStringLiteral("%dd/%mm/%yy %hh:%ii"), kBuildStamp, DateZone::Utc) +
            QStringLiteral(") on ") + GetOsVersionName() + QStringLiteral(".\r\r");
    if (!accountCode.isEmpty()) {
        text += QStringLiteral("My school licence name is '") + accountCode + QStringLiteral("', ");
        if (signedIn.isAdministrator != 0)
            text += QStringLiteral("I am the licence administrator for my school.  ");
        else
            text += QStringLiteral(" my username is '") + userName + QStringLiteral("'.  ");
        // The trimmed copy only decides whether a number exists: "   " gives the dotted blank,
        // while " 01 " is inserted as stored, spaces included.
        QString telephone = schoolDetails.telephone;
        while (telephone.startsWith(QLatin1Char(' '))) telephone.remove(0, 1);
        while (telephone.endsWith(QLatin1Char(' '))) telephone.chop(1);
        text += QStringLiteral("If you need to telephone me I can be reached on ") +
                (telephone.isEmpty() ? kUnknownDetail : schoolDetails.telephone) +
                QStringLiteral(" (landline only).\r\r");
    }
    text += QStringLiteral("I require help with...\r\r");
    // This must come before the encoding, which turns each line break into %0D%0A.
    text.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));

    // Only the texts are encoded: the link's own ":", "?" and "&" must stay.
    if (messaging == 0)
        return prefix + QStringLiteral("?subject=") + tk::PercentEncode(subject) + QStringLiteral("&body=") +
               tk::PercentEncode(text);
    return prefix + tk::PercentEncode(text);
}

void ComposeSupportMessage(const QString& accountCode, const QString& userName, int messaging) {
    OpenWithSystem(SupportMessageLink(accountCode, userName, messaging), QString());
}

void OpenMessagingPage() {
    OpenWithSystem(ByEdition(supportLinks.mainMessagingPage, supportLinks.secondMessagingPage), QString());
}

void OpenServerStatusPage() {
    // Only this edition passes a fallback, so only here does opening the status page wait for a
    // reachability check.
    if (SecondEdition())
        OpenWithSystem(signInState.secondStatusPage, signInState.mainStatusPage);
    else
        OpenWithSystem(signInState.mainStatusPage, QString());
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
    // Reached only for a value outside the enumeration; OpenWithSystem ignores the empty string.
    return QString();
}

}  // namespace qm
