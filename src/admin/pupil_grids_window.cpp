/*
 * Runs two windows, a status grid and an assessment grid, from one set of functions. A GridWindow
 * record names each one's controls, shared state and the build, draw and scroll functions, so the
 * code asks which window it is only where they differ. Both grids are fed by one downloaded status
 * list, whose next permitted refresh time limits how often the service is asked. Drawing a canvas
 * notes the pupil and subject under the pointer, and a click then reads those ids to open that
 * text in the main window.
 */
#include "admin/pupil_grids_window.h"

#include "admin/assessment_import.h"
#include "core/clock.h"
#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "editor/edit_queue.h"
#include "editor/editor_panes.h"
#include "editor/grid_state.h"
#include "editor/open_report.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/status_grids.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/report_set_paragraphs.h"
#include "sync/sync_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/bound_callbacks.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kGridWindowWidth = 850;
constexpr int kGridWindowHeight = 600;
// The panel holds the canvas and both scroll bars. With bars 25 thick the canvas is 825 by 486:
// the row bar stands at x 825, and the column bar lies at y 486 across the full 850.
constexpr int kGridPanelHeight = 511;
constexpr int kBarThickness = 25;

// What tells the two windows apart.
struct GridWindow {
    int window;
    int icon;
    const char* title;
    int help, refresh;
    int panel, canvas, rowBar, columnBar;
    int* shown;
    GridView* view;
    int (*build)(qint32);
    int (*draw)(qint32);
    int (*scrolled)();
    const char* helpTopic;
    const char* batchscribeRefusal;
};

GridWindow ManagerWindow() {
    return {kStudentManagerWindow, kManagementIcon, "[Student] Manager", kStudentManagerHelpButton,
            kStudentManagerRefreshButton, kStatusGridContainer, kStatusGridCanvas, kStatusGridRowBar,
            kStatusGridColumnBar, &dialogFlags.statusGridShown, &gridState.status, BuildStatusGrid, DrawStatusGrid,
            OnStatusGridScroll, "Using_the_Student_Manager",
            "You cannot jump to a [student]s report text whilst in Batchscribe."};
}

GridWindow AssessmentWindow() {
    return {kStudentAssessmentWindow, kAssessmentIcon, "[Student] Assessment", kAssessmentHelpButton,
            kAssessmentRefreshButton, kAssessmentGridContainer, kAssessmentGridCanvas, kAssessmentGridRowBar,
            kAssessmentGridColumnBar, &dialogFlags.assessmentGridShown, &gridState.assessment,
            BuildAssessmentGrid, DrawAssessmentGrid, OnAssessmentGridScroll, "",
            "You cannot alter assessment whilst in Batchscribe."};
}


// The stored time is when the next refresh may happen, not when the last one did. The test is
// strict: with 10:30:00 stored, a click at 10:30:00 is still too soon and one at 10:30:01 goes
// through.
bool StatusRefreshAllowedNow() { return NowSeconds() > statusRefresh.statusRefreshTime; }

// Fetches for the report set being shown. With force false the call may be served from the cache.
void FetchGridStatus(bool force) {
    DownloadReportStatus(signedIn.credentials, schoolRecords.currentReportId, {.force = force});
}

void BuildGridWindow(const GridWindow& grid) {
    CreateIconButton(grid.help, StripButtonPlace(grid.window, 0), QStringLiteral("Help"));
    CreateIconButton(grid.refresh, StripButtonPlace(grid.window, 1), QStringLiteral("Refresh"));
    // Only the assessment grid can be imported into. The button is made for everyone but shown to
    // the administrator alone, decided once, when the window is built.
    if (grid.window == kStudentAssessmentWindow) {
        CreateIconButton(kAssessmentImportButton, StripButtonPlace(grid.window, 2), QStringLiteral("Import"));
        tk::ShowControl(kAssessmentImportButton, signedIn.isAdministrator != 0);
    }
    tk::AddContainer(grid.panel, tk::Place{grid.window, 0, kHeaderHeight, kGridWindowWidth, kGridPanelHeight});
    const int canvasWidth = kGridWindowWidth - kBarThickness;
    const int canvasHeight = kGridPanelHeight - kBarThickness;
    // Places inside the panel count from the panel's own corner, so the canvas starts at 0, 0
    // although the panel lies below the header.
    tk::AddCanvas(grid.canvas, tk::Place{grid.window, 0, 0, canvasWidth, canvasHeight, grid.panel});
    tk::AddScrollBar(grid.rowBar, tk::Place{grid.window, canvasWidth, 0, kBarThickness, canvasHeight, grid.panel},
                     tk::kVertical);
    tk::AddScrollBar(grid.columnBar,
                     tk::Place{grid.window, 0, canvasHeight, kGridWindowWidth, kBarThickness, grid.panel}, 0);
    for (const int bar : {grid.rowBar, grid.columnBar}) {
        tk::SetRange(bar, 0, 100);
        tk::SetPageStep(bar, 1);
    }
    // Both bars call the same function, which is given no argument and so has to read the bars'
    // positions itself.
    BindToControl(grid.rowBar, grid.scrolled);
    BindToControl(grid.columnBar, grid.scrolled);
    // Within the half hour the cache serves; after it the service is asked.
    FetchGridStatus(StatusRefreshAllowedNow());
}

void OpenGridWindow(const GridWindow& grid, int owner) {
    // Typed changes are queued first, whether or not the window then opens.
    QueueChangedParagraphs();
    const FramedWindow frame{grid.window, kGridWindowWidth, kGridWindowHeight, FramedKind::List, grid.icon,
                             ApplyTerminology(QLatin1String(grid.title))};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    // The status is fetched only here, when the window is first built. Reopening draws the grid
    // again from the list already held, and Refresh is the way to newer data.
    case FramedOpening::Created: BuildGridWindow(grid); break;
    }
    // Set at every opening, as a reopened window would otherwise keep the title made when it was
    // built, even if the school's terms have changed since.
    windowHeaderTable.windowHeaders[size_t(grid.window)].title = ApplyTerminology(QLatin1String(grid.title));
    *grid.shown = 1;
    // Comes after the fetch in BuildGridWindow, so that the first grid is drawn from the
    // downloaded status.
    grid.build(-1);
    ShowFramedWindow(grid.window);
}

// A permitted refresh rebuilds both grids, whichever window asked, because they share the
// downloaded list. One asked too soon only rebuilds its own grid from the data held and names the
// time from which it may be tried again.
void RefreshGrids(const GridWindow& grid) {
    if (StatusRefreshAllowedNow()) {
        FetchGridStatus(true);
        BuildStatusGrid(-1);
        BuildAssessmentGrid(-1);
        return;
    }
    grid.build(-1);
    const QString at = FormatDateMask(QStringLiteral("%hh:%ii:%ss"), statusRefresh.statusRefreshTime);
    ShowWarningMessage(Headlined(QStringLiteral("Too soon!"),
                                 QStringLiteral("There has been a recent refresh of this data, you can refresh at ") +
                                     at + QStringLiteral("...")));
}

// The pupil and subject under the pointer become the open pupil and the
// statement list's subject, and the page goes to that subject's text.
void JumpToHoveredText(const GridView& view) {
    const qint32 studentId = view.hoverStudentId;
    const qint32 subjectId = view.hoverSubjectId;
    // A 0 in either id means the pointer was not on a cell; nothing is changed then.
    if (studentId == 0 || subjectId == 0) return;
    // Must come before the open pupil changes, while the typed text still belongs to the pupil on
    // the page.
    QueueChangedParagraphs();
    reportPage.currentStudentId = studentId;
    // Leaves exactly the opened pupil marked in the overview and clears any earlier choice of
    // several.
    for (StudentRecord& row : ListedStudentRows()) row.selected = row.id == studentId ? 1 : 0;
    DrawPupilOverview();
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        if (subject.id == subjectId) {
            // The name and the id are set together: the id is the statement list's subject, and
            // the name is what GoToSubjectText looks for below.
            editorChoices.lastSubject = subject.name;
            editorChoices.currentSubjectId = subjectId;
            break;
        }
    OpenStudentDocument(signedIn.credentials, 0);
    // A first opening in a run rebuilds the list, which clears every mark.
    bool marked = false;
    // Puts the marks right again and draws only if one had changed, so the usual jump costs no
    // second drawing.
    for (StudentRecord& row : ListedStudentRows()) {
        const qint32 mark = row.id == studentId ? 1 : 0;
        if (row.selected == mark) continue;
        row.selected = mark;
        marked = true;
    }
    if (marked) DrawPupilOverview();
    // Last, as the pupil's document has to be open before the page can move within it.
    GoToSubjectText(editorChoices.lastSubject);
}

void GridCanvasEvent(const GridWindow& grid, const tk::Event& event) {
    // A move only stores the place and redraws, which lets the painter note the cell under the
    // pointer. It goes on working in Batchscribe, as the refusal below concerns jumps alone.
    if (event.subtype == tk::kSubMouseMove) {
        grid.view->mouseX = event.x;
        grid.view->mouseY = event.y;
        grid.draw(-1);
        return;
    }
    // The status grid jumps on a double click, the assessment grid on any click.
    const bool jumps = grid.window == kStudentManagerWindow
                           ? event.subtype == tk::kSubDoubleClick
                           : event.subtype == tk::kSubClick || event.subtype == tk::kSubRightClick;
    if (!jumps) return;
    if (reportPage.batchscribeMode != 0) {
        ShowWarningMessage(Headlined(QStringLiteral("Batchscribe restriction:"),
                                     QLatin1String(grid.batchscribeRefusal)));
        return;
    }
    // The click's own place counts: the painter notes only what lies under
    // it, so a click off the cells finds no pupil, whatever a move noted.
    grid.view->mouseX = event.x;
    grid.view->mouseY = event.y;
    // Cleared before the drawing and read right after it, so the jump sees only what this drawing
    // found. Drawing later, or after the jump, would open the cell of an earlier move.
    grid.view->hoverStudentId = 0;
    grid.view->hoverSubjectId = 0;
    grid.draw(-1);
    JumpToHoveredText(*grid.view);
}

// The school's current report set is the one in its details; currentReportId is the one being
// shown, which can be a past one.
bool GridShowsCurrentReportSet() { return schoolRecords.currentReportId == schoolDetails.report; }

}  // namespace

void OpenStudentManagerWindow(const Credentials& credentials, int owner) {
    // The grid code uses signedIn.credentials throughout, so the ones passed in have no effect.
    Q_UNUSED(credentials);
    OpenGridWindow(ManagerWindow(), owner);
}

void OpenStudentAssessmentWindow(const Credentials& credentials, int owner) {
    Q_UNUSED(credentials);
    OpenGridWindow(AssessmentWindow(), owner);
}

void RunStudentManagerCommand() {
    if (!GridShowsCurrentReportSet()) {
        ShowWarningMessage(QStringLiteral("You can't use management with past reports."));
        return;
    }
    OpenStudentManagerWindow(signedIn.credentials, kMainWindow);
}

void RunStudentAssessmentCommand() {
    if (!GridShowsCurrentReportSet()) {
        ShowWarningMessage(QStringLiteral("You can't use assessment with past reports."));
        return;
    }
    OpenStudentAssessmentWindow(signedIn.credentials, kMainWindow);
}

void HandleStudentGridControl(const tk::Event& event) {
    // The canvas takes every kind of event, as moves and double clicks matter there; the buttons
    // answer to plain clicks only. Control numbers differ between the windows, so at most one of
    // them matches.
    for (const GridWindow& grid : {ManagerWindow(), AssessmentWindow()}) {
        if (event.control == grid.canvas) {
            GridCanvasEvent(grid, event);
            return;
        }
        if (event.subtype != tk::kSubClick) continue;
        if (event.control == grid.help) OpenHelpTopic(QLatin1String(grid.helpTopic));
        else if (event.control == grid.refresh) RefreshGrids(grid);
    }
    // Handled outside the loop because only the assessment window has this button, and GridWindow
    // has no field for it.
    if (event.control == kAssessmentImportButton && event.subtype == tk::kSubClick)
        ImportAssessmentCsv();
}

}  // namespace qm
