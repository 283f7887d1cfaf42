#pragma once

// What a click does to a grid's cell text (rows by CR, cells by TAB, LF
// ignored), used by the grid editor's preview and the report page alike;
// and the grid editor's settings text, written from its controls and read
// back into them. Window-free: a free text is asked for by the caller.

#include <QString>
#include <QtGlobal>

namespace qm {

// Whether the cell at the 1-based column and row holds a free text, and then
// the text it holds, which the question offers.
bool GridCellAsksText(const QString& text, int column, int row, QString* offered);

// The cell text with the cell at the 1-based column and row changed as a
// click changes it: a choice list's "=" moves to the next entry, an unticked
// tick cell is ticked (unticking the row's other ticked cells), a free text
// takes `answer` (an empty answer keeps it); any other cell stays. The
// clicked row loses its trailing TABs and the text its trailing CRs. Cost:
// linear in the text.
QString EditGridCell(const QString& text, int column, int row, const QString& answer = QString());

// The grid editor's settings, field by field.
struct GridEditorSettings {
    int type = 0;  // 0 Grid, 1 top header, 2 left header, 3 both headers
    int columns = 0;
    int rows = 0;
    int outerGap = 0;
    int innerGap = 0;
    int lineWidth = 3;
    quint32 lineColour = 0;  // 0xBBGGRR
    quint32 headerColour = 0xEEEEEE;
    quint32 cellColour = 0xFFFFFF;
    int imageScale = 0;  // 0 or 1
};

// Ten fields joined by ","; colours in upper-case hexadecimal without
// leading zeros ("0" for black).
QString WriteGridEditorSettings(const GridEditorSettings& settings);
// An empty line width reads as 3, empty colours as black, light grey and
// white, an empty image scale as 0; other empty or unreadable fields as 0.
GridEditorSettings ReadGridEditorSettings(const QString& text);

}  // namespace qm
