#pragma once

// The one place where the layers below are given what they call upward: the
// implementations of their named interfaces and the dispatcher's rows of the commands built
// above it. Called once at start-up, after the sinks; tests that drive the
// whole program call it too.

namespace qm {

void WireProgram();

}  // namespace qm
