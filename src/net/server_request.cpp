#include "net/server_request.h"

#include "core/credentials.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"

namespace qm {

const QString kNoStatusText = QStringLiteral("Unexpected reply from Quillhub: it did not say whether the request succeeded.");

WriteVerdict ReadWriteVerdict(const RequestOutcome& outcome) {
    WriteVerdict verdict;
    if (!outcome.Parsed()) {
        verdict.error = outcome.reason;
        verdict.unclear = true;
        return verdict;
    }
    // Every status member counts: one "ok" is success, and the last refusal
    // stays as the reason.
    for (const QString& status : outcome.status.texts) {
        if (status.toLower() == QLatin1String("ok")) verdict.result = 1;
        else verdict.error = status;
    }
    // Without a status nothing says the command was carried out.
    if (!outcome.status.Seen()) {
        verdict.error = kNoStatusText;
        verdict.unclear = true;
    }
    return verdict;
}

int SendServerRequest(const Credentials& credentials, const QString& command,
                      const QString& fields, int statusBar) {
    serverRequestState.lastRequestError.clear();
    serverRequestState.lastReplyUnclear = false;
    const WriteVerdict verdict = ReadWriteVerdict(
        RunServerRequest(command.toLower(), BuildRequestEnvelope(credentials, fields), statusBar));
    serverRequestState.lastRequestError = verdict.error;
    serverRequestState.lastReplyUnclear = verdict.unclear;
    return verdict.result;
}

int ShowErrorTextMessage(const QString& text) {
    ShowNotice(ErrorTextWithServerError(text, serverRequestState.lastRequestError, startupState.loginMode),
               kMessageError);
    return 0;
}

}  // namespace qm
