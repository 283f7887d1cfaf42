#pragma once

// The backup files behind the rows of the local restore tree.
// User-interface thread only.

#include <QString>
#include <QStringList>

namespace qm {

struct LocalRestoreState {
    // One per backup file row of tree 745: report set folder, "|", pupil
    // folder, "|", subject part, "|", full path. A row's item data is its
    // index here plus one (0 = a row without a file).
    QStringList localRestorePaths;
    void reset() { *this = LocalRestoreState(); }
};
inline LocalRestoreState localRestore;

}  // namespace qm
