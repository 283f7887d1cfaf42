#pragma once

// The undo and redo lists of the subject texts ("undo.txt", "redo.txt";
// edit_file_readers.cpp reads and writes them). User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// One step of the undo or redo list.
struct UndoEntry {
    qint32 time = 0;     // seconds since 1970
    qint32 elapsed = 0;  // millisecond counter at the change
    qint32 report = 0;
    qint32 student = 0;
    qint32 subject = 0;
    QString text;        // the subject text before the change
    qint32 cursor = 0;
    QString sortKey;     // BuildUndoSortKey(time, elapsed); not stored
};

struct UndoLists {
    QList<UndoEntry> undoList;
    QList<UndoEntry> redoList;
    void reset() { *this = UndoLists(); }
};
inline UndoLists undoLists;

}  // namespace qm
