#include "net/server_request.h"

#include "core/credentials.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"

namespace qm {

const QString kNoStatusText = QStringLiteral("Unexpected reply from Quillhub: it did not say whether the request succeeded.");

RequestResult ReadWriteVerdict(const RequestOutcome& outcome) {
    RequestResult verdict;
    if (!outcome.Parsed()) return RequestResult::Failed(outcome.reason, true);
    // Every status member counts: one "ok" is success, and the last refusal
    // stays as the reason.
    for (const QString& status : outcome.status.texts) {
        if (status.toLower() == QLatin1String("ok")) verdict.ok = true;
        else verdict.reason = status;
    }
    // Without a status nothing says the command was carried out.
    if (!outcome.status.Seen()) {
        verdict.reason = kNoStatusText;
        verdict.unclear = true;
    }
    return verdict;
}

RequestResult SendServerRequest(const Credentials& credentials, const QString& command,
                                const QString& fields, int statusBar) {
    return ReadWriteVerdict(
        RunServerRequest(command.toLower(), BuildRequestEnvelope(credentials, fields), statusBar));
}

int ShowErrorTextMessage(const QString& text, const RequestResult& failed) {
    ShowNotice(ErrorTextWithServerError(text, failed.reason, startupState.loginMode), kMessageError);
    return 0;
}

}  // namespace qm
