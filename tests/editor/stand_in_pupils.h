#pragma once

// For tests that sign in to the stand-in and open its pupils in window 7:
// the editor side with a form chooser on "All forms", every form open to the
// teacher, and the pupil list built without opening its first pupil.

#include <QString>

#include "core/credentials.h"
#include "editor/editor_state.h"
#include "editor/pupil_list.h"
#include "editor_window_fixture.h"
#include "model/editor_choices_state.h"
#include "model/form_access.h"
#include "model/pupil_pictures_state.h"
#include "model/signed_in.h"
#include "render/photo_state.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"

namespace qm::test {

// The page, the opened pupil and the editor's hooks as a new run has them;
// the section renderer itself draws.
inline void ResetOpenedPupil() {
    ResetPage();
    sectionRendering.reset();
    editorArea.reset();
    openReport.reset();
    openDocument.reset();
    editorChoices.reset();
    pupilPictures.reset();
    photoState.reset();
    pupilListHooks.reset();
    ForgetSignedInTeacher();
}

inline void OpenEditorWithEveryForm(int width, int height) {
    signedIn.isAdministrator = 1;
    OpenEditorWindow(width, height);
    tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 0, 0, 100, 25, -1});
    tk::AddItem(kFormCombo, QStringLiteral("All forms"), 0);
    tk::SetState(kFormCombo, 0);
}

// The list's rebuild would open its first pupil; the tests open their own.
inline void ListPupilsWithoutOpening() {
    pupilListHooks.openStudentDocument = [](const qm::Credentials&, int) { return -1; };
    RefreshStudentList(qm::Credentials{});
    pupilListHooks.openStudentDocument = nullptr;
}

}  // namespace qm::test
