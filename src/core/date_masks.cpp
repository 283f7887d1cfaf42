/*
 * Parses and formats dates by masks such as "%dd/%mm/%yy", and words a date relative to now. Both
 * directions walk the mask through TokenAt and meet in DateFields: parsing goes from text to
 * fields to seconds, formatting from seconds to fields to text. The zone decides whether the
 * fields are local time or UTC. RelativeTimes reuses the same formatting for dates too old to be
 * described by their age.
 */
#include "core/date_masks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <limits>

#include "core/clock.h"

namespace qm {

namespace {

// The token at mask[i]: its letter and digit count, or width 0 for a literal.
struct Token {
    char letter = 0;
    int width = 0;
};

// Tokens are tried in list order, so "%yyyy" must stay ahead of "%yy", which would otherwise match
// its first three characters and leave "yy" as literals. A "%" that starts no token counts as a
// literal.
Token TokenAt(const QString& mask, qsizetype i) {
    if (mask[i] != u'%') return Token{};
    static const QLatin1String tokens[] = {QLatin1String("%yyyy"), QLatin1String("%yy"), QLatin1String("%mm"),
                                           QLatin1String("%dd"),   QLatin1String("%hh"), QLatin1String("%ii"),
                                           QLatin1String("%ss")};
    for (const QLatin1String& t : tokens) {
        // The letter follows the "%", and the width leaves the "%" out: "%yyyy" gives 'y' and 4.
        if (QStringView(mask).mid(i, t.size()) == t) return Token{t[1].toLatin1(), int(t.size()) - 1};
    }
    return Token{};
}

// The defaults stand for whatever a mask does not name: "%hh:%ii" alone parses to that time on 1
// January 2000.
struct DateFields {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// Walks mask and text side by side, `i` in the mask and `at` in the text. Literals must match
// exactly and a field needs its full count of ASCII digits, so "5/03/24" fails "%dd/%mm/%yy" at
// the slash. Ranges are not checked here: month 13 passes.
bool ReadFields(const QString& mask, const QString& text, DateFields& f) {
    qsizetype at = 0;
    for (qsizetype i = 0; i < mask.size();) {
        const Token token = TokenAt(mask, i);
        if (token.width == 0) {
            if (at >= text.size() || text[at] != mask[i]) return false;
            ++at;
            ++i;
            continue;
        }
        int value = 0;
        for (int k = 0; k < token.width; ++k, ++at) {
            if (at >= text.size() || text[at] < u'0' || text[at] > u'9') return false;
            value = value * 10 + (text[at].unicode() - u'0');
        }
        switch (token.letter) {
        // Two-digit years all fall in 2000 to 2099: "97" becomes 2097.
        case 'y': f.year = token.width == 4 ? value : 2000 + value; break;
        case 'm': f.month = value; break;
        case 'd': f.day = value; break;
        case 'h': f.hour = value; break;
        case 'i': f.minute = value; break;
        default: f.second = value; break;
        }
        // One more than the width, for the "%" that has no counterpart in the text.
        i += token.width + 1;
    }
    // Text left over after the mask ends is a mismatch.
    return at == text.size();
}

qint64 SecondsOf(const DateFields& f, DateZone zone) {
    if (zone == DateZone::Local)
        return FromLocalTime(LocalTime{f.year, f.month, f.day, f.hour, f.minute, f.second, 0});
    const QDate date(f.year, f.month, f.day);
    const QTime clock(f.hour, f.minute, f.second);
    // Catches fields that are digits but no real date or time, such as 31 February or hour 24.
    if (!date.isValid() || !clock.isValid()) return -1;
    return QDateTime(date, clock, Qt::UTC).toSecsSinceEpoch();
}

DateFields FieldsOf(qint64 seconds, DateZone zone) {
    DateFields f;
    if (zone == DateZone::Local) {
        const LocalTime t = ToLocalTime(seconds);
        return DateFields{t.year, t.month, t.day, t.hour, t.minute, t.second};
    }
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    f.year = utc.date().year();
    f.month = utc.date().month();
    f.day = utc.date().day();
    f.hour = utc.time().hour();
    f.minute = utc.time().minute();
    f.second = utc.time().second();
    return f;
}

// A field's digits, zero-padded to `width`; lists format thousands of dates.
void AppendPadded(QString& out, int value, int width) {
    if (value < 0) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    // Room for the ten digits of the largest int. They are collected last digit first and written
    // out backwards, and the do loop gives 0 its one digit. So 7 at width 2 becomes "07", while a
    // value wider than its field is written whole.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = width - n; pad > 0; --pad) out += QLatin1Char('0');
    while (n > 0) out += QLatin1Char(digits[--n]);
}

QString FormatFields(const QString& mask, const DateFields& f) {
    QString out;
    out.reserve(DateMaskLength(mask));
    for (qsizetype i = 0; i < mask.size();) {
        const Token token = TokenAt(mask, i);
        if (token.width == 0) {
            out += mask[i++];
            continue;
        }
        int value = 0;
        switch (token.letter) {
        case 'y': value = token.width == 4 ? f.year : f.year % 100; break;
        case 'm': value = f.month; break;
        case 'd': value = f.day; break;
        case 'h': value = f.hour; break;
        case 'i': value = f.minute; break;
        default: value = f.second; break;
        }
        AppendPadded(out, value, token.width);
        i += token.width + 1;
    }
    return out;
}

QString Plural(qint64 count, const char* one, const char* many) {
    return count == 1 ? QString::fromLatin1(one) : QString::number(count) + QLatin1String(many);
}

}  // namespace

// A token is one character longer than the digits it stands for, so dropping the "%" signs gives
// the text's length: "%dd/%mm/%yyyy" has 13 characters and describes 10.
qsizetype DateMaskLength(const QString& mask) { return mask.size() - mask.count(QLatin1Char('%')); }

qint32 ParseDateMask(const QString& mask, const QString& text, DateZone zone) {
    if (text.isEmpty()) return -1;
    DateFields fields;
    if (!ReadFields(mask, text, fields)) return -1;
    const qint64 seconds = SecondsOf(fields, zone);
    // Checked while still 64 bits wide, since narrowing first would wrap a far date into a
    // plausible one.
    if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max()) return -1;
    return qint32(seconds);
}

qint32 ParseDateTrimmed(const QString& mask, const QString& text, DateZone zone) {
    // Cutting to the mask's length lets a date with a time behind it pass the exact match:
    // "05/03/2024 14:30" is read as "05/03/2024" by "%dd/%mm/%yyyy".
    return ParseDateMask(mask, text.left(DateMaskLength(mask)), zone);
}

QString FormatDateMask(const QString& mask, qint64 date, DateZone zone) { return FormatFields(mask, FieldsOf(date, zone)); }

// Today's date is worked out once here, so formatting many dates with one object compares them all
// with the same day.
RelativeTimes::RelativeTimes(qint64 now) : now_(now) {
    const LocalTime t = local_(now);
    today_ = QDate(t.year, t.month, t.day);
}

QString RelativeTimes::operator()(qint64 date) const {
    if (date == 0 || date == -1) return QStringLiteral("- - -");
    // Both values are true instants, so summer time needs no correction here:
    // only the clock texts below go through the local-time conversion.
    constexpr qint64 kRecentSeconds = 6 * 3600;
    // A date in the future also lands here; its negative difference reads "Just now".
    if (now_ < date + kRecentSeconds) {
        const qint64 d = now_ - date;
        if (d < 5) return QStringLiteral("Just now");
        const qint64 h = d / 3600, m = (d % 3600) / 60, s = d % 60;
        QString text;
        if (h > 0) text += Plural(h, "1 hour ", " hours ");
        if (m > 0) text += Plural(m, "1 minute ", " minutes ");
        // Seconds show only below half an hour: 125 gives "2 minutes 5 seconds ago", 3725 gives "1
        // hour 2 minutes ago".
        if (h == 0 && m < 30 && s > 0) text += Plural(s, "1 second ", " seconds ");
        return text + QStringLiteral("ago");
    }
    // One local-time conversion of the date serves its day and its clock.
    const LocalTime t = local_(date);
    const DateFields f{t.year, t.month, t.day, t.hour, t.minute, t.second};
    const QDate day(f.year, f.month, f.day);
    // Reached from six hours of age on, so at 10:00 a date from 03:00 reads "03:00 today".
    // Comparing calendar days, not 24-hour spans, keeps "yesterday" right across month ends and
    // clock changes.
    if (day == today_) return FormatFields(QStringLiteral("%hh:%ii"), f) + QStringLiteral(" today");
    if (day == today_.addDays(-1)) return FormatFields(QStringLiteral("%hh:%ii"), f) + QStringLiteral(" yesterday");
    return FormatFields(QStringLiteral("%dd/%mm/%yy %hh:%ii:%ss"), f);
}

QString FormatRelativeTimeAt(qint64 date, qint64 now) { return RelativeTimes(now)(date); }

QString FormatRelativeTime(qint64 date) { return FormatRelativeTimeAt(date, NowSeconds()); }

}  // namespace qm
