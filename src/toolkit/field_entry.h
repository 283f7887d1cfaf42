#pragma once

// Text fields whose whole text is chosen when the user comes into them, so
// that typing replaces a figure instead of going into its middle.

namespace tk {

// From now on, focus arriving by click, Tab or program chooses the field's
// whole text; the click that brings it does not place the caret. Further
// clicks place it as usual.
void SelectTextOnEntry(int n);
// Chooses the whole text now, as on entry: the next click keeps the choice.
void SelectWholeText(int n);

}  // namespace tk
