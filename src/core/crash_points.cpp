#include "core/crash_points.h"

#ifdef QM_CRASH_POINTS

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace qm {

namespace {

std::atomic<int> passed{0};
std::atomic<int> abortAt{-1};  // -1: not yet read from the environment

int ArmedStep() {
    int at = abortAt.load();
    if (at < 0) {
        const char* value = std::getenv("QM_CRASH_AT");
        int fromEnvironment = value ? std::atoi(value) : 0;
        if (fromEnvironment < 0) fromEnvironment = 0;
        abortAt.compare_exchange_strong(at, fromEnvironment);
        at = abortAt.load();
    }
    return at;
}

}  // namespace

void CrashPoint(const char* name) {
    const int at = ArmedStep();
    const int step = passed.fetch_add(1) + 1;
    if (at == 0 || step != at) return;
    std::fprintf(stderr, "crash point: %s\n", name);
    std::fflush(stderr);
    // SIGKILL rather than abort(): no handler, no core file, nothing flushed,
    // exactly what a kill from outside would leave behind.
    ::kill(::getpid(), SIGKILL);
    std::_Exit(137);
}

void ArmCrashPoints(int at) {
    passed.store(0);
    abortAt.store(at < 0 ? 0 : at);
}

int CrashPointsPassed() { return passed.load(); }

}  // namespace qm

#else

namespace qm {

// Weak, so that the armed form linked into a test executable takes its place.
[[gnu::weak]] void CrashPoint(const char*) {}

}  // namespace qm

#endif
