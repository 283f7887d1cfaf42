#pragma once

// Several requests to the service in flight at once, each on a worker of its
// own with its own reply buffers, while the user-interface thread keeps the
// windows alive and takes each reply as it comes. For long runs of small
// writes, where one request at a time would leave the line idle between them.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

#include "net/request_pipeline.h"
#include "net/request_threads.h"

namespace qm {

struct FlightLanded {
    qint64 tag = 0;  // the caller's, given to Start
    RequestOutcome outcome;
};

// User-interface thread only. Whatever is still in flight when the flight is
// destroyed is waited for and dropped.
class RequestFlight {
public:
    explicit RequestFlight(int limit);
    ~RequestFlight();
    RequestFlight(const RequestFlight&) = delete;
    RequestFlight& operator=(const RequestFlight&) = delete;

    int InFlight() const { return int(flying_.size()); }
    bool HasRoom() const { return InFlight() < limit_; }

    // Sends `body` to `command` (as given); false when its worker could not
    // start, and then nothing was sent. Like every request starter it clears
    // the Cancel flag: read TransferCancelled() before starting another.
    bool Start(qint64 tag, const QString& command, const QString& body,
               RequestResend resend = RequestResend::kByCommand);

    // Pumps events, ticking `statusBar`, until at least one request has
    // ended; returns every one that has. None when nothing is in flight.
    std::vector<FlightLanded> WaitForAny(int statusBar);
    // Every request that has ended, without waiting; none when none has.
    std::vector<FlightLanded> TakeLanded();

private:
    struct Flying;
    std::vector<std::unique_ptr<Flying>> flying_;
    std::atomic<int> landed_{0};
    int limit_ = 1;
    int step_ = 0;
};

}  // namespace qm
