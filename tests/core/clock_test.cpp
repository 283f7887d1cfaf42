// The program's clock: a test fixes "now" for every logic layer at once, and
// calendar dates on the local clock convert both ways.

#include "core/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace qm;

namespace {

void ExpectSameLocalTime(const LocalTime& got, const LocalTime& want) {
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.dayOfWeek, want.dayOfWeek);
}

struct ClockTest : ::testing::Test {
    void TearDown() override { programClock.reset(); }
};

TEST_F(ClockTest, FixedClockIsReadUntilReset) {
    qint64 now = 1741600800;  // 2025-03-10 10:00:00 UTC
    programClock.secondsNow = [&now] { return now; };
    EXPECT_EQ(NowSeconds(), 1741600800);
    now += 90;
    EXPECT_EQ(NowSeconds(), 1741600890);
    programClock.reset();
    EXPECT_GT(NowSeconds(), 1741600890);  // the system's clock again
}

TEST_F(ClockTest, LocalCalendarTimesRoundTrip) {
    const LocalTime cases[] = {
        {2024, 2, 29, 12, 30, 5, 4},  // a leap day, Thursday
        {2025, 3, 10, 0, 0, 0, 1},    // Monday midnight
        {2000, 1, 1, 23, 59, 59, 6},  // Saturday
        {2040, 6, 1, 12, 0, 0, 5},    // past 32 bits, Friday
    };
    for (const LocalTime& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        const qint64 seconds = FromLocalTime(c);
        ASSERT_NE(seconds, -1);
        ExpectSameLocalTime(ToLocalTime(seconds), c);
    }
}

TEST_F(ClockTest, DateThatDoesNotExistGivesMinusOne) {
    const LocalTime cases[] = {
        {2023, 2, 29, 12, 0, 0, 0},
        {2024, 13, 1, 12, 0, 0, 0},
        {2024, 4, 31, 12, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 12, 60, 0, 0},
    };
    for (const LocalTime& c : cases)
        EXPECT_EQ(FromLocalTime(c), -1) << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':'
                                        << c.minute;
}

// A run reads the zone once; lists convert thousands of dates through it, so
// it must agree with the one-off conversion on both sides of each clock change
// and follow a zone changed before it was made.
TEST_F(ClockTest, ARunOfConversionsAgreesWithSingleOnesInEachZone) {
    std::optional<std::string> saved;
    if (const char* tz = std::getenv("TZ")) saved = std::string(tz);
    const qint64 instants[] = {
        1711846799,  // 2024-03-31 00:59:59 UTC, London's last second of winter time
        1711846800,  // the first of summer time
        1729990800,  // 2024-10-27 01:00:00 UTC, back to winter time
        1712412000,  // 2024-04-06 14:00:00 UTC, Auckland's change
        1727532000,  // 2024-09-28 14:00:00 UTC, Auckland's spring
        0,
        2240524800,  // 2040-12-31, past 32 bits
    };
    for (const char* zone : {"Europe/London", "Pacific/Auckland", "UTC"}) {
        setenv("TZ", zone, 1);
        const LocalTimeRun run;
        for (qint64 seconds : instants) {
            SCOPED_TRACE(testing::Message() << zone << ' ' << seconds);
            ExpectSameLocalTime(run(seconds), ToLocalTime(seconds));
        }
    }
    setenv("TZ", "Pacific/Auckland", 1);
    EXPECT_EQ(LocalTimeRun()(1711846800).hour, 14);  // 01:00 UTC is 14:00 NZDT
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
}

}  // namespace
