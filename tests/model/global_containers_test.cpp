/*
 * Checks the program's global containers after CreateGlobalContainers: old contents are gone,
 * tables have the right sizes and the inactivity deadline is set. It also covers the auto-save
 * choices and the warning message. The tests write straight into globals that the whole program
 * shares, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "model/containers_state.h"
#include "model/global_containers.h"
#include "model/settings_state.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

class GlobalContainersTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so no test sees what another left in the three globals.
    void TearDown() override {
        globalContainers.reset();
        firstValues.reset();
        dataWarnings.reset();
    }
};

TEST_F(GlobalContainersTest, CreatingThrowsAwayWhatAnEarlierRunLeft) {
    // Each kind of state is spoiled first, by adding, resizing or emptying. Without this the
    // checks below would also pass if creating did nothing.
    GlobalContainers& g = globalContainers;
    g.undoList.append(UndoEntry());
    g.statementBankList.append(StatementBank());
    g.stateIcons[2] = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    g.smallIconCache.resize(3);
    g.fontSizes[5] = 12.0;
    g.windowHeaders[7].title = QStringLiteral("Old");
    g.legacyGrid.clear();
    firstValues.shownConnectionIndex = 1;
    firstValues.darkMode = 1;
    firstValues.fullAccessText.clear();

    CreateGlobalContainers(1000);
    // A default-constructed object gives the expected sizes, so the test need not repeat them.
    const GlobalContainers fresh;
    EXPECT_TRUE(g.undoList.isEmpty());
    EXPECT_EQ(g.stateIcons[2], nullptr);
    EXPECT_EQ(g.smallIconCache.size(), fresh.smallIconCache.size());
    EXPECT_EQ(g.fontSizes[5], 0.0);
    EXPECT_TRUE(g.windowHeaders[7].title.isEmpty());
    EXPECT_EQ(g.legacyGrid.size(), fresh.legacyGrid.size());
    EXPECT_EQ(g.inactivityDeadline, 1000 + qint64(7) * 24 * 60 * 60 * 1000);  // a week on

    // An assertion that ends the test, because the next lines read element 0.
    ASSERT_EQ(g.statementBankList.size(), 1);  // only the favourites
    EXPECT_EQ(g.statementBankList[0].name, QStringLiteral("*Favourites"));
    EXPECT_EQ(g.statementBankList[0].file, QStringLiteral("Favourites"));

    const FirstValues first;
    EXPECT_EQ(firstValues.shownConnectionIndex, first.shownConnectionIndex);
    EXPECT_EQ(firstValues.darkMode, first.darkMode);
    EXPECT_EQ(firstValues.fullAccessText, first.fullAccessText);
}

// Every number the windows, menus and pictures are addressed by has a slot,
// and no more.
TEST_F(GlobalContainersTest, EveryDocumentedNumberHasItsSlot) {
    CreateGlobalContainers(0);
    const GlobalContainers& g = globalContainers;
    const struct {
        const char* name;
        size_t slots;
        int lowest;
        int highest;
    } ranges[] = {
        {"image numbers", g.smallIconCache.size(), 0, 280},
        {"font numbers", g.fontSizes.size(), 0, 112},
        {"window numbers", g.windowHeaders.size(), 0, 68},
        {"grade menu items", g.gradeMenuItems.size(), 435, 555},
        {"paragraph states", g.stateIcons.size(), 0, 4},
    };
    // Both ends count: menu items 435 to 555 need 555 - 435 + 1 = 121 slots, with number 435 in
    // slot 0.
    for (const auto& r : ranges) EXPECT_EQ(r.slots, size_t(r.highest - r.lowest + 1)) << r.name;
    EXPECT_EQ(g.iconMask.size(), size_t(257 * 257));  // a 257-pixel square, a byte each
}

// The argument is the index of a choice, not a number of minutes. An index outside 0 to 5 gives 0,
// the same as the choice never to save.
TEST_F(GlobalContainersTest, AutoSaveIntervals) {
    CreateGlobalContainers(0);
    EXPECT_EQ(AutoSaveMinutes(0), 0);  // never
    EXPECT_EQ(AutoSaveMinutes(1), 15);
    EXPECT_EQ(AutoSaveMinutes(3), 60);
    EXPECT_EQ(AutoSaveMinutes(5), 120);
    for (qint64 index = 2; index <= 5; ++index)
        EXPECT_GT(AutoSaveMinutes(index), AutoSaveMinutes(index - 1)) << "each choice waits longer";
    for (const qint64 outside : {-1, 6, 1000}) EXPECT_EQ(AutoSaveMinutes(outside), 0) << outside;
}

// The clock moves on while the test runs, so the exact deadline is unknown. Readings taken before
// and after creation enclose it.
TEST_F(GlobalContainersTest, DeadlineFollowsTheProgramClock) {
    const qint64 before = ElapsedMilliseconds();
    CreateGlobalContainers(ElapsedMilliseconds());
    EXPECT_GE(globalContainers.inactivityDeadline, before + kInactivityLimitMs);
    EXPECT_LE(globalContainers.inactivityDeadline, ElapsedMilliseconds() + kInactivityLimitMs);
}

TEST_F(GlobalContainersTest, DataWarningsAreShownAsWarnings) {
    // The recorder takes the message in place of a window, so the test does not wait for a user.
    test::RecordingSinks recorded(kAnswerYes);
    ShowDataWarning(QStringLiteral("Only the first rows are listed."));
    ASSERT_EQ(recorded.messages.size(), 1);
    // The style alone does not make the headline: the word Warning is part of the text, split off
    // by the separator character.
    EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Shown);
    EXPECT_EQ(recorded.messages[0].notice.style, kMessageWarning);
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Warning") + QChar(kHeadlineSeparator) + QStringLiteral("Only the first rows are listed."));
}

}  // namespace
}  // namespace qm
