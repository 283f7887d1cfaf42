#pragma once

// Ending the program is asked for, never done on the spot: whoever decides
// that the program must end (the fifth failed sign-in, a missing font)
// records it here; the start-up steps and the loops see it, unwind, and main
// closes the windows and returns the exit code. No exit from inside a
// callback, with windows and threads still alive.

#include <atomic>

namespace qm {

struct ProgramEndRequest {
    std::atomic<bool> requested{false};
    std::atomic<int> exitCode{0};
    void reset() {
        requested = false;
        exitCode = 0;
    }
};
inline ProgramEndRequest programEnd;

// The first request's code wins. Safe on any thread.
void RequestProgramEnd(int exitCode);
bool ProgramEndRequested();
int ProgramEndCode();

}  // namespace qm
