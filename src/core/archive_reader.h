#pragma once

// Reading a ZIP archive that came from outside: it is opened and its entries
// indexed once, refused whole when any entry could lead out of a folder, is
// not a plain file or is enciphered, and read one entry at a time into
// memory, never past a cap on the bytes really inflated. Nothing is ever
// extracted to disk.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace qm {

inline constexpr qint64 kArchiveEntryLimit = 2000000;
inline constexpr int kArchiveNameLimit = 255;
inline constexpr qint64 kListEntryCap = qint64(64) << 20;       // a list or an image record
inline constexpr qint64 kParagraphEntryCap = qint64(1) << 20;   // one paragraph
inline constexpr qint64 kArchiveRunCap = qint64(4) << 30;       // everything one reader inflates

enum class ArchiveOpen {
    kOpened,
    kUnreadable,  // missing, not a ZIP archive, or one without entries
    kDamaged,     // begins as a ZIP archive but its entries cannot be read: cut short or broken
    kRefused,     // a ZIP archive with an entry no import may take
};

enum class EntryRead {
    kRead,
    kOverCap,  // more bytes than the cap, or than the run has left
    kFailed,   // no such entry, or its data is broken
};

struct ArchiveHandle;

struct ArchiveReader {
    QStringList names;               // entry names as stored, in archive order
    QHash<QString, int> firstByKey;  // trimmed, lower-cased name -> 1-based position of its first entry
    qint64 inflated = 0;             // bytes read so far by this reader
    QString path;                    // the file, or empty for bytes held in `bytes`
    QByteArray bytes;
    std::shared_ptr<ArchiveHandle> handle;  // positioned after `position` headers
    int position = 0;
    bool dataTaken = false;
};

// Opens and indexes the file at `path`, or the archive held in `bytes`.
ArchiveOpen OpenArchiveReader(const QString& path, ArchiveReader& reader);
ArchiveOpen OpenArchiveBytes(const QByteArray& bytes, ArchiveReader& reader);

// False for a name that could lead out of a folder or hides characters: "..",
// a leading "/" or "\", a drive letter, a control character, or more than 255
// characters.
bool ArchiveNameAcceptable(const QString& name);

// The 1-based position of the first entry whose trimmed name equals the
// trimmed `name` in any letter case; 0 when there is none. A hash lookup.
int FindArchiveEntry(const ArchiveReader& reader, const QString& name);

// Reads entry `position` (1-based) whole into `out`, streaming, and stops as
// soon as it passes `cap` bytes or the run's budget, whatever its header
// claims. `out` is empty unless the result is kRead.
EntryRead ReadArchiveEntry(ArchiveReader& reader, int position, qint64 cap, QByteArray& out);

}  // namespace qm
