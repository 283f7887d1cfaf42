#pragma once

// The Spellchecker window's check in progress and what it needs from the
// layers above the editor. Plain structs with a reset() that tests call.
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>


namespace qm {

// ---- a check run (spellchecker_window.cpp) ----
struct SpellcheckState {
    // 0 the subject being edited (also while no run of several pupils goes
    // on), 1 the selected pupils, 2 every listed pupil.
    int spellcheckMode = 0;
    QList<qint32> spellcheckQueue;  // pupil ids in list order
    int spellcheckPupilIndex = 0;   // the queued pupil being checked
    int spellcheckSection = -1;     // pageItemList index of the text checked; -1 none
    int spellcheckOwner = 0;        // the window it was last opened over
    void reset() { *this = SpellcheckState(); }
};
inline SpellcheckState spellcheckState;


}  // namespace qm
