#pragma once

// What the teacher dialog and the teacher setup window keep between their
// events. The setup window's "opened by the main loop itself" flag is
// dialogFlags.quickstartAutoOpened (ui/main_window_state.h).

#include <QString>

namespace qm {

struct TeacherDialogs {
    // 1: the teacher dialog's next Ok adds a teacher; 0: it updates the one it holds.
    int teacherDialogAdding = 0;
    // The login the edited teacher had when the dialog opened; a user name
    // that differs from it (in more than letter case) renames the teacher.
    QString openingLogin;
    // 1 while the school has no visible report set: the setup window then
    // has nothing to archive.
    int quickstartMode = 0;
    void reset() { *this = TeacherDialogs(); }
};
inline TeacherDialogs teacherDialogs;

}  // namespace qm
