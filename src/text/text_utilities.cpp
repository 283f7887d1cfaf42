#include "text/text_utilities.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// Lower-case forms of the code points of `text`, sorted for lookup.
QList<char32_t> LowerCodePoints(const QString& text)
{
    QList<char32_t> points;
    for (const char32_t c : text.toUcs4()) points.append(QChar::toLower(c));
    std::sort(points.begin(), points.end());
    return points;
}

}  // namespace

QString KeepChars(const QString& text, const QString& allowed)
{
    if (text.isEmpty() || allowed.isEmpty()) return QString();
    const QList<char32_t> set = LowerCodePoints(allowed);
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (std::binary_search(set.begin(), set.end(), QChar::toLower(c)))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString FormatThousands(qint64 count)
{
    // The magnitude is grouped on its own so that a sign never gets a separator.
    const bool negative = count < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(count) : quint64(count);
    const QString digits = QString::number(magnitude);
    QStringList groups;  // from the lowest digits up
    qsizetype end = digits.size();
    for (int i = 0; i < 3 && end > 0; ++i) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        groups.prepend(digits.mid(start, end - start));
        end = start;
    }
    if (end > 0) groups.prepend(digits.left(end));
    return (negative ? QStringLiteral("-") : QString()) + groups.join(QLatin1Char(','));
}

}  // namespace qm
