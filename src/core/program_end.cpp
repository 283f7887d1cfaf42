#include "core/program_end.h"

namespace qm {

void RequestProgramEnd(int exitCode) {
    bool expected = false;
    // The code is stored before the flag, so whoever sees the flag sees the code.
    if (programEnd.requested.load()) return;
    programEnd.exitCode.store(exitCode);
    programEnd.requested.compare_exchange_strong(expected, true);
}

bool ProgramEndRequested() { return programEnd.requested.load(); }

int ProgramEndCode() { return programEnd.exitCode.load(); }

}  // namespace qm
