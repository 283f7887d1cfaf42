/*
 * Maps the numbers of menus, controls and drop targets to the functions that handle their events.
 * A Table keeps a small index for each number and the handlers themselves in a vector, so a whole
 * range shares one entry. BuiltInTables fills three such tables in an order that matters, because
 * a later row replaces an earlier one for the same number. The result is one shared set, built on
 * first use, which the Set, Ask and Add functions change afterwards. ControlRowTakes tells whether
 * a control wants an event of some subtype, and RunControlFallbacks offers an event to routes kept
 * beside the tables.
 */
#include "handlers/dispatch_tables.h"

#include <QList>

#include <array>
#include <cstdint>
#include <vector>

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
#include "editor/canvas_input.h"
#include "editor/editor_area.h"
#include "editor/email_reports.h"
#include "editor/format_commands.h"
#include "editor/grid_state.h"
#include "editor/image_boxes.h"
#include "editor/images_online.h"
#include "editor/local_restore_window.h"
#include "editor/preview_window.h"
#include "editor/save_list_window.h"
#include "editor/spellchecker_window.h"
#include "editor/undo_redo.h"
#include "exchange/gdpr_window.h"
#include "exchange/legacy_past_reports_window.h"
#include "exchange/legacy_reports_state.h"
#include "handlers/ai_commands.h"
#include "handlers/attendance_editing.h"
#include "handlers/custom_surface_editor_controls.h"
#include "handlers/dialog_shortcuts.h"
#include "handlers/favourites_commands.h"
#include "handlers/grade_value_commands.h"
#include "handlers/grid_layout_editor_controls.h"
#include "handlers/layout_commands.h"
#include "handlers/layout_editor_controls.h"
#include "handlers/legacy_report_copy.h"
#include "handlers/main_window_handling.h"
#include "handlers/output_commands.h"
#include "handlers/pupil_overview_controls.h"
#include "handlers/recovery_commands.h"
#include "handlers/section_editor_controls.h"
#include "handlers/session_commands.h"
#include "handlers/statement_area_controls.h"
#include "handlers/support_commands.h"
#include "handlers/text_editing_commands.h"
#include "handlers/view_commands.h"
#include "handlers/word_output_commands.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_lists.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/combo_fillers.h"
#include "ui/commands_to_come.h"
#include "ui/form_lists.h"
#include "ui/help_balloon.h"
#include "ui/images_list.h"
#include "ui/main_window_controls.h"
#include "ui/tutorial.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kUndoMenu = 202;
constexpr int kRedoMenu = 203;

// Slot 0 of every table: no row. Slot 1: the shared no-op of the handlers to come.
constexpr std::uint16_t kNoRow = 0;
// A number with this row is known but has nothing to run: the Has...Row functions say true for it,
// while the ...HandlerOf functions give null.
constexpr std::uint16_t kNoOpRow = 1;

// `slots` holds indexes into `handlers`, and its zeroed start means no row for any number. The
// vector has to begin with two entries for the reserved slots, which BuiltInTables puts there;
// without them the first handler set would get index 0 and read as no row.
struct Table {
    std::array<std::uint16_t, kDispatchNumberLimit> slots{};
    std::array<std::uint8_t, kDispatchNumberLimit> events{};  // ControlEvents beyond the action
    std::vector<DispatchHandler> handlers;

    // Gives a range one handler and replaces whatever the numbers had, event flags included. With
    // the two reserved entries present, a first call for 615 to 618 stores the handler at index 2
    // and writes 2 into those four slots. An empty handler does not remove a row but turns it into
    // the no-op one.
    void set(int first, int last, DispatchHandler handler, unsigned asked = kActionOnly) {
        if (!clip(first, last)) return;
        std::uint16_t slot = kNoOpRow;
        if (handler) {
            handlers.push_back(std::move(handler));
            slot = std::uint16_t(handlers.size() - 1);
        }
        for (int n = first; n <= last; ++n) {
            slots[size_t(n)] = slot;
            events[size_t(n)] = std::uint8_t(asked);
        }
    }
    // Adds flags to those already there and leaves the handler alone. It has to come after the
    // `set` for the same numbers, which would overwrite the flags. A number without a row gets the
    // flags but still no handler.
    void ask(int first, int last, unsigned asked) {
        if (!clip(first, last)) return;
        for (int n = first; n <= last; ++n) events[size_t(n)] |= std::uint8_t(asked);
    }
    // Cuts the caller's own variables to the table: -3 to 5 becomes 0 to 5. False means that
    // nothing is left, as for a range wholly outside the table or one given backwards, such as 10
    // to 4.
    static bool clip(int& first, int& last) {
        if (first < 0) first = 0;
        if (last >= kDispatchNumberLimit) last = kDispatchNumberLimit - 1;
        return first <= last;
    }
    // A number outside the table is treated like a control that asked for nothing beyond its
    // action.
    unsigned eventsOf(int number) const {
        return number >= 0 && number < kDispatchNumberLimit ? unsigned(events[size_t(number)]) : unsigned(kActionOnly);
    }
    std::uint16_t slotOf(int number) const {
        return number >= 0 && number < kDispatchNumberLimit ? slots[size_t(number)] : kNoRow;
    }
    // The pointer leads into the vector, so it holds only until the next `set` on this table or a
    // reset; a handler that may cause either has to be run from a copy.
    const DispatchHandler* handlerOf(int number) const {
        const std::uint16_t slot = slotOf(number);
        return slot > kNoOpRow ? &handlers[slot] : nullptr;
    }
};

// Menus and controls have separate tables, so the same number can mean one thing as a menu and
// another as a control. `drops` is indexed by control number as well, apart from the control's
// ordinary row.
struct Tables {
    Table menus, controls, drops;
    QList<DispatchRoute> fallbacks;
};

void NoHandlerYet(const tk::Event&) {}

struct Range {
    int first, last;
};

// Controls on which dropped pictures are uploaded, with what they are for.
constexpr struct {
    int control;
    int target;
} kPictureDrops[] = {
    {kEditorSide, kDropOnOpenPupil}, {489, kDropOnImagesList}, {530, kDropOnSignature},
    {792, kDropOnPortraitBox},       {285, kDropOnSchoolLogo}, {559, kDropOnFormPhoto},
};

// Files dropped on a picture control are uploaded; a private drag carries none.
void DropPictures(const tk::Event& event) {
    if (event.dropText.isEmpty()) return;
    // One function serves all these controls, so it looks the control up again to find what the
    // pictures are for. A control that is not in the list uploads nothing.
    for (const auto& drop : kPictureDrops)
        if (drop.control == event.control)
            AddImagesOnline(signedIn.credentials, event.dropText, drop.target);
}

// Fills the menu table. Handlers that take the event are set directly; commands without a
// parameter are wrapped in a lambda that drops it.
void SetBuiltInMenuRows(Table& t) {
    // First, so that a command with a real row further down replaces its no-op. A number listed
    // here and set nowhere else keeps the no-op row.
    for (const NumberRange& r : MenusToCome()) t.set(r.first, r.last, {});
    // These ranges leave gaps that other rows fill: 139 and 611 to 613 go to the recovery
    // commands, 614 to the support commands and 603 to the tutorial. When ranges are widened until
    // they overlap, the later `set` wins without any warning.
    for (const Range& r : {Range{0, 0}, Range{116, 119}, Range{121, 121}, Range{135, 138}, Range{140, 143},
                           Range{601, 602}, Range{604, 610}, Range{615, 618}})
        t.set(r.first, r.last, HandleSessionCommand);
    for (const Range& r : {Range{1, 1}, Range{139, 139}, Range{152, 175}, Range{611, 613}})
        t.set(r.first, r.last, HandleRecoveryCommand);
    for (const Range& r : {Range{151, 151}, Range{430, 432}, Range{614, 614}})
        t.set(r.first, r.last, HandleSupportCommand);
    t.set(kImagesCommand, kImagesCommand, [](const tk::Event&) { RunImagesCommand(); });
    t.set(kLayoutsCommand, kLayoutsCommand, [](const tk::Event&) { RunLayoutsCommand(); });
    t.set(kStatementBanksCommand, kStatementBanksCommand, [](const tk::Event&) { RunStatementBanksCommand(); });
    t.set(122, 122, [](const tk::Event&) { OpenSaveListWindow(kMainWindow); });
    t.set(123, 123, [](const tk::Event&) { OpenLocalRestoreWindow(kMainWindow); });
    t.set(124, 124, HandleDataExportCommand);
    t.set(125, 125, HandleDataImportCommand);
    t.set(603, 603, [](const tk::Event&) { ToggleTutorial(); });
    t.set(kNextKeyAreaCommand, kNextKeyAreaCommand, [](const tk::Event&) { MoveKeyArea(1); });
    t.set(kPreviousKeyAreaCommand, kPreviousKeyAreaCommand, [](const tk::Event&) { MoveKeyArea(-1); });
    t.set(kToolbarKeysCommand, kToolbarKeysCommand, [](const tk::Event&) { TakeToolbarKeys(); });
    // The credentials are read when the command runs, not when the table is built, so a sign-in
    // after start-up is taken into account.
    t.set(619, 619, [](const tk::Event&) {
        OpenReferralWindow(signedIn.credentials, kMainWindow);
    });
    t.set(181, 181, [](const tk::Event&) { OpenLegacyPastReportsWindow(kMainWindow); });
    t.set(kLegacyCopyCommand, kLegacyCopyCommand, [](const tk::Event&) { CopyLegacyReportText(); });
    t.set(kDeleteQueueEntriesMenu, kDeleteQueueEntriesMenu, DeleteSelectedQueueEntries);
    t.set(kSampleGradesMenu, kSampleGradesMenu, [](const tk::Event&) { WriteSampleGrades(); });
    t.set(kUndoMenu, kUndoMenu, [](const tk::Event&) { UndoLastEdit(); });
    t.set(kRedoMenu, kRedoMenu, [](const tk::Event&) { RedoLastEdit(); });
    // One row covers the whole range, so the number in the event is what tells the commands apart.
    // Every number between the two ends is routed to RunFormatCommand as well.
    t.set(kBoldCommand, kClearFormattingCommand, [](const tk::Event& e) { RunFormatCommand(e.menu); });
    t.set(kFirstColourCommand, kLastColourCommand, [](const tk::Event& e) { RunFormatCommand(e.menu); });
    t.set(kPreviewPageBackMenu, kPreviewPageOnMenu, [](const tk::Event& e) { HandlePreviewMenuEvent(e); });
    t.set(kFormsCommand, kFormsCommand, [](const tk::Event&) { RunFormsCommand(); });
    t.set(kSubjectsCommand, kSubjectsCommand, [](const tk::Event&) { RunSubjectsCommand(); });
    t.set(kReportsCommand, kReportsCommand, [](const tk::Event&) { RunReportsCommand(); });
    // The Return commands of the dialogs that have a focus chain. 595 and 596 are not in the list,
    // as MoveDialogFocus has no chain for either.
    for (const int menu : {593, 594, 598, 599, 600}) t.set(menu, menu, [](const tk::Event& e) { MoveDialogFocus(e.menu); });
    t.set(kStudentsCommand, kStudentsCommand, [](const tk::Event&) { RunStudentsCommand(); });
    t.set(kTeachersCommand, kTeachersCommand, [](const tk::Event&) { RunTeachersCommand(); });
    t.set(kDocumentsCommand, kDocumentsCommand, [](const tk::Event&) { RunDocumentsCommand(); });
    t.set(kTeacherSetupCommand, kTeacherSetupCommand, [](const tk::Event&) { RunTeacherSetupCommand(); });
    t.set(kStudentWizardCommand, kStudentWizardCommand, [](const tk::Event&) { RunStudentWizardCommand(); });
    t.set(kAddStudentCommand, kAddStudentCommand, [](const tk::Event&) { RunAddStudentCommand(); });
    t.set(kEditStudentCommand, kEditStudentCommand, [](const tk::Event&) { RunEditStudentCommand(); });
    // The number is passed on because the range holds several commands behind one function.
    t.set(kFirstForceYearMenu, kLastForceLayoutMenu, [](const tk::Event& e) { RunForceStudentCommand(e.menu); });
    t.set(kStudentManagerCommand, kStudentManagerCommand, [](const tk::Event&) { RunStudentManagerCommand(); });
    t.set(kStudentAssessmentCommand, kStudentAssessmentCommand, [](const tk::Event&) { RunStudentAssessmentCommand(); });
    t.set(kAdvancedLayoutReturnMenu, kAdvancedLayoutReturnMenu, [](const tk::Event&) { MoveAdvancedLayoutFocus(); });
    t.set(kFirstAiRewriteMenu, kLastAiAbilityMenu, HandleAiMenu);
    t.set(kFirstNewFavouriteCommand, kImportFavouritesCommand, HandleFavouritesCommand);
    t.set(kFirstGradeValueCommand, kLastGradeValueCommand, HandleGradeValueCommand);
    t.set(kShowCommandsMenu, kLastSortMenu, HandleViewCommand);
    t.set(kShowSpeedMenu, kWordCountMenu, HandleViewCommand);
    t.set(kFirstOldDocumentLayoutMenu, kFormLayoutSettingMenu, HandleLayoutCommand);
    // "Set attended / total for all listed", the overview's popup while attendance is edited.
    t.set(kAttendanceSetAttendedMenu, kAttendanceSetTotalMenu, HandleAttendanceMenu);
    // Raw edit, Cut and Copy; Undo, Redo and the format commands have rows above, 186 is the past reports'.
    t.set(kRawEditCommand, kCopyCommand, HandleTextEditingCommand);
    // Paste, paste through the AI and the placeholders inserted at the caret.
    t.set(kPasteAiCommand, kLastPlaceholderCommand, HandleTextEditingCommand);
    // The special characters inserted at the caret.
    t.set(kFirstCharacterCommand, kLastCharacterCommand, HandleTextEditingCommand);
    // The symbols inserted at the caret, the search history and its deletion.
    t.set(kFirstSymbolCommand, kDeleteAllSearchesCommand, HandleTextEditingCommand);
    // Preview, Print, Booklet and Report as PDF, for the selected or the listed pupils.
    t.set(kPreviewCommand, kPdfListedCommand, HandleOutputCommand);
    // The printing options: spare blank page, landscape turned, one job per pupil.
    t.set(kSpareBlankOption, kSeparateJobsOption, HandleOutputOption);
    // The page selection asked before printing.
    t.set(kPageSelectionOption, kPageSelectionOption, HandleOutputOption);
    // Text to Word and Merge text with RTF document, selected or all listed.
    t.set(kTextToWordSelectedMenu, kMergeRtfAllMenu, HandleWordOutputMenu);
}

// Fills the control table. Rows that need more than the control's action say so in the last
// argument or through `ask` at the end. The order counts: windows first, then the buttons to come,
// then the extra events.
void SetBuiltInControlRows(Table& t) {
    // The first range stops at 12, as the attendance button, 13, has a row of its own below.
    for (const Range& r : {Range{2, 12}, Range{19, 19}, Range{41, 41}}) t.set(r.first, r.last, HandleMainWindowControl);
    // Edit Attendance: starts editing the figures, or ends it asking whether to save them.
    t.set(kAttendanceToggle, kAttendanceToggle, HandleAttendanceToggle);
    // The overview's cell field: the typed figure taken; the grid redrawn when it is left.
    t.set(kGridCellField, kGridCellField, HandleAttendanceField, kWithFocus);
    // The pupil overview: the pointer's row and cell, clicks, double clicks and its popup.
    t.set(kPupilGrid, kPupilGrid, HandlePupilOverviewCanvas, kWithPointer);
    // The preview window's Help button: the help pages' contents.
    t.set(kPreviewHelpButton, kPreviewHelpButton, [](const tk::Event&) { OpenHelpTopic(QString()); });
    // The spellchecker window: the word, its suggestions and the check buttons.
    t.set(kSpellWordField, kCheckAllListedButton, [](const tk::Event& e) { HandleSpellcheckerControl(e); });
    // From here on most rows run from one named control to another and take in every number
    // between them. A control added to such a window is reached only if its number lies inside the
    // pair or it gets its own row, and moving an end can take numbers from a neighbouring window.
    t.set(kGroupBar, kAddGroupTextButton, HandleGroupBarControl);
    t.set(kBankArea, kStatementScroll, HandleStatementAreaControl);
    t.set(kSaveList, kSaveListSaveButton, [](const tk::Event& e) { HandleSaveListControl(e); });
    t.set(kBackupTree, kLocalRestoreHelpButton, [](const tk::Event& e) { HandleLocalRestoreControl(e); });
    t.set(kLegacyCanvas, kLegacyWidthSlider, HandleLegacyReportsWindowEvent);
    t.set(kGradesList, kGradesCancelButton, HandleGradesWindowControl);
    t.set(kFirstFontButton, kFontsCancelButton, HandleFontsColoursControl);
    t.set(kFirstMarginSlider, kFormatCancelButton, HandleFormatPageControl);
    t.set(kActionsList, kActionsCancelButton, HandleActionsWindowControl);
    t.set(349, 359, HandleGdprWindowControl);
    t.set(kTutorialPlayButton, kTutorialStopButton, HandleTutorialControl);
    t.set(kReferralHelpButton, kReferralExitButton, HandleReferralControl);
    t.set(kLayoutAdvancedButton, kLastLayoutEditorControl, HandleLayoutEditorControl);
    t.set(kFirstSectionEditorControl, kLastSectionEditorControl, HandleSectionEditorControl);
    t.set(kSurfaceBorderLabel, kSurfaceCancelButton, HandleCustomSurfaceEditorControl);
    t.set(kGridBorderLabel, kGridCancelButton, HandleGridLayoutEditorControl);
    t.set(kFormsList, kFormsTidyButton, HandleFormsWindowControl);
    t.set(kFormsUnhideToggle, kFormsUnhideToggle, HandleFormsWindowControl);
    t.set(kFormNameField, kFormCancelButton, HandleFormDialogControl);
    t.set(kStudentsList, kStudentsInactiveButton, HandleStudentsWindowControl);
    t.set(kTeachersList, kTeachersHeaderText, HandleTeachersWindowControl);
    t.set(kSetupFormLabel, kSetupCancelButton, HandleTeacherSetupControl);
    t.set(kTeacherFormLabel, kTeacherCancelButton, HandleTeacherDialogControl);
    t.set(kWizardList, kWizardFormCombo, HandleStudentWizardControl);
    t.set(kStudentDialogHelpButton, kStudentCancelButton, HandleStudentDialogControl);
    t.set(kDocumentsHelpButton, kDocumentsDeleteButton, HandleDocumentsWindowControl);
    t.set(kStatusGridCanvas, kAssessmentImportButton, HandleStudentGridControl);
    t.set(kSubjectsList, kSubjectsDeleteButton, HandleSubjectsWindowControl);
    t.set(kSubjectsUnhideToggle, kSubjectsUnhideToggle, HandleSubjectsWindowControl);
    t.set(kSubjectDialogHelpButton, kSubjectCancelButton, HandleSubjectDialogControl);
    t.set(kImagesList, kImagesCancelButton, HandleImagesWindowControl);
    t.set(kReportsList, kReportsUnhideToggle, HandleReportsWindowControl);
    t.set(kReportDialogHelpButton, kReportCancelButton, HandleReportDialogControl);
    t.set(kFirstSchoolDetailsControl, kLastSchoolDetailsControl, HandleSchoolDetailsControl);
    t.set(kFirstLayoutsControl, kLastLayoutsControl, HandleLayoutsWindowControl);
    t.set(kFirstBanksControl, kLastBanksControl, HandleStatementBanksControl);
    t.set(kTrimScrollArea, kImageCancelButton, HandleImageDialogControl);
    t.set(kEmailHelpButton, kEmailStatusLine, HandleEmailDocumentsControl);
    t.set(kAiSettingsHelpButton, kAiSettingsCancelButton, HandleAiSettingsControl);
    t.set(kAiCopyHelpButton, kAiCopyCancelButton, HandleAiCopyControl);
    // The AI settings window's Actions button: its dialog holds it disabled.
    t.set(kAiActionsButton, kAiActionsButton, [](const tk::Event&) { OpenActionsWindow(kAiSettingsWindow); });
    // Starts one past the Help button, whose row above opens the help contents; starting at the
    // button itself would replace that row.
    t.set(kPreviewHelpButton + 1, kPreviewPageScroll, [](const tk::Event& e) { HandlePreviewControlEvent(e); });
    // Unlike the menus to come, these are set after the real rows, so a button listed here does
    // nothing even when it lies inside a window's range. They also have to stay before the `ask`
    // calls, because `set` puts the flags back to the action alone.
    for (const NumberRange& r : ButtonsToCome()) t.set(r.first, r.last, {});
    // Names tidied and pronouns guessed, and margins taken, when a field is left.
    for (const int field : {kStudentForenameField, kStudentKnownAsField, kWizardForenameField, kWizardKnownAsField})
        t.ask(field, field, kWithFocus);
    // Only the flags change here; leaving a margin field is then passed to whatever handler its
    // row already has.
    t.ask(kFirstMarginField, kBoxMarginField, kWithFocus);
    // The statement list marks the statement its keys chose only while it has them.
    t.ask(kStatementCanvas, kStatementCanvas, kWithFocus);
    // Canvases that follow the pointer: hover marks, drags, the toolbars' highlight.
    for (const int canvas : {int(kMainToolbarCanvas), int(kPupilToolbarCanvas), int(kEditorToolbarCanvas),
                             int(kStatementCanvas), kStatusGridCanvas, kAssessmentGridCanvas, kLegacyCanvas,
                             kSurfacePreview})
        t.ask(canvas, canvas, kWithPointer);
}

// Fills the drop table. Only the controls named here have a built-in drop row; for others
// DropHandlerOf gives null unless SetDropRow adds one.
void SetBuiltInDropRows(Table& t) {
    t.set(kTrimCanvas, kTrimCanvas, HandleImageCanvasDrop);
    // The rows come from the same list that DropPictures searches, so one new entry there gives a
    // control both its row and its purpose.
    for (const auto& drop : kPictureDrops) t.set(drop.control, drop.control, DropPictures);
    for (int list : {kSectionSummaryList, kAdvancedSectionList}) t.set(list, list, HandleLayoutSectionDrop);
}

// Builds a fresh set without touching the one in use, which lets the first use and the reset share
// it.
Tables BuiltInTables() {
    Tables t;
    // Takes up indexes 0 and 1 in every table before any row is set, so the first real handler
    // gets index 2. This also replaces the whole vector, so it must not run after rows have been
    // added.
    for (Table* table : {&t.menus, &t.controls, &t.drops}) table->handlers = {DispatchHandler(), NoHandlerYet};
    SetBuiltInMenuRows(t.menus);
    SetBuiltInControlRows(t.controls);
    SetBuiltInDropRows(t.drops);
    return t;
}

// Built on the first call, so a row set early in start-up already finds the built-in ones and goes
// on top of them, instead of being overwritten later. The reference leads to the one shared set,
// and changes made through it last until the reset.
Tables& tables() {
    static Tables built = BuiltInTables();
    return built;
}

}  // namespace

// Replaces built-in rows as well as adding new ones. An empty handler makes the numbers no-ops,
// and HasMenuRow then says true for them.
void SetMenuRow(int first, int last, DispatchHandler handler) { tables().menus.set(first, last, std::move(handler)); }
// `events` replaces the flags of the numbers too. A caller that takes over a control such as the
// attendance cell field has to ask for the focus events again, or the handler no longer hears when
// the field is left.
void SetControlRow(int first, int last, DispatchHandler handler, unsigned events) {
    tables().controls.set(first, last, std::move(handler), events);
}
// Widens what a control hears without changing who handles it, for instance after SetControlRow
// has put its flags back.
void AskControlEvents(int first, int last, unsigned events) { tables().controls.ask(first, last, events); }

// What counts as an action depends on the kind of control, and an action passes whatever the flags
// say. Focus and pointer events pass only if asked for: the attendance cell field, set with
// kWithFocus, takes a lost focus but not a mouse move, while the statement canvas asked for both
// and takes either. It does not look at whether the control has a handler.
bool ControlRowTakes(const tk::Event& event) {
    if (tk::IsControlAction(tk::ControlKindOf(event.control), event.subtype)) return true;
    const unsigned asked = tables().controls.eventsOf(event.control);
    switch (event.subtype) {
    case tk::kSubGotFocus:
    case tk::kSubLostFocus: return (asked & kWithFocus) != 0;
    case tk::kSubMouseEnter:
    case tk::kSubMouseLeave:
    case tk::kSubMouseMove: return (asked & kWithPointer) != 0;
    // A subtype that is neither the control's action nor a focus or pointer event cannot be asked
    // for, so it is refused.
    default: return false;
    }
}
void SetDropRow(int first, int last, DispatchHandler handler) { tables().drops.set(first, last, std::move(handler)); }

// An empty route is dropped here because RunControlFallbacks calls each one without testing it.
// Routes are kept in the order they were added, which is also the order they are tried in.
void AddControlFallback(DispatchRoute route) {
    if (route) tables().fallbacks.append(std::move(route));
}

// Null stands both for a number without a row and for one with the no-op row; HasMenuRow tells the
// two apart.
const DispatchHandler* MenuHandlerOf(int menu) { return tables().menus.handlerOf(menu); }
const DispatchHandler* ControlHandlerOf(int control) { return tables().controls.handlerOf(control); }
const DispatchHandler* DropHandlerOf(int control) { return tables().drops.handlerOf(control); }
// Looks at the slot and not the handler, so a command still to come counts as having a row.
bool HasMenuRow(int menu) { return tables().menus.slotOf(menu) != kNoRow; }
bool HasControlRow(int control) { return tables().controls.slotOf(control) != kNoRow; }

// The first route that returns true ends the walk, and those added after it do not see the event;
// false means that none took it. The list is walked in place, so a route must not add another or
// reset the tables while it runs. The const view keeps Qt from detaching the shared list for the
// loop.
bool RunControlFallbacks(const tk::Event& event) {
    for (const DispatchRoute& route : std::as_const(tables().fallbacks))
        if (route(event)) return true;
    return false;
}

// Everything registered since the first use goes: rows, added event flags and fallbacks. Whoever
// set them has to do so again, and handler pointers fetched earlier must no longer be used.
void ResetDispatchTables() { tables() = BuiltInTables(); }

}  // namespace qm
