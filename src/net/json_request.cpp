#include "net/json_request.h"

#include "core/reply_helpers.h"
#include "core/http_status.h"
#include "core/messages.h"

namespace qm {

bool FetchJsonReply(RequestRecord& record, int statusBar, JsonValue& root, QString& jsonProblem) {
    jsonProblem.clear();
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) {
        ShowWarningMessage(QStringLiteral("Cannot create Quillhub request thread."));
        return false;
    }
    WaitForRequest(record, thread, statusBar);
    if (!record.error.isEmpty()) {
        DescribeHttpStatus(record.error);
        return false;
    }
    if (record.reply.isEmpty() || record.reply == QLatin1String("*")) return false;
    JsonError error;
    if (!ParseJson(record.reply, root, error)) {
        jsonProblem = QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(error, record.reply);
        return false;
    }
    return true;
}

}  // namespace qm
