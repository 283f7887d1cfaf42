#pragma once

// Paragraph backups' run state; a written backup is shown through
// saveOutcomeViews (sync/paragraph_saving_state.h).

namespace qm {

struct ParagraphBackupState {
    bool toldBackupsFailed = false;  // the teacher has heard this run that backups cannot be written
    void reset() { *this = ParagraphBackupState(); }
};
inline ParagraphBackupState paragraphBackupState;

}  // namespace qm
