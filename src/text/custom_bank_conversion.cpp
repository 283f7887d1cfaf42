/*
 * Turns the bytes of a binary bank file into tagged text lines. The body is first located and,
 * when packed, unpacked; its records are then walked one after another, and each becomes one line
 * of the output. A fault found on the way gives nullopt for the whole file, so a caller doesn't
 * get the first half of a damaged bank.
 */
#include "text/custom_bank_conversion.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "core/resource_pack.h"
#include "text/generalise.h"

namespace qm {

namespace {

constexpr qint64 kHeaderSizeAt = 4;
constexpr qint64 kHeaderAt = 12;
constexpr qint64 kSizesLength = 12;  // U, P and an unread word

quint32 U32At(const char* at) { return qFromLittleEndian<quint32>(at); }

// The body as it lies in the file or unpacks from it; nothing when a size
// points past the file or the blob gives nothing.
std::optional<QByteArray> CustomBankBody(const QByteArray& file) {
    const qint64 size = file.size();
    // The lower bound of 12 bytes also covers the four-byte read of the header size at offset 4.
    if (size <= 0 || size > kMaxCustomBankBytes || size < kHeaderAt) return std::nullopt;
    const qint64 headerSize = U32At(file.constData() + kHeaderSizeAt);
    // The sum is made in 64 bits, so a header size near 4 GB fails the next check instead of
    // wrapping round to a small offset.
    const qint64 sizesAt = kHeaderAt + headerSize;
    if (sizesAt + kSizesLength > size) return std::nullopt;
    const qint64 bodySize = U32At(file.constData() + sizesAt);
    const quint32 packed = U32At(file.constData() + sizesAt + 4);
    const qint64 bodyAt = sizesAt + kSizesLength;
    if (bodySize == 0 || bodySize > kMaxCustomBankBytes) return std::nullopt;
    if (packed == 0) {
        if (bodySize > size - bodyAt) return std::nullopt;
        return file.mid(bodyAt, bodySize);
    }
    QByteArray body(qsizetype(bodySize), Qt::Uninitialized);
    const qint64 unpacked =
        UnpackBlob(reinterpret_cast<const unsigned char*>(file.constData()) + bodyAt, size - bodyAt, body);
    if (unpacked <= 0) return std::nullopt;
    // A blob may give fewer bytes than the declared size; the uninitialised rest is cut off before
    // the records are read.
    body.truncate(qsizetype(unpacked));
    return body;
}

void RemoveLineEnds(QString& text) {
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n') c = u' ';
}

void CapitaliseLeading(QString& text, QLatin1StringView lower, QLatin1StringView upper) {
    if (text.startsWith(lower)) text.replace(0, lower.size(), upper);
}

}  // namespace

std::optional<QList<CustomBankRecord>> ReadCustomBankRecords(const QByteArray& file) {
    const std::optional<QByteArray> found = CustomBankBody(file);
    if (!found) return std::nullopt;
    const QByteArray& body = *found;
    const qint64 size = body.size();
    if (size < 4) return std::nullopt;
    const qint64 count = U32At(body.constData());
    // Each record takes its head and a zero byte at least.
    if (count == 0 || count > (size - 4) / (kCustomBankRecordHead + 1)) return std::nullopt;
    QList<CustomBankRecord> records;
    // The check above bounds the count by the body's length, so a false count can't ask for a huge
    // reserve: a 34-byte body admits at most (34 - 4) / 15 = 2 records.
    records.reserve(qsizetype(count));
    qint64 at = 4;
    for (qint64 n = 0; n < count; ++n) {
        // Needed again for each record, because longer texts use up the room the count check
        // allowed for. It also leaves memchr at least one byte to search.
        if (size - at < kCustomBankRecordHead + 1) return std::nullopt;
        const char* head = body.constData() + at;
        const qint64 textAt = at + kCustomBankRecordHead;
        const void* zero = std::memchr(body.constData() + textAt, 0, size_t(size - textAt));
        if (zero == nullptr) return std::nullopt;
        const qint64 textEnd = static_cast<const char*>(zero) - body.constData();
        CustomBankRecord record;
        record.level = static_cast<unsigned char>(head[1]);
        record.kind = static_cast<unsigned char>(head[13]);
        record.text = QString::fromUtf8(body.constData() + textAt, textEnd - textAt);
        records.append(std::move(record));
        // The next head starts right after the zero byte. Bytes left over after the last record
        // are ignored.
        at = textEnd + 1;
    }
    return records;
}

QString ConvertCustomBankRecord(const CustomBankRecord& record) {
    QString text = ConvertPlaceholderCodesToTags(record.text);
    RemoveLineEnds(text);
    if (record.kind == 0) {
        // The prefix goes before the capitalising, which looks at the start of the text alone: "A1
        // [he/she] reads" first becomes "[he/she] reads", then "[He/She] reads".
        if (text.size() >= 2 && text[1] >= u'0' && text[1] <= u'9') text.remove(0, 3);
        CapitaliseLeading(text, QLatin1StringView("[he/she]"), QLatin1StringView("[He/She]"));
        CapitaliseLeading(text, QLatin1StringView("[his/her]"), QLatin1StringView("[His/Her]"));
        return QStringLiteral("S\t") + text;
    }
    // One mark at most is removed. A level 1 heading "*Reading|Y3" loses the star, then the part
    // from the bar, and becomes "L", a TAB and "Reading".
    if (!text.isEmpty() && (text[0] == u'!' || text[0] == u'*' || text[0] == u'~')) text.remove(0, 1);
    const qsizetype bar = text.indexOf(u'|');
    if (bar >= 0) text.truncate(bar);
    const QChar tag = record.level == 0 ? u'T' : record.level == 1 ? u'L' : u'H';
    return tag + QStringLiteral("\t") + text;
}

std::optional<QByteArray> ConvertCustomBank(const QByteArray& file) {
    const std::optional<QList<CustomBankRecord>> records = ReadCustomBankRecords(file);
    if (!records) return std::nullopt;
    QByteArray out;
    for (const CustomBankRecord& record : *records) {
        out += ConvertCustomBankRecord(record).toUtf8();
        out += '\n';
    }
    // The bank reader takes a file without a mark for 8-bit text, so a bank
    // beyond ASCII carries one and its accents read back as written.
    const bool ascii = std::all_of(out.cbegin(), out.cend(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) out.prepend("\xEF\xBB\xBF");
    return out;
}

QString ConvertedBankFileName(const QString& ersName, const QString& product) {
    // The last four characters are dropped whatever they are; the extension itself isn't compared.
    if (ersName.size() <= 4) return QString();
    return ersName.chopped(4) + QStringLiteral(" _") + product + QStringLiteral("-.txt");
}

}  // namespace qm
