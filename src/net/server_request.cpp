#include "net/server_request.h"

#include "core/messages.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"

namespace qm {

const QString kNoStatusText = QStringLiteral("Unexpected reply from Quillhub: it did not say whether the request succeeded.");

int SendServerRequest(const QString& userName, const QString& password, const QString& command,
                      const QString& fields, int statusBar) {
    QString& lastError = serverRequestState.lastRequestError;
    lastError.clear();
    serverRequestState.lastReplyUnclear = false;

    const RequestOutcome outcome =
        RunServerRequest(command.toLower(), BuildRequestEnvelope(userName, password, fields), statusBar);
    if (!outcome.Parsed()) {
        lastError = outcome.reason;
        serverRequestState.lastReplyUnclear = true;
        return 0;
    }
    // Every status member counts: one "ok" is success, and the last refusal
    // stays as the reason.
    int result = 0;
    for (const QString& status : outcome.status.texts) {
        if (status.toLower() == QLatin1String("ok")) result = 1;
        else lastError = status;
    }
    // Without a status nothing says the command was carried out.
    if (!outcome.status.Seen()) {
        lastError = kNoStatusText;
        serverRequestState.lastReplyUnclear = true;
    }
    return result;
}

int ShowErrorTextMessage(const QString& text) {
    ShowNotice(ErrorTextWithServerError(text, serverRequestState.lastRequestError, startupState.loginMode),
               kMessageError);
    return 0;
}

}  // namespace qm
