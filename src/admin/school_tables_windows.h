#pragma once

// The Grades window (45) and the AI Actions window (18): the school's grade
// slots and AI action slots as ticked rows of one list each. Nothing reaches
// the model until Ok, which stores the rows and sends them.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kGradesList = 361;
inline constexpr int kGradesHelpButton = 362;
inline constexpr int kGradesRefreshButton = 363;
inline constexpr int kGradesEditButton = 364;
inline constexpr int kGradesOkButton = 365;
inline constexpr int kGradesCancelButton = 366;
inline constexpr int kActionsList = 367;
inline constexpr int kActionsHelpButton = 368;
inline constexpr int kActionsRefreshButton = 369;
inline constexpr int kActionsEditButton = 370;
inline constexpr int kActionsDefaultsButton = 371;
inline constexpr int kActionsOkButton = 372;
inline constexpr int kActionsCancelButton = 373;
inline constexpr int kSampleGradesMenu = 434;

// Builds window 45 over `owner` once, fills it from the grades and shows it.
void OpenGradesWindow(int owner);
// Each row from its slot: name and options, tick, colour. Nothing when the
// list does not exist.
void FillGradesList();
// The popup's "Sample grades": asks, then writes rows 0-9.
void WriteSampleGrades();
void HandleGradesWindowControl(const tk::Event& event);

void OpenActionsWindow(int owner);
void FillActionsList();
void HandleActionsWindowControl(const tk::Event& event);

}  // namespace qm
