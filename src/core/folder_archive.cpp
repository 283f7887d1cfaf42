#include "core/folder_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/core_state.h"
#include "core/text_utilities.h"

namespace qm {


struct ArchiveWriter {
    struct archive* handle = nullptr;
    int fd = -1;
    QString path;  // canonical, so the archive never takes in itself
    bool failed = false;

    bool Finish() {
        bool ok = !failed;
        if (handle) {
            ok = archive_write_close(handle) == ARCHIVE_OK && ok;
            archive_write_free(handle);
            handle = nullptr;
        }
        if (fd >= 0) {
            ok = ::close(fd) == 0 && ok;
            fd = -1;
        }
        return ok;
    }
    ~ArchiveWriter() { Finish(); }
};

namespace {

bool AddFileToArchive(ArchiveWriter& writer, const QFileInfo& info, const QString& entryPath) {
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, entryPath.toUtf8().constData());
    archive_entry_set_size(entry, file.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    archive_entry_set_mtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
    bool ok = archive_write_header(writer.handle, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    char buffer[65536];
    while (ok) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = archive_write_data(writer.handle, buffer, size_t(got)) == got;
    }
    if (archive_write_finish_entry(writer.handle) != ARCHIVE_OK) ok = false;
    if (!ok) writer.failed = true;
    return ok;
}

qint64 AddTree(ArchiveWriter& writer, const QString& folder, const QString& prefix, int content) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    qint64 added = 0;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : infos) {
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

bool CreateZipArchive(int number, const QString& path) {
    if (number < 0 || number >= kArchiveSlots) return false;
    openArchives.slots[number].reset();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    auto writer = std::make_shared<ArchiveWriter>();
    writer->fd = fd;
    writer->path = QFileInfo(path).canonicalFilePath();
    writer->handle = archive_write_new();
    if (writer->handle == nullptr || archive_write_set_format_zip(writer->handle) != ARCHIVE_OK ||
        archive_write_open_fd(writer->handle, fd) != ARCHIVE_OK)
        return false;
    openArchives.slots[number] = writer;
    return true;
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
