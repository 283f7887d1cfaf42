#pragma once

#include <QString>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

struct RequestOutcome;

extern const QString kNoStatusText;

// What a credentialed command's outcome says by SendServerRequest's rule:
// ok for a status "ok"; the reason is the last refusal, kept even beside an
// "ok".
RequestResult ReadWriteVerdict(const RequestOutcome& outcome);

// Sends a credentialed command and checks the reply's status: ok when the
// status is "ok" in any letter case, else the reason (kNoStatusText for a
// reply without one).
// statusBar: the bar whose first field shows progress while waiting (8 for
// the connection progress window, 0 for the main window); a number without a
// bar shows nothing. Runs on the user-interface thread and pumps events.
RequestResult SendServerRequest(const Credentials& credentials, const QString& command,
                      const QString& fields, int statusBar);

// Shows `text` as an error with the failed request's reason appended when
// there is one and the teacher is online; always 0.
int ShowErrorTextMessage(const QString& text, const RequestResult& failed);

}  // namespace qm
