#pragma once

// How one request to the service ended, handed back to the one who asked:
// each caller reads its own reason, so no later request can replace it.

#include <QString>

namespace qm {

struct RequestResult {
    bool ok = false;
    // Why not, as the teacher would be told it. A refusal beside an "ok" stays
    // here too; a failure may carry none.
    QString reason;
    // Unknown whether the service did the work: no reply, one cut short or
    // not JSON, or one without a status.
    bool unclear = false;

    // Explicit, so that a result never passes for the old 1/0 number.
    explicit operator bool() const { return ok; }

    static RequestResult Ok() { return {true, {}, false}; }
    static RequestResult Failed(const QString& why, bool unknownOutcome = false) {
        return {false, why, unknownOutcome};
    }
};

// A download that reads records: how many it read, and how its request ended
// (ok when nothing failed, even with none read).
struct CountedResult {
    int count = 0;
    RequestResult result = RequestResult::Ok();
};

}  // namespace qm
