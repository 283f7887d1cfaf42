// The post-login start-up builds the main window's pop-up menus and status
// bar after the window and its toolbars, before the window is shown, so that
// the window's first layout already leaves the status bar its room.

#include "app/main_window_test_support.h"

#include "app/post_login.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "toolkit/menus.h"
#include "toolkit/status_bar.h"
#include "ui/main_menus.h"
#include "ui/toolbar_state.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

// Checks what the main window holds once the start-up has run: toolbars filled once, pop-up menus
// in place, and a status bar whose height the splitter already gives up. The toolbar item lists
// are global, so the fixture empties them before and after the test; left-over items would make a
// button count twice. The vocabulary tables are filled in set-up, ahead of the one OpenMainWindow
// call on which the later checks rest.
class MainMenusAtStart : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        FillVocabularyTables();
        ClearToolbars();
    }
    void TearDown() override {
        ClearToolbars();
        MainWindowTest::TearDown();
    }
    static void ClearToolbars() {
        toolbarItems.mainToolbarItems.clear();
        toolbarItems.editorToolbarItems.clear();
        toolbarItems.studentToolbarItems.clear();
    }
};

TEST_F(MainMenusAtStart, MenusAndStatusBarFollowTheToolbarsAndPrecedeTheFirstLayout) {
    // Set before the window opens, since the menus are built during that call and the two GDPR
    // items checked below are the administrator's.
    signedIn.isAdministrator = 1;
    userSettings.SeenTerms = 1;  // no first-run notices
    userSettings.SeenNewsletter = 1;
    EXPECT_TRUE(OpenMainWindow());
    QCoreApplication::processEvents();

    // Each toolbar is built once, with its own buttons.
    struct Bar {
        const QList<ToolbarItem>& items;
        const char* button;
    };
    const ToolbarItems& g = toolbarItems;
    for (const Bar& bar :
         {Bar{g.mainToolbarItems, "Save"}, Bar{g.editorToolbarItems, "Bold"}, Bar{g.studentToolbarItems, "Sort"}}) {
        const auto labelled = [&bar](const ToolbarItem& item) { return item.label == QLatin1String(bar.button); };
        // Exactly one match: 0 would mean the bar was never filled, 2 that it was filled twice.
        EXPECT_EQ(std::count_if(bar.items.cbegin(), bar.items.cend(), labelled), 1) << bar.button;
    }
    for (int popup : {kSortPopup, kPrintPopup, kViewPopup, kBackupsPopup, kAdminPopup, kHelpPopup, kAdvancedPopup,
                      kMorePopup, kColourPopup, kFavouritePopup})
        EXPECT_TRUE(tk::PopupExists(popup)) << popup;
    EXPECT_TRUE(tk::MenuItemExists(kBackupsPopup, 124)) << "the administrator's GDPR export";
    EXPECT_TRUE(tk::MenuItemExists(kAdvancedPopup, 125)) << "the administrator's GDPR import";

    ASSERT_TRUE(tk::StatusBarExists(kMainStatusBar));
    const int barHeight = tk::StatusBarHeight(kMainStatusBar);
    EXPECT_GT(barHeight, 0);
    // With an inner height of 700 and a bar of 24 the splitter must be 676 high; a full 700 would
    // run under the bar.
    EXPECT_EQ(tk::ControlHeight(kToolbarSplitter), tk::InnerHeight(kMainWindow) - barHeight);
    EXPECT_TRUE(main_window_test::Grab(kMainWindow)
                    .save(main_window_test::BuildFolder() + QStringLiteral("/main_window_with_status_bar.png")));
}

}  // namespace
