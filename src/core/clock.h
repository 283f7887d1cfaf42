#pragma once

// The clock that every "now" of the program's logic reads. Tests set a fixed
// one; an unset clock is the system's.

#include <QtGlobal>

#include <functional>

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

// A calendar date and time on the local clock.
struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;  // 0 = Sunday
};

LocalTime ToLocalTime(qint64 seconds);
// -1 for a date that does not exist.
qint64 FromLocalTime(const LocalTime& time);

}  // namespace qm
