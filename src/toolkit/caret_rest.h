#pragma once

// The carets of text fields blink while the user works and stop, shown, once
// no key, click or wheel has come for a while: a window left open on a field
// then wakes nobody. The page's own caret never blinks. User-interface
// thread only.

namespace tk {

inline constexpr int kCaretRestMs = 5000;

// From now on the fields' carets rest after `afterMs` without input, and a
// key, click, wheel or window activation sets them blinking again at the
// desktop's pace. Made once (InitApplication); a later call only changes the
// time, and 0 or less ends the resting (the carets blink as before). Costs
// nothing per event but a clock reading.
void RestCaretsWhenIdle(int afterMs = kCaretRestMs);
// Whether the carets rest now (always false before RestCaretsWhenIdle).
bool CaretsResting();

}  // namespace tk
