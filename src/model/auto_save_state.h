#pragma once

// When the next automatic save of the report texts is due. A plain struct
// with a reset() that tests call.

#include <QtGlobal>

namespace qm {

// ---- the auto-save schedule (auto_save.cpp) ----
struct AutoSaveState {
    // Seconds since 1970 on the program clock. Set at the end of start-up,
    // by the AutoSave menu and by every save that reschedules.
    qint64 nextAutoSaveTime = 0;
    void reset() { *this = AutoSaveState(); }
};
inline AutoSaveState autoSaveState;

}  // namespace qm
