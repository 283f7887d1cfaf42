/*
 * Lays out two kinds of block inside running report text: a paragraph wrapped as a whole and a
 * table of cells. Both hang from one line height above run.y, and a block with any height moves
 * run.y so that later text goes on from its bottom. Measuring and drawing take the same path,
 * since run.draw guards only the drawing calls. Only the paragraph can stop the call and hand its
 * text on; the table is placed whatever height is left.
 */
#include "render/markup_blocks.h"

#include <QStringList>

#include <algorithm>

#include "model/page_items.h"
#include "model/school_details.h"
#include "render/page_measure.h"
#include "render/report_tags.h"
#include "render/report_text.h"
#include "render/text_output.h"

namespace qm {

namespace {

constexpr int kGridFontSlot = 84;
constexpr int kGridLineWidth = 2;
// The grid settings' own limits: a typed grid cannot make the renderer loop for long.
constexpr qint64 kMaxGridCells = 30;
constexpr quint32 kMarkupColourBits = 0xFFFFFF;

// Compares case-sensitively, so "R" or any other unknown argument falls to the left.
ParagraphAlign RawAlign(const QString& argument) {
    if (argument == QLatin1String("r")) return ParagraphAlign::Right;
    if (argument == QLatin1String("c")) return ParagraphAlign::Centre;
    return ParagraphAlign::Left;
}

}  // namespace

TagStep PlaceRawBlock(ReportTextRun& run, const ReportTag& tag) {
    // The search starts at run.pos, so the first closing tag after it ends the block and tags
    // inside are kept as plain text.
    const qsizetype close = run.text.indexOf(QLatin1String("[/raw]"), run.pos, Qt::CaseInsensitive);
    const QString raw = close < 0 ? run.text.mid(run.pos) : run.text.mid(run.pos, close - run.pos);
    if (run.x < run.leftLimit) run.x = run.leftLimit;
    // The height below is measured in the run's own font, so the font is set first.
    ApplyRunFont(run);
    const int width = run.rightLimit - run.x;
    // With no width left the height is 0: nothing is drawn and y stays, but the text is still
    // consumed.
    const int height = width > 0 ? RoundHalfEven(run.out.ParagraphHeight(raw, width, run.page.pageHeight)) : 0;

    // A block at the start of the item is always placed, as a first line is:
    // handing it on would hand it on again from every page.
    const qsizetype from = run.tagRunStart >= 0 ? std::min(run.tagRunStart, run.tokenStart) : run.tokenStart;
    const qint32 limit = run.item.availableHeight;
    // A limit of 0 means no limit. With a limit of 1000, y at 900 and a height of 150, 1050 is
    // over and the text goes on from `from`; run.pos has not moved yet.
    if (limit != 0 && run.singleLine == 0 && from > 0 && run.y + height > limit) {
        OverflowFrom(run, from);
        return TagStep::EndCall;
    }
    if (run.draw == 1 && height > 0) {
        run.out.DrawParagraph(run.x, run.y - run.lineHeight, width, height, raw, run.colour & kMarkupColourBits,
                              RawAlign(tag.Argument(2)));
    }
    // The 6 is the length of "[/raw]".
    run.pos = close < 0 ? run.text.size() : close + 6;
    // An empty block takes no room; any other ends the line at its bottom.
    if (height > 0) run.y += height - run.lineHeight;
    // Laid out now: never put back in front of what follows.
    run.tagRunStart = run.pos;
    return TagStep::NextToken;
}

TagStep PlaceInlineGrid(ReportTextRun& run, const ReportTag& tag) {
    // Clamped as 64-bit before narrowing, so a huge number cannot wrap: 0 becomes 1 and 500
    // becomes 30. At least one column also keeps the division for cellWidth off 0.
    const int columns = int(std::clamp<qint64>(tag.Value(5), 1, kMaxGridCells));
    const int rows = int(std::clamp<qint64>(tag.Value(6), 1, kMaxGridCells));
    // Empty parts are kept, so "a||b" leaves the middle cell blank.
    const QStringList cells = tag.Argument(7).split(u'|');
    const quint32 colour = quint32(schoolDetails.fonts[kGridTextFont].colour) & kMarkupColourBits;

    const double left = run.x;
    const double width = run.rightLimit - run.x;
    const double cellWidth = width / columns;
    double rowTop = RoundHalfEven(run.y - run.lineHeight);
    run.y += run.lineHeight;
    // The row height and the cell widths are measured in the grid font, so it is set before both
    // and the run's font is put back after the last row.
    ApplyVectorFont(run.applied, kGridFontSlot, run.item.scaler);
    const double rowHeight = RoundHalfEven(run.out.TextHeight());
    const bool drawing = run.draw == 1;
    for (int r = 0; r < rows; ++r) {
        double cx = left;
        if (drawing) run.out.DrawLine(cx, rowTop, cx + width, rowTop, colour, kGridLineWidth);
        for (int c = 0; c < columns; ++c) {
            if (drawing) {
                // Cells fill row by row: with 3 columns, row 1 and column 2 give index 5, the
                // sixth cell. Missing cells stay blank and surplus ones are ignored.
                const qsizetype index = qsizetype(r) * columns + c;
                const QString cell = index < cells.size() ? cells[index] : QString();
                const double textX = cx + (cellWidth - RoundHalfEven(run.out.TextWidth(cell))) / 2;
                if (!cell.isEmpty()) run.out.DrawText(textX, rowTop, cell, colour);
                run.out.DrawLine(cx, rowTop, cx, rowTop + rowHeight, colour, kGridLineWidth);
            }
            cx += cellWidth;
        }
        // Each cell draws only its left edge; cx has now reached the right edge, which closes the
        // row.
        if (drawing) run.out.DrawLine(cx, rowTop, cx, rowTop + rowHeight, colour, kGridLineWidth);
        rowTop += rowHeight;
    }
    if (drawing) run.out.DrawLine(left, rowTop, left + width, rowTop, colour, kGridLineWidth);
    ApplyRunFont(run);
    // Moves y by a whole number of units to the last row's bottom.
    run.y += RoundHalfEven(rowTop - run.y);
    return TagStep::NextToken;
}

}  // namespace qm
