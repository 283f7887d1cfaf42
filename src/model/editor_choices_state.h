#pragma once

// What the teacher has chosen in the main window besides the open pupil and
// report set, and what entering Batchscribe saved to come back to. The open
// pupil, the Batchscribe mode, text and subject name are in reportPage
// (report_page_state.h). Plain structs with a reset() that tests call.

#include <QString>
#include <QtGlobal>

namespace qm {

// ---- the main window's choices (app/main_window.cpp, app/main_menu_commands.cpp) ----
struct EditorChoices {
    qint32 currentFormId = 0;     // the form whose pupils are listed
    qint32 currentSubjectId = 0;  // subject of the focused text item; 0 none
    QString lastSubject;          // subject whose statements the list shows
    QString selectedText;         // the editor's selection
    QString statementSearchText;  // trimmed text of the search field
    void reset() { *this = EditorChoices(); }
};
inline EditorChoices editorChoices;

// ---- Batchscribe (app/batchscribe.cpp) ----
struct BatchscribeEntry {
    qint32 batchscribeSubjectId = 0;        // the subject written on the page
    qint32 batchscribeReturnStudentId = 0;  // the pupil open when it was entered
    QString batchscribeReturnForename;      // that pupil's placeholder values
    QString batchscribeReturnSurname;
    QString batchscribeReturnKnownAs;
    qint32 batchscribeReturnPronoun = 0;
    void reset() { *this = BatchscribeEntry(); }
};
inline BatchscribeEntry batchscribeEntry;

}  // namespace qm
