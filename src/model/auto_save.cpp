#include "model/auto_save.h"

#include "core/clock.h"
#include "model/auto_save_state.h"
#include "model/global_containers.h"

namespace qm {

bool ScheduleNextAutoSave(qint64 choice) {
    const qint64 minutes = AutoSaveMinutes(choice);
    if (minutes <= 0) return false;
    autoSaveState.nextAutoSaveTime = NowSeconds() + minutes * 60;
    return true;
}

}  // namespace qm
