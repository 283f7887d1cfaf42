// The Pupil Manager and Pupil Assessment windows where the dispatcher takes
// part: the main window's form change puts the grids' bars back to the top,
// and Return moves along the pupil dialog by the dialog's own menu event.

#include "../admin/grid_windows_fixture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>

#include "admin/record_dialogs_state.h"
#include "dispatched_windows_fixture.h"
#include "support/widget_clicks.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using namespace grid_windows_test;

using GridWindows = GridWindowsServed<dispatched_windows_test::DispatcherRoute>;

TEST_F(GridWindows, ClosingClearsTheGridsFlagAndAFormChangePutsTheBarsBackToTheTop) {
    Menu(144);
    Menu(145);
    for (int bar : {kStatusGridRowBar, kStatusGridColumnBar, kAssessmentGridRowBar, kAssessmentGridColumnBar}) {
        // The range is set before the state so that 7 lies within it, and a start other than 0 is
        // what makes the later reset visible.
        tk::SetRange(bar, 0, 100);
        tk::SetState(bar, 7);
    }
    auto* combo = qobject_cast<QComboBox*>(tk::detail::ControlWidget(kFormCombo));
    ASSERT_NE(combo, nullptr);
    // A real key press changes the combo's choice, so the form change travels through the event
    // queue and Serve() to the dispatcher.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(combo, &down);
    Serve();
    for (int bar : {kStatusGridRowBar, kStatusGridColumnBar, kAssessmentGridRowBar, kAssessmentGridColumnBar})
        EXPECT_EQ(tk::GetState(bar), 0) << bar;

    // The pairs hold pointers to the flags, so each flag is read after its window has been closed
    // and not when the list is built.
    for (const auto& [window, flag] : {std::pair{kStudentManagerWindow, &dialogFlags.statusGridShown},
                                       std::pair{kStudentAssessmentWindow, &dialogFlags.assessmentGridShown}}) {
        QCloseEvent close;
        QApplication::sendEvent(tk::detail::WindowWidget(window), &close);
        Serve();
        EXPECT_EQ(*flag, 0) << window;
        EXPECT_FALSE(tk::WindowVisible(window));
    }
}

TEST_F(GridWindows, ReturnMovesAlongThePupilDialogToOk) {
    recordDialogs.studentEditAdding = 1;
    OpenStudentEditWindow(qm::Credentials{signedIn.credentials.user, kPassword}, -1, kMainWindow);
    Serve();
    ASSERT_TRUE(tk::WindowVisible(kStudentEditWindow));
    // Key input goes to the focused widget, which needs its window to be the active one.
    QApplication::setActiveWindow(tk::detail::WindowWidget(kStudentEditWindow));
    const auto pressReturn = [] {
        ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
        Serve();
    };
    // The order Return must follow, not a plain count upwards: some numbers are left out and 790
    // comes before 789. Eight controls make seven presses, each checked against the entry after
    // the one just left.
    const int chain[] = {781, 782, 783, 785, 786, 790, 789, 794};
    tk::SetFocus(chain[0]);
    Serve();
    for (size_t i = 1; i < std::size(chain); ++i) {
        pressReturn();
        EXPECT_EQ(tk::FocusedControl(kStudentEditWindow), chain[i]) << "after " << chain[i - 1];
    }
    // The UPN field lies outside the chain: Return pressed there leaves the focus where it is.
    tk::SetFocus(kStudentUpnField);
    Serve();
    pressReturn();
    EXPECT_EQ(tk::FocusedControl(kStudentEditWindow), kStudentUpnField);
}

}  // namespace
}  // namespace qm
