#include "core/features_to_come.h"

#include <gtest/gtest.h>

#include <QSet>

#include <iostream>

namespace qm {
namespace {

// The features still to be built, printed so that each change of the list
// shows in the test log; each name is the one the reaches are noted under.
TEST(FeaturesToCome, TheListIsPrintedAndEveryNameIsItsOwn) {
    QSet<QString> names;
    std::cout << "Features not built yet:\n";
    for (int index = 0; index < int(FeatureToCome::Count); ++index) {
        const QString name = FeatureToComeName(FeatureToCome(index));
        std::cout << "  " << name.toStdString() << '\n';
        ASSERT_FALSE(name.isEmpty()) << index;
        EXPECT_FALSE(name.contains(QLatin1Char(' '))) << "a name ends where its given text starts";
        names.insert(name);
    }
    EXPECT_EQ(names.size(), int(FeatureToCome::Count)) << "two features under one name";
    EXPECT_TRUE(FeatureToComeName(FeatureToCome::Count).isEmpty());
}

TEST(FeaturesToCome, ReachesAreKeptInOrderAndToldApartByFeature) {
    ResetReachedFeaturesToCome();
    ReachFeatureToCome(FeatureToCome::ReportsWindow, QStringLiteral("1 7"));
    ReachFeatureToCome(FeatureToCome::SchoolDetailsWindow);
    ReachFeatureToCome(FeatureToCome::ReportsWindow, QStringLiteral("0 7"));
    ReachFeatureToCome(FeatureToCome::SchoolDetailsWindow, QStringLiteral("0"));
    EXPECT_EQ(ReachedFeaturesToCome(), (QStringList{QStringLiteral("ReportsWindow 1 7"), QStringLiteral("SchoolDetailsWindow"),
                                                    QStringLiteral("ReportsWindow 0 7"), QStringLiteral("SchoolDetailsWindow 0")}));
    EXPECT_EQ(ReachesOf(FeatureToCome::ReportsWindow), (QStringList{QStringLiteral("1 7"), QStringLiteral("0 7")}));
    EXPECT_EQ(ReachesOf(FeatureToCome::SchoolDetailsWindow), (QStringList{QString(), QStringLiteral("0")}));
    EXPECT_TRUE(ReachesOf(FeatureToCome::StudentWizardWindow).isEmpty());
    ResetReachedFeaturesToCome();
    EXPECT_TRUE(ReachedFeaturesToCome().isEmpty());
}

// A program left running for weeks reaches features without end; the list
// keeps the latest thousand.
TEST(FeaturesToCome, OnlyTheLatestThousandReachesAreKept) {
    ResetReachedFeaturesToCome();
    for (int i = 0; i < 1005; ++i) ReachFeatureToCome(FeatureToCome::SchoolDetailsWindow, QString::number(i));
    const QStringList given = ReachesOf(FeatureToCome::SchoolDetailsWindow);
    ASSERT_EQ(given.size(), 1000);
    EXPECT_EQ(given.first(), QStringLiteral("5"));
    EXPECT_EQ(given.last(), QStringLiteral("1004"));
}

}  // namespace
}  // namespace qm
