#pragma once

// What the image dialog (window 22) keeps between its openings.

#include <QString>

namespace qm {

struct ImageDialogState {
    // 1 while the dialog adds a new image, 0 while it edits one.
    int imageDialogAdding = 0;
    // The file last loaded: where the next "Load" starts.
    QString lastImageFile;
    void reset() { *this = ImageDialogState(); }
};
inline ImageDialogState imageDialogState;

}  // namespace qm
