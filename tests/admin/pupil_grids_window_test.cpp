// The Pupil Manager and Pupil Assessment windows over the demo school on a
// stand-in on loopback, served by their own handlers: the menus that open
// them, their geometry and owner, Refresh against a fixed clock and clicks in
// the grids that open a pupil's text.

#include "admin/pupil_grids_window.h"

#include "admin_window_route.h"
#include "grid_windows_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <optional>
#include <string>

#include "admin/pupils_window.h"
#include "admin/record_dialogs_state.h"
#include "core/clock.h"
#include "editor/grid_state.h"
#include "editor/image_boxes.h"
#include "editor/stand_in_pupils.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "support/widget_clicks.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "sync/download_test_support.h"
#include "sync/sync_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"
#include "support/time_zone_scope.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

using namespace grid_windows_test;
using GridWindows = GridWindowsServed<record_windows_test::AdminWindowRoute>;

// Opens the two grid windows by menu, 144 for the manager and 145 for assessment, or by their open
// functions, and checks layout, ownership, refreshing and clicks. Most tests clear the service log
// and the recorded answers just before the step they look at, so that Sent and the messages count
// that step alone. The windows share the time of the next allowed refresh in statusRefresh, set
// when the first of them fetches the status list and read by both Refresh buttons. The fixture's
// clock, now, stands at ten o'clock until a test moves it.
bool SameGridPlace(const tk::Place& a, const tk::Place& b) {
    return a.window == b.window && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST_F(GridWindows, TheMenusOpenBothWindowsLaidOutOverTheMainWindow) {
    const struct {
        int menu;
        int window;
        int panel, canvas, rowBar, columnBar;
        // A 0 marks an unused place: the manager has two buttons, the assessment window three.
        int buttons[3];
        // Points at the flag that the window sets to 1 when it is shown.
        int* shown;
    } cases[] = {
        {144, kStudentManagerWindow, 830, 831, 832, 833, {834, 835, 0}, &dialogFlags.statusGridShown},
        {145, kStudentAssessmentWindow, 836, 837, 838, 839, {840, 841, 842}, &dialogFlags.assessmentGridShown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Menu(c.menu);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        // The window's data holds the number of its owner, here the main window.
        EXPECT_EQ(tk::WindowData(c.window), kMainWindow);
        EXPECT_EQ(*c.shown, 1);
        EXPECT_EQ(tk::InnerWidth(c.window), 850);
        EXPECT_EQ(tk::InnerHeight(c.window), 600);
        // The canvas and bars are expected from 0, 0 although the panel starts at 56, and together
        // they fill it exactly: 825 + 25 = 850 across and 486 + 25 = 511 down.
        EXPECT_TRUE(SameGridPlace(PlaceOf(c.panel), {c.window, 0, 56, 850, 511}));
        EXPECT_TRUE(SameGridPlace(PlaceOf(c.canvas), {c.window, 0, 0, 825, 486}));
        EXPECT_TRUE(SameGridPlace(PlaceOf(c.rowBar), {c.window, 825, 0, 25, 486}));
        EXPECT_TRUE(SameGridPlace(PlaceOf(c.columnBar), {c.window, 0, 486, 850, 25}));
        // Buttons are 90 wide with a gap of 4, so they start at 4, 98 and 192.
        int x = 4;
        for (const int button : c.buttons) {
            if (button == 0) continue;
            EXPECT_EQ(tk::ControlX(button), x) << button;
            EXPECT_EQ(tk::ControlWidth(button), 90) << button;
            EXPECT_EQ(tk::ControlHeight(button), 25) << button;
            EXPECT_TRUE(tk::detail::ControlWidget(button)->isVisible()) << button;
            x += 94;
        }
    }
    // The first opening asked for the status list; the second had it in hand.
    EXPECT_EQ(Sent("getstatus"), 1);
    // The time stored is when the next refresh is allowed: 10:00 plus 30 * 60 seconds, so 10:30.
    // The second opening leaves it alone.
    EXPECT_EQ(statusRefresh.statusRefreshTime, kGridTenOClock + 30 * 60);
    for (const auto& [window, name] : {std::pair{kStudentManagerWindow, "pupil_manager_window.png"},
                                       std::pair{kStudentAssessmentWindow, "pupil_assessment_window.png"}}) {
        // The pictures are saved under the build's binary folder; the test checks only that each
        // was taken and written, not what it shows.
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(qm_test::BinaryPath(u"/") + QLatin1String(name)));
    }
}

// The refusal comes before anything is built, so neither window exists afterwards. That lets the
// second half open the assessment window for the first time as a teacher.
TEST_F(GridWindows, APastReportSetIsRefusedAndATeacherGetsNoImport) {
    schoolRecords.currentReportId = kGridPastSet;
    Menu(144);
    Menu(145);
    EXPECT_EQ(answers.Texts(), QStringList({u"You can't use management with past reports."_s,
                                            u"You can't use assessment with past reports."_s}));
    EXPECT_FALSE(tk::WindowExists(kStudentManagerWindow));
    EXPECT_FALSE(tk::WindowExists(kStudentAssessmentWindow));

    // The report set must be back to the school's own first, or the opening would be refused again
    // before the import button is decided.
    schoolRecords.currentReportId = kGridSchoolSet;
    signedIn.isAdministrator = 0;
    Menu(145);
    ASSERT_TRUE(tk::WindowVisible(kStudentAssessmentWindow));
    EXPECT_FALSE(tk::detail::ControlWidget(kAssessmentImportButton)->isVisible());
    // Decided once: a later opening by the administrator leaves it hidden.
    signedIn.isAdministrator = 1;
    // The window already exists, so this opening does not decide the button again.
    Menu(145);
    EXPECT_FALSE(tk::detail::ControlWidget(kAssessmentImportButton)->isVisible());
}

// Each window is first opened for the main window, then for another owner, then with owner 0. The
// canvas widget stands for the whole build: the same pointer afterwards means that the controls
// were kept.
TEST_F(GridWindows, AnotherOwnerTakesTheWindowOverWithoutARebuild) {
    ASSERT_TRUE(tk::OpenWindow(kGridOtherOwner, 300, 200, u"Owner"_s, tk::kWindowCloseBox));
    for (const auto& [open, window, canvas] :
         {std::tuple{&OpenStudentManagerWindow, kStudentManagerWindow, kStatusGridCanvas},
          std::tuple{&OpenStudentAssessmentWindow, kStudentAssessmentWindow, kAssessmentGridCanvas}}) {
        SCOPED_TRACE(window);
        open(qm::Credentials{signedIn.credentials.user, kPassword}, kMainWindow);
        Serve();
        const QWidget* built = tk::detail::ControlWidget(canvas);
        // Cleared after the first opening, which may fetch the status list, so the count below
        // belongs to the takeover alone.
        hub->ClearLog();
        open(qm::Credentials{signedIn.credentials.user, kPassword}, kGridOtherOwner);
        Serve();
        EXPECT_EQ(tk::detail::ControlWidget(canvas), built);
        EXPECT_EQ(tk::WindowData(window), kGridOtherOwner);
        // The number stored as window data is not enough: the widget itself must also have moved
        // under the new owner's window.
        EXPECT_EQ(tk::detail::WindowWidget(window)->parentWidget()->window(), tk::detail::WindowWidget(kGridOtherOwner));
        EXPECT_TRUE(tk::WindowEnabled(kGridOtherOwner)) << "the owner stays usable";
        EXPECT_EQ(Sent("getstatus"), 0);
        // Owner 0: the one stored before.
        open(qm::Credentials{signedIn.credentials.user, kPassword}, 0);
        Serve();
        EXPECT_EQ(tk::WindowData(window), kGridOtherOwner);
    }
}

// A refresh that comes too soon still redraws the grid whose button was clicked, but asks the
// service for nothing. Once the half hour is over, one click fetches the list again and rebuilds
// both grids.
TEST_F(GridWindows, RefreshWithinHalfAnHourIsTooSoonAfterItBothGridsAreRebuilt) {
    Menu(144);
    Menu(145);
    // The cases rest on this time: 10:15 falls before 10:30 and 10:31 after it.
    ASSERT_EQ(statusRefresh.statusRefreshTime, kGridTenOClock + 30 * 60);
    // The order matters: the two early clicks leave the stored time at 10:30, and the last one
    // moves it on.
    const struct {
        const char* when;
        qint64 at;
        int button;
        bool tooSoon;
        QStringList built;
    } cases[] = {
        {"10:15 manager", kGridTenOClock + 15 * 60, kStudentManagerRefreshButton, true, {u"status"_s}},
        {"10:15 assessment", kGridTenOClock + 15 * 60, kAssessmentRefreshButton, true, {u"assessment"_s}},
        {"10:31", kGridTenOClock + 31 * 60, kAssessmentRefreshButton, false, {u"status"_s, u"assessment"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        now = c.at;
        hub->ClearLog();
        answers.messages.clear();
        // Drops the builds noted so far, so that Built names only those caused by this click.
        ForgetBuilds();
        Click(c.button);
        EXPECT_EQ(Built(), c.built);
        if (c.tooSoon) {
            ASSERT_EQ(answers.messages.size(), 1);
            EXPECT_EQ(answers.messages[0].Headline(), u"Too soon!"_s);
            EXPECT_TRUE(answers.Texts()[0].contains(
                u"There has been a recent refresh of this data, you can refresh at 10:30:00..."_s));
            EXPECT_EQ(Sent("getstatus"), 0);
        } else {
            EXPECT_TRUE(answers.messages.isEmpty());
            EXPECT_EQ(Sent("getstatus"), 1) << "forced, though the cache is there";
            // The half hour runs from the click and not from the old limit: 10:31 gives 11:01.
            EXPECT_EQ(statusRefresh.statusRefreshTime, c.at + 30 * 60);
        }
    }
}

// The manager opens a text on a double click, the assessment grid on a single click of either
// button. Each case uses a different row, so that a pupil left open by the case before cannot pass
// for the right one.
TEST_F(GridWindows, AClickOnACellOpensThatPupilsTextOfThatSubject) {
    const struct {
        const char* what;
        int menu;
        int canvas;
        // Column width of the clicked grid, 30 or 50, from which the point of the cell is worked
        // out.
        int columnWidth;
        bool twice;
        Qt::MouseButton button;
        int row;
    } cases[] = {
        {"manager, double click", 144, kStatusGridCanvas, 30, true, Qt::LeftButton, 2},
        {"assessment, left click", 145, kAssessmentGridCanvas, 50, false, Qt::LeftButton, 3},
        {"assessment, right click", 145, kAssessmentGridCanvas, 50, false, Qt::RightButton, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Menu(c.menu);
        const GridView& view = c.canvas == kStatusGridCanvas ? gridState.status : gridState.assessment;
        // The click goes to the column at index 1, so at least two are needed.
        ASSERT_GE(view.columns.size(), 2);
        const auto rows = ListedStudentRows();
        ASSERT_GT(rows.size(), size_t(c.row));
        // Every row starts selected, so the check after the click shows that the others were
        // deselected as well as that the clicked pupil was kept.
        for (StudentRecord& row : ListedStudentRows()) row.selected = 1;
        // The pupil and the last subject are emptied, so the values found afterwards must come
        // from this click.
        reportPage.currentStudentId = 0;
        editorChoices.lastSubject.clear();
        hub->ClearLog();
        const QPoint cell = GridCellPoint(c.row, 1, c.columnWidth);
        if (c.twice) DoubleClickCanvas(c.canvas, cell);
        else ClickCanvas(c.canvas, cell, c.button);
        const qint32 pupil = rows[size_t(c.row)].id;
        const GridColumn& column = view.columns[1];
        EXPECT_EQ(reportPage.currentStudentId, pupil);
        // Exactly the clicked pupil is left selected among the listed rows.
        for (const StudentRecord& row : ListedStudentRows()) EXPECT_EQ(row.selected, row.id == pupil ? 1 : 0);
        EXPECT_EQ(editorChoices.currentSubjectId, column.subjectId);
        EXPECT_FALSE(editorChoices.lastSubject.isEmpty());
        EXPECT_EQ(openReport.openedStudentId, pupil);
        // At least one, since opening the text may fetch more than one document.
        EXPECT_GE(Sent("downloaddocument"), 1);
    }
}

// The manager's single click does land on a cell, so it shows that the kind of click counts as
// well as the place.
TEST_F(GridWindows, ClicksOffTheCellsAndSingleClicksInTheManagerOpenNothing) {
    Menu(144);
    Menu(145);
    const struct {
        const char* what;
        int canvas;
        QPoint at;
        bool twice;
    } cases[] = {
        {"manager header", kStatusGridCanvas, QPoint(165, 60), true},
        {"manager names column", kStatusGridCanvas, QPoint(40, 170 + 13), true},
        {"manager single click", kStatusGridCanvas, GridCellPoint(1, 0, 30), false},
        {"assessment header", kAssessmentGridCanvas, QPoint(175, 60), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A pupil under the pointer first, then the pointer moves off.
        Mouse(c.canvas, QEvent::MouseMove, GridCellPoint(0, 0, 30));
        // Reset after the pointer has moved, so that a pupil set or a document fetched below can
        // only come from the click. A grid that acted on the last cell pointed at would fail here.
        reportPage.currentStudentId = 0;
        hub->ClearLog();
        if (c.twice) DoubleClickCanvas(c.canvas, c.at);
        else ClickCanvas(c.canvas, c.at, Qt::LeftButton);
        EXPECT_EQ(reportPage.currentStudentId, 0);
        EXPECT_EQ(Sent("downloaddocument"), 0);
    }
}

// Both clicks land on cells and are of the kind that opens a text in the test above, so only the
// mode can stop them.
TEST_F(GridWindows, BatchscribeRefusesEachWindowsClick) {
    Menu(144);
    Menu(145);
    // Set after both windows are open, so that only the clicks meet the restriction.
    reportPage.batchscribeMode = 1;
    DoubleClickCanvas(kStatusGridCanvas, GridCellPoint(1, 0, 30));
    ClickCanvas(kAssessmentGridCanvas, GridCellPoint(1, 0, 50), Qt::LeftButton);
    EXPECT_EQ(answers.Headlines(), QStringList(2, u"Batchscribe restriction:"_s));
    QStringList bodies;
    // Each text holds the headline, a separator and the body; the section from 1 on keeps
    // everything after the first separator.
    for (const QString& text : answers.Texts()) bodies << text.section(QChar(kHeadlineSeparator), 1);
    EXPECT_EQ(bodies, QStringList({u"You cannot jump to a [student]s report text whilst in Batchscribe."_s,
                                   u"You cannot alter assessment whilst in Batchscribe."_s}));
    EXPECT_EQ(reportPage.currentStudentId, 0);
    // Put back by hand so that the mode does not stay on after this test.
    reportPage.batchscribeMode = 0;
}

}  // namespace
}  // namespace qm
