#pragma once

// Writes custom statement bank files of the older desktop products (".ers")
// from plain records, so that a test's fixture reads as the bank it holds:
// header, sizes, a plain, zlib or LZMA body, records.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

#include <lzma.h>
#include <zlib.h>

namespace qm_test {

struct CustomBankEntry {
    int level = 0;
    int kind = 0;  // 0 statement, else heading
    QByteArray text;  // UTF-8, without its zero byte
};

enum class CustomBankBody { Plain, Zip, Lzma };

inline void PutLittle32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// The record count and the records, heads filled with noise where unread.
inline QByteArray CustomBankRecords(const QList<CustomBankEntry>& entries) {
    QByteArray body;
    PutLittle32(body, quint32(entries.size()));
    for (const CustomBankEntry& e : entries) {
        QByteArray head(14, char(0x5A));
        head[1] = char(e.level);
        head[13] = char(e.kind);
        body += head + e.text;
        body.append('\0');
    }
    return body;
}

inline QByteArray ZipPacked(const QByteArray& content) {
    uLongf length = compressBound(uLong(content.size()));
    QByteArray payload(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(payload.data()), &length,
              reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()), 6);
    payload.truncate(qsizetype(length));
    QByteArray blob("ZIP!", 4);
    PutLittle32(blob, quint32(content.size()));
    PutLittle32(blob, quint32(payload.size()));
    return blob + payload;
}

// Properties and raw stream, without the alone format's 8-byte size.
inline QByteArray LzmaPacked(const QByteArray& content) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&ls, &options) != LZMA_OK) return QByteArray();
    std::vector<uint8_t> out(size_t(content.size()) * 2 + 1024);
    ls.next_in = reinterpret_cast<const uint8_t*>(content.constData());
    ls.avail_in = size_t(content.size());
    ls.next_out = out.data();
    ls.avail_out = out.size();
    const lzma_ret rc = lzma_code(&ls, LZMA_FINISH);
    const size_t written = out.size() - ls.avail_out;
    lzma_end(&ls);
    if (rc != LZMA_STREAM_END || written < 13) return QByteArray();
    QByteArray payload(reinterpret_cast<const char*>(out.data()), 5);
    payload.append(reinterpret_cast<const char*>(out.data()) + 13, qsizetype(written - 13));
    QByteArray blob("LZMA", 4);
    PutLittle32(blob, quint32(content.size()));
    PutLittle32(blob, quint32(payload.size()));
    return blob + payload;
}

// A whole file around `body`: a header block of `headerSize` bytes, the body
// size (`bodySize` when not negative, else the body's own), the packing flag
// and the body packed as asked.
inline QByteArray CustomBankFileAround(const QByteArray& body, CustomBankBody packing, int headerSize = 9,
                                       qint64 bodySize = -1) {
    QByteArray file;
    PutLittle32(file, 0x00455253);
    PutLittle32(file, quint32(headerSize));
    PutLittle32(file, 7);
    file += QByteArray(headerSize, char(0x21));
    PutLittle32(file, quint32(bodySize >= 0 ? bodySize : body.size()));
    PutLittle32(file, packing == CustomBankBody::Plain ? 0 : 1);
    PutLittle32(file, 0);
    switch (packing) {
    case CustomBankBody::Plain: file += body; break;
    case CustomBankBody::Zip: file += ZipPacked(body); break;
    case CustomBankBody::Lzma: file += LzmaPacked(body); break;
    }
    return file;
}

inline QByteArray CustomBankFile(const QList<CustomBankEntry>& entries,
                                 CustomBankBody packing = CustomBankBody::Plain) {
    return CustomBankFileAround(CustomBankRecords(entries), packing);
}

}  // namespace qm_test
