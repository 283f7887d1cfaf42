#pragma once

#include <QString>
#include "core/credentials.h"

namespace qm {

struct RequestOutcome;

extern const QString kNoStatusText;

// What a credentialed command's outcome says by SendServerRequest's rule.
struct WriteVerdict {
    int result = 0;        // 1: a status "ok"
    QString error;         // the reason when not
    bool unclear = false;  // unknown whether the service did the work
};
WriteVerdict ReadWriteVerdict(const RequestOutcome& outcome);

// Sends a credentialed command and checks the reply's status. Returns 1 when
// the status is "ok" in any letter case, else 0 with the reason in
// serverRequestState.lastRequestError (kNoStatusText for a reply without one).
// statusBar: the bar whose first field shows progress while waiting (8 for
// the connection progress window, 0 for the main window); a number without a
// bar shows nothing. Runs on the user-interface thread and pumps events.
int SendServerRequest(const Credentials& credentials, const QString& command,
                      const QString& fields, int statusBar);

// Shows `text` as an error with the last server error appended when there is
// one and the teacher is online; always 0.
int ShowErrorTextMessage(const QString& text);

}  // namespace qm
