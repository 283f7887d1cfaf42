#pragma once

// What the page's right-click menus leave for the commands chosen from them.
// User-interface thread only.

#include <QtGlobal>

namespace qm {

struct ContextMenuState {
    // The subject whose local backups ListLocalBackups lists; the "Local
    // restore" items of the last menu stand for its backups.
    qint64 backupSubjectId = 0;
    // The item whose popup was shown last (its ItemKey value), which the
    // popup's restores change; 0 before the first.
    quint64 popupItemKey = 0;
    void reset() { *this = ContextMenuState(); }
};
inline ContextMenuState contextMenuState;

}  // namespace qm
