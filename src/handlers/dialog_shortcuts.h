#pragma once

// The Return key of the edit dialogs: it posts the dialog's own menu event,
// which moves the focus to the next field.

namespace qm {

// The menu event that Return posts in `window`; 0 for a window without one.
int DialogReturnMenu(int window);

// Called by a dialog's builder: binds Return of `window` to its menu event
// (for as long as the window lives). Nothing for a window without one.
void AddDialogReturnShortcut(int window);

// Return's menu event: the focus moves from the focused control to the next
// of the dialog's chain; the last of a chain, or a control outside it,
// keeps the focus.
void MoveDialogFocus(int menu);

}  // namespace qm
