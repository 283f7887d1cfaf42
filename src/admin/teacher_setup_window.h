#pragma once

// The teacher setup window (54): the "Quickstart wizard" of a new account and
// the "New set of reports wizard" of a running year. One page confirms the
// school's name and e-mail, the teacher's name and form, a layout (the
// school's or a built-in one) and season, and the new report set's title;
// Ok creates the set, makes it current, saves the form and the teacher,
// optionally takes every pupil out of their form, and reloads what shows them.

#include <QString>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kTeacherSetupWindow = 54;

inline constexpr int kSetupFormLabel = 161;
inline constexpr int kSetupSchoolField = 162;
inline constexpr int kSetupNameField = 163;
inline constexpr int kSetupEmailField = 164;
inline constexpr int kSetupTeacherYes = 165;
inline constexpr int kSetupTeacherNo = 166;
// 167, the form chooser, is kSetupFormCombo of ui/combo_fillers.h.
inline constexpr int kSetupLayoutCombo = 168;
inline constexpr int kSetupFrontPageYes = 169;
inline constexpr int kSetupFrontPageNo = 170;
inline constexpr int kSetupSeasonCombo = 171;
inline constexpr int kSetupTitleField = 172;
inline constexpr int kSetupArchiveOption = 173;
inline constexpr int kSetupArchiveRemoveOption = 174;
inline constexpr int kSetupHelpButton = 175;
inline constexpr int kSetupOkButton = 176;
inline constexpr int kSetupCancelButton = 177;

inline constexpr int kTeacherSetupCommand = 176;  // menu


// "Quickstart wizard" and quickstartMode 1 while the school has no visible
// report set, else "New set of reports wizard" and 0; the Admin menu's item
// 176 takes the caption when the menu exists. Called when the main loop
// starts and after every download of the report sets.
void SetWizardMenuText();

// The season the clock's month suggests: January to April Spring, May to
// July Summer, August to December Winter.
int TermFromMonth();

// "July ", "April " or "December " and the clock's year: the title a new
// report set of `season` is offered.
QString DefaultReportTitle(int season);

// Opens window 54 over `owner` (0: the owner of the last opening), which
// stays disabled until it closes; a second opening only refills it.
void OpenTeacherSetupWindow(const Credentials& credentials, int owner);

// Refills the layout chooser: the school's visible layouts, then the
// built-in ones; the one the chosen form has for the chosen season selected,
// else the first built-in one. Nothing while the window does not exist.
void FillTeacherSetupLayouts(const Credentials& credentials);

// Menu 176: the window over the main window, for the administrator only.
void RunTeacherSetupCommand();

void HandleTeacherSetupControl(const tk::Event& event);

}  // namespace qm
