/*
 * Turns an auto-save choice into minutes and moves the shared due time that far past the program
 * clock.
 */
#include "model/auto_save.h"

#include "core/clock.h"
#include "model/auto_save_state.h"

#include <array>

namespace qm {

qint64 AutoSaveMinutes(qint64 index) {
    static constexpr std::array<qint64, kAutoSaveChoices> autoSaveMinutes = {0, 15, 30, 60, 90, 120};
    if (index < 0 || index >= kAutoSaveChoices) return 0;
    return autoSaveMinutes[size_t(index)];
}

bool ScheduleNextAutoSave(qint64 choice) {
    const qint64 minutes = AutoSaveMinutes(choice);
    if (minutes <= 0) return false;
    // Choice 2 gives 30 minutes, so 1800 seconds are added.
    autoSaveState.nextAutoSaveTime = NowSeconds() + minutes * 60;
    return true;
}

}  // namespace qm
