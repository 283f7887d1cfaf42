/*
 * Turns the outcome of a server request into a parsed document, a message or a text for the
 * caller; FetchJsonReply only narrows FetchJson's result to a bool.
 */
#include "net/json_request.h"

#include "core/http_status.h"
#include "core/messages.h"
#include "net/request_pipeline.h"

namespace qm {

RequestFailure FetchJson(const QString& command, const QString& body, int statusBar, JsonDocument& root,
                         QString& jsonProblem) {
    // Cleared first, so text from an earlier call cannot pass for this one's problem.
    jsonProblem.clear();
    RequestOutcome outcome = RunServerRequest(command, body, statusBar);
    switch (outcome.failure) {
    // Only success touches root; after a failure it keeps its former content.
    case RequestFailure::kNone: root = std::move(outcome.root); break;
    case RequestFailure::kNoThread: ShowWarningMessage(outcome.reason); break;
    case RequestFailure::kTransport: DescribeHttpStatus(outcome.reason); break;
    case RequestFailure::kNoReply: break;
    case RequestFailure::kNotJson: jsonProblem = outcome.reason; break;
    }
    return outcome.failure;
}

bool FetchJsonReply(const QString& command, const QString& body, int statusBar, JsonDocument& root,
                    QString& jsonProblem) {
    return FetchJson(command, body, statusBar, root, jsonProblem) == RequestFailure::kNone;
}

}  // namespace qm
