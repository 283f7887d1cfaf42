// Buttons and menu items of features not built yet, on the main window signed
// in to the stand-in and wired as start-up wires it: they are greyed with a
// tip that says so and do nothing when clicked, every other one is served;
// Batchscribe's Exit asks before a text is lost; a past report set's greyed
// buttons look greyed.

#include "app/session_window_fixture.h"
#include "app/wiring.h"

#include "app/main_menu_commands.h"
#include "editor/editor_state.h"
#include "editor/text_insertion.h"
#include "handlers/dispatch_tables.h"
#include "handlers/statement_area_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "render/page_item_widgets.h"
#include "ui/commands_to_come.h"
#include "ui/main_window_controls.h"
#include "ui/toolbars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <functional>

// A named namespace: the test files of a folder are compiled together.
namespace commands_to_come {

using namespace qm;
using session_test::SessionWindow;

// Menu numbers the main loop serves itself, before the dispatcher.
bool ServedByMainLoop(int menu) {
    return menu == kSlateCommand || menu == kFullPageCommand || menu == kSearchReturnCommand ||
           menu == kBatchscribeCommand;
}

struct CommandsToCome : SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        WireProgram();
        Settle();
    }
    void TearDown() override {
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    static void TypeAtFocus(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "nothing takes the keys";
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
        Settle();
    }

    void ClickFirstTitle() {
        for (PageItem& item : pageItemList) {
            if (item.type != kTitleSection || WidgetOf(item).gadget == 0) continue;
            ClickAt(WidgetOf(item).gadget, 10);
            return;
        }
        FAIL() << "the page has no title";
    }

    static void ClickButton(int control) {
        auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control));
        ASSERT_NE(button, nullptr);
        button->click();
        Settle();
    }

    // Every item of a popup, submenus included.
    static void EachItem(const std::vector<tk::MenuEntry>& entries, const std::function<void(int)>& visit) {
        for (const tk::MenuEntry& entry : entries) {
            if (entry.kind == tk::MenuEntry::kItem) visit(entry.number);
            if (entry.kind == tk::MenuEntry::kSubmenu) EachItem(entry.entries, visit);
        }
    }
};

TEST_F(CommandsToCome, AMenuItemIsGreyedWithItsTipExactlyWhenNothingServesIt) {
    for (int popup : {kSortPopup, kPrintPopup, kBackupsPopup, kViewPopup, kHelpPopup, kMorePopup, kColourPopup,
                      kFavouritePopup, kAdvancedPopup}) {
        EachItem(tk::PopupEntries(popup), [popup](int number) {
            SCOPED_TRACE(testing::Message() << "popup " << popup << " item " << number);
            const bool served = MenuHandlerOf(number) != nullptr || ServedByMainLoop(number);
            EXPECT_EQ(tk::MenuItemEnabled(popup, number), served);
            if (!served) {
                EXPECT_EQ(tk::MenuItemTip(popup, number),
                          tk::MenuItemText(popup, number) + QStringLiteral(": not available yet"));
            }
        });
    }
    // The view settings, zoom, auto save and sort orders are served now.
    for (int number : {4, 5, 6, 7, 16, 25}) EXPECT_TRUE(tk::MenuItemEnabled(kViewPopup, number)) << number;
    EXPECT_TRUE(tk::MenuItemEnabled(kSortPopup, 33));
    // The Admin menu has no command to come left: the pupil wizard is served and enabled.
    ASSERT_TRUE(tk::MenuItemExists(kAdminPopup, 178));
    EXPECT_TRUE(tk::MenuItemEnabled(kAdminPopup, 178));
    // The past reports command is served.
    tk::EnableMenuItem(kBackupsPopup, 181, true);
    EXPECT_TRUE(tk::MenuItemEnabled(kBackupsPopup, 181));
}

TEST_F(CommandsToCome, ToolbarButtonsToComeAreGreyedSayWhyAndPostNothing) {
    struct Case {
        int canvas;
        const char* label;
        bool toCome;
    };
    const Case cases[] = {
        {kMainToolbarCanvas, "Manager", false},   {kMainToolbarCanvas, "Assessment", false},
        {kMainToolbarCanvas, "Save", false},      {kMainToolbarCanvas, "Batchscribe", false},
        {kPupilToolbarCanvas, "Add", false},      {kPupilToolbarCanvas, "Edit", false},
        {kPupilToolbarCanvas, "Next", false},     {kEditorToolbarCanvas, "Undo", false},
    };
    DrawMainToolbar(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromLatin1(c.label);
        const ToolbarItem& item = Item(c.canvas, label);
        if (item.visible == 0) continue;  // Assessment shows only where the school assesses
        EXPECT_EQ(item.disabled != 0, c.toCome);
        EXPECT_EQ(item.tooltip.endsWith(QStringLiteral(": not available yet")), c.toCome) << item.tooltip.toStdString();
        if (!c.toCome) continue;
        menus.clear();
        ClickItem(c.canvas, label);
        EXPECT_TRUE(menus.empty()) << "posted menu " << menus.front().menu;
        // Whatever enables the toolbar again leaves it greyed.
        UpdateMainToolbarButton(label, -1, 0);
        UpdateStudentToolbarButton(label, -1, 0);
        EXPECT_NE(Item(c.canvas, label).disabled, 0);
    }
}

TEST_F(CommandsToCome, ExitBatchscribeAsksBeforeTheTextIsLostAndAddIsServed) {
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    HandleMainMenuEvent([] {
        tk::Event e;
        e.kind = tk::kEventMenu;
        e.window = kMainWindow;
        e.menu = kBatchscribeCommand;
        return e;
    }());
    Settle();
    ASSERT_EQ(reportPage.batchscribeMode, 1) << recorded.Texts().join(QStringLiteral(" | ")).toStdString();

    for (int add : {kAddGroupTextButton, kAddUsingAiButton}) {
        QWidget* button = tk::detail::ControlWidget(add);
        if (button == nullptr) continue;
        EXPECT_TRUE(button->isEnabled()) << add;
        EXPECT_FALSE(button->toolTip().endsWith(QStringLiteral("not available yet"))) << button->toolTip().toStdString();
    }

    ClickFirstTitle();
    TypeAtFocus(QStringLiteral(" Reads widely"));
    recorded.messages.clear();
    recorded.answers = {kAnswerNo};
    ClickButton(kExitBatchscribeButton);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.Texts().front().contains(QStringLiteral("Leave Batchscribe and lose it?")));
    EXPECT_EQ(reportPage.batchscribeMode, 1) << "kept, as answered";
    ASSERT_NE(ActiveTextItem(), nullptr);
    EXPECT_TRUE(ActiveTextItem()->text.endsWith(QStringLiteral(" Reads widely")));

    recorded.answers = {kAnswerYes};
    ClickButton(kExitBatchscribeButton);
    EXPECT_EQ(reportPage.batchscribeMode, 0);
}

TEST_F(CommandsToCome, InAPastReportSetBatchscribeAndSaveLookGreyed) {
    const int past = [] {
        for (int i = 0; i < tk::ItemCount(kReportSetCombo); ++i)
            if (tk::ItemData(kReportSetCombo, i) == session_test::kPastSet) return i;
        return -1;
    }();
    ASSERT_GE(past, 0);
    tk::SetState(kReportSetCombo, past);
    tk::Event change;
    change.kind = tk::kEventControl;
    change.window = kMainWindow;
    change.control = kReportSetCombo;
    change.subtype = tk::kSubChange;
    tk::QueueEvent(change);
    Settle();
    ASSERT_EQ(schoolRecords.currentReportId, session_test::kPastSet);
    DrawMainToolbar(0, 1);
    Settle();
    const QImage window = GrabWindow(kMainWindow, QStringLiteral("commands_to_come_past_set.png"));
    ASSERT_FALSE(window.isNull());
    const QImage bar = Widget(kMainToolbarCanvas)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The darkest pixel of an item's slot: a ready button has black in its
    // caption, a greyed one nothing darker than mid grey.
    auto darkest = [&bar](const ToolbarItem& item) {
        int low = 255;
        const double ratio = bar.devicePixelRatio();
        for (int y = 0; y < bar.height(); ++y)
            for (int x = int(item.xStart * ratio); x < int(item.xEnd * ratio) && x < bar.width(); ++x)
                low = std::min(low, qGray(bar.pixel(x, y)));
        return low;
    };
    for (const char* label : {"Batchscribe", "Save", "Manager"}) {
        const ToolbarItem& item = Item(kMainToolbarCanvas, QString::fromLatin1(label));
        EXPECT_NE(item.disabled, 0) << label;
        EXPECT_GT(darkest(item), 110) << label << " looks ready";
    }
    EXPECT_LT(darkest(Item(kMainToolbarCanvas, QStringLiteral("Print"))), 60) << "Print looks greyed";
}

// A ticked View item without an icon shows its tick where the icon goes,
// the same tick as one with a tick box of its own: not an empty square.
TEST_F(CommandsToCome, ATickedItemWithoutAnIconShowsItsTick) {
    constexpr int kShowCommands = 4;   // no icon, unticked
    constexpr int kShowPronouns = 8;   // no icon
    tk::CheckMenuItem(kViewPopup, kShowCommands, false);
    tk::CheckMenuItem(kViewPopup, kShowPronouns, true);
    tk::ShowPopup(kViewPopup, kMainWindow, 10, 10);
    Settle();
    QMenu* menu = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QMenu*>(widget); candidate && candidate->isVisible()) menu = candidate;
    ASSERT_NE(menu, nullptr);
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(qm_test::BinaryPath(u"/") + QStringLiteral("commands_to_come_view_menu.png"));
    // The pixels of the row's icon column much darker than the menu's
    // background (the menu's frame left out): a tick's strokes, where an
    // empty square has none.
    auto marked = [&](int number) {
        for (QAction* action : menu->actions())
            if (action->data().toInt() == number && action->menu() == nullptr) {
                const QRect row = menu->actionGeometry(action);
                const double ratio = image.devicePixelRatio();
                const QRgb back = image.pixel(int((row.right() - 2) * ratio), int(row.center().y() * ratio));
                int count = 0;
                for (int y = int(row.top() * ratio); y < int(row.bottom() * ratio); ++y)
                    for (int x = int((row.left() + 3) * ratio); x < int((row.left() + row.height()) * ratio); ++x)
                        if (qGray(back) - qGray(image.pixel(x, y)) > 70) ++count;
                return count;
            }
        ADD_FAILURE() << "no item " << number;
        return 0;
    };
    const int tick = marked(kShowPronouns);
    const int none = marked(kShowCommands);
    menu->hide();
    EXPECT_EQ(none, 0) << "an unticked item shows nothing there";
    EXPECT_GT(tick, 8) << "no tick drawn where the icon goes";
}

}  // namespace commands_to_come
