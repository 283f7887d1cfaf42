#pragma once

// Where the main window opens: where the teacher left it (its restored area
// and whether it was maximised, kept in the teacher's settings), or at the
// first start a size that fits the screen.

#include "toolkit/window_places.h"

namespace qm {

struct UserSettings;

// The first start's area on `screen`: nine tenths of it each way (the
// height less a title bar where that is less), centred; never smaller than
// 1020 by 700, the least the window's areas are laid out for. 1020 by 700
// at (0, 0) without a screen.
tk::Area FirstMainWindowArea(const tk::Area& screen);

// The kept area when `settings` hold one whose top strip lies on `screen`
// (shrunk to the screen when larger), else FirstMainWindowArea.
tk::Area MainWindowArea(const UserSettings& settings, const tk::Area& screen);

// Window 7 put at MainWindowArea for the primary screen (before showing),
// and maximised after showing when it was left maximised.
void PlaceMainWindow();
void MaximiseMainWindowAsLeft();

// Writes window 7's restored area and maximised state into the settings.
void StoreMainWindowPlace();

}  // namespace qm
