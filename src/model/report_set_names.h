#pragma once

// The name and season the report dialog proposes for a new report set, and
// the words of the seasons.

#include <QList>
#include <QString>
#include <QStringView>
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

// The season a report set's name names by its first word, a season word or
// the month that names a season ("Spring 2026", "april 2026"); -1 for none.
qint32 SeasonNamedBy(QStringView name);

// The name after `season` was chosen: a name that names a season has that
// word replaced in its own style (Spring 2026 -> Winter 2026, April 2026 ->
// December 2026); an empty one becomes the season's month and `year`; any
// other name is the administrator's and stays as it is.
QString NameForSeason(const QString& name, qint32 season, int year);

// Follows on from the visible report set with the latest documents stamp
// (the first of equal ones): a name that is last year or this year, alone or
// as its second word, moves on to this year or the next, with the season its
// name names, else the reference set's; any other name gives none. With no
// visible set, the season of `month` and its month's name.
ReportNameProposal ProposeReportName(const QList<ReportRecord>& reports, int year, int month);

}  // namespace qm
