#pragma once

// A click on a grid cell, on the report page or the grid editor's preview,
// with the free-text question a teacher answers.

#include <QString>

namespace qm {

// The cell text after the click; a free-text cell asks for its new text first.
QString ClickedGridCellText(const QString& text, int column, int row);

}  // namespace qm
