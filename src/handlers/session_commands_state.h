#pragma once

// State of the session and navigation commands and the main window's
// toolbars, splitters and combo boxes. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct SessionCommandState {
    qint64 nextRefreshTime = 0;    // seconds; "Refresh settings" waits until then
    int advancedButtonShown = 0;   // the "Advanced" toolbar button, switched by Control+D
    int largestToolbarWidth = 0;   // the main toolbar's largest frame drawn so far
    int largestToolbarHeight = 0;
    void reset() { *this = SessionCommandState(); }
};
inline SessionCommandState sessionCommands;

}  // namespace qm
