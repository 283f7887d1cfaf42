#include "core/clock.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

namespace qm {

namespace {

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
    t.dayOfWeek = local.date().dayOfWeek() % 7;
    return t;
}

qint64 FromLocalTime(const LocalTime& time) {
    const QDate date(time.year, time.month, time.day);
    const QTime clockTime(time.hour, time.minute, time.second);
    if (!date.isValid() || !clockTime.isValid()) return -1;
    return QDateTime(date, clockTime).toSecsSinceEpoch();
}

}  // namespace qm
