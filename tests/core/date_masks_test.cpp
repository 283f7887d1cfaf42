/*
 * Checks reading and writing dates by mask, and the relative-time texts built on the same local
 * clock. Expected instants come from Utc, which uses Qt and not the code being tested. Tests that
 * depend on summer time use the LondonTime fixture; the others use UTC or hold in whatever zone
 * the machine has.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/date_masks.h"
#include "support/time_zone_scope.h"

namespace qm {
namespace {

const QString kServerMask = QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss");

// Arguments run from year to second and are read as UTC, so the result does not depend on the zone
// a test runs in.
qint64 Utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch();
}

// Runs the test in the United Kingdom's zone, whose summer time the
// relative-time texts have to follow.
class LondonTime : public ::testing::Test {
protected:
    // As a fixture member it is built before each test body runs and destroyed after it.
    test::TimeZoneScope london{"Europe/London"};
};

TEST(DateMasks, ServerStampsReadAsUtcFromTheirFirstCharacters) {
    const struct {
        const char* text;
        // -1 means the text was refused. The 1969 row gives -2, two seconds before the epoch, to
        // show that other negative values are real dates.
        qint64 expected;
    } cases[] = {
        {"2024-03-05 14:07:09", Utc(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05 14:07:09.123456", Utc(2024, 3, 5, 14, 7, 9)},  // fraction cut off
        {"2024-07-01 00:00:00", Utc(2024, 7, 1, 0, 0, 0)},          // summer: no hour added
        {"1969-12-31 23:59:58", -2},
        {"", -1},
        {"2024-03-05", -1},                   // too short for the mask
        {"2024/03/05 14:07:09", -1},          // wrong separator
        {"2024-02-30 10:00:00", -1},          // no such day
        {"2024-03-05 24:00:00", -1},          // no such hour
        {"2024-03-05 1a:07:09", -1},          // a letter where a digit belongs
        {"2040-01-01 00:00:00", -1},          // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateTrimmed(kServerMask, QString::fromUtf8(c.text), DateZone::Utc), c.expected) << c.text;
}

TEST(DateMasks, WholeTextMustMatchWithoutTrimming) {
    // ParseDateTrimmed cuts a stamp to the mask's length first; ParseDateMask does not, so the two
    // extra characters make it fail.
    EXPECT_EQ(ParseDateMask(kServerMask, QStringLiteral("2024-03-05 14:07:09.5"), DateZone::Utc), -1);
    // A two-digit year 24 is read as 2024, and the time fields the mask lacks become midnight.
    EXPECT_EQ(ParseDateMask(QStringLiteral("%dd/%mm/%yy"), QStringLiteral("05/03/24"), DateZone::Utc),
              Utc(2024, 3, 5, 0, 0, 0));
    // The length is that of the matching text, not of the mask: percent signs do not count, so
    // four year digits, five pairs and five separators make 19.
    EXPECT_EQ(DateMaskLength(kServerMask), 19);
    EXPECT_EQ(DateMaskLength(QStringLiteral("%dd/%mm/%yy")), 8);
}

TEST(DateMasks, FormatAndParseRoundTripInBothZones) {
    // In London this instant is 01:30:15 in the hour that comes twice, so there the parse must
    // pick the earlier one to return the same value. The test sets no zone, so Local is the
    // machine's own.
    const qint64 date = Utc(2023, 10, 29, 0, 30, 15);  // the night the clocks go back
    for (const DateZone zone : {DateZone::Utc, DateZone::Local}) {
        const QString text = FormatDateMask(kServerMask, date, zone);
        EXPECT_EQ(ParseDateMask(kServerMask, text, zone), date) << text.toStdString();
    }
    EXPECT_EQ(FormatDateMask(kServerMask, date, DateZone::Utc), QStringLiteral("2023-10-29 00:30:15"));
    // Fields may follow each other with nothing between them, and the full stop is copied as it
    // stands.
    EXPECT_EQ(FormatDateMask(QStringLiteral("%yy%mm%dd."), date, DateZone::Utc), QStringLiteral("231029."));
}

TEST_F(LondonTime, LocalMasksFollowSummerTime) {
    // With no zone given, the mask functions use local time: noon on 1 July in London is 11:00
    // UTC.
    EXPECT_EQ(ParseDateMask(kServerMask, QStringLiteral("2024-07-01 12:00:00")), Utc(2024, 7, 1, 11, 0, 0));
    EXPECT_EQ(ParseDateMask(kServerMask, QStringLiteral("2024-01-01 12:00:00")), Utc(2024, 1, 1, 12, 0, 0));
    EXPECT_EQ(FormatDateMask(QStringLiteral("%hh:%ii"), Utc(2024, 7, 1, 11, 0, 0)), QStringLiteral("12:00"));
}

TEST_F(LondonTime, RecentDatesReadAsAnAge) {
    // An age is a plain difference in seconds, so the same texts must come out in winter and in
    // summer.
    for (const qint64 now : {Utc(2024, 1, 15, 20, 0, 0), Utc(2024, 7, 15, 20, 0, 0)}) {
        const struct {
            // Seconds before now, negative for the future. 3725 is 1 hour, 2 minutes and 5
            // seconds, and the 5 is left out; one second short of six hours is the longest age
            // tried.
            qint64 ago;
            const char* expected;
        } cases[] = {
            {0, "Just now"},
            {3, "Just now"},
            {-600, "Just now"},  // a date in the future
            {5, "5 seconds ago"},
            {61, "1 minute 1 second ago"},
            {122, "2 minutes 2 seconds ago"},
            {29 * 60 + 59, "29 minutes 59 seconds ago"},
            {40 * 60 + 10, "40 minutes ago"},  // seconds left out from 30 minutes on
            {3600, "1 hour ago"},
            {3725, "1 hour 2 minutes ago"},
            {3601, "1 hour ago"},
            {6 * 3600 - 1, "5 hours 59 minutes ago"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(FormatRelativeTimeAt(now - c.ago, now), QString::fromUtf8(c.expected)) << c.ago;
    }
}

// "today" and "yesterday" go by local calendar days, not by spans of 24 hours. The offset is the
// one in force at the date shown, so 12:00 UTC on 28 October reads 13:00 although the clocks have
// since gone back.
TEST_F(LondonTime, OlderDatesShowTheLocalClock) {
    const struct {
        qint64 now;
        qint64 date;
        const char* expected;
    } cases[] = {
        // Winter: local time is UTC.
        {Utc(2024, 1, 15, 20, 0, 0), Utc(2024, 1, 15, 10, 0, 0), "10:00 today"},
        {Utc(2024, 1, 15, 20, 0, 0), Utc(2024, 1, 14, 23, 30, 0), "23:30 yesterday"},
        {Utc(2024, 1, 15, 20, 0, 0), Utc(2024, 1, 13, 9, 5, 7), "13/01/24 09:05:07"},
        // Summer: an hour ahead, which also moves dates across midnight.
        {Utc(2024, 7, 15, 20, 0, 0), Utc(2024, 7, 15, 10, 0, 0), "11:00 today"},
        {Utc(2024, 7, 15, 20, 0, 0), Utc(2024, 7, 14, 23, 30, 0), "00:30 today"},
        {Utc(2024, 7, 15, 20, 0, 0), Utc(2024, 7, 14, 22, 30, 0), "23:30 yesterday"},
        {Utc(2024, 7, 15, 20, 0, 0), Utc(2024, 7, 13, 22, 30, 0), "13/07/24 23:30:00"},
        // Across the autumn change: yesterday was in summer time, today is not.
        {Utc(2023, 10, 29, 12, 0, 0), Utc(2023, 10, 28, 12, 0, 0), "13:00 yesterday"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRelativeTimeAt(c.date, c.now), QString::fromUtf8(c.expected)) << c.expected;
}

TEST_F(LondonTime, NoDateAndTheInjectedClock) {
    // Zero and -1 both show as dashes, so the -1 of a failed parse can be passed on directly.
    EXPECT_EQ(FormatRelativeTimeAt(0, 1000), QStringLiteral("- - -"));
    EXPECT_EQ(FormatRelativeTimeAt(-1, 1000), QStringLiteral("- - -"));
    const qint64 now = Utc(2024, 7, 15, 20, 0, 0);
    programClock.secondsNow = [now] { return now; };
    // FormatRelativeTime is given no "now" and reads it from programClock, so the fixed clock
    // makes this age exact.
    EXPECT_EQ(FormatRelativeTime(now - 3725), QStringLiteral("1 hour 2 minutes ago"));
    EXPECT_EQ(FormatRelativeTime(Utc(2024, 7, 15, 10, 0, 0)), QStringLiteral("11:00 today"));
}

}  // namespace
}  // namespace qm

namespace {

TEST(DateMasks, TextsThatDoNotFitTheMaskGiveMinusOne) {
    const struct {
        const char* text;
        const char* why;
    } rows[] = {
        {"28-02-2031", "wrong separator"}, {"28/02/203", "short"},   {"28/02/20311", "long"},
        {"30/02/2031", "no such day"},     {"2a/02/2031", "letter"}, {"", "empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(qm::ParseDateMask(QStringLiteral("%dd/%mm/%yyyy"), QString::fromLatin1(row.text)), -1);
    }
    // Only the sign is checked, because the mask is read in local time and the exact value depends
    // on the machine's zone.
    EXPECT_GT(qm::ParseDateMask(QStringLiteral("%dd/%mm/%yyyy"), QStringLiteral("28/02/2031")), 0);
}

}  // namespace
