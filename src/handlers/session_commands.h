#pragma once

// Commands that act on the teacher's work as a whole: quit, save, refresh, previous and next pupil, the settings windows, the Advanced switch and the help links.

namespace tk {
struct Event;
}

namespace qm {

// Menus 0, 116-119, 121, 135-138, 140-143, 601, 602, 604-610 and 615-618.
void HandleSessionCommand(const tk::Event& event);

// Menu 124: the administrator's GDPR data export, after the changed texts
// are queued; anyone else is told it is the administrator's.
void HandleDataExportCommand(const tk::Event& event);
// Menu 125: the administrator's GDPR data import, likewise.
void HandleDataImportCommand(const tk::Event& event);

}  // namespace qm
