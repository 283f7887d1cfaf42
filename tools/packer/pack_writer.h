#pragma once

// Writes resource-pack entries: content, name, name length, unpacked size,
// packed size, CRC-32 and magic, end to end, little-endian. The reader walks
// them backwards from the end, so the first entry written is the farthest.

#include <QByteArray>
#include <QString>

namespace qm {

enum class PackMethod { Stored, Zip, Lzma };

// "stored", "zip" or "lzma" (lower case, as the manifest spells them).
bool ParsePackMethod(const QString& text, PackMethod& method);

// PackedBlobs: a 12-byte header (tag, unpacked size, payload size) and the
// payload. "ZIP!" is a zlib stream at the best level; "LZMA" is the 5
// property bytes 5D 00 00 00 04 and the raw LZMA1 stream, without the size
// field of the alone format. Empty on failure.
QByteArray PackZip(const QByteArray& content);
QByteArray PackLzma(const QByteArray& content);

// The 17-byte nameless, empty entry that starts every pack.
QByteArray EmptyPackEntry();

// Appends one entry to `pack`. False (with `error` set) when the name is not
// 1 to 255 ASCII characters, the content is too large or packing fails.
bool AppendPackEntry(QByteArray& pack, const QString& name, const QByteArray& content,
                     PackMethod method, QString& error);

}  // namespace qm
