#include "app/wiring.h"

#include "admin/teacher_setup_window.h"
#include "core/credentials.h"
#include "editor/batchscribe.h"
#include "editor/conflict_dialog.h"
#include "editor/edit_queue.h"
#include "editor/editor_state.h"
#include "editor/group_buttons.h"
#include "editor/held_keys.h"
#include "editor/leave_main_window_state.h"
#include "editor/local_restore_window.h"
#include "editor/open_report.h"
#include "editor/preview_window.h"
#include "editor/pupil_list.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/save_list_window.h"
#include "editor/statement_list.h"
#include "editor/statement_list_drawing.h"
#include "editor/status_grids.h"
#include "handlers/attendance_editing.h"
#include "handlers/dispatch_tables.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"
#include "sync/sync_state.h"
#include "text/favourites_state.h"
#include "toolkit/button_faces.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "ui/combo_fillers.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kSaveProgressField = 2;

// What a finished download asks of the choosers and the open page.
class ChoosersAndPage final : public DownloadViews {
public:
    void ShowAgain(DownloadedList list) override {
        switch (list) {
        case DownloadedList::Users:
            FillUserCombos(-1, -1);
            // The teacher's form access came with the users.
            FillFormCombos(-1, -1, SignedInFormAccess());
            RefreshOpenPupilValues();
            break;
        case DownloadedList::Forms:
            FillFormCombos(-1, -1, SignedInFormAccess());
            RefreshOpenPupilValues();
            break;
        case DownloadedList::Profiles: FillProfileCombos(-1, -1); break;
        case DownloadedList::Subjects:
            FillSubjectCombos(0, -1, 0);
            RefreshPageItemTexts();
            break;
        case DownloadedList::Reports:
            FillReportCombos(-1, -1);
            // The page's report set and form names are the lists' new ones.
            RefreshOpenPupilValues();
            break;
        case DownloadedList::Translations: RefreshPageItemTexts(); break;
        case DownloadedList::TeacherGroups: RefreshGroupButtons(-1, 1); break;
        case DownloadedList::ReportSetsAsked: SetWizardMenuText(); break;
        }
    }
};

// What a save's outcome asks of the editor's windows.
class EditorSaveViews final : public SaveOutcomeViews {
public:
    void QueuePageEdits() override { QueueChangedParagraphs(); }
    // The pupils' rows too: a save can create documents and change their states.
    void ShowSaveList() override {
        FillSaveList();
        FollowSavedPupilStates();
    }
    int AskAboutConflict(qint32 student, qint32 subject, qint32 otherUser, const QString& yours,
                         const QString& others) override {
        return RunConflictDialog(student, subject, otherUser, yours, others, 0, kMainWindow);
    }
    void TypeWaitingKeysInto(const PendingParagraph& entry) override { TypeHeldKeysInto(entry); }
    void WaitingKeysAnswered(bool replaced) override { HeldKeysAnswered(replaced); }
    void ReopenOpenPupil(const Credentials& credentials) override {
        OpenStudentDocument(credentials, 1);
        TypeHeldKeysAgain();
    }
    void ShowSaveProgress(int position, int length) override {
        tk::SetStatusProgress(kMainStatusBar, kSaveProgressField, length > 0 ? position * 100 / length : 0);
    }
    void ShowLocalBackups() override { FillLocalBackupTree(); }
};

// What the main window's drawing needs from the editor.
class EditorDrawing final : public MainWindowDrawing {
public:
    // A scroll redraws at once, even while the attendance field's typing
    // waits in the queue: the typing is taken before the field can move to
    // another pupil.
    void DrawPupilGrid() override {
        TakeTypedAttendanceFigure();
        DrawPupilOverview();
    }
    void DrawStatements() override { DrawStatementList(0); }
    bool FillHeadingGroup(int tab, HeadingGroup& group) override { return HeadingGroupOfTab(tab, group); }
    // The page scroll bar and the window's resizing show the chosen page.
    void ShowChosenPreviewPage() override { ShowPreviewPage(tk::GetState(kPreviewPageScroll)); }
    void RedrawStatusGrid() override { DrawStatusGrid(-1); }
    void RedrawAssessmentGrid() override { DrawAssessmentGrid(-1); }
};

// What the favourites need of the statement list the editor draws.
class EditorStatementList final : public StatementListNeeds {
public:
    void ListBank(const QString& bank, const QString& heading, const StatementListing& how) override {
        ListStatements(bank, heading, how);
    }
    bool SwitchPressed(int control) override { return (tk::GetState(control) & 1) != 0; }
    void SetSwitch(int control, bool pressed) override { tk::SetState(control, pressed ? 1 : 0); }
};

// Typed figures are saved or dropped by the teacher's answer, never
// silently, when the main window is left while editing.
class AttendanceOnLeaving final : public MainWindowLeaving {
public:
    void SettleTypedAttendance() override { FinishAttendanceEditing(false); }
};

// The program's one implementation of each upward interface, installed once.
void InstallUpwardInterfaces() {
    static ChoosersAndPage choosersAndPage;
    static EditorSaveViews editorSaveViews;
    static EditorDrawing editorDrawing;
    static EditorStatementList editorStatementList;
    static AttendanceOnLeaving attendanceOnLeaving;
    downloadViews.install(&choosersAndPage);
    saveOutcomeViews.install(&editorSaveViews);
    mainWindowDrawing.install(&editorDrawing);
    statementListNeeds.install(&editorStatementList);
    mainWindowLeaving.install(&attendanceOnLeaving);
    tk::InstallPressedFaceArtist(&PushButtonPressedFaces());
}

// A debug build stops here on an interface left uninstalled, rather than at
// its first call. A feature not built yet is reached through the list instead.
template <typename... Interfaces>
void AllInstalled(const Interfaces&... wired) {
    const bool installed = ((wired.installed() != nullptr) && ...);
    Q_ASSERT_X(installed, "WireProgram", "an upward interface is not installed");
    Q_UNUSED(installed);
}

void CheckWired() {
    AllInstalled(downloadViews, saveOutcomeViews, mainWindowDrawing, statementListNeeds, mainWindowLeaving);
}

}  // namespace

void WireProgram() {
    InstallUpwardInterfaces();
    CheckWired();
}

}  // namespace qm
