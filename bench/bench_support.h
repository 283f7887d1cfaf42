#pragma once

#include <sys/resource.h>

// What several benchmarks need before they start.

#include "bench_wake.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace bench {

// Fonts, images and windows need a widget application; the benchmarks share one.
inline void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qm_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics (the input devices) may
    // already be gone when an application destroyed after them would use them.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// Seconds of CPU the whole process (every thread) has used so far.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times the process went to sleep and was woken (voluntary context
// switches, every thread).
inline double ProcessWakeups() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw);
}

// The same for the calling thread alone: the loop under measure, without the
// threads earlier benchmarks of the run left behind (a stand-in's listeners,
// pools), which wake on their own.
inline double ThreadWakeups() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_nvcsw);
}

struct IdleCost {
    double cpuMsPerSecond = 0;
    double wakeupsPerSecond = 0;
};

// Runs `pass` over and over for `seconds` of wall time: the CPU milliseconds
// of the process and the wake-ups of the calling thread per wall second
// meanwhile. A loop that sleeps until an event gets `endEvent` when the time
// is up.
template <typename Pass>
IdleCost IdleCostOf(double seconds, Pass pass, void (*endEvent)() = nullptr) {
    const double cpu = ProcessCpuSeconds();
    const double wakeups = ThreadWakeups();
    const double start = WallSeconds();
    const WakeAtEnd waker(seconds, endEvent);
    double now = start;
    while (now - start < seconds) {
        pass();
        now = WallSeconds();
    }
    const double wall = now - start;
    return {(ProcessCpuSeconds() - cpu) * 1000.0 / wall, (ThreadWakeups() - wakeups) / wall};
}

// Runs `pass` over and over for `seconds` of wall time; returns the CPU
// milliseconds the process used per wall second meanwhile.
template <typename Pass>
double CpuMsPerWallSecond(double seconds, Pass pass) {
    const double cpu = ProcessCpuSeconds();
    const double start = WallSeconds();
    double now = start;
    while (now - start < seconds) {
        pass();
        now = WallSeconds();
    }
    return (ProcessCpuSeconds() - cpu) * 1000.0 / (now - start);
}

}  // namespace bench
