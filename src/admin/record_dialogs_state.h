#pragma once

// What the form, subject, pupil and report dialogs' callers tell them before opening them.

#include <QString>

namespace qm {

struct RecordDialogsState {
    // 1: the form dialog's next Ok adds a form; 0: it updates the one it holds.
    int formEditAdding = 0;
    // The same for the subject dialog.
    int subjectEditAdding = 0;
    // The same for the pupil dialog.
    int studentEditAdding = 0;
    // The pupil dialog's Known As follows the forename while it shows what
    // it was last given from there (a text of its own ends that).
    bool knownAsFollows = false;
    QString knownAsGiven;
    QString forenameSeen;  // the forename when Known As last looked at it
    // The same for the report dialog.
    int reportDialogAdding = 0;
    void reset() { *this = RecordDialogsState(); }
};
inline RecordDialogsState recordDialogs;

}  // namespace qm
