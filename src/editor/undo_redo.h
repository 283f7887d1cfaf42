#pragma once

// The undo and redo histories of the page's subject texts and their files.
// User-interface thread only.

#include <QtGlobal>

class QString;

namespace qm {

// dropRedo 1 also deletes the redo entries of the same text.
int PushUndoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor, int dropRedo);
int PushRedoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor);
int WriteUndoFile();
int WriteRedoFile();
// The Undo (202) and Redo (203) menu commands.
int UndoLastEdit();
int RedoLastEdit();

}  // namespace qm
