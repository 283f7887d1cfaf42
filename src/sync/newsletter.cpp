/*
 * Posts a newsletter sign-up and reduces the answer to a text and a result. NewsletterBody
 * assembles the quoted pairs, and SubscribeNewsletter sends them and reads the reply's members.
 */
#include "sync/newsletter.h"

#include "core/reply_helpers.h"
#include "model/session_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"

namespace qm {

namespace {

// Puts the value in as it stands, so text must arrive escaped: username and Ann give
// 'username':'Ann'.
QString NewsletterQuoted(const char* key, const QString& value) {
    return QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + value + QLatin1Char('\'');
}

}  // namespace

QString NewsletterBody(const QString& fullName, const QString& email, const QString& accountCode,
                       const QString& userName) {
    const QString product = programIdentity.mainEditionFlag != 0 ? QStringLiteral("Quillmark")
                                                                 : QStringLiteral("Tandaro");
    // The product name is one of two fixed literals and needs no escaping; the digest is taken
    // over the user name before it is escaped.
    const QStringList members = {
        NewsletterQuoted("fullname", EscapeJsonValue(fullName)),
        NewsletterQuoted("email", EscapeJsonValue(email)),
        NewsletterQuoted("appname", product),
        NewsletterQuoted("licence", EscapeJsonValue(accountCode)),
        NewsletterQuoted("username", EscapeJsonValue(userName)),
        NewsletterQuoted("check", ComputeCheckHash(userName)),
    };
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

NewsletterReply SubscribeNewsletter(const QString& fullName, const QString& email, const QString& accountCode,
                                    const QString& userName, int statusBar) {
    const RequestOutcome outcome = RunServerRequest(
        QStringLiteral("subscribe"), NewsletterBody(fullName, email, accountCode, userName), statusBar);
    if (!outcome.Parsed()) return {QString(), RequestResult::Failed(outcome.reason, true)};
    // Starts as Ok, so a parsed reply without a status member leaves it so.
    NewsletterReply reply{QString(), RequestResult::Ok()};
    for (const JsonMember& member : outcome.root.Root().Members()) {
        const QString key = member.first.toLower();
        if (key == QLatin1String("status")) {
            const QString status = GetJsonMemberText(member);
            // Case is ignored, so "OK" passes too. A failure keeps the status in its own capitals,
            // and the loop goes on, so the reply text is still picked up.
            if (status.toLower() != QLatin1String("ok")) reply.result = RequestResult::Failed(status);
        } else if (key == QLatin1String("reply")) {
            reply.text = GetJsonMemberText(member);
        }
    }
    return reply;
}

}  // namespace qm
