#include "core/markup_numbers.h"

#include <QLatin1String>

#include <limits>

namespace qm {

namespace {

// 0 to 15 for a hexadecimal digit in either case; above every base else.
int DigitValue(QChar c) {
    const qsizetype at = QLatin1String("0123456789abcdef").indexOf(c.toLower());
    return at < 0 ? 99 : int(at);
}

}  // namespace

qint64 ReadMarkupInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == u'%') {
        base = 2;
        ++i;
    }
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) break;
        // Saturates rather than wraps: a typed "99999999999999999999" is huge, not negative.
        value = value > (kLimit - quint64(digit)) / quint64(base) ? kLimit : value * quint64(base) + quint64(digit);
    }
    return negative ? -qint64(value) : qint64(value);
}

}  // namespace qm
