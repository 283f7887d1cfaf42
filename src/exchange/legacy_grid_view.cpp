/*
 * Lays a report out in a grid of characters and paints the part in view, scaled so that the chosen
 * number of columns fills the canvas. ParseLegacyReport redoes the layout only when its input
 * changed and then always draws; DrawPastReportsGrid applies the mouse to the selection, marks the
 * cells and paints coloured boxes with the text on top. Both work on the global legacyReports, so
 * the layout, the scroll range and the selection have to agree on the same width.
 */
#include "exchange/legacy_grid_view.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "exchange/legacy_reports_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"

namespace qm {

namespace {

constexpr int kFixedFont = 108;
constexpr double kTypeSize = 10;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kStyled = 0x0000A0;
constexpr quint32 kHeading = 0x000000;
constexpr quint32 kPlaceholder = 0x00A000;
constexpr quint32 kPlain = 0x703020;

// The order decides when a cell has several marks: style comes before heading, and heading before
// code.
quint32 CellColour(const LegacyGridCell& cell) {
    if (cell.style != 0) return kStyled;
    if (cell.heading != 0) return kHeading;
    return cell.code != 0 ? kPlaceholder : kPlain;
}

// The lower limit of 1 matters because the width is a divisor when the scale is worked out.
int GridWidth() { return std::clamp(tk::GetState(kLegacyWidthSlider), 1, kLegacyGridColumns - 1); }

// Numbers the cells in reading order, so a selection over several rows is one plain range: at
// width 80, row 2, column 5 gives 165.
qint64 ReadingIndex(const LegacyCell& cell, int width) { return qint64(cell.row) * width + cell.column; }

// Cells of one colour side by side are drawn as one text when the font's
// advances are the grid's own; otherwise each at its place.
class RunDrawer {
public:
    RunDrawer(double charW, bool fixedPitch) : charW_(charW), fixed_(fixedPitch) {}

    void Add(int column, double y, char32_t c, quint32 colour) {
        // A run goes on only in the same colour, on the same line and at the very next column.
        // Without a fixed pitch each call flushes first, so characters are drawn one by one. The
        // last run stays held until the caller flushes.
        if (!fixed_ || colour != colour_ || y != y_ || column != next_) Flush();
        if (text_.isEmpty()) {
            column_ = column;
            y_ = y;
            colour_ = colour;
        }
        text_ += QString::fromUcs4(&c, 1);
        next_ = column + 1;
    }
    void Flush() {
        if (!text_.isEmpty()) tk::DrawText(column_ * charW_, y_, text_, colour_);
        text_.clear();
    }

private:
    double charW_;
    bool fixed_;
    QString text_;
    int column_ = 0, next_ = -1;
    double y_ = 0;
    quint32 colour_ = 0;
};

}  // namespace

void ParseLegacyReport() {
    if (!tk::ControlExists(kLegacyCanvas)) return;
    tk::SetState(kLegacyScrollBar, 0);
    LegacyReportsState& s = legacyReports;
    const int width = GridWidth();
    // The text and the width of the last layout are kept for comparison, so a call that changes
    // neither goes straight to drawing.
    if (s.parsedWidth != width || s.parsedText != s.legacyReportText || s.legacyGrid.cells.empty()) {
        const int rows = LayOutLegacyText(s.legacyGrid, s.legacyReportText, width);
        if (rows != s.rowCount) tk::SetRange(kLegacyScrollBar, 0, rows);
        s.rowCount = rows;
        s.parsedText = s.legacyReportText;
        s.parsedWidth = width;
    }
    DrawPastReportsGrid(LegacyDrawMode::EndSelection, 0, 0);
}

void DrawPastReportsGrid(LegacyDrawMode mode, double mouseX, double mouseY) {
    if (!tk::ControlExists(kLegacyCanvas) || !tk::StartDrawingCanvas(kLegacyCanvas)) return;
    LegacyReportsState& s = legacyReports;
    s.legacyGrid.ensure();
    const int width = GridWidth();
    const int top = std::max(0, tk::GetState(kLegacyScrollBar));
    const double canvasW = tk::ControlWidth(kLegacyCanvas);
    const double canvasH = tk::ControlHeight(kLegacyCanvas);

    tk::FillOutput(kWhite);
    tk::SelectFont(kFixedFont, kTypeSize);
    const double charW = tk::TextWidth(QStringLiteral("WWWWWWWWWW")) / 10;
    const double lineH = tk::TextHeight();
    // Both sizes are divisors below. Drawing has already started, so this way out has to stop it
    // as well.
    if (charW <= 0 || lineH <= 0) {
        tk::StopDrawing();
        return;
    }
    const double scale = canvasW / (charW * width);

    // Halves go to the even number: nearbyint under the default rounding.
    const LegacyCell mouse{int(std::nearbyint((mouseX / scale - charW / 2) / charW)),
                           int(std::nearbyint((mouseY / scale - lineH / 2) / lineH)) + top};
    switch (mode) {
    case LegacyDrawMode::StartSelection:
        s.selectionStart = s.selectionEnd = mouse;
        s.selecting = true;
        break;
    case LegacyDrawMode::MoveSelection: s.selectionEnd = mouse; break;
    case LegacyDrawMode::EndSelection: s.selecting = false; break;
    case LegacyDrawMode::Redraw: break;
    }
    // Marks the cells again on each drawing while a selection is active; otherwise they keep the
    // marks they have.
    if (s.selecting)
        SelectLegacyRun(s.legacyGrid, width, ReadingIndex(s.selectionStart, width), ReadingIndex(s.selectionEnd, width));

    // From here on coordinates are in unscaled font units, which is why the canvas height is
    // divided by the scale to count the visible rows.
    tk::ScaleDrawing(scale, scale);
    const double visibleRows = (canvasH / scale) / lineH;
    const int first = std::min(top, kLegacyLastRow);
    const int last = std::min(int(std::nearbyint(top + visibleRows)), kLegacyLastRow);
    // Narrow and wide characters together must measure five times the average "W"; with a width of
    // 8 that is 40, give or take 0.01.
    const bool fixedPitch = std::abs(tk::TextWidth(QStringLiteral("i.W|m")) - 5 * charW) < 0.01;
    RunDrawer runs(charW, fixedPitch);
    for (int row = first; row <= last; ++row) {
        const double y = (row - first) * lineH;
        // Boxes first, one per run of a colour, then the characters on them.
        int boxStart = -1;
        quint32 boxColour = 0;
        // Goes one column past the last, where there is no cell, so a box that reaches the right
        // edge is closed and drawn too.
        for (int x = 0; x <= width; ++x) {
            const LegacyGridCell* cell = x < width ? &s.legacyGrid.at(x, row) : nullptr;
            const bool boxed = cell != nullptr && cell->selected != 0 && cell->text != 0;
            const quint32 colour = boxed ? CellColour(*cell) : 0;
            if (boxStart >= 0 && (!boxed || colour != boxColour)) {
                tk::FillBox(boxStart * charW, y, (x - boxStart) * charW + 0.5, lineH + 0.5, boxColour);
                boxStart = -1;
            }
            if (boxed && boxStart < 0) {
                boxStart = x;
                boxColour = colour;
            }
        }
        for (int x = 0; x < width; ++x) {
            const LegacyGridCell& cell = s.legacyGrid.at(x, row);
            // A skipped space leaves a gap in the columns, which ends the run: "ab cd" is drawn as
            // "ab" at column 0 and "cd" at column 3.
            if (cell.text == 0 || (cell.text == U' ' && cell.selected == 0)) continue;
            runs.Add(x, y, cell.text, cell.selected != 0 ? kWhite : CellColour(cell));
        }
    }
    runs.Flush();
    tk::StopDrawing();
}

}  // namespace qm
