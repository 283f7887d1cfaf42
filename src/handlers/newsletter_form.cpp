/*
 * Runs the newsletter sign-up as one modal conversation: the requester is prefilled from the
 * signed-in account, shown, read back, checked and sent on to the service. Each way out decides
 * whether the offer counts as answered. Declining or subscribing goes through MarkNewsletterSeen,
 * while working offline or failing the checks returns without it, so the flag stays as it was.
 */
#include "handlers/newsletter_form.h"

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/known_accounts.h"
#include "sync/newsletter.h"
#include "toolkit/controls.h"
#include "ui/message_requester.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

// The text before kHeadlineSeparator is the heading and the rest the body; the closing hint goes
// last and may be empty.
QString Explanation(const QString& closingHint) {
    return QStringLiteral("Want to be informed about updates and other useful information?") +
           QChar(kHeadlineSeparator) + QStringLiteral("We can let you know when a new version of ") +
           programIdentity.programTitle + QStringLiteral(" is available and what changes have been made.  ") +
           QStringLiteral("Your information will remain private and will not be disclosed to others.") +
           QStringLiteral("\r\n\r\nIf you would like us to keep you informed then please fill in the form below, "
                          "otherwise leave your E-Mail blank...\r\n") +
           closingHint;
}

// The flag in memory is set in every case, but the file is written only when a user folder is
// known. The file name is appended directly, so userFolder has to end with its own separator.
void MarkNewsletterSeen() {
    userSettings.SeenNewsletter = 1;
    if (!dataFolders.userFolder.isEmpty())
        WritePreferenceKey(dataFolders.userFolder + QStringLiteral("personal.txt"), QStringLiteral("Settings"),
                           QStringLiteral("SeenNewsletter"), QStringLiteral("1"));
}

// Must run before the requester is shown, since it writes into the requester's own controls;
// without the window it leaves quietly and nothing is prefilled.
void FillInTheTeacher() {
    if (!EnsureRequesterWindow()) return;
    const QString name = GetUserFullNameByLogin(signedIn.credentials.user, QString());
    // A shared administrator account has no person's name to offer.
    tk::SetText(kRequesterName, name.toLower().startsWith(QLatin1String("admin")) ? QString() : name);
    tk::SetText(kRequesterEmail, GetUserEmailByLogin(signedIn.credentials.user, QString()));
    // A long address shows its start, where a person checks it.
    tk::ShowTextStart(kRequesterName);
    tk::ShowTextStart(kRequesterEmail);
}

// The "."-separated field `n` (from 1) of `text`; empty beyond the last.
QString Field(const QString& text, QChar separator, int n) { return text.section(separator, n - 1, n - 1); }

}  // namespace

QString NewsletterOfferHint() {
    return QStringLiteral("\r\nThis 'newsletter' form is also available via the main Help menu icon on the toolbar.");
}

QString NewsletterFormError(const QString& name, const QString& email) {
    if (name.isEmpty()) return QStringLiteral("You didn't enter your name.");
    const bool malformed = !email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.')) ||
                           Field(email, u'@', 1).isEmpty() || Field(Field(email, u'@', 2), u'.', 2).isEmpty();
    if (malformed) return QStringLiteral("You entered an invalid E-Mail address.");
    return QString();
}

void SignUpForNewsletter(const QString& closingHint) {
    // Offline a reply would come from the cache: nobody would be signed up.
    if (startupState.loginMode == 1) {
        ShowInfoMessage(QStringLiteral("Working offline") + QChar(kHeadlineSeparator) +
                        QStringLiteral("The newsletter form needs a connection to the service.  "
                                       "It is offered again when you next sign in online."));
        return;
    }
    const QString message = Explanation(closingHint);
    // Only the warning for a refused entry uses this; the form itself shows closingHint as given,
    // even when empty.
    const QString hint = closingHint.isEmpty()
                             ? QStringLiteral("\r\nYou can try again using the main Help menu icon on the toolbar.")
                             : closingHint;
    ShowTransferWindow(QString(), 0, 0);
    FillInTheTeacher();
    // Closed or backed out of with Escape: nothing is sent, as with no e-mail.
    if (ShowMessageRequester(message, kMessageOk, kMessagesIcon, kNameAndEmail) != kAnswerOk) {
        MarkNewsletterSeen();
        return;
    }
    const QString name = TrimSpaces(tk::GetText(kRequesterName));
    const QString email = TrimSpaces(tk::GetText(kRequesterEmail));

    // Tested before the form's checks, so that leaving the address blank declines quietly, even
    // with no name entered, instead of raising a warning.
    if (email.isEmpty()) {
        MarkNewsletterSeen();
        return;
    }
    const QString error = NewsletterFormError(name, email);
    if (!error.isEmpty()) {
        // The offer comes again at the next sign-in.
        ShowWarningMessage(error + QStringLiteral("\r\n") + hint);
        return;
    }
    const QString reply = SubscribeNewsletter(name, email, signedIn.accountCode, signedIn.credentials.user, 0).text;
    if (!reply.isEmpty()) ShowInfoMessage(reply);
    MarkNewsletterSeen();
}

}  // namespace qm
