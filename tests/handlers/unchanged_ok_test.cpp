// The windows that write the school's own record, offscreen over the demo
// school on a stand-in, signed in as its administrator: Ok pressed with
// nothing changed closes the window and sends nothing; a change is still
// sent, once.

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <utility>
#include <vector>

#include "dispatched_windows_fixture.h"
#include "every_window.h"
#include "window_openers.h"
#include "admin/school_details_window.h"
#include "support/window_keys.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"

namespace qm::unchanged_ok_test {

using dispatched_windows_test::RecordWindowsAtHome;
using namespace window_openers;

// The windows of kEveryWindow whose Ok writes the school's record.
bool WritesTheSchoolRecord(const OpenedWindow& opened) {
    for (const char* name : {"SchoolDetails", "AiSettings", "AiActions", "FontsAndColours", "FormatAndPage", "Grades"})
        if (std::string(opened.name) == name) return true;
    return false;
}

std::vector<OpenedWindow> SchoolRecordWindows() {
    std::vector<OpenedWindow> windows;
    for (const OpenedWindow& opened : kEveryWindow)
        if (WritesTheSchoolRecord(opened)) windows.push_back(opened);
    return windows;
}

struct UnchangedOk : RecordWindowsAtHome, ::testing::WithParamInterface<OpenedWindow> {
    // The window's shown "Ok" button.
    static int OkOf(int window) {
        for (const int control : tk::detail::ControlsOfWindow(window)) {
            const int kind = tk::ControlKindOf(control);
            if ((kind == tk::kButton || kind == tk::kImageButton) && tk::GetText(control) == QStringLiteral("Ok"))
                return control;
        }
        return -1;
    }
};

TEST_P(UnchangedOk, OkOnOpeningClosesTheWindowAndSendsNothing) {
    const OpenedWindow& opened = GetParam();
    // Twice: the second opening is the first one's window shown again.
    for (const int opening : {1, 2}) {
        SCOPED_TRACE(opening);
        opened.open();
        Serve();
        ASSERT_TRUE(tk::WindowVisible(opened.window)) << opened.name << " did not open";
        const int ok = OkOf(opened.window);
        ASSERT_GE(ok, 0) << "no Ok";
        hub->ClearLog();
        Click(ok);
        EXPECT_FALSE(tk::WindowVisible(opened.window)) << "Ok left it open";
        EXPECT_TRUE(Sent("updatedetails").empty()) << "Ok sent the school's record unchanged";
        EXPECT_TRUE(Said().isEmpty()) << Said().join(u" / ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SchoolRecordWindows, UnchangedOk, ::testing::ValuesIn(SchoolRecordWindows()),
                         [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });

// A change is sent by Ok; the same Ok again, with nothing changed since,
// sends nothing more; the change taken back is sent again.
struct SchoolDetailsOk : RecordWindowsAtHome {};

TEST_F(SchoolDetailsOk, SendsEachChangeOnce) {
    QString original;
    bool read = false;
    const struct {
        const char* typed;  // nullptr: the name as it was
        size_t writes;      // updatedetails sent so far
    } steps[] = {{"01632 960999", 1}, {"01632 960999", 1}, {nullptr, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed ? step.typed : "as it was");
        OpenSchoolDetailsWindow(qm::Credentials{kAdmin, download_test::kPassword}, kMainWindow);
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kSchoolDetailsWindow));
        if (!std::exchange(read, true)) original = tk::GetText(kSchoolTelephoneField);
        Type(kSchoolTelephoneField, step.typed ? QString::fromUtf8(step.typed) : original);
        Click(kSchoolDetailsOkButton);
        EXPECT_FALSE(tk::WindowVisible(kSchoolDetailsWindow));
        EXPECT_EQ(Sent("updatedetails").size(), step.writes);
    }
}

}  // namespace qm::unchanged_ok_test

namespace qm::unchanged_ok_test {

// Every other window opened, Return pressed there (a newline in a text, or
// its default button) and closed by its close box, as an administrator goes
// about the school's settings: what a window fills in or follows as it is
// typed must leave the school's record as the service holds it unless it was
// kept, so a school-record window's Ok afterwards still sends nothing.
struct UnchangedOkAfterOthers : dispatched_windows_test::ClosingWindowsAtHome {
    // By their close boxes, the last opened first.
    static void CloseAllButTheMainWindow() {
        for (int w = kLastProgramWindow; w >= 1; --w) {
            if (w == kMainWindow || !tk::WindowVisible(w)) continue;
            tk::detail::WindowWidget(w)->close();
            Serve();
        }
    }
};

TEST_F(UnchangedOkAfterOthers, OkAfterAnyOtherWindowSendsNothing) {
    for (const OpenedWindow& record : SchoolRecordWindows()) {
        for (const OpenedWindow& other : kEveryWindow) {
            if (std::string(other.name) == record.name) continue;
            SCOPED_TRACE(std::string(record.name) + " after " + other.name);
            other.open();
            Serve();
            // Return as the window opened: its default button, if any.
            QCoreApplication::processEvents();
            test::PressKeyInActiveWindow(Qt::Key_Return);
            Serve();
            CloseAllButTheMainWindow();
            record.open();
            Serve();
            ASSERT_TRUE(tk::WindowVisible(record.window));
            const int ok = UnchangedOk::OkOf(record.window);
            ASSERT_GE(ok, 0);
            hub->ClearLog();
            Click(ok);
            EXPECT_FALSE(tk::WindowVisible(record.window)) << "Ok left it open";
            EXPECT_TRUE(Sent("updatedetails").empty()) << "Ok sent the school's record unchanged";
            CloseAllButTheMainWindow();
        }
    }
}

}  // namespace qm::unchanged_ok_test
