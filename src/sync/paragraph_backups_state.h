#pragma once

// Paragraph backups' run state and what they need from the windows above
// them (the app sets the hook; an empty one does nothing).

#include <functional>

namespace qm {

struct ParagraphBackupHooks {
    // FillLocalBackupTree: the local restore window lists the backups again.
    std::function<void()> fillLocalBackupTree;
    void reset() { *this = ParagraphBackupHooks(); }
};
inline ParagraphBackupHooks paragraphBackupHooks;

struct ParagraphBackupState {
    bool toldBackupsFailed = false;  // the teacher has heard this run that backups cannot be written
    void reset() { *this = ParagraphBackupState(); }
};
inline ParagraphBackupState paragraphBackupState;

}  // namespace qm
