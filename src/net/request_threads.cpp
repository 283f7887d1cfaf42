#include "net/request_threads.h"

#include "core/core_state.h"
#include "core/sinks.h"
#include "net/http_transport.h"
#include "toolkit/threads.h"

namespace qm {

int ServerRequestThread(RequestRecord* record) {
    // A worker's failure to allocate ends its request, not the program.
    try {
        record->error.clear();
        // No snapshot: the procedure was called directly, on the caller's (UI) thread.
        const std::shared_ptr<const TransportSnapshot> settings =
            record->transport ? record->transport : std::make_shared<const TransportSnapshot>(TakeTransportSnapshot());
        record->reply = HttpRequest(record->command, record->body, *record, *settings);
    } catch (const std::bad_alloc&) {
        record->reply.clear();
        record->error = QString::fromLatin1(kRequestMemoryError);
    }
    record->done.store(1, std::memory_order_release);
    // The record may be gone from here on: the waiter owns it.
    tk::WakeEventWait();
    return 0;
}

namespace {

constexpr int kFirstWaitMs = 250;

struct Start {
    RequestProcedure procedure;
    RequestRecord* record;
};

void Trampoline(void* argument) {
    const Start start = *static_cast<Start*>(argument);
    delete static_cast<Start*>(argument);
    start.procedure(start.record);
}

}  // namespace

RequestThread StartRequestThread(RequestProcedure procedure, RequestRecord& record) {
    progressState.transferCancelled.store(0);
    ReportRequestStarted();
    record.done.store(0, std::memory_order_release);
    record.transport = std::make_shared<const TransportSnapshot>(TakeTransportSnapshot());
    auto* start = new Start{procedure, &record};
    const tk::ThreadHandle thread = tk::StartThread(&Trampoline, start, tk::kDefaultThreadStack);
    if (thread == 0) delete start;
    return thread;
}

void WaitForRequest(RequestRecord& record, RequestThread thread, int statusBar, int sliceMs) {
    const bool ended = tk::JoinThread(thread, kFirstWaitMs);
    int step = 0;
    do {
        ReportRequestTick(statusBar, step % 100);
        ++step;
        // The worker wakes the wait as it ends: no slice is waited out.
        WaitWithEventsUntil(record.done, sliceMs);
    } while (record.done.load(std::memory_order_acquire) != 1);
    // The worker ends right after its last write; joining releases its handle.
    if (!ended) tk::JoinThread(thread, -1);
}

}  // namespace qm
