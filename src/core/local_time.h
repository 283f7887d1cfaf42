#pragma once

// Calendar dates and times on the local clock.

#include <QtGlobal>

namespace qm {

// A calendar date and time on the local clock.
struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;  // 0 = Sunday
};

LocalTime ToLocalTime(qint64 seconds);
// -1 for a date that does not exist.
qint64 FromLocalTime(const LocalTime& time);

// Many local-time conversions under one reading of the time zone, taken when
// the run is made: ToLocalTime reads the zone (a stat of its file) each time.
class LocalTimeRun {
public:
    LocalTimeRun();
    LocalTime operator()(qint64 seconds) const;
};

}  // namespace qm
