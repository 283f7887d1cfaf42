#pragma once

// The undo and redo histories of the page's subject texts and their files
// ("undo.txt", "redo.txt" in the teacher's folder). User-interface thread
// only.

#include <QtGlobal>

class QString;

namespace qm {

struct PageItem;

// Each push ends the typing run (below): whatever pushed made a step of its
// own. Each push first trims its list to the newest 2000 entries, then adds one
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
// An entry that holds the text the item shows already is passed over and
// dropped: every step changes the text, and a redo gives back exactly what
// its undo took.
int UndoLastEdit();
int RedoLastEdit();

// Typing runs: the keys typed one after another at one place make one undo
// step (further split at word ends by the keyboard). Before a typed edit,
// StartTypingStep pushes the item's text unless the edit goes on with the
// run: same pupil, subject and report set, the text and caret as the last
// typed edit left them, nothing selected. Returns 1 when it pushed.
// ContinueTypingRun records the item after a typed edit; EndTypingRun makes
// the next key start a step (caret moves, undo, redo and every push end it).
// Cost: one comparison of the item's text.
int StartTypingStep(const PageItem& item);
void ContinueTypingRun(const PageItem& item);
void EndTypingRun();

}  // namespace qm
