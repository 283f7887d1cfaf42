/*
 * Builds a pack in memory, each entry being its data followed by a trailer that ends in the magic
 * number. AppendPackEntry checks the name and size, runs the content through PackZip or PackLzma
 * unless it is stored as is, and appends only once all of that has succeeded, so a refused entry
 * leaves the pack as it was. The two packers return an empty array on failure, which
 * AppendPackEntry turns into its error text.
 */
#include "pack_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace qm {

namespace {

constexpr quint32 kMagic = 0xDBAB0002u;

// Shifts the bytes out lowest first, so the host's byte order plays no part: 0xDBAB0002 becomes 02
// 00 AB DB.
void AppendU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Takes exactly four characters of the tag, which keeps the literal's closing zero out of the
// header.
QByteArray BlobHeader(const char tag[4], quint32 unpackedSize, quint32 payloadSize) {
    QByteArray header(tag, 4);
    AppendU32(header, unpackedSize);
    AppendU32(header, payloadSize);
    return header;
}

bool FitsU32(qsizetype n) {
    return n >= 0 && quint64(n) <= std::numeric_limits<quint32>::max();
}

}  // namespace

// The match is exact, and unknown text leaves `method` untouched.
bool ParsePackMethod(const QString& text, PackMethod& method) {
    if (text == QLatin1String("stored"))
        method = PackMethod::Stored;
    else if (text == QLatin1String("zip"))
        method = PackMethod::Zip;
    else if (text == QLatin1String("lzma"))
        method = PackMethod::Lzma;
    else
        return false;
    return true;
}

QByteArray PackZip(const QByteArray& content) {
    // compressBound gives the worst case, so one compress2 call is enough. `length` goes in as the
    // capacity and comes back as the bytes used.
    uLongf length = compressBound(uLong(content.size()));
    QByteArray payload(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(payload.data()), &length,
                  reinterpret_cast<const Bytef*>(content.constData()), uLong(content.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    payload.truncate(qsizetype(length));
    return BlobHeader("ZIP!", quint32(content.size()), quint32(payload.size())) + payload;
}

QByteArray PackLzma(const QByteArray& content) {
    // Preset 9 is lc 3, lp 0, pb 2 with a 64 MiB dictionary: 5D 00 00 00 04.
    lzma_options_lzma options;
    // This call returns true on failure, unlike the lzma_ret functions below.
    if (lzma_lzma_preset(&options, 9))
        return QByteArray();
    lzma_stream ls = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&ls, &options) != LZMA_OK)
        return QByteArray();
    // A first guess that the loop below can double: 1000 bytes of content start with 5596 bytes of
    // room.
    std::vector<uint8_t> out(size_t(content.size()) + size_t(content.size()) / 2 + 4096);
    ls.next_in = reinterpret_cast<const uint8_t*>(content.constData());
    ls.avail_in = size_t(content.size());
    ls.next_out = out.data();
    ls.avail_out = out.size();
    lzma_ret rc;
    // All the input is present from the start, hence LZMA_FINISH; LZMA_OK then means that more
    // output is to come.
    while ((rc = lzma_code(&ls, LZMA_FINISH)) == LZMA_OK) {
        // Must be taken before the resize, while avail_out still refers to the old size. The
        // resize may move the buffer, so next_out is set anew.
        const size_t used = out.size() - ls.avail_out;
        out.resize(out.size() * 2);
        ls.next_out = out.data() + used;
        ls.avail_out = out.size() - used;
    }
    const size_t written = out.size() - ls.avail_out;
    lzma_end(&ls);
    if (rc != LZMA_STREAM_END || written < 13)
        return QByteArray();
    // The alone format's header is 5 property bytes and an 8-byte size; the
    // pack keeps the properties and drops the size.
    QByteArray payload(reinterpret_cast<const char*>(out.data()), 5);
    payload.append(reinterpret_cast<const char*>(out.data()) + 13, qsizetype(written - 13));
    return BlobHeader("LZMA", quint32(content.size()), quint32(payload.size())) + payload;
}

QByteArray EmptyPackEntry() {
    QByteArray entry(1, '\0');  // name length
    AppendU32(entry, 0);        // unpacked size
    AppendU32(entry, 0);        // packed size
    AppendU32(entry, 0);        // CRC-32
    AppendU32(entry, kMagic);
    return entry;
}

bool AppendPackEntry(QByteArray& pack, const QString& name, const QByteArray& content,
                     PackMethod method, QString& error) {
    // The length is kept in one byte, and length 0 belongs to the entry of EmptyPackEntry.
    if (name.isEmpty() || name.size() > 255) {
        error = QStringLiteral("entry name must be 1 to 255 characters: ") + name;
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            error = QStringLiteral("entry name must be printable ASCII: ") + name;
            return false;
        }
    }
    if (!FitsU32(content.size())) {
        error = QStringLiteral("entry too large: ") + name;
        return false;
    }
    QByteArray stored;
    if (method == PackMethod::Zip)
        stored = PackZip(content);
    else if (method == PackMethod::Lzma)
        stored = PackLzma(content);
    // Even empty content packs to a 12-byte header or more, so an empty result can only be a
    // failure.
    if (method != PackMethod::Stored && (stored.isEmpty() || !FitsU32(stored.size()))) {
        error = QStringLiteral("packing failed: ") + name;
        return false;
    }
    const QByteArray latinName = name.toLatin1();
    // Taken over the unpacked content, whichever method is used.
    const auto crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(content.constData()),
                                     z_size_t(content.size())));
    pack.append(method == PackMethod::Stored ? content : stored);
    pack.append(latinName);
    pack.append(char(latinName.size()));
    AppendU32(pack, quint32(content.size()));
    // 0 marks stored content; a packed entry cannot have it, because its header counts.
    AppendU32(pack, method == PackMethod::Stored ? 0 : quint32(stored.size()));
    AppendU32(pack, crc);
    AppendU32(pack, kMagic);
    return true;
}

}  // namespace qm
