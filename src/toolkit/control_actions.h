#pragma once

// Which events of a control are its user's action. A window manager moves the
// focus and the pointer unasked, so an event of those kinds is never one.

namespace tk {

struct Event;

// True when `subtype` is something a control of `kind` (ControlKind) does
// when used: a button's or box's click (a focused one's Return or Space comes
// as its click), a list's click, double click and selection change, a field's
// or combo's change, a stepper's steps, a canvas's clicks, presses, wheel and
// keys.
bool IsControlAction(int kind, int subtype);
// The same for a control event, by its control's kind now.
bool IsControlAction(const Event& event);

}  // namespace tk
