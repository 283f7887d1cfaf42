#pragma once

// Every test starts from the program's start values: the test main resets
// the state of every layer its executable links before each test, so that a
// test executable passes whole and in any order, not only one test at a time.

namespace qm_test {

// The reset calls of this executable's layers, lowest first, and an empty
// stand-in for each upward interface they call (support/upward_stand_ins.h);
// generated per executable from state_reset.cpp.in.
void ResetProgramState();

// Adds a step that runs after every reset, for what an executable installs
// for all of its tests. Returns a value to initialise a namespace-scope
// constant with, so a file registers its step by being linked.
int AfterStateReset(void (*step)());

}  // namespace qm_test
