#include "core/resource_pack.h"

#include "core/core_state.h"

#include <QSaveFile>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>

// The pack built by tools/packer, linked in by an assembler .incbin.
extern "C" const unsigned char qm_resource_pack_start[];
extern "C" const unsigned char qm_resource_pack_end[];

namespace qm {

namespace {

quint32 ReadU32(const unsigned char* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Bytes from `p` back to the pack start, or -1 when `p` lies outside the pack.
// Compared as integers: `p` may come from anywhere.
qint64 OffsetInPack(const ResourcePack& pack, const unsigned char* p) {
    const auto start = reinterpret_cast<std::uintptr_t>(pack.start);
    const auto end = reinterpret_cast<std::uintptr_t>(pack.end);
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (!pack.start || !p || end < start || at < start || at > end)
        return -1;
    return qint64(at - start);
}

// Case folding of 8-bit names: Latin-1 lower case, "/" taken as "\".
constexpr std::array<unsigned char, 256> MakeNameFold() {
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c) {
        int f = c;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            f = c + 0x20;
        if (c == '/')
            f = '\\';
        fold[c] = static_cast<unsigned char>(f);
    }
    return fold;
}
constexpr std::array<unsigned char, 256> kNameFold = MakeNameFold();

// The trailer of the entry ending at `end`, read after PackEntryBefore vouched
// that it fits.
struct EntryTrailer {
    const unsigned char* content = nullptr;
    const unsigned char* name = nullptr;
    int nameLength = 0;
    quint32 unpackedSize = 0;
    quint32 packedSize = 0;
    quint32 crc = 0;
};

EntryTrailer ReadTrailer(const unsigned char* content, const unsigned char* end) {
    EntryTrailer t;
    t.content = content;
    t.nameLength = end[-kPackTrailerSize];
    t.name = end - kPackTrailerSize - t.nameLength;
    t.unpackedSize = ReadU32(end - 16);
    t.packedSize = ReadU32(end - 12);
    t.crc = ReadU32(end - 8);
    return t;
}

void SetLastFound(const EntryTrailer& t) {
    packLastFound.packEntrySize = t.unpackedSize;
    packLastFound.packEntryPackedSize = t.packedSize;
    packLastFound.packEntryCrc = t.crc;
}

// The name as entry names are compared; false for a name no entry can
// have: empty, over 255 characters or not 8-bit.
bool FoldEntryName(const QString& name, std::string& folded) {
    folded.clear();
    if (name.isEmpty() || name.size() > 255)
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return false;
        folded += char(kNameFold[c.unicode()]);
    }
    return true;
}

// Walks from the pack end to the named entry: the wanted name is folded once
// and each passed name is folded as compared.
bool FindTrailer(const ResourcePack& pack, const QString& name, EntryTrailer& found) {
    std::string wanted;
    if (!FoldEntryName(name, wanted))
        return false;
    const int wantedLength = int(wanted.size());
    const unsigned char* end = pack.end;
    while (const unsigned char* start = PackEntryBefore(pack, end)) {
        const int length = end[-kPackTrailerSize];
        if (length == wantedLength) {
            const unsigned char* entryName = end - kPackTrailerSize - length;
            int i = 0;
            while (i < length && char(kNameFold[entryName[i]]) == wanted[size_t(i)])
                ++i;
            if (i == length) {
                found = ReadTrailer(start, end);
                return true;
            }
        }
        end = start;
    }
    return false;
}

// Where a decoder writes: the caller's block as it stands, or a block that
// grows as output arrives, up to `bound`. A size field then never decides an
// allocation on its own: what is reserved follows what the payload gives.
class Output {
public:
    Output(QByteArray& block, qint64 bound, bool grows) : block_(block), bound_(bound), grows_(grows) {}

    // The room for the next output; false once the bound is reached or no
    // more memory can be had.
    bool Room(char*& at, size_t& room) {
        const qint64 end = grows_ ? block_.size() : bound_;
        if (produced_ >= end) {
            if (!grows_ || produced_ >= bound_)
                return false;
            try {
                block_.resize(qsizetype(std::min(bound_, std::max(kFirstRoom, produced_ * 2))));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        at = block_.data() + produced_;
        room = size_t(std::min<qint64>((grows_ ? block_.size() : bound_) - produced_, kLargestStep));
        return true;
    }
    void Took(size_t bytes) { produced_ += qint64(bytes); }
    void Restart() { produced_ = 0; }
    qint64 Produced() const { return produced_; }
    bool Full() const { return produced_ >= bound_; }

private:
    static constexpr qint64 kFirstRoom = 64 * 1024;
    static constexpr qint64 kLargestStep = std::numeric_limits<uInt>::max();  // what zlib takes at once
    QByteArray& block_;
    const qint64 bound_;
    const bool grows_;
    qint64 produced_ = 0;
};

qint64 Inflate(const unsigned char* payload, quint32 payloadSize, Output& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return 0;
    zs.next_in = const_cast<Bytef*>(payload);
    zs.avail_in = payloadSize;
    int rc = Z_OK;
    char* at = nullptr;
    size_t room = 0;
    while (out.Room(at, room)) {
        zs.next_out = reinterpret_cast<Bytef*>(at);
        zs.avail_out = uInt(room);
        rc = inflate(&zs, Z_FINISH);
        out.Took(room - zs.avail_out);
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out != 0)
            break;  // the end, damage, or input used up with room to spare
    }
    inflateEnd(&zs);
    if (rc == Z_STREAM_END || (out.Full() && (rc == Z_OK || rc == Z_BUF_ERROR)))
        return out.Produced();
    return 0;
}

// One decoding with the given dictionary. The payload is the 5 property bytes
// and the raw LZMA1 stream; the alone decoder also wants the unpacked size
// between the two, so it is fed a 13-byte header first. `tooSmall` tells a
// match reaching further back than the dictionary from other damage.
qint64 DecodeLzmaWith(const unsigned char* payload, quint32 payloadSize, quint32 unpackedSize,
                      quint32 dictionary, Output& out, bool& tooSmall) {
    unsigned char header[13];
    std::memcpy(header, payload, 5);
    for (int i = 0; i < 4; ++i)
        header[1 + i] = static_cast<unsigned char>(dictionary >> (8 * i));
    const quint64 size = unpackedSize;
    for (int i = 0; i < 8; ++i)
        header[5 + i] = static_cast<unsigned char>(size >> (8 * i));

    char* at = nullptr;
    size_t room = 0;
    lzma_stream ls = LZMA_STREAM_INIT;
    if (!out.Room(at, room) || lzma_alone_decoder(&ls, UINT64_MAX) != LZMA_OK)
        return 0;
    ls.next_out = reinterpret_cast<uint8_t*>(at);
    ls.avail_out = room;
    ls.next_in = header;
    ls.avail_in = sizeof header;
    lzma_ret rc = LZMA_OK;
    while (ls.avail_in > 0 && rc == LZMA_OK)
        rc = lzma_code(&ls, LZMA_RUN);
    if (rc == LZMA_OK) {
        ls.next_in = payload + 5;
        ls.avail_in = payloadSize - 5;
        for (;;) {
            const uint64_t before = ls.total_in + ls.total_out;
            const size_t given = ls.avail_out;
            rc = lzma_code(&ls, LZMA_FINISH);
            out.Took(given - ls.avail_out);
            if (rc != LZMA_OK)
                break;
            if (ls.avail_out == 0) {
                if (!out.Room(at, room))
                    break;  // the bound is reached
                ls.next_out = reinterpret_cast<uint8_t*>(at);
                ls.avail_out = room;
            } else if (ls.total_in + ls.total_out == before) {
                break;  // no progress: a stream cut short
            }
        }
    }
    lzma_end(&ls);
    if (rc == LZMA_STREAM_END || (out.Full() && (rc == LZMA_OK || rc == LZMA_BUF_ERROR)))
        return out.Produced();
    tooSmall = rc == LZMA_DATA_ERROR && out.Produced() >= qint64(dictionary);
    return 0;
}

// No match reaches back further than the output is long, and the decoder
// reserves its whole dictionary at once: it starts small and grows only when
// the output really outgrew it, never past what the header declares.
qint64 DecodeLzma(const unsigned char* payload, quint32 payloadSize, quint32 unpackedSize, Output& out) {
    if (payloadSize < 5)
        return 0;
    constexpr quint32 kFirstDictionary = 1u << 20;
    const quint32 declared = ReadU32(payload + 1);
    const quint32 needed = std::min<quint32>(declared, std::max<quint32>(4096, unpackedSize));
    for (quint32 dictionary = std::min(needed, kFirstDictionary);;
         dictionary = quint32(std::min<quint64>(needed, quint64(dictionary) * 4))) {
        out.Restart();
        bool tooSmall = false;
        const qint64 produced = DecodeLzmaWith(payload, payloadSize, unpackedSize, dictionary, out, tooSmall);
        if (produced > 0 || !tooSmall || dictionary == needed)
            return produced;
    }
}

// The blob's payload through its decoder into `out`, as UnpackBlob.
qint64 Unpack(const unsigned char* blob, qint64 blobSize, Output& out) {
    if (!blob || blobSize < kPackedBlobHeaderSize)
        return 0;
    const bool zip = std::memcmp(blob, "ZIP!", 4) == 0;
    const bool lzma = std::memcmp(blob, "LZMA", 4) == 0;
    if (!zip && !lzma)
        return 0;
    const quint32 unpacked = ReadU32(blob + 4);
    const quint32 payloadSize = ReadU32(blob + 8);
    if (payloadSize > blobSize - kPackedBlobHeaderSize)
        return 0;
    const unsigned char* payload = blob + kPackedBlobHeaderSize;
    return zip ? Inflate(payload, payloadSize, out) : DecodeLzma(payload, payloadSize, unpacked, out);
}

// The unpacked content of a found entry, or null when it does not unpack to
// its recorded size or its CRC-32 differs: a damaged entry is a missing one.
// Stored content lies inside the pack already (and is only pointed at when
// `inPlace`); packed content is given room as it unpacks, so a claimed size
// alone reserves nothing.
QByteArray LoadContent(const EntryTrailer& t, bool inPlace = false) {
    if (t.packedSize != 0 &&
        (t.packedSize < kPackedBlobHeaderSize || ReadU32(t.content + 4) != t.unpackedSize))
        return QByteArray();
    QByteArray block("", 0);
    try {
        if (inPlace && t.packedSize == 0 && t.unpackedSize != 0) {
            block = QByteArray::fromRawData(reinterpret_cast<const char*>(t.content), qsizetype(t.unpackedSize));
        } else if (t.packedSize != 0) {
            Output out(block, t.unpackedSize, true);
            if (t.unpackedSize != 0 && Unpack(t.content, t.packedSize, out) != qint64(t.unpackedSize))
                return QByteArray();
            block.squeeze();
        } else if (t.unpackedSize != 0) {
            block = QByteArray(reinterpret_cast<const char*>(t.content), qsizetype(t.unpackedSize));
        }
    } catch (const std::bad_alloc&) {
        return QByteArray();
    }
    const auto crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(block.constData()),
                                     z_size_t(block.size())));
    if (crc != t.crc)
        return QByteArray();
    return block;
}

ResourcePack PackByEnd(const unsigned char* packEnd) {
    const ResourcePack program = ProgramPack();
    return packEnd == program.end ? program : ResourcePack{};
}

}  // namespace

ResourcePack ProgramPack() {
    return ResourcePack{qm_resource_pack_start, qm_resource_pack_end, true};
}

const unsigned char* ProgramPackEnd() {
    return qm_resource_pack_end;
}

const unsigned char* PackEntryBefore(const ResourcePack& pack, const unsigned char* entryEnd) {
    const qint64 room = OffsetInPack(pack, entryEnd);
    if (room < kPackTrailerSize)
        return nullptr;
    const quint32 magic = ReadU32(entryEnd - 4);
    if (magic != kPackMagic && magic != kPackMagicOld)
        return nullptr;
    const int nameLength = entryEnd[-kPackTrailerSize];
    const quint32 unpacked = ReadU32(entryEnd - 16);
    const quint32 packed = ReadU32(entryEnd - 12);
    const qint64 contentLength = packed != 0 ? packed : unpacked;
    const qint64 entryLength = kPackTrailerSize + nameLength + contentLength;
    if (entryLength > room)
        return nullptr;
    return entryEnd - entryLength;
}

const unsigned char* FindPackEntry(const ResourcePack& pack, const QString& name) {
    EntryTrailer t;
    if (!FindTrailer(pack, name, t))
        return nullptr;
    SetLastFound(t);
    return t.content;
}

QByteArray LoadPackEntry(const ResourcePack& pack, const QString& name) {
    EntryTrailer t;
    if (!FindTrailer(pack, name, t))
        return QByteArray();
    SetLastFound(t);
    return LoadContent(t);
}

QByteArray LoadPackEntryOnAnyThread(const ResourcePack& pack, const QString& name) {
    EntryTrailer t;
    return FindTrailer(pack, name, t) ? LoadContent(t) : QByteArray();
}

std::vector<PackEntryPlace> FindPackEntries(const ResourcePack& pack, const QStringList& names) {
    std::vector<PackEntryPlace> places(size_t(names.size()));
    // Folded name -> the first index asking for it; a repeated name is
    // filled from that one at the end.
    std::unordered_map<std::string, size_t> wanted;
    wanted.reserve(places.size());
    std::vector<size_t> askedFirst(places.size());
    std::string folded;
    for (size_t i = 0; i < places.size(); ++i)
        askedFirst[i] = FoldEntryName(names[qsizetype(i)], folded) ? wanted.emplace(folded, i).first->second : i;
    size_t left = wanted.size();
    std::string key;
    const unsigned char* end = pack.end;
    while (left > 0) {
        const unsigned char* start = PackEntryBefore(pack, end);
        if (!start)
            break;
        const int length = end[-kPackTrailerSize];
        const unsigned char* entryName = end - kPackTrailerSize - length;
        key.clear();
        for (int c = 0; c < length; ++c)
            key += char(kNameFold[entryName[c]]);
        const auto it = wanted.find(key);
        if (it != wanted.end() && !places[it->second].found()) {
            const EntryTrailer t = ReadTrailer(start, end);
            places[it->second] = {t.content, t.unpackedSize, t.packedSize, t.crc};
            --left;
        }
        end = start;
    }
    for (size_t i = 0; i < places.size(); ++i)
        if (askedFirst[i] != i)
            places[i] = places[askedFirst[i]];
    return places;
}

QByteArray LoadPackEntryAt(const ResourcePack& pack, const PackEntryPlace& place) {
    if (!place.found())
        return QByteArray();
    EntryTrailer t;
    t.content = place.content;
    t.unpackedSize = place.unpackedSize;
    t.packedSize = place.packedSize;
    t.crc = place.crc;
    return LoadContent(t, pack.lasting);
}

bool ExtractPackEntry(const ResourcePack& pack, const QString& name, const QString& fileName) {
    const QByteArray content = LoadPackEntry(pack, name);
    if (content.isNull())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

qint64 CountPackEntries(const ResourcePack& pack) {
    qint64 count = 0;
    for (const unsigned char* end = pack.end; (end = PackEntryBefore(pack, end)) != nullptr;)
        ++count;
    return count;
}

QString GetPackEntryName(const ResourcePack& pack, qint64 n) {
    n = std::max<qint64>(n, 1);
    const unsigned char* end = pack.end;
    for (qint64 step = 1;; ++step) {
        const unsigned char* start = PackEntryBefore(pack, end);
        if (!start)
            return QString();
        if (step == n) {
            const EntryTrailer t = ReadTrailer(start, end);
            if (t.nameLength == 0)
                return QString();
            SetLastFound(t);
            QString name = QString::fromLatin1(reinterpret_cast<const char*>(t.name), t.nameLength);
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            return name;
        }
        end = start;
    }
}

qint64 UnpackBlob(const unsigned char* blob, qint64 blobSize, QByteArray& target) {
    if (!blob || blobSize < kPackedBlobHeaderSize)
        return 0;
    const qint64 bound = std::min<qint64>(ReadU32(blob + 4), target.size());
    if (bound <= 0)
        return 0;
    Output out(target, bound, false);
    return Unpack(blob, blobSize, out);
}

qint64 UnpackBlob(const QByteArray& blob, QByteArray& target) {
    return UnpackBlob(reinterpret_cast<const unsigned char*>(blob.constData()), blob.size(), target);
}

const unsigned char* PackEntryBefore(const unsigned char* entryEnd) {
    return PackEntryBefore(ProgramPack(), entryEnd);
}

const unsigned char* FindPackEntry(const unsigned char* packEnd, const QString& name) {
    return FindPackEntry(PackByEnd(packEnd), name);
}

QByteArray LoadPackEntry(const unsigned char* packEnd, const QString& name) {
    return LoadPackEntry(PackByEnd(packEnd), name);
}

bool ExtractPackEntry(const unsigned char* packEnd, const QString& name, const QString& fileName) {
    return ExtractPackEntry(PackByEnd(packEnd), name, fileName);
}

qint64 CountPackEntries(const unsigned char* packEnd) {
    return CountPackEntries(PackByEnd(packEnd));
}

QString GetPackEntryName(const unsigned char* packEnd, qint64 n) {
    return GetPackEntryName(PackByEnd(packEnd), n);
}

}  // namespace qm
