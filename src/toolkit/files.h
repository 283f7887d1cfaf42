#pragma once

// Files and folders. Folder paths end with "/". New data files are 0600 and
// new folders 0700; whole-file writes go through a temporary file and a
// rename, so a failed write leaves the old file as it was.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tk {

bool ReadWholeFile(const QString& path, QByteArray& out);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
bool DeleteFile(const QString& path);
// Replaces an existing target.
bool RenameFile(const QString& from, const QString& to);
bool CopyFile(const QString& from, const QString& to);

inline constexpr qint64 kMissingFile = -1;
inline constexpr qint64 kIsFolder = -2;
// Size in bytes, kMissingFile or kIsFolder.
qint64 FileSize(const QString& path);
// Modification time in seconds since 1970, -1 when missing.
qint64 FileModified(const QString& path);
// POSIX permission bits, -1 when missing.
int FileMode(const QString& path);
bool SetFileMode(const QString& path, int mode);

// Creates one folder level (0700); true when it exists afterwards.
bool MakeFolder(const QString& path);
bool FolderExists(const QString& path);
QString CurrentFolder();
bool SetCurrentFolder(const QString& path);

struct FolderEntry {
    QString name;
    bool folder = false;
    qint64 size = 0;
    qint64 modified = 0;
};
// Entries matching a wildcard pattern ("*.txt", "12.*", "*.*" = every file).
QList<FolderEntry> ListFolder(const QString& folder, const QString& pattern);
bool CopyFolder(const QString& from, const QString& to);
// Deletes `folder` and everything in it only when it is a real (not linked)
// folder strictly inside `dataFolder`, both absolute.
bool DeleteFolderInside(const QString& folder, const QString& dataFolder);

// True for a name that is safe as one path component: not empty, no
// separator, no NUL, not "." or "..", no leading ".".
bool IsSafeFileName(const QString& name);

}  // namespace tk
