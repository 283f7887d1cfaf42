// Return along the administration dialogs and the help line under a field
// being typed in: the dialogs' Return menu events and the focus help are the
// dispatcher's, so these dialogs are served by it, over the demo school on
// the stand-in.

#include "dispatched_windows_fixture.h"

#include <QKeyEvent>

#include "admin/forms_window.h"
#include "admin/reports_window.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/teachers_window.h"
#include "core/clock.h"
#include "core/local_time.h"
#include "model/content_state.h"
#include "model/school_details.h"
#include "net/net_state.h"
#include "support/widget_input.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using dispatched_windows_test::RecordWindows;

struct FormsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        schoolDetails.class_ = 1;
    }
    void OpenWindow() {
        Menu(kFormsCommand);
        ASSERT_TRUE(tk::WindowVisible(kFormsWindow));
    }
    // Needs the forms window open already: the form is selected in its list by the name shown
    // there, and Edit acts on that selection.
    void EditForm(const QString& shownName) {
        SelectRows(kFormsList, {shownName});
        Click(kFormsEditButton);
        ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    }
};

struct ReportsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // The demo school's own morning.
        programClock.secondsNow = [] { return FromLocalTime(LocalTime{2025, 3, 10, 10, 0, 0}); };
        // The map belongs to a global that outlives a single test, so each test starts with it
        // empty.
        reportContent.documentMap.clear();
    }
    void OpenWindow() {
        Menu(kReportsCommand);
        ASSERT_TRUE(tk::WindowVisible(kReportsWindow));
    }
};

struct TeachersWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
    }
    void TearDown() override {
        // The dialogs' state is global, so it is reset here to keep one test's dialog from
        // reaching into the next.
        teacherDialogs.reset();
        RecordWindows::TearDown();
    }
    void OpenAdd() {
        Menu(kTeachersCommand);
        ASSERT_TRUE(tk::WindowVisible(kTeachersWindow));
        Click(kTeachersAddButton);
        ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    }
};

TEST_F(FormsWindow, ReturnWalksTheDialogsChainToOk) {
    OpenWindow();
    EditForm(u"3P"_s);
    // On the year combo Return leaves the focus where it is. Each step sets its own starting
    // point, so the order is free except for the last: it must end on Ok, because the Return
    // pressed after the loop relies on that focus.
    const struct Step {
        int from, to;
    } steps[] = {{kFormNameField, kSummerLayoutCombo},
                 {kSummerLayoutCombo, kNextFormCombo},
                 {kNextFormCombo, kFormMatchedField},
                 {kFormYearCombo, kFormYearCombo},
                 {kFormMatchedField, kFormOkButton}};
    for (const Step& s : steps) {
        tk::SetFocus(s.from);
        // Delivers the pending focus change first, so the key press reaches the control just
        // focused.
        QCoreApplication::processEvents();
        // A fatal assertion inside a helper only leaves the helper; this wrapper makes it end the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
        Serve();
        EXPECT_EQ(tk::FocusedControl(kFormEditWindow), s.to) << s.from;
    }
    // Moving along the whole chain must neither store the form nor close the dialog.
    EXPECT_TRUE(Sent("uploadform").empty());
    EXPECT_TRUE(tk::WindowVisible(kFormEditWindow));
    // Return on the focused Ok is its click: the form is stored once.
    ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
    Serve();
    EXPECT_EQ(Sent("uploadform").size(), 1u);
}

TEST_F(ReportsWindow, ReturnMovesFromTheNameToOk) {
    OpenWindow();
    Click(kReportsAddButton);
    // The season combo keeps the focus, as the year combo does in the form dialog. The name field
    // comes last so that the loop ends with Ok focused for the Return below.
    const struct {
        int from, to;
    } steps[] = {{kReportSeasonCombo, kReportSeasonCombo}, {kReportNameField, kReportOkButton}};
    for (const auto& s : steps) {
        tk::SetFocus(s.from);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
        Serve();
        EXPECT_EQ(tk::FocusedControl(kReportDialog), s.to) << s.from;
    }
    EXPECT_TRUE(Sent("uploadreport").empty());
    // Return on the focused Ok is its click.
    ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
    Serve();
    EXPECT_EQ(Sent("uploadreport").size(), 1u);
}

TEST_F(ReportsWindow, TheNameFieldShowsItsHelpWhileTyped) {
    OpenWindow();
    Click(kReportsAddButton);
    Type(kReportNameField, u"S"_s);
    EXPECT_EQ(tk::GetText(kReportHelpLine), u"Type the report name."_s);
}

TEST_F(TeachersWindow, ReturnMovesAlongTheDialogToOk) {
    OpenAdd();
    // Qt reports a focus widget only within the active window, and the key press for Ok further
    // down is sent to that widget.
    QApplication::setActiveWindow(tk::detail::WindowWidget(kTeacherEditWindow));
    const int chain[] = {523, 524, 525, 526, 528, 532, 533, 540};
    // Each number is paired with its successor, so eight controls make seven steps, from 523 to
    // 524 up to 533 to 540.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        tk::SetFocus(chain[i]);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(test::PressReturnInFocus());
        Serve();
        EXPECT_EQ(tk::FocusedControl(kTeacherEditWindow), chain[i + 1]) << "after " << chain[i];
    }
    // Cleared here so that the empty log at the end speaks for the Return on Ok alone.
    hub->ClearLog();
    tk::SetFocus(kTeacherOkButton);
    QCoreApplication::processEvents();
    // Only a press is sent, without a release. sendEvent delivers it at once and does not take
    // ownership, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    Serve();
    EXPECT_EQ(tk::FocusedControl(kTeacherEditWindow), kTeacherOkButton);
    // Unlike the form and report dialogs, Return on this Ok is not a click: the focus stays and no
    // request goes out.
    EXPECT_TRUE(hub->Log().empty()) << "Return on Ok sends nothing";
}

}  // namespace
}  // namespace qm
