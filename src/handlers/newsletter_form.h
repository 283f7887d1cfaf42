#pragma once

// The newsletter form: the message requester asks for a name and an e-mail
// address and subscribes them. Offered once after sign-in (until answered)
// and by the Help menu's newsletter command.

#include <QString>

namespace qm {

// The closing hint shown under the form when it is offered after sign-in.
QString NewsletterOfferHint();

// Shows the form with `closingHint` after its explanation. An empty e-mail
// address declines; a missing name or a malformed address is refused with a
// warning and the offer stands; otherwise the address is subscribed and the
// service's answer shown. "SeenNewsletter" becomes 1 unless refused.
void SignUpForNewsletter(const QString& closingHint);

// The checks of the form: the text of the error, empty when `name` and
// `email` may be sent (an empty e-mail is not checked here).
QString NewsletterFormError(const QString& name, const QString& email);

}  // namespace qm
