/*
 * Fills each bank combo in two steps: it first works out which bank name to select, then rebuilds
 * the list around that name. The catalogue and map lookups happen in the item builders of the
 * model, so the code here only reads and writes controls.
 */
#include "ui/bank_combos.h"

#include "model/subject_bank_map.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"

namespace qm {

namespace {

// The text to select: the given one, or what the combo shows now.
QString WantedBank(int combo, const QString& text, int sourceGadget) {
    // With text "B" and source 805, combo 805 looks for "B", while combo 43 drops it and falls
    // back to its own choice.
    QString wanted = sourceGadget != -1 && sourceGadget != combo ? QString() : text;
    if (wanted.isEmpty()) {
        const int selected = tk::GetState(combo);
        if (selected >= 0) wanted = tk::ItemText(combo, selected);
    }
    return wanted;
}

void BankPutItems(int combo, const BankComboItems& items) {
    tk::ClearItems(combo);
    for (qsizetype i = 0; i < items.names.size(); ++i) tk::AddItem(combo, items.names[i], items.data[i]);
    tk::SetState(combo, items.selected);
}

}  // namespace

void FillSubjectBankCombo(int combo, const QString& text, int sourceGadget) {
    if (!tk::ControlExists(combo)) return;
    // The wanted name is read as an argument, so before BankPutItems clears the list that holds
    // it.
    BankPutItems(combo, SubjectBankComboItems(WantedBank(combo, text, sourceGadget)));
}

void FillStatementBankCombo(int combo, const QString& text, int sourceGadget) {
    if (!tk::ControlExists(combo)) return;
    BankPutItems(combo, StatementBankComboItems(WantedBank(combo, text, sourceGadget), userSettings.RenderBankType));
}

void FillBankCombos(const QString& text, int sourceGadget) {
    FillSubjectBankCombo(kSubjectBankCombo, text, sourceGadget);
    FillStatementBankCombo(kStatementBankCombo, text, sourceGadget);
}

}  // namespace qm
