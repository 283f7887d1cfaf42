#pragma once

// The main window's pop-up menus, built once after sign-in from the tables in
// main_menus.cpp, and its status bar. An item chosen from a pop-up arrives as
// a menu event of window 7 carrying the item's number.

namespace qm {

// Pop-up numbers: a toolbar button whose command lacks bit 0x1000 opens the
// pop-up of its command number.
enum MainPopup : int {
    kSortPopup = 1,
    kPrintPopup = 2,
    kViewPopup = 3,
    kBackupsPopup = 4,
    kAdminPopup = 5,
    kHelpPopup = 6,
    kAdvancedPopup = 7,
    kMorePopup = 8,
    kColourPopup = 10,
    kFavouritePopup = 17,
};

// Groups of items that the main window's pop-ups share with the page's
// context menu: the contents of the "Insert" submenu (characters 211-294,
// bullets 351-367, smileys, ticks, crosses), "Paste from Pages/Word (no AI)"
// with the raw paste submenu (189-192), the colours 295-300 and the new
// favourites 414-419.
enum class MenuBlock : int { Insert, RawPaste, Colours, NewFavourites };
// Appends a group to the menu or submenu being built in `popup`.
void AddMenuBlock(int popup, MenuBlock block);

// Builds pop-ups 1, 2, 4, 3, 5, 6, 8, 10, 17 and 7 in that order, with the
// check marks of userSettings, for the signed-in teacher (administrator or
// not), the sign-in mode and the edition. Sets forenameFirstText,
// surnameFirstText and wizardMenuText first. A stored statement-bank type,
// zoom or auto-save value outside its range ticks no item of its group.
void BuildMainPopups(int administrator);

// Gives the pupil- and form-dependent items of pop-ups 2, 4 and 5 their texts
// in the school's words. Items that do not exist are left alone. Returns 0.
int SetStudentMenuTexts();

// Status bar 0 of window 7: fields of 130, 100, the rest, 180, 30 and 80
// pixels; field 2 shows progress 0.
void BuildMainStatusBar();

// The whole step after the toolbars: the pop-ups, their texts in the
// school's words and the status bar.
void BuildMainMenusAndStatusBar(int administrator);

}  // namespace qm
