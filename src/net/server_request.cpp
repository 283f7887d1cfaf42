#include "net/server_request.h"

#include "core/json.h"
#include "core/reply_helpers.h"
#include "net/request_envelope.h"
#include "net/request_threads.h"
#include "net/state.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/session_state.h"

namespace qm {

const QString kNoStatusText = QStringLiteral("Unexpected reply from Quillhub: it did not say whether the request succeeded.");

int SendServerRequest(const QString& userName, const QString& password, const QString& command,
                      const QString& fields, int statusBar) {
    QString& lastError = serverRequestState.lastRequestError;
    lastError.clear();

    RequestRecord record;
    record.command = command.toLower();
    record.body = BuildRequestEnvelope(userName, password, fields);
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) {
        lastError = QStringLiteral("Cannot create Quillhub request thread.");
        return 0;
    }
    WaitForRequest(record, thread, statusBar);

    if (!record.error.isEmpty()) {
        lastError = record.error;
        return 0;
    }
    if (record.reply.isEmpty() || record.reply == QLatin1String("*")) {
        lastError = QStringLiteral(
            "No reply from Quillhub, please try again later or check your Internet connection.");
        return 0;
    }
    JsonValue root;
    JsonError error;
    if (!ParseJson(record.reply, root, error)) {
        lastError = QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(error, record.reply);
        return 0;
    }
    int result = 0;
    bool statusSeen = false;
    if (root.type == JsonValue::Object) {
        for (const auto& member : root.members) {
            if (member.first.toLower() != QLatin1String("status")) continue;
            statusSeen = true;
            const QString status = GetJsonMemberText(member);
            if (status.toLower() == QLatin1String("ok")) result = 1;
            else lastError = status;
        }
    }
    // Without a status nothing says the command was carried out.
    if (!statusSeen) lastError = kNoStatusText;
    return result;
}

int ShowErrorTextMessage(const QString& text) {
    ShowNotice(ErrorTextWithServerError(text, serverRequestState.lastRequestError, startupState.loginMode),
               kMessageError);
    return 0;
}

}  // namespace qm
