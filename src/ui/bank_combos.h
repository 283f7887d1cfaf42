#pragma once

// The two statement-bank combos: the subject editor's (805) and the main
// window's (43), filled from the catalogue and the subject-to-bank map
// (model/subject_bank_map.h). Each item's data names its bank
// (BankFromComboData).

#include <QString>

#include "ui/main_window_controls.h"

namespace qm {

inline constexpr int kSubjectBankCombo = 805;  // the subject editor's
inline constexpr int kStatementBankCombo = kBankCombo;

// Both fill `combo` when it exists and select the bank named `text` (blanks
// and case ignored), or "- - -". A `sourceGadget` other than -1 and `combo`
// empties `text`; an empty text keeps the combo's current choice.
void FillSubjectBankCombo(int combo, const QString& text, int sourceGadget);
// Lists the bank of each area of the map, of the teacher's "RenderBankType"
// where banks share a name.
void FillStatementBankCombo(int combo, const QString& text, int sourceGadget);

// The subject editor's combo, then the main window's.
void FillBankCombos(const QString& text, int sourceGadget);

}  // namespace qm
