// Cancel in the settings windows over the demo school on the stand-in: what
// was changed, live or read by an Ok the service refused, is given back as
// the record was when the window opened, and nothing else is.

#include "admin/format_page_window.h"
#include "admin/school_details_window.h"

#include "../handlers/dispatched_windows_fixture.h"
#include "../editor/stand_in_pupils.h"

#include <functional>

#include "model/school_details.h"
#include "toolkit/requesters.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using dispatched_windows_test::RecordWindows;

// Checks that Cancel gives schoolDetails back as it was, even after an Ok that the service refused
// had already changed it. Each table row names a settings window, its buttons, a change made
// through its controls and a function that joins the affected fields into one string. A single
// loop opens the window, makes the change, presses Ok, then Cancel, and compares that string with
// one from a copy taken before opening.
constexpr int kFormatCommand = 119;


struct SettingsCancel : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        tk::CloseWindow(kMainWindow);
        test::OpenEditorWithEveryForm(900, 700);
        test::ListPupilsWithoutOpening();
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        Serve();
    }
    void TearDown() override {
        tk::requesterScript.reset();
        // Closes both windows whatever the test did, since a failed ASSERT can end it with one
        // still open.
        for (int w : {kSchoolDetailsWindow, kFormatPageWindow}) tk::CloseWindow(w);
        test::CloseEditorWindow();
        test::ResetOpenedPupil();
        RecordWindows::TearDown();
    }
    static void Tick(int box) {
        QWidget* widget = tk::detail::ControlWidget(box);
        ASSERT_NE(widget, nullptr);
        // Clicks 8 pixels from the left edge, half-way down the control.
        test::ClickAt(widget, QPoint(8, widget->height() / 2));
        Serve();
    }
};

// Each row: the window, what is changed in it, and the fields to compare.
TEST_F(SettingsCancel, CancelAfterARefusedOkGivesBackWhatTheOkRead) {
    const struct {
        const char* what;
        int command, window, ok, cancel;
        std::function<void()> change;
        std::function<QString(const SchoolDetails&)> fields;
    } cases[] = {
        {"school details: the words, the rights and a typed name", kSchoolDetailsCommand, kSchoolDetailsWindow,
         kSchoolDetailsOkButton, kSchoolDetailsCancelButton,
         [] {
             Choose(kStudentWordCombo, u"Student"_s);
             Tick(kStudentAddBox);
             Type(kSchoolWebsiteField, u"larkspur.example"_s);
         },
         [](const SchoolDetails& d) {
             return QStringLiteral("%1 %2 %3").arg(d.pupil).arg(d.studentadd).arg(d.website);
         }},
        {"format and page: two switches", kFormatCommand, kFormatPageWindow, kFormatOkButton, kFormatCancelButton,
         [] {
             Tick(kTwoSpacesBox);
             Tick(kForcedLimitsBox);
         },
         [](const SchoolDetails& d) { return QStringLiteral("%1 %2").arg(d.twospaces).arg(d.forcedlimits); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SignIn(u"jpatel"_s);
        signedIn.credentials = {u"jpatel"_s, kPassword};
        signedIn.isAdministrator = 1;
        // This must be a copy, because Ok writes into the global record itself.
        const SchoolDetails before = schoolDetails;
        Menu(c.command);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        c.change();
        // Drops earlier messages so that the refusal is the only one counted.
        recorded.messages.clear();
        Click(c.ok);
        ASSERT_EQ(Said().size(), 1);
        EXPECT_TRUE(Said()[0].startsWith(u"Unable to save details."_s)) << Said()[0].toStdString();
        ASSERT_TRUE(tk::WindowVisible(c.window));
        // Proves that Ok really changed the record. Otherwise the comparison after Cancel would
        // pass with nothing to restore.
        EXPECT_NE(c.fields(schoolDetails), c.fields(before)) << "a refused Ok keeps the inputs";

        Click(c.cancel);
        EXPECT_FALSE(tk::WindowVisible(c.window));
        EXPECT_EQ(c.fields(schoolDetails), c.fields(before));
        // Neither row changes the name, so this checks that restoring leaves other fields alone.
        EXPECT_EQ(schoolDetails.name, before.name);
    }
}

}  // namespace
}  // namespace qm
