#include "sync/paragraph_backups.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vector>

#include "core/crash_points.h"
#include "core/field_table.h"
#include "core/file_writer.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "model/edit_queue_file.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving_state.h"

namespace qm {

namespace {

constexpr int kOldestVersion = 20;

QString VersionPath(const QString& folder, qint32 subject, int version) {
    return folder + QString::number(subject) + QLatin1Char('.') +
           QString::number(version).rightJustified(3, QLatin1Char('0'));
}

// The teacher hears once per run; a backup that fails never stops a save.
void TellBackupsFailed() {
    if (paragraphBackupState.toldBackupsFailed) return;
    paragraphBackupState.toldBackupsFailed = true;
    ShowWarningMessage(QStringLiteral("Unable to write the local backups of your report texts."));
}

// A backup holds these keys of a queued edit's group, in the same order and
// read the same way.
std::span<const RecordField<PendingParagraph>> BackupKeys() {
    static const std::vector<RecordField<PendingParagraph>> keys = [] {
        const QStringList kept = QStringLiteral("id report student subject state assessment assesstext words text grade scaler")
                                     .split(QLatin1Char(' '));
        std::vector<RecordField<PendingParagraph>> rows;
        for (const RecordField<PendingParagraph>& field : QueueFileFields())
            if (kept.contains(QLatin1String(field.name))) rows.push_back(field);
        return rows;
    }();
    return keys;
}

// The word count follows from the text, so it is not compared.
bool DiffersFromNewest(const QString& path, const PendingParagraph& entry) {
    PendingParagraph newest;
    if (!ReadParagraphBackup(path, newest)) return true;
    newest.words = entry.words;
    return ValuesOf(newest) != ValuesOf(entry);
}

// Moves the versions from 000 up to the first free number one number up,
// the highest first so that nothing is overwritten; with no number free the
// oldest goes. A gap (left by a failed or interrupted backup) is filled
// rather than moved along, so failures never push old versions out. False as
// soon as one move fails: file 000 must then not be written over.
bool MakeRoomForNewest(const QString& folder, qint32 subject) {
    int free = 0;
    while (free <= kOldestVersion && QFileInfo::exists(VersionPath(folder, subject, free))) ++free;
    if (free > kOldestVersion) {
        free = kOldestVersion;
        CrashPoint("backup.remove.before");
        const bool removed = QFile::remove(VersionPath(folder, subject, kOldestVersion));
        CrashPoint("backup.remove.after");
        if (!removed) return false;
    }
    for (int version = free - 1; version >= 0; --version) {
        CrashPoint("backup.rename.before");
        const bool moved = RenameFile(VersionPath(folder, subject, version), VersionPath(folder, subject, version + 1));
        CrashPoint("backup.rename.after");
        if (!moved) return false;
    }
    return true;
}

QByteArray BackupBytes(const PendingParagraph& entry) {
    PreferenceFile file;
    CreatePreferences(file, QString());
    WritePreferenceFields(file, entry, BackupKeys());
    return PreferenceFileBytes(file);
}

}  // namespace

bool ReadParagraphBackup(const QString& path, PendingParagraph& backup) {
    PreferenceFile file;
    if (!QFileInfo(path).isFile() || !OpenPreferences(file, path)) return false;
    ReadPreferenceFields(file, backup, BackupKeys());
    return true;
}

std::span<const RecordField<PendingParagraph>> ParagraphBackupFields() { return BackupKeys(); }

QString ParagraphBackupFolder(qint32 report, qint32 student) {
    const QString user = dataFolders.userFolder;
    if (user.isEmpty()) return QString();
    return user + QStringLiteral("backups/") + QString::number(report) + QLatin1Char('/') + QString::number(student) +
           QLatin1Char('/');
}

void BackupParagraph(const PendingParagraph& entry) {
    const QString folder = ParagraphBackupFolder(entry.report, entry.student);
    if (folder.isEmpty() || !MakePrivateFolder(folder)) {
        TellBackupsFailed();
        return;
    }
    const QString newest = VersionPath(folder, entry.subject, 0);
    if (!DiffersFromNewest(newest, entry)) return;
    if (!MakeRoomForNewest(folder, entry.subject)) {
        TellBackupsFailed();
        return;
    }
    CrashPoint("backup.write.before");
    const bool written = WriteFileAtomically(newest, BackupBytes(entry), Durability::AtBatchEnd);
    CrashPoint("backup.write.after");
    if (!written) TellBackupsFailed();
    saveOutcomeViews->ShowLocalBackups();
}

}  // namespace qm
