// Where the keyboard is when a window opens, offscreen over the demo school
// on a stand-in, signed in as its administrator: in the window, on its first
// field or list, never on a button (the first one made is Help), so that
// Return, pressed as the keyboard sends it, opens no help page and presses
// nothing but the window's default button; a list so entered has no row
// chosen for the teacher.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <string>

#include "dispatched_windows_fixture.h"
#include "every_window.h"
#include "window_openers.h"
#include "admin/school_tables_windows.h"
#include "editor/preview_window.h"
#include "exchange/gdpr_export_window.h"
#include "support/window_keys.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace qm::opening_focus_test {

using dispatched_windows_test::RecordWindowsAtHome;
using namespace window_openers;

const OpenedWindow kOpenedWindows[] = {
    {"Images", kImagesWindow, [] { OpenByMenu(kImagesCommand); }},
    {"Grades", kGradesWindow, [] { OpenGradesWindow(kMainWindow); }},
    {"Reports", kReportsWindow, [] { OpenByMenu(kReportsCommand); }},
    {"Subjects", kSubjectsWindow, [] { OpenByMenu(kSubjectsCommand); }},
    {"Layouts", kLayoutsWindow, [] { OpenByMenu(kLayoutsCommand); }},
    {"Classes", kFormsWindow, [] { OpenByMenu(kFormsCommand); }},
    {"Teachers", kTeachersWindow, [] { OpenByMenu(kTeachersCommand); }},
    {"Pupils", kStudentsWindow, [] { OpenByMenu(kStudentsCommand); }},
    {"StatementBanks", kStatementBanksWindow, [] { OpenByMenu(kStatementBanksCommand); }},
    {"Documents", kDocumentsWindow, [] { OpenByMenu(kDocumentsCommand); }},
    {"PupilManager", kStudentManagerWindow, [] { OpenByMenu(kStudentManagerCommand); }},
    {"PupilAssessment", kStudentAssessmentWindow, [] { OpenByMenu(kStudentAssessmentCommand); }},
    {"GdprDataExport", kGdprExportWindow,
     [] { OpenGdprDataExportWindow(qm::Credentials{kAdmin, download_test::kPassword}, kMainWindow); }},
    {"Preview", kPreviewWindow, [] { OpenPreviewWindow(0, kMainWindow); }},
    {"TeacherEdit", kTeacherEditWindow,
     [] {
         OpenByMenu(kTeachersCommand);
         OpenTeacherEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, FirstId(schoolRecords.userList),
                               kAdmin, 1, kTeachersWindow);
     }},
};

bool IsButton(int control) {
    const int kind = tk::ControlKindOf(control);
    return kind == tk::kButton || kind == tk::kImageButton;
}

bool IsList(int control) {
    const int kind = tk::ControlKindOf(control);
    return kind == tk::kList || kind == tk::kMultiList || kind == tk::kTree;
}

struct OpeningFocus : RecordWindowsAtHome, ::testing::WithParamInterface<OpenedWindow> {
    // Where the keyboard is and what Return does, once the window is up.
    void CheckOpened(const OpenedWindow& opened) {
        checked = true;
        ASSERT_TRUE(tk::WindowVisible(opened.window)) << opened.name << " did not open";
        QCoreApplication::processEvents();  // the platform activates it
        ASSERT_EQ(QGuiApplication::focusWindow(), tk::detail::WindowWidget(opened.window)->windowHandle());

        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
        EXPECT_EQ(focus->window(), tk::detail::WindowWidget(opened.window));
        const int control = tk::detail::ControlOf(focus);
        EXPECT_FALSE(IsButton(control)) << "the focus is on button " << control << " \""
                                        << tk::GetText(control).toStdString() << '"';
        if (IsList(control)) {
            EXPECT_EQ(tk::GetState(control), -1) << "a row was chosen by the focus alone";
        }

        hub->ClearLog();
        pages.targets.clear();
        test::PressKeyInActiveWindow(Qt::Key_Return);
        Serve();
        EXPECT_TRUE(pages.targets.isEmpty()) << "Return opened " << pages.targets.join(u' ').toStdString();
    }
    bool checked = false;
    QObject timers;  // a look still due when the test ends goes with it
};

TEST_P(OpeningFocus, StartsOffTheButtonsAndReturnOpensNoHelp) {
    const OpenedWindow& opened = GetParam();
    // A window that waits for its own events is looked at from inside its
    // wait, then closed as its close box would.
    QTimer::singleShot(300, &timers, [&] {
        if (checked || !tk::WindowVisible(opened.window)) return;
        CheckOpened(opened);
        tk::Event close;
        close.kind = tk::kEventClose;
        close.window = opened.window;
        tk::QueueEvent(close);
    });
    opened.open();
    Serve();
    if (!checked) CheckOpened(opened);
}

// Every window opened, the keys moved over it with Tab, Escape, opened
// again: it starts where its first opening did, not on the button the keys
// were left on, and Return then opens no help page and sends nothing.
struct OpeningAgain : dispatched_windows_test::ClosingWindowsAtHome, ::testing::WithParamInterface<OpenedWindow> {
    static int Focused() {
        QCoreApplication::processEvents();
        return tk::detail::ControlOf(QApplication::focusWidget());
    }
    static void Press(Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            test::PressKeyInActiveWindow(key);
            Serve();
        }
    }
};

TEST_P(OpeningAgain, StartsWhereTheFirstOpeningDid) {
    const OpenedWindow& opened = GetParam();
    opened.open();
    Serve();
    ASSERT_TRUE(tk::WindowVisible(opened.window)) << opened.name << " did not open";
    const int first = Focused();
    for (const int tabs : {1, 3}) {
        SCOPED_TRACE(tabs);
        Press(Qt::Key_Tab, tabs);
        Press(Qt::Key_Escape);
        ASSERT_FALSE(tk::WindowVisible(opened.window)) << "Escape left it open";
        opened.open();
        Serve();
        ASSERT_TRUE(tk::WindowVisible(opened.window));
        const int again = Focused();
        EXPECT_EQ(again, first) << "the focus is on " << again << " \"" << tk::GetText(again).toStdString() << '"';
        EXPECT_FALSE(IsButton(again));
    }
    hub->ClearLog();
    pages.targets.clear();
    Press(Qt::Key_Return);
    EXPECT_TRUE(pages.targets.isEmpty()) << "Return opened " << pages.targets.join(u' ').toStdString();
    EXPECT_TRUE(hub->Log().empty()) << "Return sent " << hub->Log().front().command;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, OpeningAgain, ::testing::ValuesIn(kEveryWindow),
                         [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ListAndSettingsWindows, OpeningFocus, ::testing::ValuesIn(kOpenedWindows),
                         [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });

}  // namespace qm::opening_focus_test
