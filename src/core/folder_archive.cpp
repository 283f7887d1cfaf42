#include "core/archive_library.h"
#include "core/folder_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/core_state.h"
#include "core/freed_memory.h"
#include "core/file_writer.h"
#include "core/text_utilities.h"

namespace qm {


// Every byte goes out through the file writer's fault budget, so that a
// failing disk can be played in tests. An archive made beside its final name
// is renamed over it only when it was written whole; otherwise it is removed,
// so that a broken archive never looks finished.
struct ArchiveWriter {
    struct archive* handle = nullptr;
    int fd = -1;
    QString path;       // canonical, so the archive never takes in itself
    QString writePath;  // the file being written
    QString finalPath;  // set when writePath is a temporary file beside it
    bool failed = false;

    // A failed write is swallowed, not passed on: libarchive keeps an entry's
    // compressor when told of a failure mid-entry, so the rest is dropped here
    // and the callers stop at `failed`.
    static la_ssize_t Write(struct archive*, void* self, const void* data, size_t size) {
        auto* writer = static_cast<ArchiveWriter*>(self);
        if (writer->failed) return la_ssize_t(size);
        const qint64 allowed = FaultedWriteAllowance(writer->writePath, qint64(size));
        const size_t wanted = allowed < 0 ? size : size_t(allowed);
        size_t done = 0;
        while (done < wanted) {
            const ssize_t put = ::write(writer->fd, static_cast<const char*>(data) + done, wanted - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) break;
            done += size_t(put);
        }
        if (done < size) writer->failed = true;
        return la_ssize_t(size);
    }

    bool Finish(bool keep = true) {
        bool ok = !failed;
        if (handle) {
            ok = OpenedArchive().archive_write_close(handle) == ARCHIVE_OK && ok && !failed;
            OpenedArchive().archive_write_free(handle);
            handle = nullptr;
        }
        if (fd >= 0) {
            ok = ::close(fd) == 0 && ok;
            fd = -1;
        }
        if (finalPath.isEmpty()) return ok;
        if (ok && keep) ok = ReplaceFile(writePath, finalPath);
        if (!ok || !keep) QFile::remove(writePath);
        finalPath.clear();
        return ok && keep;
    }
    ~ArchiveWriter() { Finish(false); }
};

namespace {

// A plain file's header, readable by its owner alone.
bool WriteEntryHeader(struct archive* handle, const QString& name, qint64 size, time_t modified) {
    const ArchiveLibrary& a = OpenedArchive();
    archive_entry* entry = a.archive_entry_new();
    a.archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    a.archive_entry_set_size(entry, size);
    a.archive_entry_set_filetype(entry, AE_IFREG);
    a.archive_entry_set_perm(entry, 0600);
    a.archive_entry_set_mtime(entry, modified, 0);
    const bool ok = a.archive_write_header(handle, entry) == ARCHIVE_OK;
    a.archive_entry_free(entry);
    return ok;
}

bool AddFileToArchive(ArchiveWriter& writer, const QFileInfo& info, const QString& entryPath) {
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    bool ok = WriteEntryHeader(writer.handle, entryPath, file.size(), info.lastModified().toSecsSinceEpoch());
    char buffer[65536];
    while (ok && !writer.failed) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = OpenedArchive().archive_write_data(writer.handle, buffer, size_t(got)) == got;
    }
    if (OpenedArchive().archive_write_finish_entry(writer.handle) != ARCHIVE_OK) ok = false;
    if (!ok) writer.failed = true;
    return !writer.failed;
}

qint64 AddTree(ArchiveWriter& writer, const QString& folder, const QString& prefix, int content) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    qint64 added = 0;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (writer.failed) break;
        // Linked entries could lead outside the folder or round in a loop.
        if (info.isSymLink()) continue;
        const QString name = info.fileName();
        if (info.isDir()) {
            const QString trimmed = name.trimmed();
            if (trimmed == u"." || trimmed == u".." || name.toLower() == u"libcurl32") continue;
            added += AddTree(writer, AddTrailingSlash(folder + name), AddTrailingSlash(prefix + name), content);
            continue;
        }
        if (!info.isFile() || info.canonicalFilePath() == writer.path) continue;
        const QString entryPath = prefix + name;
        if (ClassifyArchiveFile(entryPath) & ~content) continue;
        if (AddFileToArchive(writer, info, entryPath)) ++added;
    }
    return added;
}

}  // namespace

int ClassifyArchiveFile(const QString& archivePath) {
    const QStringList parts = archivePath.toLower().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return kArchivePlainFiles;
    const QString& name = parts.last();
    int kind = kArchivePlainFiles;
    if (name == u"proxy.txt" || name == u"local.txt" || name == u"last.json" || name == u"getdetails.json")
        kind |= kArchiveSecrets;  // proxy password, sign-in digests, the school's keys
    if (name.endsWith(QLatin1String(".json")) || name.endsWith(QLatin1String(".pdf")) || name == u"undo.txt" ||
        name == u"redo.txt" || name == u"istack.txt" || name == u"istack.bak" || name == u"email_log.txt")
        kind |= kArchivePupilData;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == u"backups" || parts[i] == u"data") kind |= kArchivePupilData;
    }
    return kind;
}

namespace {

// Deflate at level 6: as small as the higher levels give in a fraction of
// their time. Names go in as UTF-8 with the format's flag for it, whatever the
// locale: under "C" they would otherwise be written in no declared charset.
bool StartZipWriter(int number, const std::shared_ptr<ArchiveWriter>& writer) {
    // Every deflated entry takes and frees about a quarter of a megabyte;
    // given back each time, a school's 14,400 paragraphs took 18 times as long.
    KeepFreedMemory();
    if (Archive() == nullptr) return false;
    writer->handle = OpenedArchive().archive_write_new();
    if (writer->handle == nullptr || OpenedArchive().archive_write_set_format_zip(writer->handle) != ARCHIVE_OK ||
        OpenedArchive().archive_write_set_options(writer->handle, "zip:compression=deflate,zip:compression-level=6,zip:hdrcharset=UTF-8") != ARCHIVE_OK ||
        OpenedArchive().archive_write_set_bytes_in_last_block(writer->handle, 1) != ARCHIVE_OK ||
        OpenedArchive().archive_write_open2(writer->handle, writer.get(), nullptr, &ArchiveWriter::Write, nullptr, nullptr) !=
            ARCHIVE_OK)
        return false;
    openArchives.slots[number] = writer;
    return true;
}

std::shared_ptr<ArchiveWriter> ZipWriterAt(int number) {
    if (number < 0 || number >= kArchiveSlots) return nullptr;
    const std::shared_ptr<ArchiveWriter>& writer = openArchives.slots[number];
    return writer && writer->handle ? writer : nullptr;
}

}  // namespace

bool CreateZipArchive(int number, const QString& path) {
    if (number < 0 || number >= kArchiveSlots) return false;
    openArchives.slots[number].reset();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    auto writer = std::make_shared<ArchiveWriter>();
    writer->fd = fd;
    writer->path = QFileInfo(path).canonicalFilePath();
    writer->writePath = path;
    return StartZipWriter(number, writer);
}

bool CreateZipArchiveBeside(int number, const QString& path) {
    if (number < 0 || number >= kArchiveSlots || path.isEmpty()) return false;
    openArchives.slots[number].reset();
    QByteArray name = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(name.data());  // 0600, a name no one else has
    if (fd < 0) return false;
    auto writer = std::make_shared<ArchiveWriter>();
    writer->fd = fd;
    writer->writePath = QFile::decodeName(name);
    writer->path = QFileInfo(writer->writePath).canonicalFilePath();
    writer->finalPath = path;
    if (StartZipWriter(number, writer)) return true;
    writer->Finish(false);
    return false;
}

void DiscardZipArchive(int number) {
    if (number < 0 || number >= kArchiveSlots || !openArchives.slots[number]) return;
    openArchives.slots[number]->Finish(false);
    openArchives.slots[number].reset();
}

bool ZipArchiveOpen(int number) { return ZipWriterAt(number) != nullptr; }

bool AddBytesToZipArchive(int number, const QString& entryName, const QByteArray& bytes) {
    const std::shared_ptr<ArchiveWriter> writer = ZipWriterAt(number);
    if (!writer) return false;
    bool ok = WriteEntryHeader(writer->handle, entryName, bytes.size(), std::time(nullptr));
    if (ok && !bytes.isEmpty()) ok = OpenedArchive().archive_write_data(writer->handle, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (OpenedArchive().archive_write_finish_entry(writer->handle) != ARCHIVE_OK) ok = false;
    if (!ok) writer->failed = true;
    return !writer->failed;
}

bool AddFileToZipArchive(int number, const QString& file, const QString& entryName) {
    const std::shared_ptr<ArchiveWriter> writer = ZipWriterAt(number);
    const QFileInfo info(file);
    if (!writer || !info.isFile() || info.isSymLink()) return false;
    return AddFileToArchive(*writer, info, entryName);
}

bool CloseZipArchive(int number) {
    if (number < 0 || number >= kArchiveSlots || !openArchives.slots[number]) return false;
    const bool ok = openArchives.slots[number]->Finish();
    openArchives.slots[number].reset();
    return ok;
}

qint64 AddFolderToArchive(const QString& folder, const QString& prefix, int content) {
    const std::shared_ptr<ArchiveWriter> writer = openArchives.slots[0];
    // An empty folder would otherwise name the file system's root.
    if (folder.isEmpty() || !writer || writer->handle == nullptr) return 0;
    return AddTree(*writer, AddTrailingSlash(folder), prefix, content);
}

}  // namespace qm
