#pragma once

// Dates held as signed 32-bit seconds since 1970 (-1 = no date), read and
// written through masks of the tokens "%yyyy %yy %mm %dd %hh %ii %ss" and
// literal characters, and the relative-age texts shown beside them.
//
// A mask's fields are wall-clock fields of one zone: the server's stamps are
// UTC, the program's own files use local time. Both directions use the same
// zone, so a date read and written back never moves.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "core/local_time.h"

namespace qm {

enum class DateZone { Local, Utc };

// Characters a text formatted with `mask` has: the mask without its "%".
qsizetype DateMaskLength(const QString& mask);

// The date the whole of `text` names under `mask`; -1 for an empty text, a
// text that does not match, a date that does not exist, or one outside the
// 32-bit range. Fields the mask lacks read as 2000-01-01 00:00:00.
qint32 ParseDateMask(const QString& mask, const QString& text, DateZone zone = DateZone::Local);
// As ParseDateMask after cutting `text` to DateMaskLength(mask) characters,
// so a server stamp with a fraction of seconds still reads.
qint32 ParseDateTrimmed(const QString& mask, const QString& text, DateZone zone = DateZone::Local);
// `date` written with `mask` in `zone`.
QString FormatDateMask(const QString& mask, qint64 date, DateZone zone = DateZone::Local);

// "- - -" for 0 and -1; "Just now", "2 hours 5 minutes ago" ... within six
// hours; "14:05 today", "09:30 yesterday", else "dd/mm/yy hh:ii:ss" in local
// time, by the program's clock (core/clock.h).
QString FormatRelativeTime(qint64 date);
QString FormatRelativeTimeAt(qint64 date, qint64 now);

// FormatRelativeTimeAt for many dates against one "now", for lists: the time
// zone and today's date are read once.
class RelativeTimes {
public:
    explicit RelativeTimes(qint64 now);
    QString operator()(qint64 date) const;

private:
    LocalTimeRun local_;
    qint64 now_;
    QDate today_;
};

}  // namespace qm
