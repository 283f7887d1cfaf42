#pragma once

#include "ui/grade_menus_state.h"

// The school's grades as items of a popup menu being built: what the page's
// right-click menus and the grade commands offer.

namespace qm {

// Appends the grades of `vocabularyState.grades` to the menu or submenu being
// built in `popup`: a grade whose text holds "$" (typed in) is one item with
// the grade's name; any other grade a submenu titled with its name (one
// leading ";" dropped) holding "- - -" and its ","-separated options
// unchanged. Items are 435 + n for n = 0 to 120 at most; each one's slot and
// choice go to gradeMenuTable.gradeMenuItems[n]. Returns the number of
// items added, also kept in gradeMenuItemCount.
int AddGradeMenus(int popup);

}  // namespace qm
