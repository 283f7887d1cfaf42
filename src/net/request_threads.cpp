#include "net/request_threads.h"

#include "core/core_state.h"
#include "core/sinks.h"
#include "net/http_transport.h"
#include "toolkit/threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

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

void PrepareRequest(RequestRecord& record) {
    progressState.transferCancelled.store(0);
    ReportRequestStarted();
    record.done.store(0, std::memory_order_release);
    record.transport = std::make_shared<const TransportSnapshot>(TakeTransportSnapshot());
}

// Runs what it is given in turn, for the rest of the process (never joined:
// it waits for work when the program ends).
class KeptWorker {
public:
    bool Started() {
        std::lock_guard lock(mutex_);
        if (thread_ == 0) thread_ = tk::StartThread(&KeptWorker::Run, this, tk::kDefaultThreadStack);
        return thread_ != 0;
    }

    void Give(const Start& start) {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(start);
        }
        given_.notify_one();
    }

    // Waits up to ms for the record's request to end, without pumping events.
    bool WaitEnded(const RequestRecord& record, int ms) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, std::chrono::milliseconds(ms),
                               [&] { return record.done.load(std::memory_order_acquire) == 1; });
    }

private:
    static void Run(void* self) { static_cast<KeptWorker*>(self)->Loop(); }

    [[noreturn]] void Loop() {
        for (;;) {
            Start start{};
            {
                std::unique_lock lock(mutex_);
                given_.wait(lock, [this] { return !waiting_.empty(); });
                start = waiting_.front();
                waiting_.pop_front();
            }
            start.procedure(start.record);  // the record may be gone once it returns
            // Under the lock, so a waiter between its look at the record and its wait still wakes.
            { std::lock_guard lock(mutex_); }
            ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable given_;
    std::condition_variable ended_;
    std::deque<Start> waiting_;
    tk::ThreadHandle thread_ = 0;
};

// Made at the first request, kept with its thread for the rest of the process.
KeptWorker* TheKeptWorker() {
    static KeptWorker* const worker = new KeptWorker;
    return worker;
}

}  // namespace

RequestThread StartOnKeptWorker(RequestProcedure procedure, RequestRecord& record) {
    KeptWorker* worker = TheKeptWorker();
    if (!worker->Started()) return 0;
    PrepareRequest(record);
    worker->Give(Start{procedure, &record});
    return kKeptWorker;
}

RequestThread StartRequestThread(RequestProcedure procedure, RequestRecord& record) {
    PrepareRequest(record);
    auto* start = new Start{procedure, &record};
    const tk::ThreadHandle thread = tk::StartThread(&Trampoline, start, tk::kDefaultThreadStack);
    if (thread == 0) delete start;
    return thread;
}

void WaitForRequest(RequestRecord& record, RequestThread thread, int statusBar, int sliceMs) {
    const bool kept = thread == kKeptWorker;
    const bool ended = kept ? TheKeptWorker()->WaitEnded(record, kFirstWaitMs) : tk::JoinThread(thread, kFirstWaitMs);
    int step = 0;
    do {
        ReportRequestTick(statusBar, step % 100);
        ++step;
        // The worker wakes the wait as it ends: no slice is waited out.
        WaitWithEventsUntil(record.done, sliceMs);
    } while (record.done.load(std::memory_order_acquire) != 1);
    // The worker ends right after its last write; joining releases its handle.
    if (!ended && !kept) tk::JoinThread(thread, -1);
}

}  // namespace qm
