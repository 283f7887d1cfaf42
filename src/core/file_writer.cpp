#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// The bytes the armed fault lets through for this write; -1 when the write
// may go through whole.
qint64 FaultAllowance(const QString& path, qint64 size) {
    FileWriterFault& fault = fileWriterFault;
    if (fault.failAfterBytes < 0) return -1;
    if (!fault.pathPart.isEmpty() && !path.contains(fault.pathPart)) return -1;
    if (fault.failAfterBytes >= size) {
        fault.failAfterBytes -= size;
        return -1;
    }
    const qint64 allowed = fault.failAfterBytes;
    fault.failAfterBytes = 0;  // spent: later writes fail too, as on a full disk
    return allowed;
}

bool RenameFaulted(const QString& path) {
    FileWriterFault& fault = fileWriterFault;
    if (fault.failRenamesAfter < 0) return false;
    if (!fault.pathPart.isEmpty() && !path.contains(fault.pathPart)) return false;
    if (fault.failRenamesAfter == 0) return true;
    --fault.failRenamesAfter;
    return false;
}

std::mutex syncMutex;
int batchDepth = 0;
QStringList batchFiles;  // written AtBatchEnd in the open batch, each once

void NoteSynced(const QString& path) {
    std::lock_guard lock(syncMutex);
    if (fileSyncWatch.watching) fileSyncWatch.synced.append(path);
}

// Durability::AtBatchEnd in an open batch: true when the path is kept for
// the batch's end, false when the write must sync itself.
bool DeferToBatch(const QString& path) {
    std::lock_guard lock(syncMutex);
    if (batchDepth == 0) return false;
    if (!batchFiles.contains(path)) batchFiles.append(path);
    return true;
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// The owner-only write: a private temporary file beside `path`, renamed over
// it once whole, synced first only when asked.
bool WriteOwnFile(const QString& path, const std::vector<FilePiece>& pieces, bool sync) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // 0600
    if (fd < 0) return false;
    const auto fail = [&] {
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    };
    qint64 total = 0;
    for (const FilePiece& piece : pieces) total += piece.size;
    qint64 allowed = FaultAllowance(path, total);
    for (const FilePiece& piece : pieces) {
        const qint64 size = allowed >= 0 ? std::min(allowed, piece.size) : piece.size;
        if (size > 0 && !WriteAll(fd, piece.data, size)) return fail();
        if (allowed >= 0) allowed -= size;
    }
    if (allowed >= 0) return fail();
    if (sync) {
        if (::fdatasync(fd) != 0) return fail();
        NoteSynced(path);
    }
    if (::close(fd) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// Without noting it: a batch notes its files in their order once all are done.
bool SyncUnnoted(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;  // replaced or removed since: nothing of ours to keep
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

// One file synced after another waits for a journal commit each; synced
// side by side they share a few, which made a save's hundred backups an
// order of magnitude quicker to sync.
void SyncTogether(const QStringList& files) {
    constexpr qsizetype kSyncThreads = 8;
    std::vector<char> synced(size_t(files.size()), 0);
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < files.size(); i = next++) synced[size_t(i)] = SyncUnnoted(files.at(i)) ? 1 : 0;
    };
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < std::min(kSyncThreads, files.size()); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    for (qsizetype i = 0; i < files.size(); ++i)
        if (synced[size_t(i)] != 0) NoteSynced(files.at(i));
}

}  // namespace

SyncBatch::SyncBatch() {
    std::lock_guard lock(syncMutex);
    ++batchDepth;
}

SyncBatch::~SyncBatch() {
    QStringList files;
    {
        std::lock_guard lock(syncMutex);
        if (--batchDepth > 0) return;
        files.swap(batchFiles);
    }
    // All written first, then synced: the syncs share the journal's commits.
    SyncTogether(files);
}

// Every missing level is created 0700 at once, so no folder of ours is ever
// open to others, not even for a moment.
bool MakePrivateFolder(const QString& folder) {
    QStringList missing;
    for (QString level = QDir::cleanPath(folder); !QFileInfo(level).isDir();) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level) return false;
        level = parent;
    }
    const QDir dir;
    for (const QString& level : missing)
        // Another thread may have made it meanwhile.
        if (!dir.mkdir(level, kOwnerFolder) && !QFileInfo(level).isDir()) return false;
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, Durability durability) {
    if (!MakePrivateFolder(QFileInfo(path).absolutePath())) return false;
    const bool sync = durability == Durability::Now ||
                      (durability == Durability::AtBatchEnd && !DeferToBatch(path));
    return WriteOwnFile(path, {FilePiece{bytes.constData(), bytes.size()}}, sync);
}

bool WritePiecesAtomically(const QString& path, const std::vector<FilePiece>& pieces, FileAccess access) {
    if (access == FileAccess::OwnerOnly && !MakePrivateFolder(QFileInfo(path).absolutePath())) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // The temporary file, and so the renamed one, is the owner's alone.
    if (access == FileAccess::OwnerOnly && !out.setPermissions(kOwnerFile)) {
        out.cancelWriting();
        return false;
    }
    qint64 total = 0;
    for (const FilePiece& piece : pieces) total += piece.size;
    qint64 allowed = FaultAllowance(path, total);
    for (const FilePiece& piece : pieces) {
        const qint64 size = allowed >= 0 ? std::min(allowed, piece.size) : piece.size;
        if (size > 0 && out.write(piece.data, size) != size) {
            out.cancelWriting();
            return false;
        }
        if (allowed >= 0) allowed -= size;
    }
    if (allowed >= 0) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return false;  // synced before its rename
    NoteSynced(path);
    return true;
}

bool RenameFile(const QString& from, const QString& to) {
    if (RenameFaulted(from) || QFileInfo::exists(to)) return false;
    return QFile::rename(from, to);
}

bool ReplaceFile(const QString& from, const QString& to) {
    if (RenameFaulted(from)) return false;
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

qint64 FaultedWriteAllowance(const QString& path, qint64 size) { return FaultAllowance(path, size); }

}  // namespace qm
