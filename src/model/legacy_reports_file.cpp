/*
 * Reads a reports file from memory in one forward pass. ReadLegacyReports checks three mark bytes,
 * skips the header and takes records that each follow their own length. ReadRecord walks each
 * record with a Cursor of its own, so a misread field cannot shift where the next record starts.
 * Fields carry no tags: their order is the format, and every skip has to stay in its place.
 * Subjects and texts are joined with codes 28 and 29, which LayOutLegacyText lays out as headings.
 */
#include "model/legacy_reports_file.h"

#include <QByteArray>

#include <algorithm>

namespace qm {

namespace {

// Reads over one span of the file. Past the end every string is empty and
// every number 0, which is what the older products' zero-filled margin
// behind each record gave.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

    // The position may lie beyond the end, so this gives 0 there and not a negative count.
    qsizetype left() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

    // Lowest byte first: bytes 0x10 0x27 read as 10000. The cast to quint8 keeps a byte above 127
    // from spreading its sign over the higher bits. Size may be at most 4.
    quint32 Unsigned(int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            const qsizetype at = pos_ + i;
            if (at < bytes_.size()) value |= quint32(quint8(bytes_[at])) << (8 * i);
        }
        pos_ += size;
        return value;
    }
    qint32 Int32() { return qint32(Unsigned(4)); }
    qint16 Int16() { return qint16(quint16(Unsigned(2))); }
    char Byte() { return char(Unsigned(1)); }
    void Skip(qsizetype size) { pos_ += size; }

    // A zero-ended string, never running past the span.
    QString String() {
        // An empty string past the end still takes one byte, as its closing zero would.
        if (pos_ >= bytes_.size()) {
            ++pos_;
            return QString();
        }
        const QByteArrayView rest = bytes_.sliced(pos_);
        qsizetype end = rest.indexOf('\0');
        // A string without its zero ends with the span, and the position then stands one past the
        // end.
        if (end < 0) end = rest.size();
        pos_ += end + 1;
        return QString::fromUtf8(rest.first(end));
    }
    void Strings(int count) {
        for (int i = 0; i < count; ++i) SkipString();
    }
    // Has to move the position exactly as String() does, only without decoding.
    void SkipString() {
        if (pos_ >= bytes_.size()) {
            ++pos_;
            return;
        }
        const qsizetype end = bytes_.sliced(pos_).indexOf('\0');
        pos_ += end < 0 ? bytes_.size() - pos_ + 1 : end + 1;
    }
    // The next `size` bytes, or as many as there are.
    QByteArrayView Take(qsizetype size) {
        const qsizetype n = std::min(size, left());
        const QByteArrayView part = n > 0 ? bytes_.sliced(pos_, n) : QByteArrayView();
        // Moves by the full size even when fewer bytes were left, so the next read finds the end
        // of the file.
        pos_ += size;
        return part;
    }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

// A "Grades:" first line was the older products' own summary, not report text.
QString WithoutGradesLine(const QString& text) {
    // The cut falls after the first 13; a text without one is kept whole.
    if (!text.left(7).toLower().startsWith(QLatin1String("grades:"))) return text;
    const qsizetype cr = text.indexOf(QChar(13));
    return cr < 0 ? text : text.mid(cr + 1);
}

LegacyReportRecord ReadRecord(QByteArrayView data) {
    Cursor c(data);
    c.Strings(2);
    const QString first = c.String();
    c.Strings(3);
    const QString second = c.String();
    c.Skip(4);
    c.SkipString();
    c.Skip(4);
    c.SkipString();
    c.Skip(4);
    c.Skip(1);
    LegacyReportRecord record;
    record.name = first + QLatin1Char(' ') + second;
    record.form = c.String().trimmed();
    c.Strings(4);
    c.Skip(7);
    c.Strings(5);
    c.Skip(1);
    // A negative count runs no turns, and one above kLegacyMaxSubjects is cut to it.
    const int entries = std::min<int>(c.Int16(), kLegacyMaxSubjects);
    for (int i = 0; i < entries; ++i) {
        c.SkipString();
        const QString subject = c.String();
        c.Skip(1);
        const QString text = WithoutGradesLine(c.String());
        // Tested only after the whole entry is read, so a skipped subject leaves the cursor at the
        // start of the next one.
        if (subject.isEmpty() || IsBlankLegacyText(text)) continue;
        record.text += QChar(28) + subject + QChar(29) + text;
        ++record.subjectCount;
    }
    return record;
}

// Forms are compared without regard to case, one by one, and an empty form is not listed.
void AddForm(QStringList& forms, const QString& form) {
    if (form.isEmpty()) return;
    for (const QString& known : std::as_const(forms))
        if (known.compare(form, Qt::CaseInsensitive) == 0) return;
    forms.append(form);
}

}  // namespace

LegacyReportsRead ReadLegacyReports(QByteArrayView bytes) {
    LegacyReportsRead read;
    Cursor file(bytes);
    // Declarators in one declaration are evaluated from left to right, so the three bytes are read
    // in file order.
    const char e = file.Byte(), r = file.Byte(), kind = file.Byte();
    if (e != 'e' || r != 'r' || (kind != '0' && kind != '1')) {
        read.error = 2;
        return read;
    }
    if (kind == '1') {
        read.error = 1;
        return read;
    }
    // A count of 0 or less gives no records and no error.
    const qint32 count = file.Int32();
    const qint32 header = file.Int32();
    if (header < 1 || header > kLegacyMaxHeaderLength) {
        read.error = 3;
        return read;
    }
    file.Skip(header);
    // Each turn takes at least the four length bytes or stops, so a count far
    // beyond the file ends at the file's end.
    for (qint32 i = 0; i < count; ++i) {
        // Past the end of the file this reads 0, which fails the test below and stops with error
        // 5.
        const qint32 length = file.Int32();
        if (length < 1 || length > kLegacyMaxRecordLength) {
            read.error = 5;
            break;
        }
        // A record cut short by the end of the file is still read, its missing fields empty or 0.
        LegacyReportRecord record = ReadRecord(file.Take(length));
        AddForm(read.forms, record.form);
        read.records.append(std::move(record));
    }
    return read;
}

bool IsBlankLegacyText(const QString& text) {
    QString rest = text;
    for (const char16_t c : {u'\r', u'\n', u'\t', char16_t(20)}) rest.remove(QChar(c));
    // Removed after the breaks and 20, so a 26 and a 7 with only those between them count as a
    // pair. A lone 26 or 7 stays and makes the text not blank.
    rest.remove(QStringLiteral("\x1a\x07"));
    rest.remove(QLatin1Char(' '));
    return rest.isEmpty();
}

QString LegacyReadErrorText(int error) {
    // ReadLegacyReports itself sets 1, 2, 3 and 5.
    switch (error) {
    case 1: return QStringLiteral("Unable to read encrypted files.");
    case 2: return QStringLiteral("Unknown file header, not a reports file.");
    case 3: return QStringLiteral("Header missing or too big to read.");
    case 4: return QStringLiteral("Unable to allocate header memory.");
    case 5: return QStringLiteral("Student data missing or too big to read.");
    case 6: return QStringLiteral("Unable to allocate student memory.");
    default: return QStringLiteral("Unknown error!");
    }
}

}  // namespace qm
