// The name and season proposed for a new report set, from the sets the
// school has and the date.

#include "model/report_set_names.h"

#include <gtest/gtest.h>

#include "model/school_records.h"

namespace qm {
namespace {

// Fills just the three fields the rows below need. The season goes into layout_id, and documents
// holds a date text, with or without a time, that ranks the sets. Because the season defaults to
// summer, a row that expects winter from "Winter 2023" also proves that the word in the name beats
// the stored season.
ReportRecord Set(const char* name, const char* documents, qint32 season = kSummerSeason) {
    ReportRecord r;
    r.name = QString::fromUtf8(name);
    r.documents = QString::fromLatin1(documents);
    r.layout_id = season;
    return r;
}

// The chosen set is the visible one with the latest documents, whatever its place in the list. Its
// year then decides: in 2024 "Spring 2023" is brought up to "Spring 2024", while "Summer 2024"
// already has this year and moves on to "Summer 2025". A name with no year, or one as old as 2019,
// gives an empty proposal rather than a guess. A leading "!" hides a set, and with no visible set
// the month alone picks the season.
TEST(ReportSetNames, TheProposalFollowsTheVisibleSetWithTheLatestDocuments) {
    const struct {
        const char* what;
        QList<ReportRecord> sets;
        // Passed in as today's date, so the expected names stay right in whatever year the test
        // runs.
        int year, month;
        const char* name;
        qint32 season;
    } cases[] = {
        {"the later of two summers, this year's", {Set("Summer 2023", "2023-07-20"), Set("Summer 2024", "2024-07-19")},
         2024, 6, "Summer 2025", kSummerSeason},
        {"the later set listed first", {Set("Summer 2024", "2024-07-19"), Set("Summer 2023", "2023-07-20")}, 2024, 6,
         "Summer 2025", kSummerSeason},
        {"last year's set moves to this year", {Set("Spring 2023", "2023-03-01", kSpringSeason)}, 2024, 3,
         "Spring 2024", kSpringSeason},
        {"the name's season over the set's", {Set("Spring 2023", "2023-03-01", kWinterSeason)}, 2024, 3,
         "Spring 2024", kSpringSeason},
        {"a bare year, last year's", {Set("2023", "2023-07-01")}, 2024, 10, "2024", kSummerSeason},
        {"a bare year keeps its set's season", {Set("2023", "2023-12-01", kWinterSeason)}, 2024, 10, "2024",
         kWinterSeason},
        {"a bare year, this year's", {Set("2024", "2024-07-01")}, 2024, 10, "2025", kSummerSeason},
        {"a name of no year", {Set("Autumn term", "2024-12-01")}, 2024, 12, "", kSummerSeason},
        {"a year long past", {Set("Summer 2019", "2019-07-01")}, 2024, 6, "", kSummerSeason},
        {"equal stamps: the first", {Set("Summer 2024", "2024-07-19"), Set("Term 2023", "2024-07-19")}, 2024, 6,
         "Summer 2025", kSummerSeason},
        {"a hidden set is passed over", {Set("!Summer 2024", "2024-07-19"), Set("Winter 2023", "2023-12-01")}, 2024,
         6, "Winter 2024", kWinterSeason},
        {"the demo school in March", {Set("Summer 2024", "2024-07-19 15:30:00"), Set("Spring 2025", "2025-03-03 15:00:00", kSpringSeason),
                                      Set("!Winter 2023", "")}, 2025, 3, "Spring 2026", kSpringSeason},
        {"no set: March is spring", {}, 2024, 3, "April 2024", kSpringSeason},
        {"no set: January is spring", {}, 2024, 1, "April 2024", kSpringSeason},
        {"no visible set: June is summer", {Set("!Summer 2023", "2023-07-01")}, 2024, 6, "July 2024", kSummerSeason},
        {"no set: May is summer", {}, 2024, 5, "July 2024", kSummerSeason},
        {"no set: August is winter", {}, 2024, 8, "December 2024", kWinterSeason},
        {"no set: October is winter", {}, 2024, 10, "December 2024", kWinterSeason},
    };
    for (const auto& c : cases) {
        // The rows share the same two checks, so a failure could not be traced to its row without
        // this label.
        SCOPED_TRACE(c.what);
        const ReportNameProposal proposal = ProposeReportName(c.sets, c.year, c.month);
        EXPECT_EQ(proposal.name, QString::fromUtf8(c.name));
        EXPECT_EQ(proposal.season, c.season);
    }
}

// The last row gives a season that is none of the three constants, 7, and expects the summer word
// and month, so an unknown stored value still yields a usable name.
TEST(ReportSetNames, SeasonsHaveTheirWordsAndMonths) {
    const struct {
        qint32 season;
        const char* word;
        const char* named;
    } cases[] = {
        {kSummerSeason, "Summer", "July 2026"},
        {kSpringSeason, "Spring", "April 2026"},
        {kWinterSeason, "Winter", "December 2026"},
        {7, "Summer", "July 2026"},
    };
    for (const auto& c : cases) {
        // The season is added to the message because the rows have no label of their own.
        EXPECT_EQ(SeasonWord(c.season), QLatin1String(c.word)) << c.season;
        EXPECT_EQ(SeasonMonthName(c.season, 2026), QLatin1String(c.named)) << c.season;
    }
}

}  // namespace
}  // namespace qm
