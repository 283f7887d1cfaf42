/*
 * Supplies current time, elapsed time and conversions between epoch seconds and local time. The
 * two "now" functions ask programClock's hooks first and the system after. LocalTimeRun converts
 * through the C library and falls back to ToLocalTime.
 */
#include "core/clock.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <ctime>

namespace qm {

namespace {

// Started by its first use, so that call reads about zero.
QElapsedTimer& ProgramElapsedTimer() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

}  // namespace

qint64 ElapsedMilliseconds() {
    if (programClock.millisecondsNow) return programClock.millisecondsNow();
    return ProgramElapsedTimer().elapsed();
}

qint64 NowSeconds() { return programClock.secondsNow ? programClock.secondsNow() : QDateTime::currentSecsSinceEpoch(); }

LocalTime ToLocalTime(qint64 seconds) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    LocalTime t;
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    // Qt counts Monday 1 to Sunday 7; the remainder makes Sunday 0, as tm_wday does.
    t.dayOfWeek = local.date().dayOfWeek() % 7;
    return t;
}

LocalTimeRun::LocalTimeRun() {
#ifdef _WIN32
    _tzset();
#else
    // localtime_r need not read the time zone settings itself, so they are loaded once here.
    tzset();
#endif
}

LocalTime LocalTimeRun::operator()(qint64 seconds) const {
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
#ifdef _WIN32
    const bool converted = qint64(t) == seconds && localtime_s(&parts, &t) == 0;
#else
    // The comparison catches seconds that a narrower time_t would cut off.
    const bool converted = qint64(t) == seconds && localtime_r(&t, &parts) != nullptr;
#endif
    if (!converted) return ToLocalTime(seconds);
    LocalTime local;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    local.dayOfWeek = parts.tm_wday;
    return local;
}

qint64 FromLocalTime(const LocalTime& time) {
    const QDate date(time.year, time.month, time.day);
    const QTime clockTime(time.hour, time.minute, time.second);
    // An impossible date or time, such as 30 February, gives -1.
    if (!date.isValid() || !clockTime.isValid()) return -1;
    return QDateTime(date, clockTime).toSecsSinceEpoch();
}

}  // namespace qm
