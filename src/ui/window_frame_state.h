#pragma once

// The owner each framed window was last opened over (window_frame.cpp).

#include <array>

#include "ui/window_state.h"

namespace qm {

struct WindowOwners {
    std::array<int, kLastProgramWindow + 1> lastOwner{};
    void reset() { *this = WindowOwners(); }
};
inline WindowOwners windowOwners;

}  // namespace qm
