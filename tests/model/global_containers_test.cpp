#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "model/global_containers.h"
#include "model/containers_state.h"
#include "model/settings_state.h"

namespace qm {
namespace {

class GlobalContainersTest : public ::testing::Test {
protected:
    void TearDown() override {
        globalContainers.reset();
        firstValues.reset();
        dataWarnings.reset();
    }
};

TEST_F(GlobalContainersTest, CreatedEmptyAtTheirCapacities) {
    // Left-overs of an earlier run are gone.
    globalContainers.undoList.append(UndoEntry());
    globalContainers.statementBankList.append(StatementBank());
    globalContainers.stateIcons[2] = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    firstValues.shownConnectionIndex = 1;
    firstValues.darkMode = 1;

    CreateGlobalContainers(1000);
    const GlobalContainers& g = globalContainers;
    EXPECT_TRUE(g.undoList.isEmpty());
    EXPECT_EQ(g.stateIcons[2], nullptr);
    EXPECT_EQ(g.smallIconCache.size(), 281u);
    EXPECT_EQ(g.iconMask.size(), 257u * 257u);
    EXPECT_EQ(g.fontSizes.size(), 113u);
    EXPECT_EQ(g.editorPaneItems.size(), 4u);
    EXPECT_EQ(g.windowHeaders.size(), 69u);
    EXPECT_EQ(g.gradeMenuEntries.size(), 121u);
    EXPECT_EQ(g.stateIcons.size(), 5u);
    EXPECT_EQ(g.statementHits.size(), 10001u);
    EXPECT_EQ(g.bankHeadings.size(), 101u);
    EXPECT_EQ(g.legacyGrid.size(), 161u * 1001u);
    EXPECT_EQ(g.inactivityDeadline, 1000 + 604800000);

    ASSERT_EQ(g.statementBankList.size(), 1);
    EXPECT_EQ(g.statementBankList[0].displayName, QStringLiteral("*Favourites"));
    EXPECT_EQ(g.statementBankList[0].fileName, QStringLiteral("Favourites"));

    EXPECT_EQ(firstValues.shownConnectionIndex, -2);
    EXPECT_EQ(firstValues.darkMode, 0);
    EXPECT_EQ(firstValues.fullAccessText, QStringLiteral("*"));
}

TEST_F(GlobalContainersTest, AutoSaveIntervals) {
    CreateGlobalContainers(0);
    const struct { qint64 index; qint64 minutes; } cases[] = {
        {0, 0}, {1, 15}, {2, 30}, {3, 60}, {4, 90}, {5, 120}, {6, 0}, {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AutoSaveMinutes(c.index), c.minutes) << c.index;
}

TEST_F(GlobalContainersTest, DeadlineFollowsTheProgramClock) {
    const qint64 before = ElapsedMilliseconds();
    CreateGlobalContainers(ElapsedMilliseconds());
    EXPECT_GE(globalContainers.inactivityDeadline, before + kInactivityLimitMs);
    EXPECT_LE(globalContainers.inactivityDeadline, ElapsedMilliseconds() + kInactivityLimitMs);
}

TEST_F(GlobalContainersTest, DataWarningsGoToTheHook) {
    QStringList seen;
    dataWarnings.hook = [&](const QString& text) { seen.append(text); };
    ShowDataWarning(QStringLiteral("cut"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("cut")});
}

}  // namespace
}  // namespace qm
