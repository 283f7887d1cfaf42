/*
 * Splits, rejoins and filters text that came from outside. Both line functions walk the text
 * through ForEachLine, which hands out index ranges rather than copies, so the rule for what ends
 * a line stands in one place. Filtering out controls is a separate walk: CR and LF count as
 * controls there, so lines must be split before it is applied.
 */
#include "core/outside_text.h"

namespace qm {

namespace {

// The C0 and C1 controls, and the marks that steer bidirectional text: an
// override in a name would turn round whatever is drawn after it.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Calls `line(from, to)` for each line of `text` in order.
template <typename Line>
void ForEachLine(QStringView text, Line line) {
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n') continue;
        line(start, i);
        // The LF of a CR LF is skipped here, or it would end a second, empty line: "a\r\nb" gives
        // the ranges 0 to 1 and 3 to 4.
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // The text after the last line end, passed on even when empty: "" gives one line and "a\n"
    // two.
    line(start, size);
}

}  // namespace

QStringList SplitOutsideLines(QStringView text) {
    QStringList lines;
    // Counting first costs a second walk but lets the list be sized once.
    qsizetype ends = 0;
    ForEachLine(text, [&ends](qsizetype, qsizetype) { ++ends; });
    lines.reserve(ends);
    ForEachLine(text, [&](qsizetype from, qsizetype to) { lines.append(text.sliced(from, to - from).toString()); });
    return lines;
}

QString NormaliseLineEnds(QStringView text, QStringView end) {
    QString out;
    out.reserve(text.size());
    bool first = true;
    ForEachLine(text, [&](qsizetype from, qsizetype to) {
        if (!first) out.append(end);
        first = false;
        out.append(text.sliced(from, to - from));
    });
    return out;
}

QString WithoutControlCharacters(QStringView text, bool* changed) {
    qsizetype i = 0;
    while (i < text.size() && !IsControl(text[i].unicode())) ++i;
    if (i == text.size()) return text.toString();
    if (changed) *changed = true;
    QString out;
    out.reserve(text.size());
    out.append(text.first(i));
    for (; i < text.size(); ++i)
        if (!IsControl(text[i].unicode())) out.append(text[i]);
    return out;
}

QString ChangedNamesText(int count) {
    if (count <= 0) return QString();
    return QStringLiteral("\r\r") + QString::number(count) +
           (count == 1 ? QStringLiteral(" [student]'s name held") : QStringLiteral(" [students]' names held")) +
           QStringLiteral(" control characters (such as tabs or line breaks), which were left out.");
}

}  // namespace qm
