#pragma once

// Local backups of queued paragraph edits: per report set and pupil a folder
// under the user's "backups" folder, per subject up to 21 versions
// "<subject>.000" (newest) to "<subject>.020" (oldest). User-interface thread
// only.

#include <QString>

#include <span>

namespace qm {

struct PendingParagraph;
template <typename Record>
struct RecordField;

// The keys of a backup file, in the order they are written.
std::span<const RecordField<PendingParagraph>> ParagraphBackupFields();
// Reads a backup file into `backup`'s values and ids; false when it is not a
// readable file.
bool ReadParagraphBackup(const QString& path, PendingParagraph& backup);

// The folder of one pupil's backups in one report set, ending with "/"; empty
// when no user folder is known.
QString ParagraphBackupFolder(qint32 report, qint32 student);

// Keeps the backup of `entry` when its text, grade, state, assessment,
// assessment text or scaler differ from the newest backup of its subject:
// the versions move one number up (the oldest is dropped when all 21 exist;
// a gap left by a failed backup is filled instead) and the entry becomes
// file 000. A rename that fails stops the move and nothing is written, so no
// version is ever overwritten; the teacher is told once per run that backups
// cannot be written, and the save goes on. Cost: up to 22 file tests and one
// file read, and for a change up to 21 renames and one atomic write, synced
// at once or at the end of an open SyncBatch.
void BackupParagraph(const PendingParagraph& entry);

}  // namespace qm
