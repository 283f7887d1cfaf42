#pragma once

// The maker's newsletter: "subscribe" with a body of its own that carries
// no password; the user name and its check digest identify the sender.

#include <QString>

#include "core/request_result.h"

namespace qm {

struct NewsletterReply {
    QString text;  // the reply's "reply", empty when there is none
    // A failure, or a status other than "ok", gives its text as the reason.
    RequestResult result;
};

// Sends the name and address with the edition's product name, the account
// code and the user name (as given: its capitals kept, and the check digest
// taken over it). statusBar 0 shows no progress. User-interface thread only:
// the wait pumps events.
NewsletterReply SubscribeNewsletter(const QString& fullName, const QString& email, const QString& accountCode,
                                    const QString& userName, int statusBar);

// The request's body, in the single-quoted notation the transport turns into
// JSON.
QString NewsletterBody(const QString& fullName, const QString& email, const QString& accountCode,
                       const QString& userName);

}  // namespace qm
