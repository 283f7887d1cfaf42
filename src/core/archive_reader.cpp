/*
 * Indexes a ZIP archive from a file or from memory, then reads single entries by their 1-based
 * position. Opening walks all headers once, fills names and firstByKey, and drops the handle; the
 * first read opens the archive again. ReadArchiveEntry keeps that handle between calls, so reading
 * in ascending order needs one walk, while going back starts a new one. position and dataTaken
 * record where the handle stands and must change together with it.
 */
#include "core/archive_reader.h"

#include <QFile>

#include <algorithm>

#include "core/archive_library.h"

namespace qm {

// Owns the libarchive reader and frees it with the last shared_ptr. A non-null read means the
// library was loaded, so the destructor may use OpenedArchive().
struct ArchiveHandle {
    struct archive* read = nullptr;
    ~ArchiveHandle() {
        if (read) OpenedArchive().archive_read_free(read);
    }
};

namespace {

// Serves both as the read size for files and as the size of the stack buffer in ReadArchiveEntry.
constexpr size_t kArchiveReadBlock = 65536;

// Indexing and lookup must build keys the same way: " List.TXT " and "list.txt" both give
// "list.txt".
QString ArchiveKey(const QString& name) { return name.trimmed().toLower(); }

// Only ZIP: the central directory names the entries, so a tail that lies
// about them is caught when the local headers disagree.
std::shared_ptr<ArchiveHandle> OpenArchiveHandle(const ArchiveReader& reader) {
    // Comes first because OpenedArchive() below dereferences the table unchecked.
    if (Archive() == nullptr) return nullptr;
    auto handle = std::make_shared<ArchiveHandle>();
    handle->read = OpenedArchive().archive_read_new();
    if (!handle->read || OpenedArchive().archive_read_support_format_zip_seekable(handle->read) != ARCHIVE_OK) return nullptr;
    // An empty path selects the memory source. libarchive then reads straight from reader.bytes
    // without a copy, so they must stay unchanged while the handle lives.
    const int opened =
        reader.path.isEmpty()
            ? OpenedArchive().archive_read_open_memory(handle->read, reader.bytes.constData(), size_t(reader.bytes.size()))
            : OpenedArchive().archive_read_open_filename(handle->read, QFile::encodeName(reader.path).constData(),
                                         kArchiveReadBlock);
    if (opened != ARCHIVE_OK) return nullptr;
    return handle;
}

// Falls back to the raw name in the local encoding when libarchive has no UTF-8 form. With
// neither, the name is empty and ArchiveNameAcceptable refuses it.
QString EntryName(archive_entry* entry) {
    if (const char* utf8 = OpenedArchive().archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
    if (const char* raw = OpenedArchive().archive_entry_pathname(entry)) return QString::fromLocal8Bit(raw);
    return QString();
}

bool EntryAcceptable(archive_entry* entry, const QString& name) {
    if (!ArchiveNameAcceptable(name)) return false;
    if (OpenedArchive().archive_entry_filetype(entry) != AE_IFREG || OpenedArchive().archive_entry_hardlink(entry) != nullptr ||
        OpenedArchive().archive_entry_symlink(entry) != nullptr)
        return false;
    return OpenedArchive().archive_entry_is_encrypted(entry) == 0;
}

// A file that begins with a ZIP entry's header was meant to be an archive:
// when it cannot be read it is damaged, not something else.
bool BeginsAsZip(const ArchiveReader& reader) {
    static const QByteArray kLocalHeader("PK\x03\x04", 4);
    if (reader.path.isEmpty()) return reader.bytes.startsWith(kLocalHeader);
    QFile file(reader.path);
    // A file shorter than four bytes yields a shorter read and so compares unequal.
    return file.open(QIODevice::ReadOnly) && file.read(kLocalHeader.size()) == kLocalHeader;
}

// On any result but kOpened, names and firstByKey may hold the entries met before the stop, so the
// result must be checked before they are used.
ArchiveOpen IndexArchive(ArchiveReader& reader) {
    reader.names.clear();
    reader.firstByKey.clear();
    reader.inflated = 0;
    reader.handle = OpenArchiveHandle(reader);
    reader.position = 0;
    reader.dataTaken = false;
    const ArchiveOpen broken = BeginsAsZip(reader) ? ArchiveOpen::kDamaged : ArchiveOpen::kUnreadable;
    // A missing library says nothing about the archive, so it is not reported as damage.
    if (!reader.handle) return Archive() == nullptr ? ArchiveOpen::kUnreadable : broken;
    archive_entry* entry = nullptr;
    for (;;) {
        const int got = OpenedArchive().archive_read_next_header(reader.handle->read, &entry);
        if (got == ARCHIVE_EOF) break;
        // ARCHIVE_WARN still delivers a usable header, so the walk goes on.
        if (got != ARCHIVE_OK && got != ARCHIVE_WARN) {
            reader.handle.reset();
            return broken;
        }
        const QString name = EntryName(entry);
        if (!EntryAcceptable(entry, name) || reader.names.size() >= kArchiveEntryLimit) {
            reader.handle.reset();
            return ArchiveOpen::kRefused;
        }
        reader.names.append(name);
        const QString key = ArchiveKey(name);
        // The name is already appended, so the size is its 1-based position. Entries "A.txt",
        // "b.txt", "a.TXT" give a.txt 1 and b.txt 2; the third keeps its place in names but is not
        // found by name.
        if (!reader.firstByKey.contains(key)) reader.firstByKey.insert(key, int(reader.names.size()));
    }
    reader.handle.reset();  // reopened at the first read
    if (reader.names.isEmpty()) return ArchiveOpen::kUnreadable;
    return ArchiveOpen::kOpened;
}

}  // namespace

bool ArchiveNameAcceptable(const QString& name) {
    if (name.isEmpty() || name.size() > kArchiveNameLimit) return false;
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) return false;
    // Refuses two dots anywhere, so "a..b" fails as well as "../a".
    if (name.contains(QLatin1String(".."))) return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

ArchiveOpen OpenArchiveReader(const QString& path, ArchiveReader& reader) {
    reader = ArchiveReader();
    reader.path = path;
    // An empty path must not reach IndexArchive, where it would mean the archive in bytes.
    if (path.isEmpty()) return ArchiveOpen::kUnreadable;
    return IndexArchive(reader);
}

ArchiveOpen OpenArchiveBytes(const QByteArray& bytes, ArchiveReader& reader) {
    reader = ArchiveReader();
    reader.bytes = bytes;
    if (bytes.isEmpty()) return ArchiveOpen::kUnreadable;
    return IndexArchive(reader);
}

int FindArchiveEntry(const ArchiveReader& reader, const QString& name) {
    // The default 0 is below the first position, so ReadArchiveEntry answers kFailed for a name
    // not found.
    return reader.firstByKey.value(ArchiveKey(name), 0);
}

EntryRead ReadArchiveEntry(ArchiveReader& reader, int position, qint64 cap, QByteArray& out) {
    out.clear();
    if (position < 1 || position > reader.names.size()) return EntryRead::kFailed;
    // A header walks forward only: an entry behind us, or one already read,
    // starts the walk again.
    if (!reader.handle || reader.position > position || (reader.position == position && reader.dataTaken)) {
        // After entry 3 was read, asking for 5 walks two headers on, while asking for 2 or 3 comes
        // here and starts from the front.
        reader.handle = OpenArchiveHandle(reader);
        reader.position = 0;
        reader.dataTaken = false;
        if (!reader.handle) return EntryRead::kFailed;
    }
    archive_entry* entry = nullptr;
    while (reader.position < position) {
        const int got = OpenedArchive().archive_read_next_header(reader.handle->read, &entry);
        // ARCHIVE_EOF fails too: the index promised this position, so the archive changed or broke
        // since.
        if (got != ARCHIVE_OK && got != ARCHIVE_WARN) {
            reader.handle.reset();
            return EntryRead::kFailed;
        }
        ++reader.position;
        reader.dataTaken = false;
    }
    // Set before the first block, so an entry abandoned halfway is read from its start next time.
    reader.dataTaken = true;
    // With a cap of 64 MiB and 10 MiB of the run's budget left, the limit is 10 MiB.
    const qint64 limit = std::min(cap, kArchiveRunCap - reader.inflated);
    QByteArray data;
    char block[kArchiveReadBlock];
    for (;;) {
        const la_ssize_t got = OpenedArchive().archive_read_data(reader.handle->read, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            reader.handle.reset();
            return EntryRead::kFailed;
        }
        // Counted before the check, so discarded blocks and repeated reads use up the budget as
        // well.
        reader.inflated += got;
        if (data.size() + got > limit) return EntryRead::kOverCap;
        data.append(block, got);
    }
    out = data;
    return EntryRead::kRead;
}

}  // namespace qm
