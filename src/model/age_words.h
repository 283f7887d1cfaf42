#pragma once

#include <QString>
#include <QtGlobal>

class QDate;

namespace qm {

// Whole years from a date of birth (seconds since 1970 of a calendar date,
// read in UTC as the service's dates are) to `today`; the birthday itself
// counts. A date of birth after today gives a negative age; 0 is 1 January
// 1970. Never fails.
int ComputeAgeYears(qint32 dob, const QDate& today);
// The same with today's local date.
int ComputeAgeYears(qint32 dob);
// Today's local date by the program's clock: read it once for many ages, as
// each reading converts the clock to local time.
QDate LocalToday();

// The age as a word ("Zero" ... "Twenty One") for 0 to 21, else in decimal.
QString FormatAgeInWords(qint32 dob, const QDate& today);
QString FormatAgeInWords(qint32 dob);

}  // namespace qm
