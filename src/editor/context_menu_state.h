#pragma once

// What the page's right-click menus leave for the commands chosen from them.
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

struct RecoveryEntry {
    QString text;
};

struct ContextMenuState {
    // The subject whose local backups ListLocalBackups lists; the "Local
    // restore" items of the last menu stand for its backups.
    qint64 backupSubjectId = 0;
    QList<RecoveryEntry> recoveryEntries;
    void reset() { *this = ContextMenuState(); }
};
inline ContextMenuState contextMenuState;

}  // namespace qm
