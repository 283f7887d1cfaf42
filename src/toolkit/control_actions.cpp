/*
 * Tells a control's events that are its user's doing from those that merely happen to it, by the
 * control's kind and the event's subtype. The form that takes an Event looks the kind up when it
 * is called, not when the event arose.
 */
#include "toolkit/control_actions.h"

#include "toolkit/controls.h"
#include "toolkit/events.h"

#include <algorithm>
#include <initializer_list>

namespace tk {

bool IsControlAction(int kind, int subtype) {
    const auto any = [subtype](std::initializer_list<int> subtypes) {
        return std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end();
    };
    switch (kind) {
    case kButton:
    case kImageButton:
    case kSwatch:
    case kRadio:
    case kCheckBox:
    case kHyperlink: return subtype == kSubClick;
    case kTextField:
    case kTextEditor:
    case kDateField:
    case kDropDown:
    // Only a change counts here: a click or a key press in a field gives false.
    case kEditableCombo: return subtype == kSubChange;
    case kSpin:
    case kSlider:
    case kScrollBar: return any({kSubChange, kSubStepUp, kSubStepDown});
    case kList:
    case kMultiList:
    case kTree:
    case kTabStrip: return any({kSubClick, kSubDoubleClick, kSubRightClick, kSubRightDoubleClick, kSubChange});
    case kCanvas:
    case kPictureBox:
        return any({kSubClick, kSubDoubleClick, kSubRightClick, kSubRightDoubleClick, kSubLeftDown, kSubLeftUp,
                    kSubWheel, kSubKeyDown, kSubKeyUp, kSubTextInput});
    default:
        // A control gone before its event came, or one with no action of its
        // own: only what a user's action would have been.
        return any({kSubClick, kSubDoubleClick, kSubRightClick, kSubChange, kSubStepUp, kSubStepDown});
    }
}

bool IsControlAction(const Event& event) {
    // The event's own kind is tested first, so the control is looked up only for control events.
    return event.kind == kEventControl && IsControlAction(ControlKindOf(event.control), event.subtype);
}

}  // namespace tk
