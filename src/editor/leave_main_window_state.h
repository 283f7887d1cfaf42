#pragma once

// What leaving the main window reads: the teacher's choice to exit without
// saving, and what it asks of the layer above. User-interface thread only.

#include "core/wired.h"

#include <QtGlobal>

namespace qm {

struct ProgramExit {
    // Set with quitRequested by "Exit without saving", which has already put
    // the queue file of the last save back: nothing is sent or written.
    qint32 exitWithoutSaving = 0;
    void reset() { *this = ProgramExit(); }
};
inline ProgramExit programExit;

// What leaving asks of the commands above this layer; installed by the wiring.
class MainWindowLeaving {
public:
    virtual ~MainWindowLeaving() = default;
    // Attendance figures still being typed are saved or dropped by the
    // teacher's answer, never silently.
    virtual void SettleTypedAttendance() = 0;
};
inline Wired<MainWindowLeaving> mainWindowLeaving;

}  // namespace qm
