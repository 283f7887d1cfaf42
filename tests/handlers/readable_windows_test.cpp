// The administration and layout windows offscreen over the demo school on a
// stand-in, signed in as its administrator, each opened as a teacher opens
// it: every shown text fits its box, no label lies over another control,
// the header's title is not covered, and fields show an address from its
// start. Each window is grabbed beside the test program to be looked at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <string>

#include "dispatched_windows_fixture.h"
#include "every_window.h"
#include "window_openers.h"
#include "admin/documents_window.h"
#include "admin/format_page_window.h"
#include "admin/images_window.h"
#include "admin/layouts_window.h"
#include "admin/school_details_window.h"
#include "admin/teachers_window.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "layout/text_field_dialog.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"
#include "support/text_fit.h"
#include "toolkit/font.h"
#include "toolkit/requesters.h"
#include "ui/font_specs.h"
#include "ui/icon_buttons.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"

namespace qm::readable_windows_test {

using namespace Qt::StringLiterals;
using dispatched_windows_test::RecordWindows;
using dispatched_windows_test::RecordWindowsAtHome;

constexpr qint32 kEditTextIcon = 16515;  // the text icon with the edit mark
using namespace window_openers;
using CheckedWindow = OpenedWindow;

// A field entered shows its help line under the fields.
void Enter(int window, int field, int helpLine) {
    RecordWindows::Serve();
    tk::Event entered;
    entered.kind = tk::kEventControl;
    entered.window = window;
    entered.control = field;
    entered.subtype = tk::kSubGotFocus;
    HandleControlEvent(entered);
    EXPECT_FALSE(tk::GetText(helpLine).isEmpty());
}

// The windows that show more than their opening: a field's help line, a
// layout with a front page.
const CheckedWindow kShowingMore[] = {
    {"TeacherEditWithHelpLine", kTeacherEditWindow,
     [] {
         OpenByMenu(kTeachersCommand);
         OpenTeacherEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, FirstId(schoolRecords.userList), kAdmin, 1,
                               kTeachersWindow);
         Enter(kTeacherEditWindow, kTeacherPasswordField, kTeacherHelpLine);
     }},
    {"PupilEditWithHelpLine", kStudentEditWindow,
     [] {
         OpenByMenu(kStudentsCommand);
         // A new pupil's fields are empty, so entering one shows its help.
         OpenStudentEditWindow(qm::Credentials{kAdmin, download_test::kPassword}, -1, kStudentsWindow);
         Enter(kStudentEditWindow, kStudentForenameField, kStudentHelpLine);
     }},
    {"AdvancedLayoutWithFrontPage", kAdvancedLayoutWindow, [] { OpenLayoutEditorFor(LayoutEditMode::Edit, 24); }},
};

QStringList Faults(int window, const QString& name) {
    QWidget* widget = tk::detail::WindowWidget(window);
    if (widget == nullptr) return {u"no window"_s};
    const WindowHeader& header = windowHeaderTable.windowHeaders[size_t(window)];
    const QWidget* strip = header.canvas != 0 ? tk::detail::ControlWidget(header.canvas) : nullptr;
    QStringList faults = test::CutTexts(widget);
    faults << test::OverlappingLabels(widget, strip);
    faults << test::ControlsPastTheEdges(widget);
    if (strip != nullptr) faults << test::ControlsOverTitle(widget, strip, header.title);
    const QImage shot = widget->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    shot.save(qm_test::BinaryPath(u"/readable_"_s) + name + u".png"_s);
    return faults;
}

// The program's interface fonts, and the bold font its windows are built in
// after sign-in: the texts are measured in what a teacher sees.
struct InProgramFonts : RecordWindowsAtHome {
    void SetUp() override {
        RecordWindowsAtHome::SetUp();
        LoadInterfaceFonts([](const QString&, const QString&) {});
        ASSERT_TRUE(tk::FontLoaded(kButtonFont));
        tk::SetDefaultControlFont(tk::SlotFont(kButtonFont));
    }
};

struct ReadableWindows : InProgramFonts, ::testing::WithParamInterface<CheckedWindow> {};

TEST_P(ReadableWindows, EveryTextFitsAndNothingLiesOverIt) {
    const CheckedWindow& checked = GetParam();
    checked.open();
    Serve();
    ASSERT_TRUE(tk::WindowVisible(checked.window)) << checked.name << " did not open";
    const QStringList faults = Faults(checked.window, QString::fromLatin1(checked.name));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The window over the surface editor in which a text element's words are
// edited waits for its answer, so it is looked at from inside its wait.
TEST_F(InProgramFonts, TextElementWindowShowsItsTitle) {
    OpenSectionEditorOver(LayoutEditMode::Add, -1, [] { OpenCustomSurfaceEditorWindow(-1, kLayoutEditorWindow); });
    QStringList faults{u"never shown"_s};
    QTimer::singleShot(0, qApp, [&faults] {
        faults = Faults(kEditTextFieldWindow, u"TextElement"_s);
        test::ClickControl(kEditTextFieldCancelButton);
    });
    RunEditTextFieldDialog(u"Child's name: [forename]|Class: [form]"_s, u"Edit text field"_s, kEditTextIcon);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// An address longer than its field shows its start, as a teacher reads it,
// not its end where the cursor was left.
TEST_F(InProgramFonts, SchoolFieldsShowAnAddressFromItsStart) {
    schoolDetails.website = u"https://www.larkspur-green-primary-school.example.sch.uk/welcome"_s;
    schoolDetails.email = u"school.office.enquiries@larkspur-green-primary.example.sch.uk"_s;
    OpenSchoolDetailsWindow(qm::Credentials{kAdmin, download_test::kPassword}, kMainWindow);
    Serve();
    for (const int field : {kSchoolWebsiteField, kSchoolEmailField}) {
        const auto* edit = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(field));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->text().toStdString();
    }
}

std::string NameOf(const ::testing::TestParamInfo<CheckedWindow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryWindow, ReadableWindows, ::testing::ValuesIn(kEveryWindow), NameOf);
INSTANTIATE_TEST_SUITE_P(ShowingMore, ReadableWindows, ::testing::ValuesIn(kShowingMore), NameOf);

}  // namespace qm::readable_windows_test
