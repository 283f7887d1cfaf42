#pragma once

// Texts of the main window's pop-up menus that other parts read or replace
// after the menus are built.

#include <QString>

namespace qm {

// ---- main window menus (main_menus.cpp) ----
struct MainMenuTexts {
    QString forenameFirstText;  // the name-order items of the sort menus
    QString surnameFirstText;
    QString wizardMenuText;     // item 176 of the Admin menu
    void reset() { *this = MainMenuTexts(); }
};
inline MainMenuTexts mainMenuTexts;

}  // namespace qm
