// Grid sections: the table of a Grid page item drawn, measured or hit-tested
// on the calling thread's text output.

#include "model/font_sizes_state.h"
#include "model/school_details.h"
#include "render/page_context.h"
#include "render/page_measure.h"
#include "render/section_render_hooks.h"
#include "render/section_rendering_state.h"
#include "render/text_output.h"
#include "text/grid_definition.h"
#include "toolkit/image.h"
#include "toolkit/threads.h"

#include <QHash>
#include <QImage>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

constexpr int kGridHeaderSlot = 83;
constexpr int kGridBodySlot = 84;
constexpr int kFirstSymbolImage = 81;  // + symbol number 1 to 13
constexpr double kGridVectorFontScale = 1.333;
constexpr quint32 kGridColourBits = 0xFFFFFF;

struct GridFont {
    int slot = 0;
    bool loaded = false;
    int lineHeight = 0;
    double size = 0;
    // Rounded widths measured in this call: a grid repeats its entries
    // ("Average" in every row) and each measurement shapes the text anew.
    QHash<QString, double> widths;

    double Width(TextOutput& out, const QString& text) {
        const auto known = widths.constFind(text);
        if (known != widths.constEnd()) return *known;
        return *widths.insert(text, RoundHalfEven(out.TextWidth(text)));
    }
};

GridFont LoadGridFont(TextOutput& out, int slot) {
    GridFont font;
    font.slot = slot;
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    font.size = RoundHalfEven(kGridVectorFontScale * (size_t(slot) < sizes.size() ? sizes[size_t(slot)] : 0.0));
    font.loaded = out.SelectFont(slot, font.size);
    if (font.loaded) font.lineHeight = RoundHalfEven(out.TextHeight());
    return font;
}

// Applies a size prefix: a width other than 0 fixes this column and shares
// what is left of the table among the columns to its right; 0 shares the
// rest among this column and those to its right. No share goes below 0.
void ApplyColumnWidth(std::vector<double>& widths, size_t column, int width, double tableWidth) {
    double used = 0;
    for (size_t c = 0; c < column; ++c) used += widths[c];
    const double rest = tableWidth - used;
    const size_t after = widths.size() - column - 1;
    if (width != 0) {
        widths[column] = width;
        const double share = after > 0 ? std::max(0.0, (rest - width) / double(after)) : 0.0;
        for (size_t c = column + 1; c < widths.size(); ++c) widths[c] = share;
    } else if (after > 0) {
        const double share = std::max(0.0, rest / double(after + 1));
        for (size_t c = column; c < widths.size(); ++c) widths[c] = share;
    }
}

double AlignedX(double cellLeft, double columnWidth, int innerGap, double width, GridAlign align) {
    switch (align) {
    case GridAlign::Left: return cellLeft + innerGap;
    case GridAlign::Right: return cellLeft + columnWidth - innerGap - width;
    case GridAlign::Centre: break;
    }
    return cellLeft + (columnWidth - width) / 2;
}

// What the fill of the cell after `next - 1` covers of the row at least: from
// the box's right edge, its column's width once its size prefix applies, at
// least the box's height (a row's cells grow downwards only). None after the
// last cell or before a hidden one, which draws nothing.
BoxArea NextCellCover(const std::vector<GridCell>& rowCells, const std::vector<double>& widths, size_t next,
                      double tableWidth, const BoxArea& box) {
    if (next >= rowCells.size() || rowCells[next].hidden) return {};
    double width = widths[next];
    if (rowCells[next].hasWidth) {
        std::vector<double> applied = widths;
        ApplyColumnWidth(applied, next, rowCells[next].width, tableWidth);
        width = applied[next];
    }
    return {box.x + box.width - 1, box.y, width + 1, box.height};
}

QString WithoutOuterBars(QString text) {
    if (text.startsWith(u'|')) text.remove(0, 1);
    if (text.endsWith(u'|')) text.chop(1);
    return text;
}

// The height a row's cells ask for, as the drawing loop finds it.
double RowContent(const std::vector<GridCell>& cells, const GridSettings& grid, int row, const GridFont& header,
                  const GridFont& body) {
    double content = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const GridCell& cell = cells[c];
        content = std::max<double>(content, cell.minHeight);
        if (cell.hidden) continue;
        if (cell.symbol > 0) {
            content = std::max<double>(content, body.lineHeight);
        } else {
            const int lh = grid.IsHeaderCell(row, int(c) + 1) ? header.lineHeight : body.lineHeight;
            content = std::max<double>(content, double(cell.text.count(u'|') + 1) * lh);
        }
    }
    return content;
}

// What a row's pixels follow from besides the grid's settings, the same for
// every row: its cells, the column widths it starts with, the width of the
// row above (the length of its top rule), which cells are headers and, for
// the halves rounded to even, whether it starts on an odd unit.
QByteArray RowKey(const QStringList& cells, const std::vector<double>& widths, double lastRowWidth,
                  const GridSettings& grid, int row, double y) {
    QByteArray key;
    const auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(lastRowWidth);
    add(qint64(y) & 1);
    for (const double width : widths) add(width);
    for (int c = 1; c <= int(cells.size()); ++c) {
        const QString& cell = cells.at(c - 1);
        add(grid.IsHeaderCell(row, c));
        add(cell.size());
        key.append(reinterpret_cast<const char*>(cell.constData()), cell.size() * qsizetype(sizeof(QChar)));
    }
    return key;
}

}  // namespace

int DrawGridSection(int leftX, int rightX, int height, const QString& settings, const QString& cells, int pointX,
                    int pointY) {
    return DrawGridSection(EditorPage(), leftX, rightX, height, settings, cells, pointX, pointY);
}

int DrawGridSection(const PageContext& page, int leftX, int rightX, int height, const QString& settings,
                    const QString& cells, int pointX, int pointY) {
    const GridSettings grid = ReadGridSettings(settings);
    const std::vector<QStringList> table = SplitGridCells(page.pupil, cells, grid.rows, grid.columns);
    const double tableWidth = double(rightX) - double(leftX);
    TextOutput& out = CurrentTextOutput();

    GridFont header = LoadGridFont(out, kGridHeaderSlot);
    GridFont body = LoadGridFont(out, kGridBodySlot);
    int currentSlot = body.loaded ? body.slot : (header.loaded ? header.slot : -1);
    const quint32 headerColour = quint32(schoolDetails.fonts[kGridHeaderFont].colour) & kGridColourBits;
    const quint32 bodyColour = quint32(schoolDetails.fonts[kGridTextFont].colour) & kGridColourBits;

    const bool drawing = pointX < 0;
    const bool hitTest = pointX >= 0 && pointY >= 0;
    if (hitTest) {
        tk::AssertUiThread("DrawGridSection hit test");
        gridHit.reset();
    }
    const bool lines = drawing && grid.lineWidth > 0;

    std::vector<double> widths(size_t(grid.columns), tableWidth / grid.columns);
    double y = grid.outerGap;
    double lastRowWidth = 0;   // unclamped, for the next row's top line
    double lastClamped = 0;
    const int inner = grid.innerGap;

    for (int r = 1; grid.type != 4 && r <= grid.rows; ++r) {
        double xOffset = 0;
        double content = 0;
        int hitColumn = 0;
        // Read ahead: a cell's text may reach into the next, which covers it.
        std::vector<GridCell> rowCells;
        rowCells.reserve(size_t(grid.columns));
        for (int c = 1; c <= grid.columns; ++c) rowCells.push_back(ReadGridCell(page.pupil, table[size_t(r - 1)].at(c - 1)));
        // A row drawn before with the same content on the same pixels is copied whole.
        bool drawRow = drawing;
        if (drawing) {
            const double rowBottom = RoundHalfEven(y + inner + RowContent(rowCells, grid, r, header, body) + inner);
            const double margin = grid.lineWidth / 2.0 + std::max(header.lineHeight, body.lineHeight) / 2.0 + 1;
            drawRow = !out.CopyBand(RowKey(table[size_t(r - 1)], widths, lastRowWidth, grid, r, y), y - margin,
                                    rowBottom + margin);
        }
        for (int c = 1; c <= grid.columns; ++c) {
            const GridCell& cell = rowCells[size_t(c - 1)];
            const bool isHeader = grid.IsHeaderCell(r, c);
            const quint32 background =
                cell.hasBackground ? cell.background : (isHeader ? grid.headerColour : grid.cellColour);
            if (cell.hasWidth) ApplyColumnWidth(widths, size_t(c - 1), cell.width, tableWidth);
            content = std::max<double>(content, cell.minHeight);
            const double columnWidth = widths[size_t(c - 1)];
            const double cellLeft = leftX + xOffset;

            if (cell.hidden) {
                // shows nothing, not even its background
            } else if (cell.symbol > 0) {
                content = std::max<double>(content, body.lineHeight);
                if (drawRow) {
                    const double size = grid.imageScale == 1 ? content : body.lineHeight;
                    const double offset =
                        grid.imageScale == 1 ? 0 : double((qint64(content) - body.lineHeight) / 2);
                    out.FillBox(cellLeft, y, columnWidth + 1, content + 2 * inner + 1, background, 255);
                    const QImage* symbol = tk::ImageObject(kFirstSymbolImage + cell.symbol);
                    if (symbol && !symbol->isNull() && size > 0)
                        out.DrawPicture(*symbol, AlignedX(cellLeft, columnWidth, inner, size, cell.align),
                                        y + inner + offset, size, size);
                }
            } else {
                GridFont& font = isHeader ? header : body;
                const int lh = font.lineHeight;
                content = std::max<double>(content, double(cell.text.count(u'|') + 1) * lh);
                const QStringList textLines = WithoutOuterBars(cell.text).split(u'|');
                double top = RoundHalfEven(y + (content - double(textLines.size()) * lh) / 2) + inner;
                if (font.loaded && currentSlot != font.slot) {
                    out.SelectFont(font.slot, font.size);
                    currentSlot = font.slot;
                }
                const quint32 colour = isHeader ? headerColour : bodyColour;
                // Widths only place lines: measuring and hit tests skip them.
                QVarLengthArray<BoxLine, 4> drawn;
                for (const QString& line : textLines) {
                    if (drawRow && !line.isEmpty()) {
                        const double width = font.Width(out, line);
                        drawn.append({AlignedX(cellLeft, columnWidth, inner, width, cell.align), top, line});
                    }
                    top += lh;
                }
                // One call a cell: the output blends an entry the grid repeats once.
                if (drawRow) {
                    const BoxArea box{cellLeft, y, columnWidth + 1, content + 2 * inner + 1};
                    out.FillBoxWithText(box, background, drawn, colour,
                                        NextCellCover(rowCells, widths, size_t(c), tableWidth, box));
                }
            }
            if (hitTest && cellLeft < pointX && pointX < cellLeft + columnWidth) hitColumn = c;
            xOffset += columnWidth;
        }

        if (lines && drawRow) {
            const double top = std::max(RoundHalfEven(xOffset), RoundHalfEven(lastRowWidth));
            out.DrawLine(leftX, y, leftX + top, y, grid.lineColour, grid.lineWidth);
        }
        const double bottom = RoundHalfEven(y + inner + content + inner);
        const double clamped = std::min(xOffset, tableWidth);
        if (lines && drawRow) {
            double x = leftX;
            for (const double width : widths) {
                out.DrawLine(x, y, x, bottom, grid.lineColour, grid.lineWidth);
                x += width;
            }
            out.DrawLine(leftX + clamped, y, leftX + clamped, bottom, grid.lineColour, grid.lineWidth);
        }
        if (drawRow) out.KeepBand();
        if (hitTest && y < pointY && pointY < bottom) {
            gridHit.gridHitRow = r;
            gridHit.gridHitColumn = hitColumn;
        }
        lastRowWidth = xOffset;
        lastClamped = clamped;
        y = bottom;
    }

    if (drawing) out.ForgetBands();
    const int result = RoundHalfEven(y + grid.outerGap + 1);
    if (lines && grid.type != 4) {
        const double lineY = y >= height ? height - 1 : y;
        out.DrawLine(leftX, lineY, leftX + lastClamped, lineY, grid.lineColour, grid.lineWidth);
    }
    return result;
}

}  // namespace qm
