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

// The reaches are noted under a feature of the list; with every feature
// built there is none to reach, and the two tests below wait for the next.
bool NoFeatureLeft() { return int(FeatureToCome::Count) == 0; }
FeatureToCome FirstFeature() { return FeatureToCome(0); }

TEST(FeaturesToCome, ReachesAreKeptInOrderWithWhatEachWasGiven) {
    if (NoFeatureLeft()) GTEST_SKIP() << "every feature is built";
    const QString name = FeatureToComeName(FirstFeature());
    ResetReachedFeaturesToCome();
    ReachFeatureToCome(FirstFeature(), QStringLiteral("1 7"));
    ReachFeatureToCome(FirstFeature());
    ReachFeatureToCome(FirstFeature(), QStringLiteral("0 7"));
    EXPECT_EQ(ReachedFeaturesToCome(), (QStringList{name + QStringLiteral(" 1 7"), name, name + QStringLiteral(" 0 7")}));
    EXPECT_EQ(ReachesOf(FirstFeature()), (QStringList{QStringLiteral("1 7"), QString(), QStringLiteral("0 7")}));
    ResetReachedFeaturesToCome();
    EXPECT_TRUE(ReachedFeaturesToCome().isEmpty());
}

// A program left running for weeks reaches features without end; the list
// keeps the latest thousand.
TEST(FeaturesToCome, OnlyTheLatestThousandReachesAreKept) {
    if (NoFeatureLeft()) GTEST_SKIP() << "every feature is built";
    ResetReachedFeaturesToCome();
    for (int i = 0; i < 1005; ++i) ReachFeatureToCome(FirstFeature(), QString::number(i));
    const QStringList given = ReachesOf(FirstFeature());
    ASSERT_EQ(given.size(), 1000);
    EXPECT_EQ(given.first(), QStringLiteral("5"));
    EXPECT_EQ(given.last(), QStringLiteral("1004"));
}

}  // namespace
}  // namespace qm
