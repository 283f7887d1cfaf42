#pragma once

// What the favourites need of the statement list in the main window: the
// report editor installs these; left empty, they do nothing and every switch
// reads as released.

#include <QString>

#include <functional>

namespace qm {

// The view switches of the statement list (the main window's controls 44 to
// 48, ui/main_window_controls.h).
inline constexpr int kFavouritesSwitch = 44;
inline constexpr int kCurriculumSwitch = 45;
inline constexpr int kGeneralSwitch = 46;
inline constexpr int kSearchSwitch = 48;

// ---- the statement list, seen from the favourites (favourites.cpp) ----
struct StatementListHooks {
    // ListStatements: bank name ("*favourites" for the favourites), reload
    // flag, heading or search text, select flag, last flag.
    std::function<void(const QString& bank, int reload, const QString& heading, int select, int flag)> listStatements;
    std::function<int(int control)> switchState;  // 1 pressed
    std::function<void(int control, int state)> setSwitchState;
    void reset() { *this = StatementListHooks(); }
};
inline StatementListHooks statementListHooks;

}  // namespace qm
