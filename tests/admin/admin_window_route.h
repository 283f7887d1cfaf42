/*
 * Hands each toolkit event to the administration code it is meant for, so that a test can drive
 * those windows without the program's main loop. Handle sorts events by kind: a menu event starts
 * its command through Command, a drop on the trim canvas goes straight to the image code, and a
 * control event must pass the filter in Takes before Control looks its number up in a table of
 * ranges. An event that fits none of these is dropped without a sign. The route keeps no state
 * between events; around each control handler it sets the toolkit's acting control and then puts
 * the former one back.
 */
#pragma once

// How the administration tests serve the events of the record windows: each
// to its window's own handler, as the dispatcher hands it on.

#include <initializer_list>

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
#include "editor/email_reports.h"
#include "editor/grid_state.h"
#include "editor/image_boxes.h"
#include "layout/layout_lists.h"
#include "model/signed_in.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/combo_fillers.h"
#include "ui/form_lists.h"
#include "ui/images_list.h"
#include "ui/window_numbers.h"

namespace qm::record_windows_test {

// The administration windows' menu commands and control blocks, each handed
// the events the dispatcher hands it: actions, and the focus or pointer
// where the window asks for them.
struct AdminWindowRoute {
    using Handler = void (*)(const tk::Event&);
    // Both ends belong to the range, so a control that stands apart from its window's other
    // numbers gets a row whose first and last are equal, as kFormsUnhideToggle does.
    struct Block {
        int first, last;
        Handler handler;
    };
    // The drop is tested before control events and skips Takes, which judges by subtype. A drop on
    // another control matches no branch, since the last one asks for kEventControl.
    static void Handle(const tk::Event& e) {
        if (e.kind == tk::kEventMenu) Command(e.menu);
        else if (e.kind == tk::kEventDrop && e.control == kTrimCanvas) HandleImageCanvasDrop(e);
        else if (e.kind == tk::kEventControl && Takes(e)) Control(e);
    }
    static void Command(int menu) {
        switch (menu) {
        case kImagesCommand: RunImagesCommand(); break;
        case kLayoutsCommand: RunLayoutsCommand(); break;
        case kStatementBanksCommand: RunStatementBanksCommand(); break;
        case kFormsCommand: RunFormsCommand(); break;
        case kSubjectsCommand: RunSubjectsCommand(); break;
        case kReportsCommand: RunReportsCommand(); break;
        case kStudentsCommand: RunStudentsCommand(); break;
        case kTeachersCommand: RunTeachersCommand(); break;
        case kDocumentsCommand: RunDocumentsCommand(); break;
        case kTeacherSetupCommand: RunTeacherSetupCommand(); break;
        case kStudentWizardCommand: RunStudentWizardCommand(); break;
        case kAddStudentCommand: RunAddStudentCommand(); break;
        case kEditStudentCommand: RunEditStudentCommand(); break;
        case kStudentManagerCommand: RunStudentManagerCommand(); break;
        case kStudentAssessmentCommand: RunStudentAssessmentCommand(); break;
        // The credentials are read when the command runs, so the window opens with those of the
        // latest sign-in.
        case 619: OpenReferralWindow(signedIn.credentials, kMainWindow); break;
        // One function serves the whole run of force menus and is given the number to tell them
        // apart. Both ends of the run are included, and a number outside it does nothing.
        default:
            if (menu >= kFirstForceYearMenu && menu <= kLastForceLayoutMenu) RunForceStudentCommand(menu);
            break;
        }
    }
    // Decides whether a control event goes on to a handler. What counts as an action depends on
    // the control's kind, and such an event passes for any control. Focus and pointer events that
    // are not actions pass only for the controls named below, so a window that starts to need them
    // must be added here or its handler will not be called.
    static bool Takes(const tk::Event& e) {
        if (tk::IsControlAction(tk::ControlKindOf(e.control), e.subtype)) return true;
        const auto in = [&](std::initializer_list<int> controls) {
            for (const int c : controls)
                if (c == e.control) return true;
            return false;
        };
        switch (e.subtype) {
        case tk::kSubGotFocus:
        case tk::kSubLostFocus:
            // Besides the four name fields, the margin fields pass as a range, so a field numbered
            // between those two ends is let through as well.
            return in({kStudentForenameField, kStudentKnownAsField, kWizardForenameField, kWizardKnownAsField}) ||
                   (e.control >= kFirstMarginField && e.control <= kBoxMarginField);
        case tk::kSubMouseEnter:
        case tk::kSubMouseLeave:
        case tk::kSubMouseMove: return in({kStatusGridCanvas, kAssessmentGridCanvas});
        default: return false;
        }
    }
    static void Control(const tk::Event& e) {
        // Built once, on the first call. The order of the rows counts wherever two ranges overlap.
        static const Block blocks[] = {
            {kFirstFontButton, kFontsCancelButton, HandleFontsColoursControl},
            {kFirstMarginSlider, kFormatCancelButton, HandleFormatPageControl},
            {kReferralHelpButton, kReferralExitButton, HandleReferralControl},
            {kFormsList, kFormsTidyButton, HandleFormsWindowControl},
            {kFormsUnhideToggle, kFormsUnhideToggle, HandleFormsWindowControl},
            {kFormNameField, kFormCancelButton, HandleFormDialogControl},
            {kStudentsList, kStudentsInactiveButton, HandleStudentsWindowControl},
            {kTeachersList, kTeachersHeaderText, HandleTeachersWindowControl},
            {kSetupFormLabel, kSetupCancelButton, HandleTeacherSetupControl},
            {kTeacherFormLabel, kTeacherCancelButton, HandleTeacherDialogControl},
            {kWizardList, kWizardFormCombo, HandleStudentWizardControl},
            {kStudentDialogHelpButton, kStudentCancelButton, HandleStudentDialogControl},
            {kDocumentsHelpButton, kDocumentsDeleteButton, HandleDocumentsWindowControl},
            {kStatusGridCanvas, kAssessmentImportButton, HandleStudentGridControl},
            {kSubjectsList, kSubjectsDeleteButton, HandleSubjectsWindowControl},
            {kSubjectsUnhideToggle, kSubjectsUnhideToggle, HandleSubjectsWindowControl},
            {kSubjectDialogHelpButton, kSubjectCancelButton, HandleSubjectDialogControl},
            {kImagesList, kImagesCancelButton, HandleImagesWindowControl},
            {kReportsList, kReportsUnhideToggle, HandleReportsWindowControl},
            {kReportDialogHelpButton, kReportCancelButton, HandleReportDialogControl},
            {kFirstSchoolDetailsControl, kLastSchoolDetailsControl, HandleSchoolDetailsControl},
            {kFirstLayoutsControl, kLastLayoutsControl, HandleLayoutsWindowControl},
            {kFirstBanksControl, kLastBanksControl, HandleStatementBanksControl},
            {kTrimScrollArea, kImageCancelButton, HandleImageDialogControl},
            {kEmailHelpButton, kEmailStatusLine, HandleEmailDocumentsControl},
        };
        // A later block overrides an earlier one over the same numbers.
        Handler handler = nullptr;
        // The loop runs to the end rather than stopping at the first match, so a narrow range set
        // inside a wide one has to stand below it in the table.
        for (const Block& b : blocks)
            if (e.control >= b.first && e.control <= b.last) handler = b.handler;
        // Leaving here, before the acting control is set, means a number outside the table changes
        // nothing.
        if (handler == nullptr) return;
        // The call returns the control that was acting until now. Keeping it lets a handler that
        // serves further events through this route find its own control still acting when they are
        // done.
        const int before = tk::SetActingControl(e.control);
        handler(e);
        tk::SetActingControl(before);
    }
};

}  // namespace qm::record_windows_test
