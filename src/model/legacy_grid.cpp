/*
 * Lays report text out as cells of a character grid and turns a selected stretch of cells back
 * into text. LayOutLegacyText walks the characters once; control codes change the heading,
 * placeholder code and style that it stamps on the cells after them. SelectLegacyRun marks cells
 * by reading-order index and LegacySelectionText collects the marked ones. Both need the width the
 * text was laid out with, because row and column follow from it.
 */
#include "model/legacy_grid.h"

#include <QList>

#include <algorithm>

namespace qm {

namespace {

constexpr char32_t kLineEnd = 13;
constexpr char32_t kHeadingStart = 28;
constexpr char32_t kHeadingEnd = 29;
constexpr char32_t kEscape = 27;
constexpr char32_t kStyleStart = 20;
constexpr char32_t kStyleEnd = 26;
constexpr char32_t kRunEnd = 7;

// Line feeds take no cell, so a 13 10 pair moves down one row, not two.
bool Ignored(char32_t c) { return c == 10 || (c >= 15 && c <= 25 && c != kStyleStart); }

// Codes 1 and 11 follow the sentence; the others have one form.
QString Placeholder(int code, bool sentenceStart) {
    switch (code) {
    case 1: return sentenceStart ? QStringLiteral("[He/She]") : QStringLiteral("[he/she]");
    case 2: return QStringLiteral("[surname]");
    case 3: return QStringLiteral("[himself/herself]");
    case 4: return QStringLiteral("[he/she]");
    case 5: return QStringLiteral("[his/hers]");
    case 6: return QStringLiteral("[his/her]");
    case 7: return QStringLiteral("[boy/girl]");
    case 8: return QStringLiteral("[him/her]");
    case 9: return QStringLiteral("[He/She]");
    case 10: return QStringLiteral("[His/Her]");
    case 11: return sentenceStart ? QStringLiteral("[His/Her]") : QStringLiteral("[his/her]");
    default: return QString();
    }
}

}  // namespace

// Code 0 means plain text, so the first group of letters ends a running placeholder. Only capitals
// are matched.
int LegacyPlaceholderCode(char32_t letter, int code) {
    switch (letter) {
    case U'M': case U'E': case U'L': case U'O': case U'P': case U'Q': case U'V': return 0;
    case U'A': case U'C': return 1;
    case U'N': return 2;
    case U'F': return 3;
    case U'G': return 4;
    case U'H': return 5;
    case U'I': return 6;
    case U'J': return 7;
    case U'K': return 8;
    case U'T': return 9;
    case U'U': return 10;
    case U'B': case U'D': return 11;
    default: return code;
    }
}

void ClearLegacyGridRow(LegacyGrid& grid, int column, int row, int width) {
    // LayOutLegacyText passes rows just past the grid when its text fills it, so these must return
    // quietly instead of indexing outside the cells.
    if (row < 0 || row > kLegacyLastRow || column < 0) return;
    grid.ensure();
    for (int x = column; x < std::min(width, kLegacyGridColumns); ++x) grid.at(x, row) = LegacyGridCell();
}

int LayOutLegacyText(LegacyGrid& grid, const QString& text, int width) {
    grid.ensure();
    // At width 0 the wrap test below would never hold and x would run on past the row.
    width = std::clamp(width, 1, kLegacyGridColumns - 1);
    int x = 0, row = 0;
    quint8 heading = 0, style = 0;
    qint8 code = 0;
    // Whole code points, so a character that needs two UTF-16 units still takes one cell.
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i < chars.size() && row <= kLegacyLastRow; ++i) {
        const char32_t c = chars[i];
        switch (c) {
        case kLineEnd:
            ClearLegacyGridRow(grid, x, row, width);
            x = 0;
            ++row;
            break;
        case kHeadingStart:
            code = 0;
            style = 0;
            // After the first subject: the line's rest emptied, one empty line.
            if (row > 0) {
                ClearLegacyGridRow(grid, x, row++, width);
                ClearLegacyGridRow(grid, 0, row++, width);
            }
            // On row 0 nothing is cleared first: the heading starts again at column 0, over
            // whatever stood there.
            x = 0;
            heading = 1;
            break;
        case kHeadingEnd:
            heading = 0;
            code = 0;
            style = 0;
            ClearLegacyGridRow(grid, x, row++, width);
            ClearLegacyGridRow(grid, 0, row++, width);
            x = 0;
            break;
        case kEscape:
            // The letter is consumed with the escape and takes no cell; an escape that ends the
            // text is dropped.
            if (i + 1 < chars.size()) code = qint8(LegacyPlaceholderCode(chars[++i], code));
            break;
        case kStyleStart: style = 1; break;
        case kStyleEnd: style = 0; break;
        case kRunEnd: code = 0; break;
        default:
            if (Ignored(c)) break;
            // The last 0 also drops an old selection mark from the cell.
            grid.at(x, row) = {c, heading, code, style, 0};
            // At width 3, "abcd" puts a, b and c in row 0 and d in row 1, column 0. Nothing marks
            // such a wrap, unlike a line end, which leaves an empty cell when the row has room.
            if (++x == width) {
                x = 0;
                ++row;
            }
        }
    }
    // The last line is closed like any other, so empty text still returns 1.
    ClearLegacyGridRow(grid, x, row++, width);
    for (int r = row; r <= kLegacyLastRow; ++r) ClearLegacyGridRow(grid, 0, r, width);
    return row;
}

// Index i stands for column i % width of row i / width: at width 80, index 165 is column 5 of row
// 2. A run wholly below 0 selects nothing, since b stays negative.
void SelectLegacyRun(LegacyGrid& grid, int width, qint64 a, qint64 b) {
    grid.ensure();
    width = std::clamp(width, 1, kLegacyGridColumns - 1);
    if (b < a) std::swap(a, b);
    const qint64 last = qint64(width) * kLegacyLastRow;
    a = std::max<qint64>(a, 0);
    b = std::min(b, last);
    for (qint64 i = 0; i <= last; ++i)
        grid.at(int(i % width), int(i / width)).selected = quint8(a <= i && i <= b);
}

QString LegacySelectionText(const LegacyGrid& grid, int width) {
    QString result;
    if (grid.cells.empty()) return result;
    width = std::clamp(width, 1, kLegacyGridColumns - 1);
    // The code of the placeholder run being passed. It outlives the end of a row, so a run that
    // wraps still gives one placeholder; a plain character sets it back to 0.
    int lastCode = 0;
    bool sentenceStart = true;
    for (int row = 0; row <= kLegacyLastRow; ++row) {
        for (int x = 0; x < width; ++x) {
            const LegacyGridCell& cell = grid.at(x, row);
            if (cell.selected == 0) continue;
            // One newline stands for all the empty cells left in the row. A full row has none, so
            // wrapped lines join again without a break.
            if (cell.text == 0) {
                result += QLatin1Char('\n');
                break;
            }
            if (cell.code != 0) {
                if (cell.code != lastCode) result += Placeholder(lastCode = cell.code, sentenceStart);
                continue;
            }
            lastCode = 0;
            const char32_t c = cell.text;
            result += QString::fromUcs4(&c, 1);
            // Without the c < 128 test the cast to char could turn a character such as U+012E into
            // a full stop. Spaces and digits leave the flag alone, so code 1 gives "[He/She]"
            // after "Well. " and "[he/she]" after "Well, ".
            if (c < 128 && std::char_traits<char>::find(".?!:*", 5, char(c)) != nullptr) sentenceStart = true;
            else if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) sentenceStart = false;
        }
    }
    // Newlines are trimmed at both ends only; empty lines inside the selection stay.
    qsizetype start = 0, end = result.size();
    while (start < end && result[start] == QLatin1Char('\n')) ++start;
    while (end > start && result[end - 1] == QLatin1Char('\n')) --end;
    return result.mid(start, end - start);
}

}  // namespace qm
