#pragma once

// How a window's controls hold one another: which control holds which, the
// order they were made in, and splitters made of two controls that exist
// already (their panes keep their numbers and contents).

#include <QList>

#include "toolkit/controls.h"

namespace tk {

// The container, canvas, scroll area or splitter that holds control n; -1
// when it sits on its window directly or does not exist.
int ControlHolder(int n);

// The controls of `window` in the order they were created.
QList<int> ControlsInCreationOrder(int window);

// A splitter at `place` whose panes are the existing controls `first` and
// `second` of the same window, moved into it in that order. False (nothing
// made or moved) when either is missing, they are the same, belong to
// another window, or would hold the splitter themselves.
bool AddSplitterOf(int n, const Place& place, int first, int second, int flags = 0);

// While on, a splitter reports a change event (kSubChange) whenever its
// size changes, as when its window is resized, besides the user's moves of
// its divider. Nothing for a control that is not a splitter.
void ReportSplitterResizes(int n, bool on);

}  // namespace tk
