#include "model/page_range.h"

#include "model/settings_state.h"

#include <QStringList>

#include <limits>

namespace qm {

namespace {

// The integer at the start of the text: an optional minus sign and decimal
// digits, 0 when there are none; saturates at the 64-bit limits.
qint64 LeadingNumber(QStringView text) {
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (negative) ++i;
    const qint64 limit = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        // Built on the side of the sign so that the lowest number fits too.
        if (negative) {
            if (value < (limit + digit) / 10) return limit;
            value = value * 10 - digit;
        } else {
            if (value > (limit - digit) / 10) return limit;
            value = value * 10 + digit;
        }
    }
    return value;
}

struct PageList {
    QString text;
    qint64 entries = 0;
    bool even = true;
    bool odd = true;

    bool Full() const { return entries >= kMaxPageListEntries; }

    void Append(QStringView entry) {
        if (Full()) return;
        text += entry;
        text += QLatin1Char(',');
        ++entries;
    }

    // n % 2 truncates towards zero, so a negative odd page is never taken.
    void Take(qint64 n) {
        if ((n % 2 == 0 && even) || (n % 2 == 1 && odd)) Append(QString::number(n));
    }

    // Every n from a up to b, or from a down to b; each step that takes
    // nothing is followed by one that takes a page (unless below 0 with even
    // pages off, which the lower end rules out), so the cap ends the walk.
    void TakeRange(qint64 a, qint64 b, qint64 lastPage) {
        if (a < b) {
            b = qMin(b, lastPage);
            for (qint64 n = a; n <= b && !Full(); ++n) {
                Take(n);
                if (n == b) break;
            }
        } else {
            a = qMin(a, lastPage);
            if (!even) b = qMax(b, qMin<qint64>(a, 0));
            for (qint64 n = a; n >= b && !Full(); --n) {
                Take(n);
                if (n == b) break;
            }
        }
    }
};

QString WholeSelection(const QString& selection) {
    const QString e = selection.toLower();
    if (e.isEmpty() || e == QLatin1String("all")) return QStringLiteral("0-1000000");
    if (e == QLatin1String("odd")) return QStringLiteral("odd,0-1000000");
    if (e == QLatin1String("even")) return QStringLiteral("even,0-1000000");
    return e;
}

}  // namespace

QString ParsePageRange(qint64 lastPage) {
    PageList list;
    const QString e = WholeSelection(workingValues.printPageRange);
    for (const QStringView f : QStringView(e).split(QLatin1Char(','))) {
        if (list.Full()) break;
        if (f.isEmpty()) continue;
        if (f == QLatin1String("-") || f == QLatin1String("blank") || f == QLatin1String("spare")) {
            list.Append(u"-1");
        } else if (f == QLatin1String("odd")) {
            list.odd = true;
            list.even = false;
        } else if (f == QLatin1String("even")) {
            list.even = true;
            list.odd = false;
        } else if (f == QLatin1String("all")) {
            list.even = list.odd = true;
        } else if (const qsizetype dash = f.indexOf(QLatin1Char('-')); dash >= 0) {
            list.TakeRange(LeadingNumber(f.left(dash)), LeadingNumber(f.mid(dash + 1)), lastPage);
        } else if (LeadingNumber(f) <= lastPage) {
            list.Append(f);
        }
    }
    return list.text;
}

}  // namespace qm
