#pragma once

// Numbered popup menus (a number space of their own). Items carry the
// program's command numbers; choosing one posts a menu event to the window
// the popup was shown for. "&" never shows in item texts.

#include <QImage>
#include <QString>

#include <vector>

namespace tk {

enum MenuItemFlag : int { kItemChecked = 1, kItemDisabled = 2 };

// Creates popup p, or empties it when it exists.
void CreatePopup(int popup);
void FreePopup(int popup);
bool PopupExists(int popup);

// Items go into the innermost open submenu. A null icon gets a blank 16x16
// placeholder so that texts line up.
void AddMenuItem(int popup, int number, const QString& text, const QImage& icon = QImage(), int flags = 0);
void AddMenuSeparator(int popup);
void OpenSubmenu(int popup, const QString& text, const QImage& icon = QImage());
void CloseSubmenu(int popup);

// Item changes by number anywhere in the popup, submenus included.
void SetMenuItemText(int popup, int number, const QString& text);
void EnableMenuItem(int popup, int number, bool enabled);
// Disables the item until its popup is built again: EnableMenuItem leaves it so.
void HoldMenuItemDisabled(int popup, int number);
// The tip shown while the pointer rests on the item; empty: its text.
void SetMenuItemTip(int popup, int number, const QString& tip);
QString MenuItemTip(int popup, int number);
// A ticked item without an icon shows the tick in the icon's place.
void CheckMenuItem(int popup, int number, bool checked);
bool MenuItemChecked(int popup, int number);
bool MenuItemExists(int popup, int number);
// False for a disabled item and for one that does not exist.
bool MenuItemEnabled(int popup, int number);
// The item's text as shown; empty when it does not exist.
QString MenuItemText(int popup, int number);

// Shows the popup without waiting; the chosen item arrives as a menu event of
// `window`.
void ShowPopup(int popup, int window, int screenX, int screenY);
void ShowPopupAtMouse(int popup, int window);

// Read-back of a popup as built, for tests: items with their number, text as
// shown and 16 by 16 picture (transparent for none), separators, and
// submenus with their own entries.
struct MenuEntry {
    enum Kind { kItem, kSeparator, kSubmenu };
    Kind kind = kItem;
    int number = 0;  // items only
    QString text;
    QImage icon;
    std::vector<MenuEntry> entries;  // submenus only
};
std::vector<MenuEntry> PopupEntries(int popup);
// Times the popup was shown since it was created or emptied.
int PopupShowCount(int popup);

// The text as shown: every "&" removed ("Symbols & marks" -> "Symbols  marks").
QString MenuText(const QString& text);

}  // namespace tk
