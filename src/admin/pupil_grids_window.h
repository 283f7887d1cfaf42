#pragma once

// The Pupil Manager (window 56: the state of every listed pupil's subject
// texts) and the Pupil Assessment window (57: every pupil's assessment per
// subject). Both show a grid of the editor's over the shown report set's
// status list; a click in a cell opens that pupil's text of that subject in
// the main window. Hidden, never freed, when closed.

#include <QString>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kStudentManagerHelpButton = 834;
inline constexpr int kStudentManagerRefreshButton = 835;
inline constexpr int kAssessmentHelpButton = 840;
inline constexpr int kAssessmentRefreshButton = 841;
inline constexpr int kAssessmentImportButton = 842;

inline constexpr int kStudentManagerCommand = 144;
inline constexpr int kStudentAssessmentCommand = 145;

// Open window 56 or 57 over `owner` (0: the owner stored before), or show
// it again re-attached to a new owner. Neither refuses a second opening nor
// disables its owner.
void OpenStudentManagerWindow(const Credentials& credentials, int owner);
void OpenStudentAssessmentWindow(const Credentials& credentials, int owner);

// Menus 144 and 145: the window over the main window while the school's
// current report set is shown; a warning for a past one.
void RunStudentManagerCommand();
void RunStudentAssessmentCommand();

// Every control event of both windows, their grid canvases included.
void HandleStudentGridControl(const tk::Event& event);

}  // namespace qm
