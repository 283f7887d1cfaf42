#pragma once

// The lists of the framed windows: the multi-column list under the header,
// rows that carry a record's id in the colour of its state, and combo boxes
// that choose a record.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

inline constexpr int kNoRecord = 0;  // the item data of "- - -"

// Makes `list` at (0, 56) in `window`, the window wide and `height` high,
// the part of the window that its header layout sizes: columns with the
// titles (terminology applied) and widths, alternating rows, whole rows
// selected, several with `multiSelect`, columns that the user may reorder,
// and the tip to refresh; a tick box per row with `tickBoxes`. False when
// the window is missing or the number is taken.
bool AddFramedList(int list, int window, int height, const QStringList& titles, const QList<int>& widths,
                   bool multiSelect, bool tickBoxes = false);

// How a row is drawn: in the colour of a record in use, of a hidden or
// switched-off record, or in the control's own colour (combo entries).
enum class RowTone { Normal, Muted, Plain };

// The colour a tone draws in the current appearance (0 for Plain).
quint32 RowToneColour(RowTone tone);

// Adds a row at the end of a list or combo: the text with terminology
// applied (TAB between the cells of a multi-column list), the record's id as
// its item data. Costs one row insertion; the colour costs nothing extra.
void AddListRow(int control, qint64 id, const QString& text, RowTone tone = RowTone::Normal);

// Empties a combo that chooses a record and puts "- - -" (none) first.
void StartRecordCombo(int combo);

}  // namespace qm
