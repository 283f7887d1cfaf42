/*
 * Sets up a signed-in editor with the pupils listed, then lets tests drive two grid windows by
 * menu events and synthesised mouse input. Menu, Click and Mouse end in Serve, which empties the
 * toolkit's queue through `Route`, so results can be checked as soon as a call returns. Setup
 * clears the service's log last, so that Sent counts what the test itself caused. ForgetBuilds and
 * Built work as a pair: the first marks both grids, the second names those whose mark has been
 * replaced.
 */
#pragma once

// The Pupil Manager and Pupil Assessment windows over the demo school on a
// stand-in on loopback, with the main window's editor built, a fixed clock
// and the administrator signed in; `Route` serves the events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "admin/pupil_grids_window.h"
#include "admin/pupils_window.h"
#include "core/clock.h"
#include "editor/grid_state.h"
#include "editor/stand_in_pupils.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/signed_in.h"
#include "support/recording_sinks.h"
#include "support/time_zone_scope.h"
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

namespace qm::grid_windows_test {

using namespace Qt::StringLiterals;
using download_test::kPassword;

inline constexpr qint32 kGridSchoolSet = 41;
inline constexpr qint32 kGridPastSet = 40;
inline constexpr qint64 kGridTenOClock = 1741600800;  // 2025-03-10 10:00:00 UTC
inline constexpr int kGridOtherOwner = 37;

// Where a grid's first cell of listed row `row` and column `column` lies.
inline QPoint GridCellPoint(int row, int column, int columnWidth) {
    // The result is the cell's middle: row 2, column 1 at width 40 gives x = 150 + 40 + 20 = 210
    // and y = 170 + 54 + 13 = 237. An odd width has its half rounded down.
    return QPoint(150 + columnWidth * column + columnWidth / 2, 170 + 27 * row + 13);
}

// `Route::Handle` takes each event but a dialog's close box as the main loop hands it on.
template <typename Route>
class GridWindowsServed : public download_test::DownloadFixture {
protected:
    test::TimeZoneScope utc{"UTC"};
    test::RecordingSinks answers{kAnswerYes};
    qint64 now = kGridTenOClock;

    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        // The clock reads `now` at each call, so a test moves time by assigning to it.
        programClock.secondsNow = [this] { return now; };
        test::OpenEditorWithEveryForm(900, 700);
        tk::AddItem(kFormCombo, u"3P"_s, 11);
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.isAdministrator = 1;
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {u"larkspur"_s, kPassword};
        schoolRecords.currentReportId = kGridSchoolSet;
        test::ListPupilsWithoutOpening();
        reportPage.currentStudentId = 0;
        hub->ClearLog();
    }
    void TearDown() override {
        for (int window : {kStudentManagerWindow, kStudentAssessmentWindow, kStudentEditWindow, kGridOtherOwner})
            tk::CloseWindow(window);
        dialogFlags.statusGridShown = dialogFlags.assessmentGridShown = 0;
        gridState.reset();
        tk::ClearEvents();
        test::CloseEditorWindow();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // Every event as the main loop hands it on.
    static void Serve() {
        // Qt's own pending events go first, since they may put toolkit events in the queue. The
        // loop then polls until none is left, which takes in events that handlers post while it
        // runs.
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            // A close of the main window, or of a window with an empty title, goes to `Route`;
            // other closes only hide the dialog.
            if (e.kind == tk::kEventClose && e.window != kMainWindow && !tk::WindowTitle(e.window).isEmpty())
                HideDialogWindow(e.window);
            else Route::Handle(e);
        }
    }
    static void Menu(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Serve();
    }
    static void Click(int control) {
        QWidget* button = tk::detail::ControlWidget(control);
        // A failed ASSERT leaves only this helper; the test goes on after the call.
        ASSERT_NE(button, nullptr) << control;
        ASSERT_TRUE(button->isVisible()) << control;
        const QPoint at = button->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
        Serve();
    }
    static void Mouse(int canvas, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* widget = tk::detail::ControlWidget(canvas);
        ASSERT_NE(widget, nullptr);
        // The buttons still down after the event, as Qt reports them: a right press gives right,
        // its release gives none. A move carries no button at all, so it is a hover and not a
        // drag.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        Serve();
    }
    static void ClickCanvas(int canvas, QPoint at, Qt::MouseButton button) {
        Mouse(canvas, QEvent::MouseMove, at);
        Mouse(canvas, QEvent::MouseButtonPress, at, button);
        Mouse(canvas, QEvent::MouseButtonRelease, at, button);
    }
    static void DoubleClickCanvas(int canvas, QPoint at) {
        ClickCanvas(canvas, at, Qt::LeftButton);
        // Qt sends the second press of a pair as a double click in place of a press, so the order
        // is press, release, double click, release.
        Mouse(canvas, QEvent::MouseButtonDblClick, at);
        Mouse(canvas, QEvent::MouseButtonRelease, at);
    }
    int Sent(const char* command) const {
        int n = 0;
        for (const auto& entry : hub->Log()) n += entry.command == command ? 1 : 0;
        return n;
    }
    // A grid's columns as no build makes them: a build replaces them.
    static void ForgetBuilds() {
        for (GridView* view : {&gridState.status, &gridState.assessment})
            view->columns = {GridColumn{QString(), 0}};
    }
    static QStringList Built() {
        QStringList built;
        // A first column without a name is the mark, so a grid counts as built once that is gone,
        // even if it is left with no columns at all. Status comes before assessment in the result.
        if (gridState.status.columns.isEmpty() || !gridState.status.columns.first().name.isEmpty()) built << u"status"_s;
        if (gridState.assessment.columns.isEmpty() || !gridState.assessment.columns.first().name.isEmpty())
            built << u"assessment"_s;
        return built;
    }
    static tk::Place PlaceOf(int control) {
        return tk::Place{tk::ControlWindow(control), tk::ControlX(control), tk::ControlY(control),
                         tk::ControlWidth(control), tk::ControlHeight(control)};
    }
};

}  // namespace qm::grid_windows_test
