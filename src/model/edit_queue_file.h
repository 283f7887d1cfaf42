#pragma once

// The file of the queue of unsent paragraph edits ("istack.txt" in the
// teacher's folder), the display names of its values, and the run-only keys
// that name one entry each.

#include <QString>
#include <QtGlobal>

#include <span>

namespace qm {

struct PendingParagraph;
template <typename Record>
struct RecordField;

// The keys of one entry's group, in the order they are written; a
// "sentcheck" key (the sent checksums, comma-separated) follows them.
std::span<const RecordField<PendingParagraph>> QueueFileFields();

QString GetStateName(qint32 state);            // "Not started" .. "Finished"
QString GetAssessmentName(qint32 assessment);  // "- - -", "Below", "At", "Above"
QString GetSaveStatusName(qint32 status);      // "Not saved", "Error", "Saved"

// Writes the entries of known teachers that are not confirmed yet (status 1
// goes back to 0, in the list too) as groups "1", "2", ... Returns the number
// of groups due. The new file is written whole and renamed over the old one;
// only then "istack.bak" takes the previous file (or goes, when there was
// none). `written` (optional) is false when the file could not be written:
// both files are then as they were. Synced at once, or at the end of an open
// SyncBatch (a save pass). Cost: linear in the queue.
int WriteIstackFile(bool* written = nullptr);
// Whether a write during a save moves the previous file to "istack.bak".
enum class IstackBackup { kTakePrevious, kKeep };

// The same file, written while a save is under way: an entry sent in this
// save stays at 1 in the list (it is not sent twice), though the file holds
// it at 0 as always. With kKeep "istack.bak" stays as it is: a save's first
// write has put the queue as the save found it there. False when the file
// could not be written.
bool WriteIstackFileDuringSave(IstackBackup backup = IstackBackup::kTakePrevious);

// The entry's key, given on first request; unique for the run.
qint32 QueueEntryKey(PendingParagraph& entry);
// Removes the entry with the key; false when none has it.
bool RemoveQueueEntryByKey(qint32 key);

}  // namespace qm
