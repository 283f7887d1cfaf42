#pragma once

// When the program ends itself after a week without input (main_loop.cpp
// renews the deadline, idle_work.cpp checks it). User-interface thread only.

#include <QtGlobal>

namespace qm {

inline constexpr qint64 kInactivityLimitMs = 604800000;  // seven days

struct InactivityState {
    qint64 inactivityDeadline = 0;  // ms on the program's elapsed-time clock
    void reset() { *this = InactivityState(); }
};
inline InactivityState inactivityState;

}  // namespace qm
