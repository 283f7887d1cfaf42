// A ticked menu item must show its tick whether or not it has an icon: the
// style marks a ticked item with an icon by no more than a faint frame.

#include "tk_fixture.h"
#include "toolkit/menus.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>

namespace tktest {
namespace {

using namespace tk;

// Pixels of the item's icon area that are the tick's green.
int TickPixels(QMenu* menu, int index) {
    const QImage shot = menu->grab().toImage();
    const QRect item = menu->actionGeometry(menu->actions().at(index));
    int count = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x < item.left() + 32; ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.green() > 80 && c.red() < 60 && c.blue() < 60;
        }
    return count;
}

TEST_F(ExampleWindow, ATickedItemWithAnIconShowsItsTick) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(200, 200, 255));
    CreatePopup(3);
    AddMenuItem(3, 4, QStringLiteral("Ticked with icon"), icon, kItemChecked);
    AddMenuItem(3, 5, QStringLiteral("Plain with icon"), icon);
    AddMenuItem(3, 6, QStringLiteral("Ticked, no icon"), QImage(), kItemChecked);
    ShowPopup(3, kWin, window->x() + 20, window->y() + 20);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->grab().save(QDir::temp().filePath(QStringLiteral("menu_ticks.png")));
    EXPECT_GT(TickPixels(menu, 0), 6);
    EXPECT_EQ(TickPixels(menu, 1), 0);
    EXPECT_TRUE(MenuItemChecked(3, 4));

    // Unticked and ticked again, the item shows its own icon, then the tick.
    menu->close();
    CheckMenuItem(3, 4, false);
    EXPECT_FALSE(MenuItemChecked(3, 4));
    ShowPopup(3, kWin, window->x() + 20, window->y() + 20);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TickPixels(menu, 0), 0);
    menu->close();
    CheckMenuItem(3, 4, true);
    ShowPopup(3, kWin, window->x() + 20, window->y() + 20);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(TickPixels(menu, 0), 6);
    menu->close();
    FreePopup(3);
}

}  // namespace
}  // namespace tktest
