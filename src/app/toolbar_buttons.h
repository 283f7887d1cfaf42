#pragma once

// The buttons of the three toolbars, built once after sign-in before the main
// window is first drawn: which buttons, their icons, commands and tooltips,
// and the conditions that leave some out (offline, not the administrator,
// no newer version, the second edition).

namespace qm {

// Append the main, editor and pupil toolbars' buttons to their lists. The
// main toolbar's "Advanced" button starts hidden, and its "Assessment" button
// follows the school's assessment setting. Return 0.
int BuildMainToolbar();
int BuildEditorToolbar();
int BuildStudentToolbar();

}  // namespace qm
