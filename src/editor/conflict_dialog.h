#pragma once

// The conflict dialog (window 9): another teacher saved the same paragraph
// while this one was editing it; the teacher keeps one of the two texts or
// decides later. Built on first use, hidden afterwards and reused.

#include <QString>
#include <QtGlobal>


#include "ui/window_numbers.h"

namespace qm {

inline constexpr int kConflictPupilLabel = 123;
inline constexpr int kConflictSubjectLabel = 124;
inline constexpr int kConflictYouWroteLabel = 125;
inline constexpr int kConflictOtherWroteLabel = 126;
inline constexpr int kConflictYourText = 127;
inline constexpr int kConflictOtherText = 128;
inline constexpr int kConflictUseYours = 129;
inline constexpr int kConflictUseOthers = 130;
inline constexpr int kConflictHelp = 131;
inline constexpr int kConflictDecideLater = 132;

// The answers.
inline constexpr int kConflictLater = 0;
inline constexpr int kConflictKeepYours = 1;
inline constexpr int kConflictKeepOthers = 2;

struct ConflictDialogState {
    int parent = 0;  // the window it was shown over last
    void reset() { *this = ConflictDialogState(); }
};
inline ConflictDialogState conflictDialog;

// Shows both texts, as the page reads them for the pupil, over `parent` (0: the parent of the previous showing),
// waits in an event loop of its own with the parent disabled, timer work
// going on, and returns 1 (yours), 2 (the other teacher's) or 0 (later,
// also when closed). `unused` is kept for the callers' sake.
int RunConflictDialog(qint32 studentId, qint32 subjectId, qint32 otherUserId, const QString& yourText,
                      const QString& otherText, qint32 unused, int parent);

}  // namespace qm
