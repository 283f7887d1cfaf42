#pragma once

// The statement list canvas (control 74) of the main window: hover, wheel,
// inserting a statement with a double click and the right-click popup 18.
// User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kStatementPopup = 18;

// Redraws the list with the statement under (x, y) highlighted; returns its
// index in statementHits, or -1 when (x, y) is on none.
int DrawStatementListAt(int x, int y);

void HandleStatementListCanvas(const tk::Event& event);

}  // namespace qm
