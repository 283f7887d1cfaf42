#pragma once

// ZIP archives written by number (deflate, level 6, every byte through the
// file writer's fault budget), single files and whole folder trees added to
// them.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qm {

// What a folder archive may carry besides ordinary files; the support backup
// decides. Secrets: connection settings, sign-in digests, the sign-in reply.
// Pupil data: cached replies, the edit and undo files, paragraph backups, the
// report-set caches, e-mail logs and PDF files.
enum ArchiveContent : int {
    kArchivePlainFiles = 0,
    kArchiveSecrets = 1,
    kArchivePupilData = 2,
};
// Which of those a file is, by its path inside the archive.
int ClassifyArchiveFile(const QString& archivePath);

// Creates a new ZIP file (0600) as archive `number`; false when it cannot be
// created or the number is outside 0-3.
bool CreateZipArchive(int number, const QString& path);
// The same in a temporary file (0600) beside `path`, which CloseZipArchive
// renames over `path` only when every byte was written; a failed close or
// DiscardZipArchive removes it, so a partial archive never takes the name.
bool CreateZipArchiveBeside(int number, const QString& path);
// Finishes archive `number`; false when it was not open or the write failed.
bool CloseZipArchive(int number);
// Drops archive `number` unfinished; a temporary file goes with it.
void DiscardZipArchive(int number);
bool ZipArchiveOpen(int number);
// One file, or bytes, as the entry `entryName`. False when the file cannot
// be read (the archive goes on) or the write failed (the archive is spoilt
// and its close fails).
bool AddFileToZipArchive(int number, const QString& file, const QString& entryName);
bool AddBytesToZipArchive(int number, const QString& entryName, const QByteArray& bytes);
// Adds every file under `folder` (ending in "/") to archive 0 as `prefix` +
// its relative path. Subfolders "libcurl32" (any case) and linked entries are
// left out, and so are files of a content class not in `content`. Returns the
// number of files added; a folder that cannot be listed adds nothing.
qint64 AddFolderToArchive(const QString& folder, const QString& prefix, int content = kArchivePlainFiles);

}  // namespace qm
