#pragma once

// Keeps the bank choosers and the statement list in step with the bank
// catalogue when it changes during a run.

namespace qm {

// Both bank combos filled again, each keeping the bank it showed; the
// statement list then shows that bank, or the favourites when the main
// window's combo is left on "- - -".
void RefillBankChoosers();

// The catalogue read again from the pack and the statements folder, so that
// own banks added or deleted show at once in both combos; the statement list
// keeps its view unless the bank it showed is gone.
void ReloadBankCatalogue();

}  // namespace qm
