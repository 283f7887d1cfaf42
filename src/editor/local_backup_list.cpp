/*
 * Lists the backup files of one subject of the open pupil into the shared localBackups. The
 * subject comes from contextMenuState, which must be set before the call; each call replaces the
 * previous list.
 */
#include "editor/local_backup_list.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "editor/context_menu_state.h"
#include "editor/local_backup_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "sync/paragraph_backups.h"

namespace qm {

namespace {

// The extension of a backup of `subject`: "12.000" -> "000"; empty for a name
// of another subject ("120.000", "12.5.000") or without an extension.
QString BackupExtension(const QString& name, qint64 subject) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // Refuses a name without a dot (-1), one that starts with its only dot, and one that ends in a
    // dot.
    if (dot <= 0 || dot == name.size() - 1) return QString();
    bool number = false;
    const qint64 base = name.left(dot).toLongLong(&number);
    // The flag is needed because toLongLong gives 0 for text that is no number, which would match
    // a subject 0.
    return number && base == subject ? name.mid(dot + 1) : QString();
}

}  // namespace

void ListLocalBackups() {
    QList<LocalBackupEntry>& list = localBackups.localBackupList;
    list.clear();
    const QString folder = ParagraphBackupFolder(schoolRecords.currentReportId, reportPage.currentStudentId);
    const QDir dir(folder);
    // An empty path has to be caught separately: QDir takes it as the current directory, which
    // exists.
    if (folder.isEmpty() || !dir.exists()) return;
    const qint64 subject = contextMenuState.backupSubjectId;
    // The pattern "12.*" also matches "12.5.000", so BackupExtension checks each name again.
    const QFileInfoList files = dir.entryInfoList({QString::number(subject) + QStringLiteral(".*")},
                                                  QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        const QString extension = BackupExtension(file.fileName(), subject);
        if (extension.isEmpty()) continue;
        LocalBackupEntry entry;
        entry.date = qint32(file.lastModified().toSecsSinceEpoch());
        entry.file = extension;
        entry.path = folder + QString::number(subject) + u'.' + extension;
        list.append(entry);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const LocalBackupEntry& a, const LocalBackupEntry& b) { return a.file < b.file; });
}

}  // namespace qm
