/*
 * Works out seasons and proposes names for report sets. A season can be written as its word or as
 * a month, so SeasonNamedBy recognises both and NameForSeason swaps either for the same form of
 * another season. ProposeReportName moves on the year of the set with the most documents and takes
 * the season from the resulting name where it gives one.
 */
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

// January to April give Spring and August to December Winter, which leaves May, June and July for
// Summer.
qint32 SeasonOfMonth(int month) {
    if (month >= 1 && month <= 4) return kSpringSeason;
    if (month >= 8) return kWinterSeason;
    return kSummerSeason;
}

QString SeasonMonthName(qint32 season, int year) {
    const char* month = season == kSpringSeason ? "April " : season == kWinterSeason ? "December " : "July ";
    return QString::fromLatin1(month) + QString::number(year);
}

namespace {

// Both arrays are indexed by the season value, so the season constants have to run 0, 1, 2 in this
// order.
constexpr const char16_t* kSeasonWords[] = {u"Summer", u"Spring", u"Winter"};
constexpr const char16_t* kSeasonMonths[] = {u"July", u"April", u"December"};

QStringView FirstWord(QStringView name) {
    name = name.trimmed();
    const qsizetype blank = name.indexOf(u' ');
    return blank < 0 ? name : name.left(blank);
}

}  // namespace

qint32 SeasonNamedBy(QStringView name) {
    const QStringView word = FirstWord(name);
    for (qint32 season = kSummerSeason; season <= kWinterSeason; ++season)
        if (word.compare(QStringView(kSeasonWords[season]), Qt::CaseInsensitive) == 0 ||
            word.compare(QStringView(kSeasonMonths[season]), Qt::CaseInsensitive) == 0)
            return season;
    return -1;
}

QString NameForSeason(const QString& name, qint32 season, int year) {
    if (season < kSummerSeason || season > kWinterSeason) return name;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return SeasonMonthName(season, year);
    const qint32 named = SeasonNamedBy(trimmed);
    if (named < 0) return name;
    const QStringView word = FirstWord(trimmed);
    // The form in use is kept: for winter, "Spring 2025" becomes "Winter 2025" and "april 2025"
    // becomes "December 2025". The text after the first word stays as it is.
    const bool asMonth = word.compare(QStringView(kSeasonMonths[named]), Qt::CaseInsensitive) == 0;
    return QString::fromUtf16(asMonth ? kSeasonMonths[season] : kSeasonWords[season]) + trimmed.mid(word.size());
}

ReportNameProposal ProposeReportName(const QList<ReportRecord>& reports, int year, int month) {
    const ReportRecord* reference = nullptr;
    for (const ReportRecord& report : reports) {
        if (report.name.startsWith(QLatin1Char('!'))) continue;
        // The comparison is strict, so of sets with equally many documents the first in the list
        // stays.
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
        // With year 2025, "Spring 2024 draft" gives "Spring 2025": words after the second are
        // dropped. If neither year is found, the proposed name stays empty and the season comes
        // from layout_id, held within the valid range.
        const QStringList words = reference->name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2 && words[1] == lastYear) proposal.name = words[0] + QLatin1Char(' ') + thisYear;
        else if (words.size() >= 2 && words[1] == thisYear) proposal.name = words[0] + QLatin1Char(' ') + nextYear;
    }
    // The season follows the set the name follows on from, unless the name says otherwise.
    const qint32 named = SeasonNamedBy(proposal.name);
    proposal.season = named >= 0 ? named : qBound(kSummerSeason, reference->layout_id, kWinterSeason);
    return proposal;
}

}  // namespace qm
