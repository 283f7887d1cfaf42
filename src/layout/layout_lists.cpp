/*
 * Puts the rows built from layout, subject and bank records into toolkit list controls. A filler
 * takes its records from shared state (layoutEdit, schoolRecords or bankLists), has them turned
 * into rows, and hands these to a writer. Section rows can be refreshed in place, which keeps a
 * selection; plain rows are cleared and added again. ApplyTerminology runs on the text just before
 * it reaches a control, so the row builders compare and cut names as stored.
 */
#include "layout/layout_lists.h"

#include <QImage>
#include <QStringList>

#include <algorithm>

#include "core/image_handle.h"
#include "layout/layout_rows.h"
#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"
#include "model/theme.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"

namespace qm {

namespace {

// The range test comes first because `type` indexes sectionTypes; a type outside the table asks
// for image 0. A null handle gives a null QImage.
QImage SmallIconOf(qint32 type) {
    const int image = type >= 0 && type < kSectionTypeSlots ? sectionTypes[size_t(type)].smallIcon : 0;
    const ImageHandle icon = GetSmallIcon(image);
    return icon ? *icon : QImage();
}

int RowState(const SectionRow& row, bool selected) {
    return (row.ticked ? tk::kRowTicked : 0) | (selected ? tk::kRowSelected : 0);
}

void ColourSectionRow(int list, int index, const SectionRow& row, quint32 green) {
    tk::SetRowColour(list, index, row.colour);
    if (row.greenColumn >= 0) tk::SetCellColour(list, index, row.greenColumn, green);
}

// An empty mask rebuilds the rows; any other rewrites the existing ones.
void WriteSectionRows(int list, const QList<SectionRow>& rows, const QString& mask) {
    const quint32 green = ListToneColour(ListTone::Green, DarkTheme());
    if (mask.isEmpty()) {
        tk::ClearItems(list);
        for (int i = 0; i < rows.size(); ++i) {
            const SectionRow& row = rows[i];
            tk::AddColouredItem(list, ApplyTerminology(row.columns.join(QLatin1Char('\t'))), row.type, row.colour,
                                SmallIconOf(row.type));
            if (row.greenColumn >= 0) tk::SetCellColour(list, i, row.greenColumn, green);
            tk::SetItemState(list, i, RowState(row, false));
        }
        return;
    }
    // Only rows present on both sides are rewritten: with 5 rows and 4 items the fifth is not
    // shown. A caller passing a mask must first have brought the list to its new length.
    const int count = std::min(int(rows.size()), tk::ItemCount(list));
    for (int i = 0; i < count; ++i) {
        const SectionRow& row = rows[i];
        tk::SetItemText(list, i, ApplyTerminology(row.columns.join(QLatin1Char('\t'))));
        // The icon follows the type; a row just inserted carries none.
        if (tk::ItemData(list, i) != row.type) tk::SetItemIcon(list, i, SmallIconOf(row.type));
        ColourSectionRow(list, i, row, green);
        // Has to follow the icon test, which compares the old data with the new type. Set earlier,
        // the two would be equal and the old icon would stay.
        tk::SetItemData(list, i, row.type);
        // The mask holds one character per row, '.' meaning selected. Rows past its end are
        // deselected: with four rows, "-.-" selects row 1 alone.
        tk::SetItemState(list, i, RowState(row, i < mask.size() && mask[i] == u'.'));
    }
}

void WritePlainRows(int list, const QList<PlainRow>& rows) {
    tk::ClearItems(list);
    for (const PlainRow& row : rows)
        tk::AddColouredItem(list, ApplyTerminology(row.columns.join(QLatin1Char('\t'))), row.data, row.colour);
}

// Bit 0 of the state means down; the other bits are ignored.
bool ToggleDown(int toggle) { return (tk::GetState(toggle) & 1) != 0; }

}  // namespace

int SummariseLayout(const QString& mask) {
    if (tk::ControlExists(kAvailableSubjectsList)) {
        tk::ClearItems(kAvailableSubjectsList);
        for (const PlainRow& row : AvailableSubjectRows(layoutEdit.editedSectionList, DarkTheme())) {
            tk::AddItem(kAvailableSubjectsList, ApplyTerminology(row.columns.value(0)), row.data);
            // The row just added is taken to be the last, hence the count less one.
            tk::SetRowColour(kAvailableSubjectsList, tk::ItemCount(kAvailableSubjectsList) - 1, row.colour);
        }
    }
    if (tk::ControlExists(kSectionSummaryList))
        WriteSectionRows(kSectionSummaryList, NormalSectionRows(layoutEdit.editedSectionList), mask);
    return 0;
}

int FillAdvancedSectionList(const QString& mask) {
    if (tk::ControlExists(kAdvancedSectionList))
        WriteSectionRows(kAdvancedSectionList, AdvancedSectionRows(layoutEdit.editedSectionList), mask);
    return 0;
}

void FillLayoutsList() {
    if (!tk::ControlExists(kLayoutsList)) return;
    const bool unhide = ToggleDown(kLayoutsUnhideToggle);
    const bool dark = DarkTheme();
    QList<PlainRow> rows;
    // A leading '!' in the name marks a hidden layout.
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (unhide || !profile.name.startsWith(QLatin1Char('!'))) rows.append(LayoutsListRow(profile, dark));
    WritePlainRows(kLayoutsList, rows);
}

void FillSubjectsList() {
    if (!tk::ControlExists(kSubjectsList)) return;
    const bool unhide = ToggleDown(kSubjectsUnhideToggle);
    const bool dark = DarkTheme();
    QList<PlainRow> rows;
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        if (SubjectListed(subject, unhide)) rows.append(SubjectsListRow(subject, dark));
    WritePlainRows(kSubjectsList, rows);
}

void FillStatementBankLists() {
    // Comes before the window check, so the shared links are rebuilt even while the window is
    // closed.
    BuildSubjectBankMap();
    if (!tk::ControlExists(kBanksWindowSplitter)) return;
    const bool dark = DarkTheme();
    QList<PlainRow> rows;
    const QList<SubjectBankLink>& links = bankLists.subjectBankLinks;
    for (int i = 0; i < links.size(); ++i) {
        if (links[i].subject.startsWith(QLatin1Char('!'))) continue;
        PlainRow row = BankLinkRow(links[i], dark);
        // Skipped links make row numbers and link indexes differ: for links A, !B, C the two rows
        // carry 0 and 2.
        row.data = i;
        rows.append(row);
    }
    WritePlainRows(kIncludedBanksList, rows);
}

}  // namespace qm
