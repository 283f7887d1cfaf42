#pragma once

// The name and season the report dialog proposes for a new report set, and
// the words of the seasons.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

struct ReportRecord;

inline constexpr qint32 kSummerSeason = 0;
inline constexpr qint32 kSpringSeason = 1;
inline constexpr qint32 kWinterSeason = 2;

struct ReportNameProposal {
    QString name;
    qint32 season = kSummerSeason;
};

// "Spring" for 1, "Winter" for 2, "Summer" for any other code.
QString SeasonWord(qint32 season);
// The season a month (1-12) falls in: January to April Spring, May to July
// Summer, August to December Winter.
qint32 SeasonOfMonth(int month);
// The month that names a season's reports and the year: "July 2025".
QString SeasonMonthName(qint32 season, int year);

// Follows on from the visible report set with the latest documents stamp
// (the first of equal ones): a name that is last year or this year, alone or
// as its second word, moves on to this year or the next; any other name gives
// none. With no visible set, the season of `month` and its month's name.
ReportNameProposal ProposeReportName(const QList<ReportRecord>& reports, int year, int month);

}  // namespace qm
