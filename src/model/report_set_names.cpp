#include "model/report_set_names.h"

#include "model/school_records.h"

namespace qm {

QString SeasonWord(qint32 season) {
    switch (season) {
    case kSpringSeason: return QStringLiteral("Spring");
    case kWinterSeason: return QStringLiteral("Winter");
    default: return QStringLiteral("Summer");
    }
}

qint32 SeasonOfMonth(int month) {
    if (month >= 1 && month <= 4) return kSpringSeason;
    if (month >= 8) return kWinterSeason;
    return kSummerSeason;
}

QString SeasonMonthName(qint32 season, int year) {
    const char* month = season == kSpringSeason ? "April " : season == kWinterSeason ? "December " : "July ";
    return QString::fromLatin1(month) + QString::number(year);
}

ReportNameProposal ProposeReportName(const QList<ReportRecord>& reports, int year, int month) {
    const ReportRecord* reference = nullptr;
    for (const ReportRecord& report : reports) {
        if (report.name.startsWith(QLatin1Char('!'))) continue;
        if (reference == nullptr || report.documents > reference->documents) reference = &report;
    }
    ReportNameProposal proposal;
    if (reference == nullptr) {
        proposal.season = SeasonOfMonth(month);
        proposal.name = SeasonMonthName(proposal.season, year);
        return proposal;
    }
    const QString lastYear = QString::number(year - 1);
    const QString thisYear = QString::number(year);
    const QString nextYear = QString::number(year + 1);
    if (reference->name == lastYear) proposal.name = thisYear;
    else if (reference->name == thisYear) proposal.name = nextYear;
    else {
        const QStringList words = reference->name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2 && words[1] == lastYear) proposal.name = words[0] + QLatin1Char(' ') + thisYear;
        else if (words.size() >= 2 && words[1] == thisYear) proposal.name = words[0] + QLatin1Char(' ') + nextYear;
    }
    return proposal;
}

}  // namespace qm
