/*
 * Refills the record combos while keeping or changing their choice. A filler checks that its
 * control exists, works out the id to show, gets the items from the model and hands both to
 * ComboPutItems, which rebuilds the list. The plural fillers run the single one over a fixed list
 * of controls with the same arguments. The choice lives only in the control, so it has to be read
 * before the list is cleared.
 */
#include "ui/combo_fillers.h"

#include "model/data_lookups.h"
#include "model/record_combo_items.h"
#include "model/school_records.h"
#include "model/subject_bank_map.h"
#include "toolkit/controls.h"
#include "ui/bank_combos.h"
#include "ui/main_window_controls.h"
#include "ui/terminology.h"

#include <QString>

namespace qm {

namespace {

const QString kNoneItem = QStringLiteral("- - -");

// A result of 0 can mean that nothing is chosen or that the chosen item's data is 0; callers treat
// both alike.
qint64 PresentChoice(int control) {
    const int selected = tk::GetState(control);
    return selected >= 0 ? tk::ItemData(control, selected) : 0;
}

// `presentWhen` tells a select id that stands for the present choice.
qint64 ChoiceToShow(int control, qint64 selectId, int onlyControl, bool (*presentWhen)(qint64)) {
    // Example: with selectId 5 and onlyControl 663, combo 646 keeps its choice and 663 shows 5.
    // With onlyControl -1 both show 5.
    const bool keepsItsChoice = onlyControl != -1 && onlyControl != control;
    return keepsItsChoice || presentWhen(selectId) ? PresentChoice(control) : selectId;
}

bool Negative(qint64 id) { return id < 0; }
// Subject combos need this test because an id such as -3 is a real subject there, while Negative
// would take it for "keep the choice".
bool Zero(qint64 id) { return id == 0; }

// Refills `control` and selects the first item holding `choice`, else the
// first item. Returns the selected index, -1 for an empty list.
int ComboPutItems(int control, const RecordComboItems& items, qint64 choice) {
    tk::ClearItems(control);
    int selected = items.texts.isEmpty() ? -1 : 0;
    // The flag makes the first match win when data repeats: for data 0, 5, 7, 5 and choice 5 the
    // index is 1. A choice that matches no item, such as 9, leaves index 0.
    bool found = false;
    for (qsizetype i = 0; i < items.texts.size(); ++i) {
        tk::AddItem(control, items.texts[i], items.data[i]);
        if (!found && items.data[i] == choice) {
            selected = int(i);
            found = true;
        }
    }
    tk::SetState(control, selected);
    return selected;
}

void Fill(int control, qint32 selectId, int onlyControl, const RecordComboItems& items) {
    // ChoiceToShow runs while the arguments are evaluated, so it still sees the old items; calling
    // it after ComboPutItems would read the new list.
    ComboPutItems(control, items, ChoiceToShow(control, selectId, onlyControl, Negative));
}

// The text control beside a subject chooser that shows the subject's bank.
int BankTextBeside(int control) {
    switch (control) {
    case kTextSectionSubjectCombo: return kTextSectionBankText;
    case kSubjectTextsSubjectCombo: return kSubjectTextsBankText;
    case kSectionSubjectCombo: return kSectionSubjectBankText;
    default: return -1;
    }
}

// Starts from the default rules and changes only what a combo needs. A form combo without a case
// of its own gets "- - -" as its first item, so a new chooser needs a case only when it differs
// from that.
FormComboRules RulesForFormCombo(int control, const FormAccess& teacher) {
    FormComboRules rules;
    switch (control) {
    case kFormCombo:
        rules.firstItem = ApplyTerminology(QStringLiteral("All [forms]"));
        rules.accessOnly = true;
        rules.mainWindow = true;
        break;
    case kStudentsFilterCombo: rules.firstItem = ApplyTerminology(QStringLiteral("All [forms]")); break;
    case kStudentFormCombo:
        // The first item depends on the teacher here, but the access limit below applies to
        // administrators and others alike.
        if (teacher.isAdministrator != 0) rules.firstItem = kNoneItem;
        rules.accessOnly = true;
        break;
    case kSetupFormCombo: break;
    default: rules.firstItem = kNoneItem; break;
    }
    return rules;
}

}  // namespace

void FillUserCombo(int control, qint32 selectId, int onlyControl) {
    if (!tk::ControlExists(control)) return;
    Fill(control, selectId, onlyControl, UserComboItems());
}

void FillUserCombos(qint32 selectId, int onlyControl) {
    for (int control : {kHeadTeacherCombo, kDeputyHeadCombo}) FillUserCombo(control, selectId, onlyControl);
}

void FillProfileCombo(int control, qint32 selectId, int onlyControl) {
    if (!tk::ControlExists(control)) return;
    const QString first =
        control == kStudentLayoutCombo ? ApplyTerminology(QStringLiteral("Use [form] setting")) : kNoneItem;
    Fill(control, selectId, onlyControl, ProfileComboItems(first));
}

void FillProfileCombos(qint32 selectId, int onlyControl) {
    for (int control : {kSummerLayoutCombo, kSpringLayoutCombo, kWinterLayoutCombo, kStudentLayoutCombo})
        FillProfileCombo(control, selectId, onlyControl);
}

void FillSubjectCombo(int control, qint32 selectId, int onlyControl, int withNone) {
    if (!tk::ControlExists(control)) return;
    // The index is kept because the bank text must follow the item really selected, which is the
    // first one when the wanted subject is not in the list.
    const int selected =
        ComboPutItems(control, SubjectComboItems(withNone != 0), ChoiceToShow(control, selectId, onlyControl, Zero));
    const int bankText = BankTextBeside(control);
    // The id is read back from the refilled combo. An empty list gives index -1, and the bank is
    // then looked up for id 0.
    if (bankText >= 0 && tk::ControlExists(bankText))
        tk::SetText(bankText, GetSubjectBankById(selected >= 0 ? qint32(tk::ItemData(control, selected)) : 0));
}

void FillSubjectCombos(qint32 selectId, int onlyControl, int withNone) {
    // The map must be rebuilt before the fills below, since the bank combos at the end are built
    // from it.
    BuildSubjectBankMap();
    for (int control : {kTextSectionSubjectCombo, kSubjectTextsSubjectCombo, kSectionSubjectCombo, kGridSubjectCombo})
        FillSubjectCombo(control, selectId, onlyControl, withNone);
    // Empty text with no source control lets both bank combos keep their current choice while
    // their items are renewed.
    FillBankCombos(QString(), -1);
}

void FillReportCombo(int control, qint32 selectId, int onlyControl) {
    if (!tk::ControlExists(control)) return;
    Fill(control, selectId, onlyControl, ReportComboItems());
}

void FillReportCombos(qint32 selectId, int onlyControl) {
    // The cast gives the braced list one element type, which the loop needs to compile.
    for (int control : {kSchoolReportCombo, int(kReportSetCombo)}) FillReportCombo(control, selectId, onlyControl);
    MakeReportSetCurrentWhenNone();
}

void FillFormCombo(int control, qint32 selectId, int onlyControl, const FormAccess& teacher) {
    if (!tk::ControlExists(control)) return;
    Fill(control, selectId, onlyControl, FormComboItems(RulesForFormCombo(control, teacher), teacher));
}

void FillFormCombos(qint32 selectId, int onlyControl, const FormAccess& teacher) {
    for (int control : {kTeacherFormCombo, kNextFormCombo, kStudentFormCombo, kStudentsFilterCombo, int(kFormCombo),
                        kWizardFormCombo, kSetupFormCombo})
        FillFormCombo(control, selectId, onlyControl, teacher);
}

}  // namespace qm
