#pragma once

// What leaving the main window reads: the teacher's choice to exit without
// saving, and the step above this layer it calls. User-interface thread only.

#include <QtGlobal>

#include <functional>

namespace qm {

struct ProgramExit {
    // Set with quitRequested by "Exit without saving", which has already put
    // the queue file of the last save back: nothing is sent or written.
    qint32 exitWithoutSaving = 0;
    void reset() { *this = ProgramExit(); }
};
inline ProgramExit programExit;

// Set by the app at start-up; an empty entry does nothing.
struct LeaveMainWindowHooks {
    std::function<void()> finishAttendanceEditing;  // asks about typed attendance first
    void reset() { *this = LeaveMainWindowHooks(); }
};
inline LeaveMainWindowHooks leaveMainWindowHooks;

}  // namespace qm
