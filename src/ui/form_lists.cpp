/*
 * Fills the Forms list and the two year combos from the school's records. Each fill empties its
 * control and adds the rows again with the record's id as item data, so a choice is found again by
 * id and not by row number. FillYearCombos runs FillYearCombo on both combos with the same
 * arguments, and each decides for itself whether to take the given year or keep its own choice.
 */
#include "ui/form_lists.h"

#include <QString>

#include "model/catalogue_tables.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "toolkit/controls.h"
#include "ui/framed_lists.h"
#include "ui/terminology.h"

namespace qm {

namespace {

constexpr qint64 kFormSetting = -3;  // 788's "Use [form] setting", and no choice at all

}  // namespace

void FillFormsList() {
    if (!tk::ControlExists(kFormsList)) return;
    const bool unhide = (tk::GetState(kFormsUnhideToggle) & 1) != 0;
    const quint32 normal = RowToneColour(RowTone::Normal);
    const quint32 muted = RowToneColour(RowTone::Muted);
    const QChar tab(u'\t');
    tk::ClearItems(kFormsList);
    for (const FormRecord& form : std::as_const(schoolRecords.formList)) {
        const bool hidden = form.name.startsWith(QLatin1Char('!'));
        if (hidden && !unhide) continue;
        const QString row = (hidden ? form.name.mid(1) : form.name) + tab + GetYearNameById(form.year) + tab +
                            GetProfileNameById(form.profile_id) + tab + GetProfileNameById(form.profile1_id) + tab +
                            GetProfileNameById(form.profile2_id) + tab + GetFormNameById(form.next_id) + tab +
                            form.matched;
        // Added directly and not through AddListRow, so form, year and profile names are shown
        // without ApplyTerminology changing words in them.
        tk::AddColouredItem(kFormsList, row, form.id, hidden ? muted : normal);
    }
}

void FillYearCombo(int control, qint32 yearId, int onlyControl) {
    if (!tk::ControlExists(control)) return;
    qint64 wanted = yearId;
    if (onlyControl != -1 && onlyControl != control) {
        const int selected = tk::GetState(control);
        // Read before ClearItems below, which removes the item data that the present choice is
        // known by.
        wanted = selected >= 0 ? tk::ItemData(control, selected) : kFormSetting;
    }
    tk::ClearItems(control);
    if (control == kStudentYearCombo) tk::AddItem(control, ApplyTerminology(QStringLiteral("Use [form] setting")), kFormSetting);
    for (const YearGroup& year : yearGroups) tk::AddItem(control, year.name, year.id);
    const int count = tk::ItemCount(control);
    // Entry 0 stays chosen when no id matches: the "Use [form] setting" row in 788, the first year
    // in 552. An empty combo gets -1.
    int chosen = 0;
    for (int i = 0; i < count; ++i)
        if (tk::ItemData(control, i) == wanted) {
            chosen = i;
            break;
        }
    tk::SetState(control, count > 0 ? chosen : -1);
}

void FillYearCombos(qint32 yearId, int onlyControl) {
    for (const int control : {kStudentYearCombo, kFormYearCombo}) FillYearCombo(control, yearId, onlyControl);
}

}  // namespace qm
