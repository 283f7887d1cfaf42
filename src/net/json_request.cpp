#include "net/json_request.h"

#include "core/http_status.h"
#include "core/messages.h"
#include "net/request_pipeline.h"

namespace qm {

bool FetchJsonReply(const QString& command, const QString& body, int statusBar, JsonDocument& root,
                    QString& jsonProblem) {
    jsonProblem.clear();
    RequestOutcome outcome = RunServerRequest(command, body, statusBar);
    switch (outcome.failure) {
    case RequestFailure::kNone:
        root = std::move(outcome.root);
        return true;
    case RequestFailure::kNoThread:
        ShowWarningMessage(outcome.reason);
        return false;
    case RequestFailure::kTransport:
        DescribeHttpStatus(outcome.reason);
        return false;
    case RequestFailure::kNoReply:
        return false;
    case RequestFailure::kNotJson:
        jsonProblem = outcome.reason;
        return false;
    }
    return false;
}

}  // namespace qm
