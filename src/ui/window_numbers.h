#pragma once

// The program's window numbers, named once. Windows are opened, found and
// closed by these numbers; a window used only inside one test picks its own.

namespace qm {

inline constexpr int kRequesterWindow = 0;  // the message requester
inline constexpr int kLoginWindow = 1;
inline constexpr int kRunLocationWindow = 2;
inline constexpr int kConnectionProgressWindow = 6;
inline constexpr int kMainWindow = 7;
inline constexpr int kSlateWindow = 8;
inline constexpr int kConflictWindow = 9;
inline constexpr int kSchoolDetailsWindow = 12;
inline constexpr int kAiSettingsWindow = 16;
inline constexpr int kAiCopyWindow = 17;
inline constexpr int kActionsWindow = 18;
inline constexpr int kFontsColoursWindow = 19;
inline constexpr int kFormatPageWindow = 20;
inline constexpr int kImagesWindow = 21;
inline constexpr int kTeacherEditWindow = 24;
inline constexpr int kFormsWindow = 26;
inline constexpr int kFormEditWindow = 27;
inline constexpr int kCustomSurfaceEditorWindow = 32;
inline constexpr int kGridLayoutEditorWindow = 33;
inline constexpr int kStudentsWindow = 37;
inline constexpr int kStudentEditWindow = 38;
inline constexpr int kStudentWizardWindow = 39;
inline constexpr int kReferralWindow = 40;
inline constexpr int kSubjectsWindow = 41;
inline constexpr int kSubjectEditWindow = 42;
inline constexpr int kGradesWindow = 45;
inline constexpr int kDocumentsWindow = 46;
inline constexpr int kSaveListWindow = 47;
inline constexpr int kLocalRestoreWindow = 48;
inline constexpr int kPrintingProgressWindow = 49;
inline constexpr int kPreviewWindow = 50;
inline constexpr int kSpellcheckerWindow = 51;
inline constexpr int kClueWindow = 52;      // the tutorial's clue and control
inline constexpr int kTutorialWindow = 53;  // windows stay usable under dialogs
inline constexpr int kLegacyReportsWindow = 55;
inline constexpr int kStudentManagerWindow = 56;
inline constexpr int kStudentAssessmentWindow = 57;
inline constexpr int kRawEditWindow = 67;
inline constexpr int kLastProgramWindow = 67;

}  // namespace qm
