#pragma once

// Named steps of a save (before and after each file write, rename and
// request) at which a test can end the process, to prove that a crash at any
// of them loses nothing. The program's own build compiles them to nothing;
// test executables link the armed form.

namespace qm {

void CrashPoint(const char* name);

// Armed form only. The `abortAt`-th crash point passed from now on (counting
// from 1) ends the process at once, without cleanup, as a kill would; 0
// disarms. Without a call, the environment variable QM_CRASH_AT arms the
// process the same way when it passes its first crash point. The name of the
// step goes to stderr first ("crash point: <name>").
void ArmCrashPoints(int abortAt);
// Armed form only: crash points passed since the last ArmCrashPoints.
int CrashPointsPassed();

}  // namespace qm
