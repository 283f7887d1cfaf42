#pragma once

// What each item of the grade menus stands for (grade_menus.cpp).
// User-interface thread only.

#include <QtGlobal>

#include <vector>

namespace qm {

inline constexpr int kGradeMenuSlots = 121;  // grade menu items 435..555

// What grade menu item 435 + n stands for.
struct GradeMenuItem {
    qint32 slot = 0;    // index into `grades`
    qint32 choice = 0;  // -1 typed in, 0 "- - -" (clear), k the k-th option
};

struct GradeMenuTable {
    std::vector<GradeMenuItem> gradeMenuItems = std::vector<GradeMenuItem>(kGradeMenuSlots);
    qint32 gradeMenuItemCount = 0;  // items the last AddGradeMenus added
    void reset() { *this = GradeMenuTable(); }
};
inline GradeMenuTable gradeMenuTable;

}  // namespace qm
