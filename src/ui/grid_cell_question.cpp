/*
 * Turns a click into the cell's new text: GridCellAsksText decides whether the user is asked, and
 * EditGridCell gets an empty answer otherwise.
 */
#include "ui/grid_cell_question.h"

#include "model/grid_cell_edits.h"
#include "model/session_state.h"
#include "toolkit/requesters.h"

namespace qm {

QString ClickedGridCellText(const QString& text, int column, int row) {
    QString answer;
    if (QString offered; GridCellAsksText(text, column, row, &offered))
        answer = tk::AskText(programIdentity.programTitle, QStringLiteral("Enter text for cell"), offered);
    return EditGridCell(text, column, row, answer);
}

}  // namespace qm
