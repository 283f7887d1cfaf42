#pragma once

// Searching every statement bank for the text of the search field (47).
// User-interface thread only.

namespace qm {

// Presses Search (48), releases the three views and lists the statements of
// every bank that hold the field's trimmed text.
void RunStatementSearch();

}  // namespace qm
