// The one-line help of the edit dialogs, on real dialogs built offscreen:
// the texts as the program documents them, and when they are shown and cleared.

#include <gtest/gtest.h>

#include <QWidget>

#include "handlers/event_dispatch.h"
#include "handlers/focus_help.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

namespace {

using namespace qm;
using namespace Qt::StringLiterals;

// Transcribed from the documentation, with the school's words "Pupil" and "Class".
struct HelpCase {
    int field;
    // Id of the label that shows the text; FocusHelpText hands it back through its second
    // argument.
    int help;
    const char* text;
};
// Several fields share one label: the rows from 523 to 534 all name 537, so each row states the
// label as well as the text. Ids that fall between rows, such as 527 and 529, have no help, and
// the first test checks a few of them separately.
const HelpCase kHelp[] = {
    {523, 537, "Type the teachers name as it would be printed on the front of the report."},
    {524, 537, "The username should be unique and at least 5 alphanumeric characters long."},
    {525, 537, "Include at least 8 characters, use upper and lowercase letters and numbers."},
    {526, 537, "Type the password in again to verify it."},
    {528, 537, "Choose the class the teacher will want to access most frequently."},
    {532, 537, "Enter access rights (a list of classes, empty for just the selected class, * for all)."},
    {533, 537, "Enter past reports access rights (a list of classes, empty for just the selected class, * for all)."},
    {534, 537, "Enter a list of subjects they teach (leave blank for all)."},
    {551, 560, "Type the class name as printed.  Tip: It's best to enter the last classes first."},
    {557, 560, "Optional: Enter the name of the class as it appears in a csv file, use a comma to separate variations."},
    {622, 627, "Type the layout name (it is not normally displayed in reports)."},
    {804, 808, "Type the subject as it would be displayed in reports."},
    {819, 821, "Type the report name."},
    {780, 793, "Type the pupil UPN."},
    {781, 793, "Forename as printed on the front of the report."},
    {782, 793, "Forename as printed within the report."},
    {783, 793, "Surname as printed on the front of the report."},
    {789, 793, "Parents e-mail address, use ';' for more than one."},
    {273, 296, "Type the name of the school, you can use more than one line."},
    {274, 296, "Type the full school address."},
    {275, 296, "Type the school telephone number."},
    {276, 296, "Type the school internet website URL."},
    {277, 296, "Type the official e-mail contact for the school."},
    {295, 296, "The alert will be shown when a teachers starts Quillmark."},
    {464, 484, "Enter the size of the margin in mm."},
    {465, 484, "Enter the size of the margin in mm."},
    {469, 484, "Enter the size of the margin in mm."},
    {470, 484, "Enter the size of the margin in pixels."},
    {471, 484, "Type the header text, you can enter keywords in square brackets."},
    {472, 484, "Type the header text, you can enter keywords in square brackets."},
    {473, 484, "Type the footer text, you can enter keywords in square brackets."},
    {474, 484, "Type the footer text, you can enter keywords in square brackets."},
};

// Numbers of the windows that SetUp opens. TearDown closes exactly these three, so a window added
// to the fixture must be added to that loop too, or it stays open for the next test.
constexpr int kTeacherEdit = 24, kStudentEdit = 38, kSchoolDetails = 12;

// Leaves the event's other members at their defaults. The tests hand the result straight to
// HandleControlEvent, so no real focus change or key press is needed.
tk::Event Field(int control, int subtype) {
    tk::Event e;
    e.kind = tk::kEventControl;
    e.control = control;
    e.subtype = subtype;
    return e;
}

struct FocusHelp : ::testing::Test {
    void SetUp() override {
        // The expected texts say "pupil" and "class", which are words the school chooses, so both
        // settings must be in place before a text is asked for.
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        // The text of field 295 names the program, so this title has to match the one spelled out
        // in kHelp.
        programIdentity.programTitle = u"Quillmark"_s;
        // Two dialogs with some of their fields and their help lines.
        tk::OpenWindow(kTeacherEdit, 420, 200, u"Teacher"_s, 0);
        tk::AddTextField(523, tk::Place{kTeacherEdit, 10, 10, 300, 24}, QString());
        tk::AddTextField(528, tk::Place{kTeacherEdit, 10, 40, 300, 24}, QString());
        // A field without help on a dialog that does have a help line: typing in it must leave 537
        // as it is, while leaving it must clear 537.
        tk::AddTextField(529, tk::Place{kTeacherEdit, 10, 70, 300, 24}, QString());
        tk::AddLabel(537, tk::Place{kTeacherEdit, 10, 120, 400, 40}, QString());
        tk::OpenWindow(kStudentEdit, 420, 200, u"Pupil"_s, 0);
        tk::AddTextField(780, tk::Place{kStudentEdit, 10, 10, 300, 24}, QString());
        tk::AddLabel(793, tk::Place{kStudentEdit, 10, 120, 400, 40}, QString());
        // The school details window has a field but no help line yet.
        tk::OpenWindow(kSchoolDetails, 420, 200, u"School"_s, 0);
        // By the table its help belongs to label 296, which this fixture never adds.
        tk::AddTextField(273, tk::Place{kSchoolDetails, 10, 10, 300, 24}, QString());
    }
    void TearDown() override {
        for (int window : {kTeacherEdit, kStudentEdit, kSchoolDetails}) tk::CloseWindow(window);
    }
};

TEST_F(FocusHelp, EachFieldHasItsHelpTextAndLine) {
    for (const HelpCase& c : kHelp) {
        SCOPED_TRACE(c.field);
        int help = 0;
        EXPECT_EQ(FocusHelpText(c.field, &help), QString::fromUtf8(c.text));
        EXPECT_EQ(help, c.help);
    }
    // Gaps between the known ids, plus 0 and -1. The label number starts at -1 here, so the 0
    // expected afterwards can only have been written by the call.
    for (int field : {463, 475, 527, 529, 784, 0, -1}) {
        int help = -1;
        EXPECT_TRUE(FocusHelpText(field, &help).isEmpty()) << field;
        EXPECT_EQ(help, 0) << field;
    }
}

// The steps build on each other: each starts from the help lines the one before left, so their
// order matters. For example, typing in 528 fills 537, and that text must still stand three steps
// later, after 780 has filled 793 on the other dialog.
TEST_F(FocusHelp, ShownOnEnteringAnEmptyFieldOrTypingAndClearedOnLeavingAny) {
    const QString nameHelp = u"Type the teachers name as it would be printed on the front of the report."_s;
    const QString formHelp = u"Choose the class the teacher will want to access most frequently."_s;
    const QString upnHelp = u"Type the pupil UPN."_s;
    struct Step {
        const char* what;
        int field;
        int subtype;
        const char* fieldText;  // the field's text at the event; null leaves it
        // What labels 537 and 793 must hold after the step.
        QString teacherHelp, studentHelp;
    };
    const Step steps[] = {
        {"entering the empty name field", 523, tk::kSubGotFocus, "", nameHelp, QString()},
        {"leaving it clears every help line", 523, tk::kSubLostFocus, nullptr, QString(), QString()},
        {"entering a field that holds text shows nothing new", 528, tk::kSubGotFocus, "5B", QString(), QString()},
        {"typing in it shows its help", 528, tk::kSubChange, "5B2", formHelp, QString()},
        {"entering a blank-only field counts as empty", 780, tk::kSubGotFocus, "   ", formHelp, upnHelp},
        {"a field without help changes nothing", 529, tk::kSubChange, "x", formHelp, upnHelp},
        {"a click is no focus event", 523, tk::kSubClick, "", formHelp, upnHelp},
        {"leaving a field without help clears them all", 529, tk::kSubLostFocus, nullptr, QString(), QString()},
        {"a field whose dialog has no help line shows nothing", 273, tk::kSubChange, "School", QString(), QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The text is set before the event because the handler decides by what the field holds at
        // that moment: "5B" on entering shows nothing, "   " counts as empty. An empty string here
        // empties the field, whereas null skips the call.
        if (s.fieldText) tk::SetText(s.field, QString::fromUtf8(s.fieldText));
        HandleControlEvent(Field(s.field, s.subtype));
        // Both labels are read after every step, so help that lands on the wrong dialog, or a
        // clearing that reaches just one of them, is noticed.
        EXPECT_EQ(tk::GetText(537), s.teacherHelp);
        EXPECT_EQ(tk::GetText(793), s.studentHelp);
    }
    // Field 523 was last set to an empty text, so entering it shows its help again and the saved
    // picture has a filled help line. No check reads the picture back.
    tk::ShowWindow(kTeacherEdit);
    HandleControlEvent(Field(523, tk::kSubGotFocus));
    QWidget* window = tk::detail::WindowWidget(kTeacherEdit);
    ASSERT_NE(window, nullptr);
    window->grab().save(qm_test::BinaryPath(u"/focus_help_teacher_edit.png"));
}

}  // namespace
