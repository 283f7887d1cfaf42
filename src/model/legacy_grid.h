#pragma once

// An old report laid out in a fixed-width character grid: the pure parse
// from text and width to cells, the selection in reading order, and the
// selected cells turned back into report text with placeholders.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace qm {

inline constexpr int kLegacyGridColumns = 161;
inline constexpr int kLegacyGridRows = 1001;
inline constexpr int kLegacyLastRow = kLegacyGridRows - 1;

struct LegacyGridCell {
    char32_t text = 0;  // 0 = empty
    quint8 heading = 0;
    qint8 code = 0;  // placeholder run, 0 = none
    quint8 style = 0;
    quint8 selected = 0;
};

// Columns by rows, row after row; sized on first use.
struct LegacyGrid {
    std::vector<LegacyGridCell> cells;

    void ensure() {
        if (cells.empty()) cells.resize(size_t(kLegacyGridColumns) * kLegacyGridRows);
    }
    LegacyGridCell& at(int column, int row) { return cells[size_t(row) * kLegacyGridColumns + size_t(column)]; }
    const LegacyGridCell& at(int column, int row) const {
        return cells[size_t(row) * kLegacyGridColumns + size_t(column)];
    }
};

// The code the letter after an escape sets; any other letter keeps `code`.
int LegacyPlaceholderCode(char32_t letter, int code);

// Empties row `row` from `column` to width - 1; nothing below the grid.
void ClearLegacyGridRow(LegacyGrid& grid, int column, int row, int width);

// Lays `text` out at `width` (1 to 160 characters a line) and returns the
// row count, which may run past the grid: rows below it are not written.
int LayOutLegacyText(LegacyGrid& grid, const QString& text, int width);

// Selects the cells from reading-order index `a` to `b` (either way round),
// clamped to the grid, and nothing else.
void SelectLegacyRun(LegacyGrid& grid, int width, qint64 a, qint64 b);

// The selected cells as report text: placeholder runs become one placeholder
// each, an empty selected cell ends its line.
QString LegacySelectionText(const LegacyGrid& grid, int width);

}  // namespace qm
