#pragma once

// The Documents window (46): every downloaded pupil document with its
// attendance figures, form, report set, layout and who made and changed it;
// Refresh downloads the shown report set's documents again, Attendance
// imports attendance figures from a CSV file. Edit and Delete are shown and
// do nothing.

#include "ui/documents_list.h"  // FillDocumentsList, which refills its list

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kDocumentsHelpButton = 825;
inline constexpr int kDocumentsRefreshButton = 826;
inline constexpr int kDocumentsAttendanceButton = 827;
inline constexpr int kDocumentsEditButton = 828;
inline constexpr int kDocumentsDeleteButton = 829;

inline constexpr int kDocumentsCommand = 134;

// Builds window 46 over `owner` (0: the owner of the last opening) when
// needed, refills its list and shows it. It leaves its owner usable.
void OpenDocumentsWindow(int owner);

// Menu 134: the window over the main window, for the administrator.
void RunDocumentsCommand();

void HandleDocumentsWindowControl(const tk::Event& event);

}  // namespace qm
