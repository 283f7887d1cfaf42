#pragma once

// Readers of the editor's files that outlive a run, in the teacher's folder:
// "undo.txt" and "redo.txt" (undo and redo lists) and "istack.txt" (the queue
// of unsent paragraph edits). Each file holds one preference group per entry;
// group names are not looked at and groups are read in file order. A missing
// or empty file leaves its list as it was.

#include <QString>
#include <QtGlobal>

#include <span>

namespace qm {

struct UndoEntry;
template <typename Record>
struct RecordField;

// The keys of one undo or redo entry's group, in the order they are written.
std::span<const RecordField<UndoEntry>> UndoFileFields();

// The key entries are ordered and matched by: the UTC date and time of `time`
// as "%yyyy%mm%dd%hh%ii%ss", ".", and `elapsed` as eight upper-case hex
// digits (FFFFFFFF when negative). UTC keeps keys in order across the
// autumn clock change.
QString BuildUndoSortKey(qint32 time, qint32 elapsed);

// Replace undoLists.undoList / redoList with the file's entries.
int LoadUndoFile();
int LoadRedoFile();
// Replaces reportContent.pendingParagraphList with the file's entries and
// copies each entry's state, words and assessment into the first status
// record of the same pupil, subject and report set (a later entry wins).
// A missing "checksum" is the checksum of the entry's original text.
int LoadIstackFile();

}  // namespace qm
