/*
 * Checks that CreateGlobalContainers brings the program's shared tables to their starting state,
 * whatever they held before. One test dirties the tables and looks for the defaults afterwards,
 * one compares table sizes with the number ranges they serve, and one takes the inactivity
 * deadline from the real clock. The tables are global, so the fixture creates them anew after each
 * test to keep changes from reaching the next.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "app/global_containers.h"
#include "app/inactivity_state.h"
#include "core/clock.h"
#include "editor/status_icons_state.h"
#include "model/font_sizes_state.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "model/undo_lists_state.h"
#include "ui/grade_menus_state.h"
#include "ui/icon_cache_state.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

class GlobalContainersTest : public ::testing::Test {
protected:
    void TearDown() override {
        CreateGlobalContainers(0);
        // Comes after the creation, which has just set a deadline counted from time 0.
        inactivityState.reset();
    }
};

TEST_F(GlobalContainersTest, CreatingThrowsAwayWhatAnEarlierRunLeft) {
    // These lines plant values for the creation to replace; most are compared below with an empty
    // value or with a freshly made object.
    undoLists.undoList.append(UndoEntry());
    bankLists.statementBankList.append(StatementBank());
    stateIconSet.stateIcons[2] = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    iconCache.smallIconCache.resize(3);
    fontSizeTable.fontSizes[5] = 12.0;
    windowHeaderTable.windowHeaders[7].title = QStringLiteral("Old");
    firstValues.shownConnectionIndex = 1;
    firstValues.darkMode = 1;
    firstValues.fullAccessText.clear();

    CreateGlobalContainers(1000);
    EXPECT_TRUE(undoLists.undoList.isEmpty());
    EXPECT_EQ(stateIconSet.stateIcons[2], nullptr);
    EXPECT_EQ(iconCache.smallIconCache.size(), IconCache().smallIconCache.size());
    EXPECT_EQ(fontSizeTable.fontSizes[5], 0.0);
    EXPECT_TRUE(windowHeaderTable.windowHeaders[7].title.isEmpty());
    // From 1,000 ms the deadline is 604,801,000 ms.
    EXPECT_EQ(inactivityState.inactivityDeadline, 1000 + qint64(7) * 24 * 60 * 60 * 1000);  // a week on

    // The unnamed bank appended above would also be one entry, so the name and file are checked as
    // well.
    ASSERT_EQ(bankLists.statementBankList.size(), 1);  // only the favourites
    EXPECT_EQ(bankLists.statementBankList[0].name, QStringLiteral("*Favourites"));
    EXPECT_EQ(bankLists.statementBankList[0].file, QStringLiteral("Favourites"));

    const FirstValues first;
    EXPECT_EQ(firstValues.shownConnectionIndex, first.shownConnectionIndex);
    EXPECT_EQ(firstValues.darkMode, first.darkMode);
    EXPECT_EQ(firstValues.fullAccessText, first.fullAccessText);
}

// Every number the windows, menus and pictures are addressed by has a slot,
// and no more.
TEST_F(GlobalContainersTest, EveryDocumentedNumberHasItsSlot) {
    CreateGlobalContainers(0);
    const struct {
        const char* name;
        size_t slots;
        int lowest;
        int highest;
    } ranges[] = {
        {"image numbers", iconCache.smallIconCache.size(), 0, 280},
        {"font numbers", fontSizeTable.fontSizes.size(), 0, 112},
        {"window numbers", windowHeaderTable.windowHeaders.size(), 0, 68},
        {"grade menu items", gradeMenuTable.gradeMenuItems.size(), 435, 555},
        {"paragraph states", stateIconSet.stateIcons.size(), 0, 4},
    };
    // Both ends of a range count: 435 to 555 needs 555 - 435 + 1 = 121 slots.
    for (const auto& r : ranges) EXPECT_EQ(r.slots, size_t(r.highest - r.lowest + 1)) << r.name;
    EXPECT_TRUE(iconCache.iconMask.empty()) << "made by the first badge composed (257 by 257 bytes)";
}

TEST_F(GlobalContainersTest, DeadlineFollowsTheProgramClock) {
    // The clock may move on between the calls, so the deadline is held between a reading taken
    // before the creation and one taken after it.
    const qint64 before = ElapsedMilliseconds();
    CreateGlobalContainers(ElapsedMilliseconds());
    EXPECT_GE(inactivityState.inactivityDeadline, before + kInactivityLimitMs);
    EXPECT_LE(inactivityState.inactivityDeadline, ElapsedMilliseconds() + kInactivityLimitMs);
}

}  // namespace
}  // namespace qm
