#pragma once

// The edits of the two layout editors on a section list and its list's
// selection, as pure functions: the records (":" between them, record n
// shown as row n) and a selection mask (one character a row, "." selected).
// The handlers apply the result to editedSectionList and the list control.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

struct SectionListEdit {
    QString records;
    QString mask;  // "" after an edit that rebuilds the list
};

// Rows the list shows for the records: none for a blank text.
int SectionRowCount(const QString& records);
// The first selected row, -1 when none.
int FirstSelectedRow(const QString& mask);
// Where Add, Front, Break, Pre, Post and Grid put a record: after the
// current row, else at the end.
int InsertPosition(int currentRow, int rows);
// Where a drop or Paste puts records: before the current row, else at the
// end (a drop) or the top (Paste).
int DropPosition(int currentRow, int rows);

// The record inserted before row `position` (at the end past it); the new
// row is then the only one selected.
SectionListEdit InsertSectionRecord(const SectionListEdit& edit, int position, const QString& record);
// The clipboard's records before the current row, else at the top; the
// list is rebuilt. Nothing changes while the clipboard is empty.
SectionListEdit PasteSectionRecords(const SectionListEdit& edit, int currentRow, const QString& clipboard);
// The selected records in list order joined by ":"; empty when none.
QString CopySectionRecords(const SectionListEdit& edit);
// Every selected record removed; nothing is selected after.
SectionListEdit DeleteSectionRecords(const SectionListEdit& edit);
// Each selected record swapped with the one above (below); nothing moves
// when the first (last) row is selected, the list has fewer than two rows or
// nothing is selected. The selection moves with the records. Linear.
SectionListEdit MoveSectionRecordsUp(const SectionListEdit& edit);
SectionListEdit MoveSectionRecordsDown(const SectionListEdit& edit);
// Each row's record switched on (one leading "*" removed) or off (one "*").
QString SwitchSectionRecords(const QString& records, const QList<bool>& ticked);
// Field 2 of every selected record that has one set to `border`.
SectionListEdit SetSectionBorders(const SectionListEdit& edit, int border);

// The current row's subject block added to the selection: up to its Subject
// Start and down to its Subject End, a Header or Footer stopping either walk
// unselected. `types` holds each row's type. `warning` is set (and nothing
// selected) when there is no current row.
QString SelectSubjectBlock(const QList<qint32>& types, const QString& mask, int currentRow, QString* warning);

}  // namespace qm
