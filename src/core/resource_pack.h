#pragma once

// The resource pack: read-only entries (icons, images, word lists, banks,
// layouts, the build date) laid end to end in one block, each followed by a
// trailer, and walked backwards from the block's end. Entries are addressed by
// name ("icons\ok.png"); case and "/" versus "\" do not matter.
//
// A pack is input: every trailer field is checked against the block's bounds,
// so a malformed pack reads as shorter or with entries missing, never out of
// bounds. The program's own pack is linked into the program (ProgramPack()).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace qm {

// The bytes of one pack: [start, end). A lasting pack's bytes stay for the
// whole run (the program's own), so its stored entries are read in place.
struct ResourcePack {
    const unsigned char* start = nullptr;
    const unsigned char* end = nullptr;
    bool lasting = false;
};

inline constexpr quint32 kPackMagic = 0xDBAB0002u;
inline constexpr quint32 kPackMagicOld = 0xDBDBDBDBu;  // also accepted on reading
inline constexpr int kPackTrailerSize = 17;            // name length, 3 sizes, magic
inline constexpr int kPackedBlobHeaderSize = 12;       // tag, unpacked size, payload size

// The pack linked into the program.
ResourcePack ProgramPack();
const unsigned char* ProgramPackEnd();

// Start of the content of the entry that ends at `entryEnd` (which is also the
// end of the entry before it); nullptr when no magic value ends there or the
// trailer does not fit inside the pack.
const unsigned char* PackEntryBefore(const ResourcePack& pack, const unsigned char* entryEnd);

// Content address of the named entry nearest the pack end, nullptr when there
// is none. Sets packLastFound (state.h) when found. Linear in the number of
// entries; allocates nothing.
const unsigned char* FindPackEntry(const ResourcePack& pack, const QString& name);

// The unpacked content of the named entry; a null QByteArray when the entry is
// missing, does not unpack to its recorded size, or fails its CRC-32. A found
// empty entry gives an empty, non-null array.
QByteArray LoadPackEntry(const ResourcePack& pack, const QString& name);
// The same, leaving packLastFound alone: for a thread of its own.
QByteArray LoadPackEntryOnAnyThread(const ResourcePack& pack, const QString& name);

// Where a found entry lies; content is null when there is none.
struct PackEntryPlace {
    const unsigned char* content = nullptr;
    quint32 unpackedSize = 0;
    quint32 packedSize = 0;
    quint32 crc = 0;
    bool found() const { return content != nullptr; }
};

// Each of `names` found as FindPackEntry would (the entry nearest the pack
// end), in one walk of the pack however many names are asked for. Leaves
// packLastFound alone.
std::vector<PackEntryPlace> FindPackEntries(const ResourcePack& pack, const QStringList& names);

// The content of a found entry, as LoadPackEntry gives it. An entry stored
// unpacked in a lasting pack is not copied: the array points into the pack.
QByteArray LoadPackEntryAt(const ResourcePack& pack, const PackEntryPlace& place);

// Writes the unpacked content of the named entry to `fileName` (replacing an
// existing file). False when the entry is missing or bad, or the file cannot
// be written.
bool ExtractPackEntry(const ResourcePack& pack, const QString& name, const QString& fileName);

// Number of entries, the empty first entry included.
qint64 CountPackEntries(const ResourcePack& pack);

// Name of the n-th entry counted from the pack end (n below 1 acts as 1), with
// "\" turned into "/"; empty when there are fewer than n entries or the entry
// is nameless. Sets packLastFound when the entry has a name.
QString GetPackEntryName(const ResourcePack& pack, qint64 n);

// Unpacks the PackedBlob of `blobSize` bytes at `blob` ("ZIP!" zlib or "LZMA")
// into `target`, at most target.size() bytes and at most the blob's unpacked
// size. Returns the number of bytes unpacked: 0 for any other tag (target
// untouched), a blob that does not fit its header, or a decoder failure.
qint64 UnpackBlob(const unsigned char* blob, qint64 blobSize, QByteArray& target);
qint64 UnpackBlob(const QByteArray& blob, QByteArray& target);

// The same operations on the program's pack, addressed by its end as callers
// hold it. An end other than ProgramPackEnd() is an empty pack.
const unsigned char* PackEntryBefore(const unsigned char* entryEnd);
const unsigned char* FindPackEntry(const unsigned char* packEnd, const QString& name);
QByteArray LoadPackEntry(const unsigned char* packEnd, const QString& name);
bool ExtractPackEntry(const unsigned char* packEnd, const QString& name, const QString& fileName);
qint64 CountPackEntries(const unsigned char* packEnd);
QString GetPackEntryName(const unsigned char* packEnd, qint64 n);

}  // namespace qm
