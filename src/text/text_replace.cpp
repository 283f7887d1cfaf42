/*
 * Searches the text as it came in and builds the result in a new string, copying the stretch
 * before a match and then the value. Matching without case searches a lower-cased copy of equal
 * length and uses its positions to cut the original, so the text outside the matches keeps its
 * case.
 */
#include "text/text_replace.h"

namespace qm {

QString FoldCase(const QString& text)
{
    QString folded(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* out = folded.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        // One unit in, one unit out; QString::toLower can lengthen a text, which would shift the
        // positions.
        out[i] = c < 128 ? QChar(c >= 'A' && c <= 'Z' ? c + 32 : c) : in[i].toLower();
    }
    return folded;
}

void ReplaceWithCase(QString& text, const QString& find, const QString& value)
{
    // An empty find would match at copied again and again, and the loop would not end.
    if (find.isEmpty()) return;
    // Built anew rather than with QString::replace, whose cost grows with the
    // text times the number of matches.
    qsizetype at = text.indexOf(find);
    if (at < 0) return;
    QString out;
    out.reserve(text.size() + value.size());
    qsizetype copied = 0;
    // Searches text, not out: "a" replaced by "aa" in "aba" gives "aabaa".
    for (; at >= 0; at = text.indexOf(find, copied)) {
        out.append(QStringView(text).mid(copied, at - copied)).append(value);
        copied = at + find.size();
    }
    out.append(QStringView(text).mid(copied));
    text = std::move(out);
}

void ReplaceWithoutCase(QString& text, const QString& find, const QString& value)
{
    if (find.isEmpty()) return;
    QString folded = FoldCase(text);
    const QString findFolded = FoldCase(find);
    const qsizetype at = folded.indexOf(findFolded);
    if (at >= 0) ReplaceFoldedFrom(text, folded, findFolded, value, at);
}

void ReplaceFoldedFrom(QString& text, QString& folded, const QString& findFolded, const QString& value,
                       qsizetype from)
{
    // Inserted at the same places as value, this keeps folded the lower-cased copy of the new
    // text, ready for the caller's next replacement.
    const QString valueFolded = FoldCase(value);
    QString outText;
    QString outFolded;
    outText.reserve(text.size() + value.size());
    outFolded.reserve(text.size() + value.size());
    qsizetype copied = 0;
    for (qsizetype at = from; at >= 0; at = folded.indexOf(findFolded, copied)) {
        outText.append(QStringView(text).mid(copied, at - copied)).append(value);
        outFolded.append(QStringView(folded).mid(copied, at - copied)).append(valueFolded);
        copied = at + findFolded.size();
    }
    outText.append(QStringView(text).mid(copied));
    outFolded.append(QStringView(folded).mid(copied));
    text = std::move(outText);
    folded = std::move(outFolded);
}

}  // namespace qm
