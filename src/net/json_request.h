#pragma once

#include <QString>

#include "core/json.h"
#include "net/request_threads.h"

namespace qm {

// Runs `record` on the server request thread, waiting with progress on
// `statusBar`, and parses the reply. A thread that cannot start or a failed
// transfer is reported to the teacher here; no reply ("" or "*") is silent.
// For a reply that is not JSON, `jsonProblem` receives the text to report, and
// the caller decides whether to show or keep it. True when `root` holds the reply.
bool FetchJsonReply(RequestRecord& record, int statusBar, JsonValue& root, QString& jsonProblem);

}  // namespace qm
