/*
 * Edits a list of records held as one text, with ":" between them, beside a mask in which "."
 * marks a selected row. The edits that copy, remove, move or change records split the text and
 * join the records again, while inserting and pasting work on the text itself. Nothing is kept
 * between calls, so the caller has to store each result. A row number indexes both the records and
 * the mask, which is why moving records also shifts the mask.
 */
#include "layout/section_list_edits.h"

#include <QStringList>

#include <algorithm>

#include "core/text_utilities.h"
#include "model/section_list.h"

namespace qm {

namespace {

constexpr QChar kSelected = u'.';
constexpr QChar kUnselected = u' ';

// A row past the mask's end counts as unselected, so a short or empty mask is accepted.
bool Selected(const QString& mask, int row) { return row >= 0 && row < mask.size() && mask[row] == kSelected; }

// Empty records at the end are dropped, as each ":" left there would count as one more row:
// SectionRowCount gives 2 for "A:".
QString Joined(const QStringList& records) {
    QString text = records.join(QLatin1Char(':'));
    while (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

QStringList Split(const QString& records) {
    return SectionRowCount(records) == 0 ? QStringList() : records.split(QLatin1Char(':'));
}

// The mask padded or cut to the list's rows.
QString FittedMask(const QString& mask, int rows) {
    QString fitted = mask.left(rows);
    if (fitted.size() < rows) fitted += QString(rows - fitted.size(), kUnselected);
    return fitted;
}

}  // namespace

int SectionRowCount(const QString& records) {
    return records.trimmed().isEmpty() ? 0 : int(records.count(QLatin1Char(':'))) + 1;
}

int FirstSelectedRow(const QString& mask) { return int(mask.indexOf(kSelected)); }

int InsertPosition(int currentRow, int rows) { return currentRow >= 0 && currentRow < rows ? currentRow + 1 : rows; }

int DropPosition(int currentRow, int rows) { return currentRow >= 0 && currentRow < rows ? currentRow : rows; }

SectionListEdit InsertSectionRecord(const SectionListEdit& edit, int position, const QString& record) {
    const int rows = SectionRowCount(edit.records);
    position = std::clamp(position, 0, rows);
    SectionListEdit out;
    // A blank text has no field to insert at, so the record becomes the whole text.
    out.records = rows == 0 ? record : ReplaceListField(edit.records, position, record, 1);
    out.mask = QString(rows + 1, kUnselected);
    out.mask[position] = kSelected;
    return out;
}

SectionListEdit PasteSectionRecords(const SectionListEdit& edit, int currentRow, const QString& clipboard) {
    if (clipboard.isEmpty()) return edit;
    const int rows = SectionRowCount(edit.records);
    const int position = currentRow >= 0 && currentRow < rows ? currentRow : 0;
    return {rows == 0 ? clipboard : ReplaceListField(edit.records, position, clipboard, 1), QString()};
}

QString CopySectionRecords(const SectionListEdit& edit) {
    const QStringList records = Split(edit.records);
    QStringList copied;
    for (int row = 0; row < records.size(); ++row)
        if (Selected(edit.mask, row)) copied.append(records[row]);
    return Joined(copied);
}

SectionListEdit DeleteSectionRecords(const SectionListEdit& edit) {
    QStringList records = Split(edit.records);
    if (records.isEmpty()) return edit;
    // From the bottom, so that a removal does not shift the rows still to be tested against the
    // mask.
    for (int row = int(records.size()) - 1; row >= 0; --row)
        if (Selected(edit.mask, row)) records.removeAt(row);
    // One blank is enough for a list of any length, as Selected takes the rows past it as
    // unselected.
    return {Joined(records), QString(kUnselected)};
}

SectionListEdit MoveSectionRecordsUp(const SectionListEdit& edit) {
    QStringList records = Split(edit.records);
    const int rows = int(records.size());
    const QString mask = FittedMask(edit.mask, rows);
    if (rows < 2 || FirstSelectedRow(mask) < 0 || Selected(mask, 0)) return {edit.records, mask};
    // Going down the list keeps neighbours together: A:B:C with rows 1 and 2 selected becomes
    // B:A:C, then B:C:A, and the mask " .." becomes ".. ".
    for (int row = 1; row < rows; ++row)
        if (Selected(mask, row)) records.swapItemsAt(row - 1, row);
    return {Joined(records), mask.mid(1) + kUnselected};
}

SectionListEdit MoveSectionRecordsDown(const SectionListEdit& edit) {
    QStringList records = Split(edit.records);
    const int rows = int(records.size());
    const QString mask = FittedMask(edit.mask, rows);
    if (rows < 2 || FirstSelectedRow(mask) < 0 || Selected(mask, rows - 1)) return {edit.records, mask};
    // From the bottom for the same reason: with rows 0 and 1 of A:B:C selected, B passes C first,
    // then A does, giving C:A:B.
    for (int row = rows - 2; row >= 0; --row)
        if (Selected(mask, row)) records.swapItemsAt(row, row + 1);
    return {Joined(records), (kUnselected + mask).left(rows)};
}

QString SwitchSectionRecords(const QString& records, const QList<bool>& ticked) {
    QStringList list = Split(records);
    const int rows = std::min(int(list.size()), int(ticked.size()));
    for (int row = 0; row < rows; ++row) {
        QString record = list[row];
        // The mark is taken off first, so a record already off does not gain a second "*".
        if (record.startsWith(QLatin1Char('*'))) record.remove(0, 1);
        list[row] = ticked[row] ? record : QLatin1Char('*') + record;
    }
    return Joined(list);
}

SectionListEdit SetSectionBorders(const SectionListEdit& edit, int border) {
    QStringList records = Split(edit.records);
    for (int row = int(records.size()) - 1; row >= 0; --row) {
        if (!Selected(edit.mask, row)) continue;
        QString& record = records[row];
        const qsizetype first = record.indexOf(QLatin1Char(','));
        if (first < 0) continue;
        const qsizetype second = record.indexOf(QLatin1Char(','), first + 1);
        // With border 3, "5,1,200" becomes "5," + "3" + ",200", while "5,1" has no second comma
        // and becomes "5,3".
        record = record.left(first + 1) + QString::number(border) + (second < 0 ? QString() : record.mid(second));
    }
    return {Joined(records), edit.mask};
}

QString SelectSubjectBlock(const QList<qint32>& types, const QString& mask, int currentRow, QString* warning) {
    const int rows = int(types.size());
    if (rows == 0) return mask;
    if (currentRow < 0 || currentRow >= rows) {
        if (warning) *warning = QStringLiteral("You should select part of a subject first.");
        return mask;
    }
    QString selected = FittedMask(mask, rows);
    // Both walks begin at the current row, so a current row that is itself the start or the end
    // stops one of them at once. For start, text, end with row 1 current, the first walk takes
    // rows 1 and 0, the second rows 1 and 2.
    const auto walk = [&](int step, qint32 end) {
        for (int row = currentRow; row >= 0 && row < rows; row += step) {
            if (types[row] == kHeaderSection || types[row] == kFooterSection) return;
            selected[row] = kSelected;
            if (types[row] == end) return;
        }
    };
    walk(-1, kSubjectStartSection);
    walk(1, kSubjectEndSection);
    return selected;
}

}  // namespace qm
