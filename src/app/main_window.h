#pragma once

// The main window (window 7), built once per run right after the teacher's
// files are read: every control in its fixed order, the first fillings of its
// lists, the layout of the pupil side and the statement areas, the four
// splitters and the toolbars' definitions. The window stays hidden.

#include <QString>

namespace qm {

inline constexpr int kMainWindowWidth = 1020;
inline constexpr int kMainWindowHeight = 700;

void BuildMainWindow();

// Caption of group button 21 + index: the text before the first "," of the
// (index + 1)-th "|"-separated entry of the group names; empty without one.
QString GroupButtonCaption(const QString& groupNames, int index);

}  // namespace qm
