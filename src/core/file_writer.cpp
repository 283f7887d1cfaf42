#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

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

}  // namespace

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

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    return WritePiecesAtomically(path, {FilePiece{bytes.constData(), bytes.size()}}, FileAccess::OwnerOnly);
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
    return out.commit();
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
