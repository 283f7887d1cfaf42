/*
 * Turns a birth date in seconds since the epoch into whole years, given as a word from numberWords
 * or, where the table has none, as digits.
 */
#include "model/age_words.h"

#include <QDate>
#include <QDateTime>

#include "core/clock.h"
#include "model/catalogue_tables.h"

namespace qm {

int ComputeAgeYears(qint32 dob, const QDate& today)
{
    // Read as UTC, so the machine's time zone cannot shift the birth day.
    const QDate birth = QDateTime::fromSecsSinceEpoch(dob, Qt::UTC).date();
    int age = today.year() - birth.year();
    // Month and day make one number: for a birth on 15 June (615), 10 June (610) is still before
    // the birthday.
    if (today.month() * 100 + today.day() < birth.month() * 100 + birth.day()) --age;
    return age;
}

QDate LocalToday() { return QDateTime::fromSecsSinceEpoch(NowSeconds()).date(); }

int ComputeAgeYears(qint32 dob) { return ComputeAgeYears(dob, LocalToday()); }

QString FormatAgeInWords(qint32 dob, const QDate& today)
{
    const int age = ComputeAgeYears(dob, today);
    // A birth date in the future can give a negative age, which must not index the table.
    if (age >= 0 && age < kNumberWordSlots && !numberWords[age].isEmpty()) return numberWords[age];
    return QString::number(age);
}

QString FormatAgeInWords(qint32 dob) { return FormatAgeInWords(dob, LocalToday()); }

}  // namespace qm
