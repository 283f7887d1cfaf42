/*
 * Gives each window a name, its number and a function that brings it up, so that one loop in a
 * test can go through them all. Windows with a menu entry are opened by sending that menu number;
 * a dialog first opens the window it belongs to and is then given that window's number. The
 * editors of layout sections go through OpenSectionEditorOver, which takes the layout mode and id
 * and a second function for the editor itself. The openers read record ids from schoolRecords as
 * they run, so the demo school's records have to be loaded before one is called.
 */
#pragma once

// Every window a teacher can open, as the administrator of the demo school
// opens it: by its menu, or over the window that opens it.

#include "window_openers.h"
#include "admin/documents_window.h"
#include "admin/email_documents_window.h"
#include "admin/fonts_colours_window.h"
#include "admin/format_page_window.h"
#include "admin/forms_window.h"
#include "admin/image_dialog.h"
#include "admin/images_window.h"
#include "admin/layouts_window.h"
#include "admin/pupil_grids_window.h"
#include "admin/pupil_wizard_window.h"
#include "admin/pupils_window.h"
#include "admin/referral_window.h"
#include "admin/reports_window.h"
#include "admin/school_details_window.h"
#include "admin/school_tables_windows.h"
#include "admin/statement_banks_window.h"
#include "admin/subjects_window.h"
#include "admin/teacher_setup_window.h"
#include "admin/teachers_window.h"
#include "editor/ai_windows.h"
#include "editor/local_restore_window.h"
#include "editor/preview_window.h"
#include "editor/save_list_window.h"
#include "editor/spellchecker_window.h"
#include "exchange/gdpr_window.h"
#include "exchange/legacy_past_reports_window.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/records_state.h"
#include "model/section_list.h"

namespace qm::window_openers {

inline constexpr int kImageEditWindow = 22;  // the image dialog names its number only inside
// Tell the rows apart by name, not by window number: both LayoutEditorAdding and
// LayoutEditorEditing open kLayoutEditorWindow. The lambdas capture nothing and run only when
// called, so building the table touches neither windows nor records.
inline const OpenedWindow kEveryWindow[] = {
    // The settings windows by their menu entries, which also keep what
    // Cancel puts back.
    {"SchoolDetails", kSchoolDetailsWindow, [] { OpenByMenu(116); }},
    {"Gdpr", kGdprWindow, [] { OpenGdprWindow(kMainWindow); }},
    {"EmailDocuments", kEmailDocumentsWindow,
     [] { OpenEmailDocumentsWindow(qm::Credentials{kAdmin, download_test::kPassword}, kMainWindow); }},
    {"AiSettings", kAiSettingsWindow, [] { OpenAiSettingsWindow(kMainWindow); }},
    {"AiCopy", kAiCopyWindow, [] { OpenAiCopyWindow(kMainWindow); }},
    {"AiActions", kActionsWindow,
     [] {
         // The actions window is opened over the AI settings, whose number it is given, so the
         // settings have to be open first.
         OpenAiSettingsWindow(kMainWindow);
         OpenActionsWindow(kAiSettingsWindow);
     }},
    {"FontsAndColours", kFontsColoursWindow, [] { OpenByMenu(118); }},
    {"FormatAndPage", kFormatPageWindow, [] { OpenByMenu(119); }},
    {"Images", kImagesWindow, [] { OpenByMenu(kImagesCommand); }},
    {"ImageEdit", kImageEditWindow,
     [] {
         // The images window comes first because the dialog is opened over it.
         OpenByMenu(kImagesCommand);
         OpenImageEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, -1, kImagesWindow);
     }},
    {"Teachers", kTeachersWindow, [] { OpenByMenu(kTeachersCommand); }},
    {"TeacherEdit", kTeacherEditWindow,
     [] {
         OpenByMenu(kTeachersCommand);
         // The id is looked up inside the lambda, at the moment of opening. Taken outside it, the
         // id would be read while the table is built, before a test could load any teachers.
         OpenTeacherEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, FirstId(schoolRecords.userList), kAdmin, 1,
                               kTeachersWindow);
     }},
    {"Forms", kFormsWindow, [] { OpenByMenu(kFormsCommand); }},
    {"FormEdit", kFormEditWindow,
     [] {
         // As with the teachers, the list window opens first and the first form's id is read only
         // then.
         OpenByMenu(kFormsCommand);
         OpenFormEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, FirstId(schoolRecords.formList), kFormsWindow);
     }},
    {"Layouts", kLayoutsWindow, [] { OpenByMenu(kLayoutsCommand); }},
    {"LayoutEditorAdding", kLayoutEditorWindow, [] { OpenLayoutEditorFor(LayoutEditMode::Add, -1); }},
    {"LayoutEditorEditing", kLayoutEditorWindow, [] { OpenLayoutEditorFor(LayoutEditMode::Edit, 20); }},
    {"AdvancedLayout", kAdvancedLayoutWindow, [] { OpenLayoutEditorFor(LayoutEditMode::Edit, 21); }},
    {"TextSectionEditor", kTextSectionEditorWindow,
     [] {
         // The window named in the inner call has to be the one that the layout id leads to.
         // Layout 21 opens the advanced window, as the AdvancedLayout row shows, while 20 opens
         // the plain layout editor.
         OpenSectionEditorOver(LayoutEditMode::Edit, 21,
                               [] { OpenTextSectionEditorWindow(kReportTextSection, 0, kAdvancedLayoutWindow); });
     }},
    {"SubjectTexts", kSubjectTextsWindow,
     [] {
         // Adding a layout opens the plain editor, so kLayoutEditorWindow is the owner here and in
         // the three rows that follow.
         OpenSectionEditorOver(LayoutEditMode::Add, -1,
                               [] { OpenSubjectTextsWindow(kPreTextSection, 0, kLayoutEditorWindow); });
     }},
    {"SectionSubject", kSectionSubjectWindow,
     [] {
         OpenSectionEditorOver(LayoutEditMode::Add, -1,
                               [] { OpenSectionSubjectWindow(kPreTextSection, 0, kLayoutEditorWindow); });
     }},
    {"CustomSurfaceEditor", kCustomSurfaceEditorWindow,
     [] {
         OpenSectionEditorOver(LayoutEditMode::Add, -1,
                               [] { OpenCustomSurfaceEditorWindow(-1, kLayoutEditorWindow); });
     }},
    {"GridLayoutEditor", kGridLayoutEditorWindow,
     [] {
         OpenSectionEditorOver(LayoutEditMode::Add, -1, [] { OpenGridLayoutEditorWindow(-1, kLayoutEditorWindow); });
     }},
    {"Pupils", kStudentsWindow, [] { OpenByMenu(kStudentsCommand); }},
    {"PupilEdit", kStudentEditWindow,
     [] {
         OpenByMenu(kStudentsCommand);
         OpenStudentEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, FirstId(schoolRecords.studentList), kStudentsWindow);
     }},
    {"PupilWizard", kStudentWizardWindow, [] { OpenByMenu(kStudentWizardCommand); }},
    {"Referral", kReferralWindow, [] { OpenByMenu(619); }},
    {"Subjects", kSubjectsWindow, [] { OpenByMenu(kSubjectsCommand); }},
    {"SubjectEdit", kSubjectEditWindow,
     [] {
         OpenByMenu(kSubjectsCommand);
         // Unlike the teacher, form and pupil dialogs, this one is opened without credentials.
         OpenSubjectEditWindow(FirstId(schoolRecords.subjectList), kSubjectsWindow);
     }},
    {"Reports", kReportsWindow, [] { OpenByMenu(kReportsCommand); }},
    {"ReportEdit", kReportDialog,
     [] {
         OpenByMenu(kReportsCommand);
         // Takes the current report and not the first of a list, so a report has to be current
         // when the opener runs.
         OpenReportEditWindow(schoolRecords.currentReportId, kReportsWindow);
     }},
    {"Grades", kGradesWindow, [] { OpenGradesWindow(kMainWindow); }},
    {"Documents", kDocumentsWindow, [] { OpenByMenu(kDocumentsCommand); }},
    {"SaveList", kSaveListWindow, [] { OpenByMenu(122); }},
    {"LocalRestore", kLocalRestoreWindow, [] { OpenByMenu(123); }},
    {"Preview", kPreviewWindow, [] { OpenPreviewWindow(0, kMainWindow); }},
    {"Spellchecker", kSpellcheckerWindow, [] { OpenSpellcheckerWindow(kMainWindow); }},
    {"TeacherSetup", kTeacherSetupWindow, [] { OpenByMenu(kTeacherSetupCommand); }},
    {"LegacyPastReports", kLegacyReportsWindow, [] { OpenByMenu(181); }},
    {"PupilManager", kStudentManagerWindow, [] { OpenByMenu(kStudentManagerCommand); }},
    {"PupilAssessment", kStudentAssessmentWindow, [] { OpenByMenu(kStudentAssessmentCommand); }},
    {"StatementBanks", kStatementBanksWindow, [] { OpenByMenu(kStatementBanksCommand); }},
};

}  // namespace qm::window_openers
