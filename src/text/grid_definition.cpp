/*
 * Turns the two strings of a Grid section into bounded settings and cell values, reporting no
 * errors: bad or absent input falls back to a default, a limit or plain text. Settings are read by
 * field position. Cell text is merged, split into a full rows by columns table, and each raw cell
 * is then passed to ReadGridCell, which peels off its prefixes. The overloads without a pupil use
 * the shared openPupil.
 */
#include "text/grid_definition.h"

#include "core/server_text.h"
#include "text/field_merge.h"
#include "text/placeholders.h"
#include "text/text_state.h"

#include <algorithm>

namespace qm {

namespace {

// The number of the text's leading digits from `from` on, held at `cap` so
// that long digit runs cannot overflow; `end` is set past the digits.
int LeadingNumber(const QString& text, qsizetype from, int cap, qsizetype* end = nullptr)
{
    qint64 value = 0;
    qsizetype i = from;
    // isDigit also accepts digits of other scripts, whose code minus '0' is not their value, so
    // the ASCII test ends the number there. A sign ends it too: "-5" reads as 0.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), cap);
    if (end) *end = i;
    return int(value);
}

// The -1 for any other character ends the number in ReadColour and rejects the whole "^" prefix in
// ReadGridCell.
int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

quint32 ReadColour(const QString& field, quint32 whenEmpty)
{
    if (field.isEmpty()) return whenEmpty;
    quint32 value = 0;
    for (const QChar c : field) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        // The mask keeps the last six digits, so "1234567" gives 0x234567. Only an empty field
        // takes the default; one that starts with a non-hex character gives 0.
        value = ((value << 4) | quint32(digit)) & 0xFFFFFFu;
    }
    return value;
}

}  // namespace

bool GridSettings::IsHeaderCell(int row, int column) const
{
    switch (type) {
    case 0:
    case 4: return false;
    case 1: return row == 1;
    case 2: return column == 1;
    case 3: return row == 1 || column == 1;
    default: return true;
    }
}

GridSettings ReadGridSettings(const QString& settings)
{
    const QStringList fields = settings.split(QLatin1Char(','));
    // Fields count from 1, and one past the end reads as empty, so a short settings string needs
    // no special case.
    const auto field = [&fields](int n) { return n <= fields.size() ? fields.at(n - 1) : QString(); };
    const auto number = [&field](int n, int cap) { return LeadingNumber(field(n).trimmed(), 0, cap); };

    GridSettings grid;
    grid.type = number(1, 1000);
    // The lower bound gives a missing or zero count one column, and the upper one turns "99" into
    // 30.
    grid.columns = std::clamp(number(2, kGridMaxCells), 1, kGridMaxCells);
    grid.rows = std::clamp(number(3, kGridMaxCells), 1, kGridMaxCells);
    grid.outerGap = number(4, kGridMaxHeight);
    grid.innerGap = number(5, kGridMaxHeight);
    // Only an empty field keeps the default width of 3; a written 0 must get through, since it
    // turns the lines off.
    if (!field(6).isEmpty()) grid.lineWidth = LeadingNumber(field(6), 0, kGridMaxHeight);
    grid.lineColour = ReadColour(field(7), grid.lineColour);
    grid.headerColour = ReadColour(field(8), grid.headerColour);
    grid.cellColour = ReadColour(field(9), grid.cellColour);
    grid.imageScale = LeadingNumber(field(10), 0, 1000);
    return grid;
}

std::vector<QStringList> SplitGridCells(const QString& text, int rows, int columns)
{
    return SplitGridCells(openPupil, text, rows, columns);
}

std::vector<QStringList> SplitGridCells(const OpenPupilValues& pupil, const QString& text, int rows, int columns)
{
    // Line feeds go first, so CR LF counts as one row break. Merging comes before the split, so a
    // TAB or CR in a merged value also divides cells. For two rows and two columns, "a TAB b CR c"
    // gives a, b and c, empty; surplus cells are dropped.
    QString merged = text;
    merged.remove(QLatin1Char('\n'));
    merged = MergeReportFields(pupil, merged, true);
    const QStringList rowTexts = merged.split(QLatin1Char('\r'));
    std::vector<QStringList> cells(size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        const QStringList found = r < rowTexts.size() ? rowTexts.at(r).split(QLatin1Char('\t')) : QStringList();
        for (int c = 0; c < columns; ++c) cells[size_t(r)].append(c < found.size() ? found.at(c) : QString());
    }
    return cells;
}

GridCell ReadGridCell(const QString& raw) { return ReadGridCell(openPupil, raw); }

GridCell ReadGridCell(const OpenPupilValues& pupil, const QString& raw)
{
    // Each prefix is recognised only at the front of what the ones before it left, so the order of
    // these steps is the cell syntax: in "<#50#x" the size is not read as one.
    GridCell cell;
    QString text = raw;

    if (text.startsWith(QLatin1Char('#'))) {
        const qsizetype close = text.indexOf(QLatin1Char('#'), 1);
        // "#120,40#" sets width 120 and minimum height 40, and "#,40#" the height alone. Without a
        // second "#" the text is left whole.
        if (close > 0) {
            const QString size = text.mid(1, close - 1);
            const qsizetype comma = size.indexOf(QLatin1Char(','));
            const QString width = comma < 0 ? size : size.left(comma);
            if (!width.isEmpty()) {
                cell.hasWidth = true;
                cell.width = LeadingNumber(width, 0, kGridMaxHeight);
            }
            if (comma >= 0) cell.minHeight = LeadingNumber(size, comma + 1, kGridMaxHeight);
            text.remove(0, close + 1);
        }
    }

    if (text.startsWith(QLatin1Char('<'))) {
        cell.align = GridAlign::Left;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('>'))) {
        cell.align = GridAlign::Right;
        text.remove(0, 1);
    }

    // SplitGridCells merged only the raw form, so fields that appear through decoding are merged
    // here. The "^" and "!" prefixes are read from the result, and may therefore come from the
    // decoded or looked-up text.
    if (text.startsWith(QLatin1Char('$')))
        text = MergeReportFields(pupil, DecodeServerText(text.mid(1)), true);
    else
        text = FindEqualsEntry(text);

    if (text.size() >= 4 && text.at(0) == QLatin1Char('^')) {
        const int r = HexDigit(text.at(1)), g = HexDigit(text.at(2)), b = HexDigit(text.at(3));
        if (r >= 0 && g >= 0 && b >= 0) {
            cell.hasBackground = true;
            // Each digit d becomes d * 16 + 15, with red in the low byte: "^F80" gives 255, 143
            // and 15, or 0x0F8FFF. "^000" is set apart to give true black instead of 0x0F0F0F.
            cell.background = (r | g | b) == 0 ? 0u
                                               : quint32(r * 16 + 15) | quint32(g * 16 + 15) << 8 |
                                                     quint32(b * 16 + 15) << 16;
            text.remove(0, 4);
        }
    }

    if (text.startsWith(QLatin1Char('!'))) {
        qsizetype at = 1;
        while (at < text.size() && text.at(at) == QLatin1Char(' ')) ++at;
        // "! 7" shows symbol 7, while "!" alone reads as 0 and "!14" is past the range, so both
        // hide the cell. Text after the number is dropped in either case.
        const int n = LeadingNumber(text, at, 1000);
        if (n >= 1 && n <= 13) cell.symbol = n;
        else cell.hidden = true;
        text.clear();
    }

    cell.text = text;
    return cell;
}

}  // namespace qm
