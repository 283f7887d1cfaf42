#pragma once

// The clock that every "now" of the program's logic reads. Tests set a fixed
// one; an unset clock is the system's.

#include <QtGlobal>

#include <functional>

#include "core/local_time.h"

namespace qm {

struct Clock {
    std::function<qint64()> secondsNow;  // wall clock, seconds since 1970 UTC
    std::function<qint64()> millisecondsNow;  // the program's elapsed-time clock
    void reset() { *this = Clock(); }
};
inline Clock programClock;

// Seconds since 1970-01-01 UTC, 64 bits. Safe on any thread once set.
qint64 NowSeconds();
// Milliseconds on the program's elapsed-time clock, which starts at the first
// call.
qint64 ElapsedMilliseconds();

}  // namespace qm
