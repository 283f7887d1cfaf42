// The start-up wiring of the page canvases' popup menus: after it, a right
// click reaching the mouse input's hooks builds and shows the real menus
// over the main window, and the AI button's hook builds the AI menu.

#include <gtest/gtest.h>

#include <QString>

#include "app/wiring.h"
#include "editor/canvas_mouse_state.h"
#include "editor/context_menus.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/vocabulary_tables.h"
#include "toolkit/clipboard.h"
#include "toolkit/menus.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// WireProgram fills the shared hooks after the reset, so a hook found set in the test comes from
// this wiring and not from an earlier test.
class ContextMenuHooks : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        canvasMouseHooks.reset();
        schoolDetails.report = schoolRecords.currentReportId = 3;
        // The counter captures this fixture, so TearDown has to clear the beep function before the
        // fixture is destroyed.
        tk::SetBeepForTest([this](int, int) { ++beeps; });
        WireProgram();
    }
    void TearDown() override {
        tk::SetBeepForTest(nullptr);
        for (int popup : {kCanvasContextMenu, kAiActionMenu}) tk::FreePopup(popup);
    }
    int beeps = 0;
};

TEST_F(ContextMenuHooks, RightClicksAndTheAiButtonReachTheMenus) {
    // The hooks are called directly from here on, so an unset one has to stop the test at this
    // point.
    ASSERT_TRUE(canvasMouseHooks.textContextMenu && canvasMouseHooks.gridContextMenu && canvasMouseHooks.gradeMenu &&
                canvasMouseHooks.aiMenu);
    PageItem text;
    text.type = kReportTextSection;
    text.readOnly = 1;
    canvasMouseHooks.textContextMenu(text);
    EXPECT_EQ(tk::PopupShowCount(kCanvasContextMenu), 1);
    EXPECT_TRUE(tk::MenuItemExists(kCanvasContextMenu, 185)) << "Copy";
    EXPECT_FALSE(tk::MenuItemExists(kCanvasContextMenu, 184)) << "no Cut in a read-only text";

    PageItem grid;
    grid.type = kGridSection;
    // Text and grid share one popup number; Copy (185) being gone shows that the grid menu
    // replaces the text menu instead of adding to it.
    canvasMouseHooks.gridContextMenu(grid);
    EXPECT_TRUE(tk::MenuItemExists(kCanvasContextMenu, 175)) << "Reset";
    EXPECT_FALSE(tk::MenuItemExists(kCanvasContextMenu, 185));

    canvasMouseHooks.gradeMenu(text);
    // Three hooks have now used this popup, yet the count is 1: each rebuild starts it again. The
    // grade menu is shown even with no entries.
    EXPECT_EQ(tk::PopupShowCount(kCanvasContextMenu), 1);
    EXPECT_TRUE(tk::PopupEntries(kCanvasContextMenu).empty());

    // Slot 4 serves both calls: with "Good." and 1 it appears as item 557, with empty text and 0
    // as item 580.
    vocabularyState.aiActions[4] = ActionEntry{1, u"Shorter"_s};
    text.text = u"Good."_s;
    canvasMouseHooks.aiMenu(text, 1);
    EXPECT_TRUE(tk::MenuItemExists(kAiActionMenu, 557));
    text.text.clear();
    canvasMouseHooks.aiMenu(text, 0);
    EXPECT_TRUE(tk::MenuItemExists(kAiActionMenu, 580)) << "slot 4's ability word";
    EXPECT_EQ(beeps, 0);
    // With slot 4 off and only slot 12 on, the empty text has nothing to offer. The hook then
    // beeps once, and the popup shown before is gone, so its count is 0.
    vocabularyState.aiActions[4].enabled = 0;
    vocabularyState.aiActions[12] = ActionEntry{1, u"Longer"_s};  // beyond the ability words
    canvasMouseHooks.aiMenu(text, 0);
    EXPECT_EQ(tk::PopupShowCount(kAiActionMenu), 0);
    EXPECT_EQ(beeps, 1);
}

}  // namespace
}  // namespace qm
