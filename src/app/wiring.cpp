#include "app/wiring.h"

#include "editor/batchscribe.h"
#include "editor/conflict_dialog.h"
#include "editor/edit_queue.h"
#include "editor/editor_state.h"
#include "editor/group_buttons.h"
#include "editor/leave_main_window_state.h"
#include "editor/local_restore_window.h"
#include "editor/open_report.h"
#include "editor/preview_window.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/save_list_window.h"
#include "editor/spellchecker_window.h"
#include "editor/statement_list.h"
#include "editor/statement_list_drawing.h"
#include "editor/status_grids.h"
#include "handlers/attendance_editing.h"
#include "handlers/dispatch_tables.h"
#include "handlers/output_commands.h"
#include "handlers/pupil_overview_controls.h"
#include "handlers/text_editing_commands.h"
#include "handlers/word_output_commands.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"
#include "sync/sync_state.h"
#include "text/favourites_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "ui/combo_fillers.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kSaveProgressField = 2;

// What a finished download asks of the choosers and the open page.
void WireDownloads() {
    downloadViews.refresh = [](DownloadedList list) {
        switch (list) {
        case DownloadedList::Users:
            FillUserCombos(-1, -1);
            // The teacher's form access came with the users.
            FillFormCombos(-1, -1, SignedInFormAccess());
            break;
        case DownloadedList::Forms: FillFormCombos(-1, -1, SignedInFormAccess()); break;
        case DownloadedList::Profiles: FillProfileCombos(-1, -1); break;
        case DownloadedList::Subjects:
            FillSubjectCombos(0, -1, 0);
            RefreshPageItemTexts();
            break;
        case DownloadedList::Reports: FillReportCombos(-1, -1); break;
        case DownloadedList::Translations: RefreshPageItemTexts(); break;
        case DownloadedList::TeacherGroups: RefreshGroupButtons(-1, 1); break;
        }
    };
}

// What a save's outcome asks of the editor's windows.
void WireSaving() {
    ParagraphSavingHooks& s = paragraphSavingHooks;
    s.queueChangedParagraphs = [] { QueueChangedParagraphs(); };
    s.fillSaveList = [] { FillSaveList(); };
    s.runConflictDialog = [](qint32 student, qint32 subject, qint32 otherUser, const QString& yours,
                             const QString& others) {
        return RunConflictDialog(student, subject, otherUser, yours, others, 0, kMainWindow);
    };
    s.reopenOpenPupil = [](const QString& login, const QString& password) { OpenStudentDocument(login, password, 1); };
    s.showSaveProgress = [](int position, int length) {
        tk::SetStatusProgress(kMainStatusBar, kSaveProgressField, length > 0 ? position * 100 / length : 0);
    };
    paragraphBackupHooks.fillLocalBackupTree = [] { FillLocalBackupTree(); };
}

// What the main window's drawing and the statement list need from the editor.
void WireDrawing() {
    MainWindowHooks& m = mainWindowHooks;
    // A scroll redraws at once, even while the attendance field's typing waits
    // in the queue: the typing is taken before the field can move to another
    // pupil.
    m.drawStudentOverviewGrid = [] {
        TakeTypedAttendanceFigure();
        DrawPupilOverview();
    };
    m.redrawStatusGrid = [] { DrawStatusGrid(-1); };
    m.redrawAssessmentGrid = [] { DrawAssessmentGrid(-1); };
    m.drawStatementList = [] { DrawStatementList(0); };
    m.headingGroup = HeadingGroupOfTab;
    // The page scroll bar and the window's resizing show the chosen page.
    m.showPreviewPage = [] { ShowPreviewPage(tk::GetState(kPreviewPageScroll)); };
    StatementListHooks& l = statementListHooks;
    l.listStatements = [](const QString& bank, int reload, const QString& heading, int select, int flag) {
        ListStatements(bank, heading,
                       {.reload = reload != 0, .selectHeadingTab = select != 0, .keepList = flag != 0});
    };
    l.switchState = [](int control) { return tk::GetState(control) & 1; };
    l.setSwitchState = [](int control, int state) { tk::SetState(control, state); };
}

void WireEditor() {
    // Typed figures are saved or dropped by the teacher's answer, never
    // silently, when the main window is left while editing.
    leaveMainWindowHooks.finishAttendanceEditing = [] { FinishAttendanceEditing(false); };
}

// The dispatcher's rows of the commands and controls built above it.
void WireCommandRows() {
    SetControlRow(kPreviewHelpButton, kPreviewHelpButton, [](const tk::Event& event) {
        if (event.kind == tk::kEventControl && event.subtype == tk::kSubClick) OpenHelpTopic(QString());
    });
    SetControlRow(kAttendanceToggle, kAttendanceToggle, HandleAttendanceToggle);
    SetControlRow(kGridCellField, kGridCellField, HandleAttendanceField);
    SetMenuRow(147, 148, HandleAttendanceMenu);
    SetControlRow(kPupilGrid, kPupilGrid, HandlePupilOverviewCanvas);
    SetControlRow(kSpellWordField, kCheckAllListedButton, [](const tk::Event& event) { HandleSpellcheckerControl(event); });
    // Undo, Redo and the format commands (202-208, 295-300) keep their own
    // rows; 186 belongs to the past reports window.
    SetMenuRow(kRawEditCommand, kCopyCommand, HandleTextEditingCommand);
    SetMenuRow(kPasteAiCommand, kLastPlaceholderCommand, HandleTextEditingCommand);
    SetMenuRow(kFirstCharacterCommand, kLastCharacterCommand, HandleTextEditingCommand);
    SetMenuRow(kFirstSymbolCommand, kDeleteAllSearchesCommand, HandleTextEditingCommand);
    SetMenuRow(kPreviewCommand, kPdfListedCommand, HandleOutputCommand);
    SetMenuRow(kSpareBlankOption, kSeparateJobsOption, HandleOutputOption);
    SetMenuRow(kPageSelectionOption, kPageSelectionOption, HandleOutputOption);
    SetMenuRow(kTextToWordSelectedMenu, kMergeRtfAllMenu, HandleWordOutputMenu);
}

// A debug build stops here on a slot left empty: an upward call that would
// do nothing. A feature not built yet is reached through the list instead.
template <typename... Slots>
void AllSet(const char* where, const Slots&... slots) {
    const bool set = (static_cast<bool>(slots) && ...);
    Q_ASSERT_X(set, where, "a slot is not wired");
    Q_UNUSED(set);
    Q_UNUSED(where);
}

void CheckWired() {
    AllSet("downloadViews", downloadViews.refresh);
    const ParagraphSavingHooks& s = paragraphSavingHooks;
    AllSet("paragraphSavingHooks", s.queueChangedParagraphs, s.fillSaveList, s.runConflictDialog,
           s.reopenOpenPupil, s.showSaveProgress, paragraphBackupHooks.fillLocalBackupTree);
    const MainWindowHooks& m = mainWindowHooks;
    AllSet("mainWindowHooks", m.drawStudentOverviewGrid, m.redrawStatusGrid, m.redrawAssessmentGrid,
           m.drawStatementList, m.headingGroup, m.showPreviewPage);
    const StatementListHooks& l = statementListHooks;
    AllSet("statementListHooks", l.listStatements, l.switchState, l.setSwitchState);
    AllSet("editor", leaveMainWindowHooks.finishAttendanceEditing);
}

}  // namespace

void WireProgram() {
    WireDownloads();
    WireSaving();
    WireDrawing();
    WireEditor();
    WireCommandRows();
    CheckWired();
}

}  // namespace qm
