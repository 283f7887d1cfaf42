#pragma once

#include <QString>

#include "core/json.h"
#include "net/request_pipeline.h"

namespace qm {

// Sends `body` to `command` and parses the reply, waiting with progress on
// `statusBar`; the reply's status is the caller's to read. A thread that
// cannot start or a failed transfer is reported to the teacher here; no reply
// ("" or "*") is silent. For a reply that is not JSON, `jsonProblem` receives
// the text to report, and the caller decides whether to show or keep it.
// True when `root` holds the reply.
bool FetchJsonReply(const QString& command, const QString& body, int statusBar, JsonDocument& root,
                    QString& jsonProblem);
// The same, telling how it failed: kNone when `root` holds the reply.
RequestFailure FetchJson(const QString& command, const QString& body, int statusBar, JsonDocument& root,
                         QString& jsonProblem);

}  // namespace qm
