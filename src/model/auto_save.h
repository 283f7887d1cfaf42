#pragma once

// The auto-save schedule. "AutoSave" indexes autoSaveMinutes {0, 15, 30, 60,
// 90, 120}, 0 meaning never; a value outside the table (only a hand-edited
// file holds one) counts as never everywhere (AutoSaveMinutes).

#include <QtGlobal>

namespace qm {

// nextAutoSaveTime := now + the choice's minutes. A choice that never saves
// leaves it unchanged and returns false.
bool ScheduleNextAutoSave(qint64 choice);

inline constexpr int kAutoSaveChoices = 6;

// Minutes between automatic saves for an "AutoSave" index; 0 = never (also
// for an index outside the table).
qint64 AutoSaveMinutes(qint64 index);

}  // namespace qm
