#pragma once

// What the statement list of the main window holds: the heading index and
// the statements of the chosen bank, or the statements of every bank that
// contain the search text; the view switches Favourites (44), Curriculum
// (45), General (46) and Search (48), the bank combo (43), the search
// history (49) and the heading tabs (51). Banks are loaded through
// model/statement_banks.h and read through text/statement_bank_reader.h.
// Drawing the list is another part's (mainWindowDrawing, ui/main_window_state.h).
// User-interface thread only.

#include "text/favourites_state.h"

#include <QString>

namespace qm {

struct HeadingGroup;

// The standard sub-headings of a favourites section, each line ended by CR.
QString FavouriteSubheadings();

// Fills the index and the statements from `bank` (empty: the bank listed
// last, reloaded), or from every bank while Search is pressed. `heading` is
// the heading tab to select. Nothing is listed when neither selectHeadingTab
// nor keepList is set. Returns 1 when a bank's text was at hand.
int ListStatements(const QString& bank, const QString& heading, StatementListing how = {});

// Shows `bank`'s statements at `heading`; in the Favourites view with
// `favourites` 1 the favourites section of the bank's subject instead, made
// when missing (empty sections are dropped at the same time). Returns 0.
int ShowBankStatements(const QString& bank, int reload, const QString& heading, int favourites);

// Switches the view: 0 Favourites, 1 Curriculum, 2 General, falling back
// when the bank has no headings of that kind; `store` 1 writes
// "StatementSelect". Returns the mode applied.
int SetStatementSelect(int mode, int store);

// The sub-headings and their statement counts of the heading shown on
// heading tab `tab`, for the heading buttons; false when there is none.
bool HeadingGroupOfTab(int tab, HeadingGroup& group);

// Writes the search history into group "Searches" of "personal.txt" when it
// changed (the group goes when the history is empty). Returns 0.
int SaveSearchHistory();

}  // namespace qm
