#include "model/favourites_cleanup.h"

#include <algorithm>

namespace qm {

QString RemoveEmptyFavouriteHeadings(QString text, const QString& defaultBlock) {
    const qsizetype blockLength = defaultBlock.size();
    if (blockLength == 0) return text;
    // A heading whose block is followed by the next heading line.
    const QString inside = QLatin1Char('\r') + defaultBlock + QStringLiteral("t\t");
    for (;;) {
        const qsizetype at = text.indexOf(inside, 0, Qt::CaseInsensitive);
        if (at < 0) break;
        const qsizetype tab = at > 0 ? text.lastIndexOf(QLatin1Char('\t'), at - 1) : -1;
        if (tab < 0) break;
        // The heading's tag sits just before its TAB.
        text = text.left(std::max<qsizetype>(0, tab - 1)) + text.mid(at + blockLength + 1);
    }
    // A last heading with nothing but the block after it.
    if (text.size() > blockLength && text.endsWith(defaultBlock, Qt::CaseInsensitive)) {
        const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'), text.size() - blockLength - 1);
        if (tab >= 0) text.truncate(std::max<qsizetype>(0, tab - 1));
    }
    return text;
}

}  // namespace qm
