#pragma once

// The undo and redo histories of the page's subject texts and their files
// ("undo.txt", "redo.txt" in the teacher's folder). User-interface thread
// only.

#include <QtGlobal>

class QString;

namespace qm {

// Each push first trims its list to the newest 2000 entries, then adds one
// unless the newest entry of the same report set, pupil and subject holds
// the same text. With dropRedo 1 an added entry also deletes the redo
// entries of the same text. Return 1 when an entry was added, else 0.
// Cost: linear in the list (a sort when the list is out of order).
int PushUndoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor, int dropRedo);
int PushRedoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor);
// Write the list whole and owner-only; a failed write is silent and leaves
// the old file. Return 1 when the file was written, else 0.
int WriteUndoFile();
int WriteRedoFile();
// The Undo (202) and Redo (203) menu commands: the newest entry of the open
// pupil and the focused subject goes back onto the active text item, while
// the school's report set is shown and the item may be edited. Return 1
// when the item changed, else 0.
int UndoLastEdit();
int RedoLastEdit();

}  // namespace qm
