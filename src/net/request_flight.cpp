/*
 * Runs several requests side by side, each with its own worker thread and record, and hands back
 * their outcomes as they end. Start launches a worker; WaitForAny waits on the shared landed_
 * flag, which a worker raises after its record's done; TakeLanded joins and removes the requests
 * that are done.
 */
#include "net/request_flight.h"

#include "core/sinks.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

constexpr int kSliceMs = 31;

// A request record that also says which flight to wake.
struct FlightRecord : RequestRecord {
    std::atomic<int>* landed = nullptr;
};

int FlightThread(RequestRecord* record) {
    std::atomic<int>* landed = static_cast<FlightRecord*>(record)->landed;
    ServerRequestThread(record);
    // The record lives until the waiter has joined this thread.
    landed->store(1, std::memory_order_release);
    // ServerRequestThread's own wake comes before landed is set, so a waiter roused by it may find
    // 0 and wait again; this second wake ends that wait.
    tk::WakeEventWait();
    return 0;
}

}  // namespace

// Held by pointer because the worker keeps the record's address, which must not change when the
// vector grows or erases.
struct RequestFlight::Flying {
    qint64 tag = 0;
    FlightRecord record;
    RequestThread thread = 0;
};

RequestFlight::RequestFlight(int limit) : limit_(qMax(1, limit)) {}

RequestFlight::~RequestFlight() {
    for (const auto& flying : flying_) tk::JoinThread(flying->thread, -1);
}

bool RequestFlight::Start(qint64 tag, const QString& command, const QString& body, RequestResend resend) {
    tk::AssertUiThread("RequestFlight::Start");
    auto flying = std::make_unique<Flying>();
    flying->tag = tag;
    flying->record.command = command;
    flying->record.body = body;
    flying->record.lane = RequestLane::kOwn;
    flying->record.resend = resend;
    flying->record.landed = &landed_;
    flying->thread = StartRequestThread(&FlightThread, flying->record);
    if (flying->thread == 0) return false;
    flying_.push_back(std::move(flying));
    return true;
}

std::vector<FlightLanded> RequestFlight::TakeLanded() {
    std::vector<FlightLanded> landed;
    for (auto it = flying_.begin(); it != flying_.end();) {
        Flying& flying = **it;
        if (flying.record.done.load(std::memory_order_acquire) != 1) {
            ++it;
            continue;
        }
        // The worker still reads its record after setting done, so erasing without this join could
        // free it too early.
        tk::JoinThread(flying.thread, -1);
        landed.push_back({flying.tag, ReadRequestOutcome(flying.record)});
        it = flying_.erase(it);
    }
    return landed;
}

std::vector<FlightLanded> RequestFlight::WaitForAny(int statusBar) {
    std::vector<FlightLanded> landed;
    while (!flying_.empty()) {
        // Cleared before the look, so that a request ending meanwhile still wakes the wait.
        landed_.store(0, std::memory_order_release);
        landed = TakeLanded();
        if (!landed.empty()) break;
        ReportRequestTick(statusBar, step_++ % 100);
        WaitWithEventsUntil(landed_, kSliceMs);
    }
    return landed;
}

}  // namespace qm
