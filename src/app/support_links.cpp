/*
 * Reads the field's disabled flag before switching the mask and writes it back last, so the switch
 * leaves data and enabled state as they were.
 */
#include "app/support_links.h"

#include "toolkit/controls.h"
#include "toolkit/windows.h"

namespace qm {

void SetPasswordVisible(int window, int control, int visible) {
    if (!tk::WindowExists(window) || !tk::ControlExists(control)) return;
    const qint64 disabled = tk::ControlData(control);
    tk::SetMasked(control, visible == 0);
    tk::EnableControl(control, disabled == 0);
    tk::SetControlData(control, disabled);
    if (disabled == 0) tk::SetFocus(control);
}

}  // namespace qm
