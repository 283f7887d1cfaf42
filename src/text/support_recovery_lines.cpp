/*
 * Cuts the decoded text at line ends and turns the lines that pass the checks into entries. An id
 * that cannot be read becomes 0, which the test for ids above 0 rejects along with real zeros and
 * negatives, so a bad line is dropped without a report and reading goes on.
 */
#include "text/support_recovery_lines.h"

#include <QString>
#include <QStringView>

#include <limits>

#include "core/text_utilities.h"

namespace qm {

namespace {

// A decimal number with an optional sign between blanks; anything else, and a
// value outside 32 bits, is 0.
qint32 RecoveryLineId(QStringView field) {
    const QString trimmed = TrimSpaces(field);
    QStringView digits(trimmed);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) return 0;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c.unicode() - u'0');
        // Stops only beyond 2147483648, one above the largest value, so that -2147483648 still
        // gets through, and keeps value from overflowing however many digits follow. Without a
        // minus, 2147483648 is turned down by the range test below.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1) return 0;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) return 0;
    return qint32(value);
}

void TakeRecoveryLine(QStringView line, QList<SupportRecoveryEntry>& entries) {
    // A comma inside the subject text makes a third, so such a line is dropped.
    if (line.count(u',') != 2) return;
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = line.indexOf(u',', first + 1);
    SupportRecoveryEntry entry;
    entry.studentId = RecoveryLineId(line.left(first));
    entry.subjectId = RecoveryLineId(line.mid(first + 1, second - first - 1));
    entry.text = TrimSpaces(line.mid(second + 1));
    if (entry.studentId > 0 && entry.subjectId > 0 && !entry.text.isEmpty()) entries.append(entry);
}

}  // namespace

QList<SupportRecoveryEntry> ReadSupportRecoveryLines(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QList<SupportRecoveryEntry> entries;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Runs one past the last character so that the text's end closes a line too.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != u'\r' && text[i] != u'\n') continue;
        if (i > start) TakeRecoveryLine(QStringView(text).mid(start, i - start), entries);
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return entries;
}

}  // namespace qm
