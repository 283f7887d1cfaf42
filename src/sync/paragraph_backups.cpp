#include "sync/paragraph_backups.h"

#include <QFile>
#include <QFileInfo>

#include "core/crash_points.h"
#include "core/file_writer.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "sync/paragraph_backups_state.h"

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

bool DiffersFromNewest(const QString& path, const PendingParagraph& entry, const QString& text, const QString& grade) {
    PreferenceFile newest;
    if (!QFileInfo(path).isFile() || !OpenPreferences(newest, path)) return true;
    const auto number = [&](const char* key) { return ReadPreferenceInteger(newest, QLatin1String(key)); };
    return ReadPreferenceString(newest, QStringLiteral("text")) != text ||
           ReadPreferenceString(newest, QStringLiteral("grade")) != grade || number("state") != entry.state ||
           number("assessment") != entry.assessment || number("scaler") != entry.scaler ||
           DecodeServerText(ReadPreferenceString(newest, QStringLiteral("assesstext"))) != entry.assesstext;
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

QByteArray BackupBytes(const PendingParagraph& entry, const QString& text, const QString& grade) {
    PreferenceFile file;
    CreatePreferences(file, QString());
    WritePreferenceInteger(file, QStringLiteral("id"), entry.id);
    WritePreferenceInteger(file, QStringLiteral("report"), entry.report);
    WritePreferenceInteger(file, QStringLiteral("student"), entry.student);
    WritePreferenceInteger(file, QStringLiteral("subject"), entry.subject);
    WritePreferenceInteger(file, QStringLiteral("state"), entry.state);
    WritePreferenceInteger(file, QStringLiteral("assessment"), entry.assessment);
    WritePreferenceString(file, QStringLiteral("assesstext"), EncodeServerText(entry.assesstext));
    WritePreferenceInteger(file, QStringLiteral("words"), entry.words);
    WritePreferenceString(file, QStringLiteral("text"), text);
    WritePreferenceString(file, QStringLiteral("grade"), grade);
    WritePreferenceInteger(file, QStringLiteral("scaler"), entry.scaler);
    return PreferenceFileBytes(file);
}

}  // namespace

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
    const QString text = EncodeServerText(entry.text);
    const QString grade = EncodeServerText(entry.grade);
    const QString newest = VersionPath(folder, entry.subject, 0);
    if (!DiffersFromNewest(newest, entry, text, grade)) return;
    if (!MakeRoomForNewest(folder, entry.subject)) {
        TellBackupsFailed();
        return;
    }
    CrashPoint("backup.write.before");
    const bool written = WriteFileAtomically(newest, BackupBytes(entry, text, grade));
    CrashPoint("backup.write.after");
    if (!written) TellBackupsFailed();
    if (paragraphBackupHooks.fillLocalBackupTree) paragraphBackupHooks.fillLocalBackupTree();
}

}  // namespace qm
