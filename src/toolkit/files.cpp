/*
 * Wraps Qt's file classes and a few POSIX calls in plain functions that report failure by their
 * return value. CopyFile is built from the whole-file read and write, and CopyFolder recurses over
 * MakeFolder and CopyFile. Nothing is shared between calls except the process's current folder.
 */
#include "toolkit/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace tk {

namespace {
QByteArray Native(const QString& path) { return QFile::encodeName(path); }
}  // namespace

bool ReadWholeFile(const QString& path, QByteArray& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    out = file.readAll();
    // A read that fails midway leaves the bytes read so far in out, so only the result tells
    // whether they are complete.
    return file.error() == QFileDevice::NoError;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Only a new file is narrowed to its owner; a replaced one keeps the permissions it had.
    if (!existed) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool DeleteFile(const QString& path) { return QFile::remove(path); }

bool RenameFile(const QString& from, const QString& to) {
    // The POSIX call replaces an existing target, which QFile::rename refuses to do.
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

bool CopyFile(const QString& from, const QString& to) {
    QByteArray bytes;
    if (!ReadWholeFile(from, bytes) || !WriteWholeFile(to, bytes)) return false;
    // The mode comes last: a new copy of a 0644 file is written as 0600, then widened. If the
    // source has vanished since the read, the copy still counts as done.
    const int mode = FileMode(from);
    return mode < 0 || SetFileMode(to, mode);
}

qint64 FileSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return kMissingFile;
    return info.isDir() ? kIsFolder : info.size();
}

qint64 FileModified(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toSecsSinceEpoch() : -1;
}

int FileMode(const QString& path) {
    struct stat st {};
    if (::stat(Native(path).constData(), &st) != 0) return -1;
    // Drops the file type bits: 0100644 becomes 0644.
    return int(st.st_mode & 07777);
}

bool SetFileMode(const QString& path, int mode) { return ::chmod(Native(path).constData(), mode_t(mode)) == 0; }

bool MakeFolder(const QString& path) {
    // An existing folder keeps its mode. Otherwise the parent must exist, as mkdir makes one
    // level.
    if (QFileInfo(path).isDir()) return true;
    return ::mkdir(Native(path).constData(), 0700) == 0;
}

bool FolderExists(const QString& path) { return QFileInfo(path).isDir(); }

QString CurrentFolder() {
    QString folder = QDir::currentPath();
    // The root is already "/", so it gets no second slash.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool SetCurrentFolder(const QString& path) { return QDir::setCurrent(path); }

QList<FolderEntry> ListFolder(const QString& folder, const QString& pattern) {
    QList<FolderEntry> entries;
    QDir dir(folder);
    if (!dir.exists()) return entries;
    // "*.*" means every file, with or without a dot, as on the original platform.
    const QString wildcard = pattern == QLatin1String("*.*") || pattern.isEmpty() ? QStringLiteral("*") : pattern;
    // The pattern filters folder names as well as file names.
    const QFileInfoList infos =
        dir.entryInfoList({wildcard}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : infos) {
        FolderEntry entry;
        entry.name = info.fileName();
        entry.folder = info.isDir();
        entry.size = info.isDir() ? 0 : info.size();
        entry.modified = info.lastModified().toSecsSinceEpoch();
        entries.append(entry);
    }
    return entries;
}

bool CopyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    if (!source.exists() || !MakeFolder(to)) return false;
    const QFileInfoList infos = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The first failure stops the copy and leaves what was already copied in place.
    for (const QFileInfo& info : infos) {
        const QString target = QDir(to).filePath(info.fileName());
        // Links are left out, so the recursion never follows one out of the source or round in a
        // circle.
        if (info.isSymLink()) continue;
        const bool ok = info.isDir() ? CopyFolder(info.filePath(), target) : CopyFile(info.filePath(), target);
        if (!ok) return false;
    }
    return true;
}

bool DeleteFolderInside(const QString& folder, const QString& dataFolder) {
    if (QDir::isRelativePath(folder) || QDir::isRelativePath(dataFolder)) return false;
    // A trailing "/" would follow a link before it could be seen as one.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isDir()) return false;
    const QString base = QFileInfo(dataFolder).canonicalFilePath();
    const QString target = info.canonicalFilePath();
    // Canonical paths have links and ".." resolved. The added "/" makes the match strict: with
    // base /d/data, /d/data/old passes, while /d/data2 and /d/data itself are refused.
    if (base.isEmpty() || target.isEmpty() || !target.startsWith(base + QLatin1Char('/'))) return false;
    return QDir(target).removeRecursively();
}

bool IsSafeFileName(const QString& name) {
    // The leading dot test also covers "." and "..", while a name such as "a..b" passes.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}

}  // namespace tk
