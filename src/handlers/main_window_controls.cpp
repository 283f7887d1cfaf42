/*
 * Accepts a main window control event and does nothing with it.
 */
#include "handlers/main_window_controls.h"

namespace qm {

void HandleMainWindowControl(const tk::Event&) {}

}  // namespace qm
