/*
 * Runs functions on detached POSIX threads and lets callers wait for them through numeric handles.
 * StartThread files a shared ThreadState under a new handle, ThreadMain marks it done when the
 * function returns, and JoinThread waits for that mark and then drops the entry. RunIndexed builds
 * on these two to spread a counted loop over several threads. The map of handles is guarded by
 * threadsMutex and each state by its own mutex; the two are not held together. Clock, processor,
 * random number and locale helpers stand beside them.
 */
#include "toolkit/threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <pthread.h>
#include <sched.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tk {

namespace {

// Shared by the map and the running thread, so whichever lets go last frees it. The mutex guards
// done; fn and argument are set before the thread starts and not changed afterwards.
struct ThreadState {
    ThreadFunction fn = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// Never destroyed: a thread left running as the program ends (one kept for
// the whole run, never joined) still holds its state, which stays reachable
// here rather than from that thread's stack alone.
std::mutex& threadsMutex = *new std::mutex;
std::map<ThreadHandle, std::shared_ptr<ThreadState>>& threads =
    *new std::map<ThreadHandle, std::shared_ptr<ThreadState>>;
// Starts at 1 because StartThread returns 0 for failure.
ThreadHandle threadsNextHandle = 1;

void* ThreadMain(void* raw) {
    auto* held = static_cast<std::shared_ptr<ThreadState>*>(raw);
    // Takes over the heap-allocated pointer from StartThread. This local reference keeps the mutex
    // and condition variable alive through notify_all, even if JoinThread has already erased the
    // map entry.
    std::shared_ptr<ThreadState> state = std::move(*held);
    delete held;
    state->fn(state->argument);
    {
        // Set under the mutex so that a waiter cannot miss the change between testing done and
        // going to sleep.
        std::lock_guard lock(state->mutex);
        state->done = true;
    }
    state->ended.notify_all();
    return nullptr;
}

std::shared_ptr<ThreadState> ThreadsLookup(ThreadHandle handle) {
    std::lock_guard lock(threadsMutex);
    auto it = threads.find(handle);
    return it == threads.end() ? nullptr : it->second;
}


// Static initialisation runs on the thread that starts the program.
const std::thread::id programThread = std::this_thread::get_id();

}  // namespace

ThreadHandle StartThread(ThreadFunction fn, void* argument, std::size_t stackBytes) {
    if (fn == nullptr) return 0;
    auto state = std::make_shared<ThreadState>();
    state->fn = fn;
    state->argument = argument;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return 0;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // A size below the system minimum would be refused and the default kept, so small requests are
    // raised to it.
    pthread_attr_setstacksize(&attributes, std::max(stackBytes, std::size_t(PTHREAD_STACK_MIN)));
    auto* held = new std::shared_ptr<ThreadState>(state);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attributes, &ThreadMain, held);
    pthread_attr_destroy(&attributes);
    // ThreadMain frees held when the thread runs; after a failed start that falls to this branch.
    if (rc != 0) {
        delete held;
        return 0;
    }
    std::lock_guard lock(threadsMutex);
    const ThreadHandle handle = threadsNextHandle++;
    // The thread may already have finished by now. Its result is not lost, since done lives in the
    // shared state being filed here.
    threads.emplace(handle, std::move(state));
    return handle;
}

bool JoinThread(ThreadHandle thread, int timeoutMs) {
    std::shared_ptr<ThreadState> state = ThreadsLookup(thread);
    // An unknown handle counts as ended, which covers 0 from a failed start and a handle already
    // joined.
    if (state == nullptr) return true;
    {
        std::unique_lock lock(state->mutex);
        const auto isDone = [&] { return state->done; };
        // A timeout leaves the entry in the map, so the same handle can be joined again later.
        if (timeoutMs < 0) state->ended.wait(lock, isDone);
        else if (!state->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), isDone)) return false;
    }
    std::lock_guard lock(threadsMutex);
    threads.erase(thread);
    return true;
}

// Leaves the handle in place even when the answer is true; JoinThread is what releases it.
bool ThreadEnded(ThreadHandle thread) {
    std::shared_ptr<ThreadState> state = ThreadsLookup(thread);
    if (state == nullptr) return true;
    std::lock_guard lock(state->mutex);
    return state->done;
}

bool WaitForFlag(const std::atomic<bool>& flag, int timeoutMs, int pollMs) {
    const qint64 start = MonotonicMs();
    while (!flag.load(std::memory_order_acquire)) {
        // Reads the flag once more so that a change during the last sleep still counts. A zero or
        // negative timeout returns here without sleeping.
        if (MonotonicMs() - start >= timeoutMs) return flag.load(std::memory_order_acquire);
        SleepMs(pollMs);
    }
    return true;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void WakeEventWait() {
    // A posted call ends Qt's sleep in its dispatcher; running it does nothing.
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

bool IsUiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return std::this_thread::get_id() == programThread;
    return QThread::currentThread() == application->thread();
}

qint64 MonotonicMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

namespace {

struct IndexedWork {
    void (*work)(void*, std::size_t) = nullptr;
    void* context = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
};

void TakeIndices(void* argument) {
    auto* job = static_cast<IndexedWork*>(argument);
    // The atomic increment hands each index to one thread. Each thread overshoots once before
    // stopping: with count 3 and two threads, next ends at 5.
    for (std::size_t i = job->next++; i < job->count; i = job->next++) job->work(job->context, i);
}

}  // namespace

void RunIndexed(std::size_t count, int threads, void (*work)(void* context, std::size_t index), void* context) {
    IndexedWork job;
    job.work = work;
    job.context = context;
    job.count = count;
    std::vector<ThreadHandle> helpers;
    // Starts at 1 because the caller is a worker too. With threads 8 and count 3 this makes two
    // helpers; with count 0 or threads 0 it makes none.
    for (std::size_t t = 1; t < std::min(std::size_t(std::max(threads, 1)), count); ++t)
        if (const ThreadHandle thread = StartThread(TakeIndices, &job)) helpers.push_back(thread);
    TakeIndices(&job);
    // job lives on this stack frame, so the wait has no time limit: a helper must not outlast it.
    for (const ThreadHandle thread : helpers) JoinThread(thread, -1);
}

int ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors in the affinity mask, which can be fewer than those online. The online
    // count serves when the mask cannot be read.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

int RandomInt(int maximum) {
    if (maximum <= 0) return 0;
    // bounded excludes its upper limit, hence the + 1, done in 64 bits so that the largest int
    // does not overflow.
    return int(QRandomGenerator::global()->bounded(qint64(maximum) + 1));
}

bool SecureRandomBytes(unsigned char* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        // May deliver fewer bytes than asked or be interrupted by a signal, so the loop continues
        // from got. On a false return the buffer may be partly filled.
        const ssize_t n = getrandom(out + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    return true;
}

void SetNumericLocale() {
    if (std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
    // Has to follow the LC_ALL calls, which set the numeric category as well.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace tk
