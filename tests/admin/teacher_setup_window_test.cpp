// The teacher setup window on the demo school with a fixed clock: the season
// and title it proposes, the checks before anything is sent, the question,
// the whole Ok on the stand-in (report set, school details, form, teacher,
// pupils), a refused form write, Cancel's hint and the menu's caption.

#include "admin/teacher_setup_window.h"

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include <QTimeZone>

#include "admin/teacher_dialogs_state.h"
#include "core/clock.h"
#include "layout/layout_files.h"
#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/report_set_names.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "net/net_state.h"
#include "toolkit/menus.h"
#include "ui/combo_fillers.h"
#include "ui/main_menu_state.h"
#include "ui/main_menus.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using record_windows_test::RecordWindows;

// Noon UTC on the 10th of a month of 2025.
qint64 MidMonth2025(int month) {
    // Noon in the middle of the month lies in the same month in every time zone, so the season the
    // window derives does not depend on where the tests run.
    return QDateTime(QDate(2025, month, 10), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// Adds two things to the base fixture: a clock fixed in May 2025 and one built-in layout. The
// lookups read the global school records as they stand, so the tests use them after Ok to see what
// the window stored.
struct TeacherSetup : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // May makes the window propose Summer and "July 2025". Tests that leave the title alone
        // rely on this value, so another month here would change the set they look for.
        programClock.secondsNow = [] { return MidMonth2025(5); };
        // One built-in layout: the demo's EYFS layout under a name of its own.
        ProfileRecord starter = *Profile(u"EYFS Profile"_s);
        // The new name keeps the built-in layout apart from the school's own "EYFS Profile". The
        // copy above is taken without a null check, so the demo school must contain that profile.
        starter.name = u"Starter Layout"_s;
        bankLists.predefinedLayoutList = {{u"Starter Layout"_s, QString::fromUtf8(LayoutFileBytes(starter))}};
    }
    void TearDown() override {
        // These are globals that outlive a test, so whatever a test set in them is put back here
        // before the base fixture takes down its own part.
        programClock.reset();
        bankLists.reset();
        layoutFiles.reset();
        teacherDialogs.reset();
        dialogFlags.reset();
        mainMenuTexts.reset();
        timerWorkState.reset();
        workingValues.reset();
        tk::FreePopup(kAdminPopup);
        RecordWindows::TearDown();
    }
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    void OpenSetup() {
        Menu(kTeacherSetupCommand);
        ASSERT_TRUE(tk::WindowVisible(kTeacherSetupWindow));
    }
    // Returns a pointer into the global list, or null when no name matches exactly. Look the
    // record up again after anything that may change the list, as the old pointer may no longer be
    // valid. Here and in the next two lookups, std::as_const keeps the range-for from detaching
    // the shared Qt list.
    static const ProfileRecord* Profile(const QString& name) {
        for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
            if (profile.name == name) return &profile;
        return nullptr;
    }
    static const FormRecord* Form(const QString& name) {
        for (const FormRecord& form : std::as_const(schoolRecords.formList))
            if (form.name == name) return &form;
        return nullptr;
    }
    // The whole name is compared, so a set hidden with a leading "!" is not found under its bare
    // name.
    static const ReportRecord* ReportSet(const QString& name) {
        for (const ReportRecord& set : std::as_const(schoolRecords.reportList))
            if (set.name == name) return &set;
        return nullptr;
    }
    static void Pick(int option) { Click(option); }
    static void ChooseLayout(const QString& name) { Choose(kSetupLayoutCombo, name); }
    // What the checks and the question said, in order.
    QStringList Told() const {
        QStringList told;
        // Cuts each message before its closing "Click OK" part, so the tests compare just the
        // words ahead of it. A text without that part is kept whole.
        for (const QString& text : Said()) told << text.section(u"\r\rClick OK"_s, 0, 0);
        return told;
    }
};

TEST_F(TeacherSetup, TheClocksMonthProposesTheSeasonAndTitle) {
    // The rows include both sides of a season's edge: July still gives Summer and "July 2025",
    // while August already gives Winter and "December 2025". The title names a month at the
    // season's end, not the clock's month.
    const struct {
        int month;
        const char* season;
        const char* title;
    } cases[] = {{5, "Summer", "July 2025"}, {3, "Spring", "April 2025"}, {10, "Winter", "December 2025"},
                 {1, "Spring", "April 2025"}, {7, "Summer", "July 2025"}, {8, "Winter", "December 2025"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const qint64 now = MidMonth2025(c.month);
        // The lambda holds its own copy of the time because the clock keeps it beyond this pass.
        // It must be set before the window opens, as the proposal is checked straight after
        // opening.
        programClock.secondsNow = [now] { return now; };
        OpenSetup();
        EXPECT_EQ(Shown(kSetupSeasonCombo), QLatin1String(c.season));
        EXPECT_EQ(tk::GetText(kSetupTitleField), QLatin1String(c.title));
        Click(kSetupCancelButton);
        EXPECT_FALSE(tk::WindowVisible(kTeacherSetupWindow));
    }
}

TEST_F(TeacherSetup, TheWindowOpensWithTheSchoolTheTeacherAndTheFormsLayout) {
    OpenSetup();
    EXPECT_EQ(Title(kTeacherSetupWindow), u"New set of reports wizard"_s);
    EXPECT_EQ(tk::GetText(kSetupSchoolField), u"Larkspur Primary School"_s);
    EXPECT_EQ(tk::GetText(kSetupEmailField), u"office@larkspur.example.sch.uk"_s);
    EXPECT_EQ(tk::GetText(kSetupNameField), u"Mrs Helen Ashdown"_s);
    // The administrator has no form: "No" is for a named teacher without one.
    EXPECT_TRUE(tk::GetState(kSetupTeacherNo) & 1);
    QStringList layouts;
    for (int i = 0; i < tk::ItemCount(kSetupLayoutCombo); ++i) layouts << tk::ItemText(kSetupLayoutCombo, i);
    // The school's visible layouts as listed, then the built-in ones.
    EXPECT_EQ(layouts, QStringList({u"Booklet with personal qualities"_s, u"EYFS Profile"_s, u"Standard KS2"_s,
                                    u"Starter Layout"_s}));
    EXPECT_FALSE(tk::detail::WindowWidget(kMainWindow)->isEnabled()) << "the main window waits";
    // A form typed, then the season: the form's layout of that season is chosen.
    Type(kSetupFormCombo, u"ro"_s);
    // The change of season also replaces the proposed title: "July 2025" from the May clock
    // becomes "December 2025", with the year unchanged.
    Choose(kSetupSeasonCombo, u"Winter"_s);
    EXPECT_EQ(Shown(kSetupLayoutCombo), u"EYFS Profile"_s);
    EXPECT_EQ(tk::GetText(kSetupTitleField), u"December 2025"_s);
    Grab(kTeacherSetupWindow, u"teacher_setup_window.png"_s);
    Click(kSetupCancelButton);
    EXPECT_TRUE(tk::detail::WindowWidget(kMainWindow)->isEnabled());
}

TEST_F(TeacherSetup, OkStopsAtAnInvalidEmailOrATitleInUseBeforeAnythingIsSent) {
    // Each row breaks one rule: the bad addresses go with an unused title, and the used titles
    // with a good address. The last two rows show that surrounding spaces and a leading "!" do not
    // make a title count as new.
    const struct {
        const char* email;
        const char* title;
        const char* told;
    } cases[] = {
        {"a@b", "July 2025", "We require a valid E-Mail address so we can help you with things like account "
                             "verification, password recovery, etc."},
        {"a b@c.d", "July 2025", "We require a valid E-Mail address so we can help you with things like account "
                                 "verification, password recovery, etc."},
        {"a@@b.c", "July 2025", "We require a valid E-Mail address so we can help you with things like account "
                                "verification, password recovery, etc."},
        {"a@b.c", " summer 2024 ", "The report name you want to create should be unique, the name you want already "
                                   "exists."},
        {"a@b.c", "!winter 2023", "The report name you want to create should be unique, the name you want already "
                                  "exists."},
    };
    OpenSetup();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.title);
        recorded.messages.clear();
        Type(kSetupEmailField, QLatin1String(c.email));
        Type(kSetupTitleField, QLatin1String(c.title));
        Click(kSetupOkButton);
        EXPECT_EQ(Told(), QStringList{QLatin1String(c.told)});
        EXPECT_TRUE(tk::WindowVisible(kTeacherSetupWindow));
    }
    // The log is not cleared anywhere in this test, so this covers the refused clicks on Ok and
    // the opening of the window as well.
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(TeacherSetup, TheQuestionNamesTheRemovalOfPupilsOnlyWhenChosen) {
    const struct {
        int option;
        const char* question;
    } cases[] = {
        {kSetupArchiveOption, "archive the current reports and start a new set of reports?"},
        {kSetupArchiveRemoveOption, "archive the current reports, remove current [students] and start a new set of reports?"},
    };
    OpenSetup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        recorded.messages.clear();
        // Each pass needs its own answer. No leaves the window open, so the next option can be
        // picked without opening it again.
        recorded.answers = {kAnswerNo};
        Pick(c.option);
        Click(kSetupOkButton);
        ASSERT_EQ(recorded.messages.size(), 1);
        // Just the end of the question is compared. The recorded text still holds the marker
        // [students], not the word a school may use for its pupils.
        EXPECT_TRUE(recorded.messages[0].notice.text.endsWith(QLatin1String(c.question)))
            << recorded.messages[0].notice.text.toStdString();
    }
    EXPECT_TRUE(hub->Log().empty()) << "No stops before the report set is sent";
}

TEST_F(TeacherSetup, OkStartsTheYearWithABuiltInLayoutANewFormAndNoPupilsLeft) {
    // No visible report set: the quick start, with nothing to archive.
    for (ReportRecord& set : schoolRecords.reportList)
        if (!set.name.startsWith(u'!')) set.name.prepend(u'!');
    // Set by hand to stand for a window that was opened automatically; the last check expects a
    // successful Ok to clear it.
    dialogFlags.quickstartAutoOpened = 1;
    OpenTeacherSetupWindow(qm::Credentials{signedIn.credentials.user, download_test::kPassword}, kMainWindow);
    Serve();
    ASSERT_TRUE(tk::WindowVisible(kTeacherSetupWindow));
    EXPECT_EQ(Title(kTeacherSetupWindow), u"Quickstart wizard"_s);
    EXPECT_FALSE(tk::detail::ControlWidget(kSetupArchiveOption)->isEnabled());
    EXPECT_FALSE(tk::detail::ControlWidget(kSetupArchiveRemoveOption)->isEnabled());
    Type(kSetupSchoolField, u"Larkspur School"_s);
    Type(kSetupNameField, u"Helen Ashdown"_s);
    Type(kSetupFormCombo, u"5K"_s);
    ChooseLayout(u"Starter Layout"_s);
    Pick(kSetupFrontPageNo);
    Pick(kSetupTeacherNo);
    Type(kSetupTitleField, u"July 2025"_s);
    // Cleared after the window has opened, so an empty list later proves that Ok itself asked and
    // reported nothing. No answer is prepared, because with nothing to archive no question is
    // expected.
    recorded.messages.clear();
    Click(kSetupOkButton);

    EXPECT_TRUE(recorded.messages.isEmpty()) << Said().join(u" | "_s).toStdString();
    const ReportRecord* created = ReportSet(u"July 2025"_s);
    ASSERT_NE(created, nullptr);
    // On a report set, layout_id holds the season: a "July 2025" set made under the May clock
    // carries the summer value.
    EXPECT_EQ(created->layout_id, kSummerSeason);
    const auto details = Sent("updatedetails");
    ASSERT_EQ(details.size(), 1u);
    // The school details carry the new set's id, so they can be sent only once the set exists and
    // its id is known.
    EXPECT_EQ(details[0].value(u"report"_s), QString::number(created->id));
    EXPECT_EQ(schoolDetails.report, created->id);
    EXPECT_EQ(schoolDetails.name, u"Larkspur School"_s);
    // The built-in layout came in under its name and serves the new form in every season.
    const ProfileRecord* imported = Profile(u"Starter Layout"_s);
    ASSERT_NE(imported, nullptr);
    const FormRecord* form = Form(u"5K"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->profile_id, imported->id);
    EXPECT_EQ(form->profile1_id, imported->id);
    EXPECT_EQ(form->profile2_id, imported->id);
    const auto teacher = Sent("updateuser");
    ASSERT_EQ(teacher.size(), 1u);
    // The sign-in name goes out as it was, although the teacher's displayed name was edited above.
    EXPECT_EQ(teacher[0].value(u"new"_s), u"larkspur"_s);
    EXPECT_EQ(teacher[0].value(u"form"_s), u"0"_s) << "Teacher \"No\" teaches no form";
    EXPECT_EQ(signedIn.userFormId, form->id) << "yet the form is the teacher's own";
    // One request covers the removal of the pupils; it is not repeated for each of them. Locally,
    // each pupil then has form 0, which means no form.
    EXPECT_EQ(Sent("markinactive").size(), 1u);
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
        EXPECT_EQ(pupil.form_id, 0) << pupil.surname.toStdString();
    EXPECT_EQ(schoolRecords.currentReportId, created->id);
    EXPECT_FALSE(tk::WindowVisible(kTeacherSetupWindow));
    // The tutorial starts once the whole setup has succeeded. After a refused form write it stays
    // at 0.
    EXPECT_EQ(timerWorkState.tutorialActive, 1);
    EXPECT_EQ(workingValues.tutorialStep, 5);
    EXPECT_EQ(dialogFlags.quickstartAutoOpened, 0);
}

TEST_F(TeacherSetup, AnExistingFormKeepsItsOtherSeasonsAndItsTeacher) {
    OpenSetup();
    Type(kSetupFormCombo, u"3P"_s);
    Choose(kSetupSeasonCombo, u"Spring"_s);
    ChooseLayout(u"EYFS Profile"_s);
    Pick(kSetupTeacherYes);
    Pick(kSetupArchiveOption);
    Type(kSetupTitleField, u"April 2026"_s);
    recorded.answers = {kAnswerYes};
    Click(kSetupOkButton);
    const auto forms = Sent("uploadform");
    ASSERT_EQ(forms.size(), 1u);
    const FormRecord* form = Form(u"3P"_s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(forms[0].value(u"old"_s), QString::number(form->id)) << "the form is changed, not added";
    // With Spring chosen, just profile1_id takes the picked layout, 21, and the fields of the
    // other two seasons stay at 20. These numbers come from the demo school and must change along
    // with it.
    EXPECT_EQ(form->profile_id, 20);
    EXPECT_EQ(form->profile1_id, 21);
    EXPECT_EQ(form->profile2_id, 20);
    // The test touches neither next_id nor matched, so both must come through the rewrite of the
    // form unchanged.
    EXPECT_EQ(form->next_id, 12);
    EXPECT_EQ(form->matched, u"Year 3,Y3"_s);
    // With "Yes" the teacher's record carries the form's id, where "No" sends 0.
    EXPECT_EQ(Sent("updateuser").at(0).value(u"form"_s), QString::number(form->id));
    EXPECT_TRUE(Sent("markinactive").empty()) << "the pupils stay";
    EXPECT_EQ(ReportSet(u"April 2026"_s)->layout_id, kSpringSeason);
}

TEST_F(TeacherSetup, ARefusedFormWriteIsToldAndTheTutorialWaits) {
    OpenSetup();
    // A count of 2 leaves the refusal in place for a second uploadform request too.
    hub->AddFault({.endpoint = "uploadform", .mode = "refused", .count = 2, .text = "Forms are locked."});
    Type(kSetupFormCombo, u"5K"_s);
    Pick(kSetupArchiveOption);
    recorded.answers = {kAnswerYes};
    Click(kSetupOkButton);
    ASSERT_FALSE(Said().isEmpty());
    // The archive question is recorded first, so the report of the failure is the last message.
    const QString told = Said().last();
    EXPECT_TRUE(told.startsWith(ApplyTerminology(u"Some changes could not be saved online: [form]."_s)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(u"Forms are locked."_s));
    EXPECT_NE(ReportSet(u"July 2025"_s), nullptr) << "the steps after it still ran";
    EXPECT_FALSE(Sent("updateuser").empty());
    // A failed step keeps the window open, whereas a full success closes it.
    EXPECT_TRUE(tk::WindowVisible(kTeacherSetupWindow));
    EXPECT_EQ(timerWorkState.tutorialActive, 0);
}

// The new set stored but its reply refused in words or lost: it is looked
// for on a fresh list and the setup goes on with it; while the list cannot
// be fetched nothing more is sent, and the next Ok finds the set rather than
// add it again. A form stored the same way is no failure.
TEST_F(TeacherSetup, ASetStoredDespiteItsReplyIsFoundAndAddedOnce) {
    const struct Case {
        const char* fault;
        bool listDown;
    } cases[] = {{"statustext", false}, {"lost", false}, {"lost", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.listDown ? ", list down" : ""));
        // Each pass has its own title and form, such as "Term 1 2026" with "5K1", so a set stored
        // by an earlier pass cannot trip the check for a title in use.
        const QString title = u"Term %1 2026"_s.arg(++n);
        // Closes a window that a failed earlier pass may have left open, so each pass starts from
        // a newly opened one.
        tk::CloseWindow(kTeacherSetupWindow);
        OpenSetup();
        Type(kSetupFormCombo, u"5K%1"_s.arg(n));
        Pick(kSetupArchiveOption);
        Type(kSetupTitleField, title);
        // Cleared after opening and before Ok, so the requests counted below belong to this pass
        // alone.
        hub->ClearLog();
        hub->AddFault({.endpoint = "uploadreport", .mode = c.fault, .count = 1, .text = "Database busy, please try again"});
        hub->AddFault({.endpoint = "uploadform", .mode = c.fault, .count = 1, .text = "Database busy, please try again"});
        // Fails the fetch of the list until the faults are cleared below, so the window cannot
        // find out whether the set was stored.
        if (c.listDown) test::InjectStandInFault(hub->ControlPort(), "getreports", "http", -1);
        recorded.messages.clear();
        recorded.answers = {kAnswerYes};
        Click(kSetupOkButton);
        if (c.listDown) {
            ASSERT_FALSE(Said().isEmpty());
            EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u'|').toStdString();
            EXPECT_TRUE(Sent("updatedetails").empty()) << "nothing more is sent";
            EXPECT_TRUE(tk::WindowVisible(kTeacherSetupWindow));
            test::ClearStandInFaults(hub->ControlPort());
            // The two kinds of fault are cleared separately. The one for uploadform is still
            // waiting, since the first Ok stopped before the form, and without this it would hit
            // the second Ok.
            hub->ClearFaults();
            recorded.messages.clear();
            recorded.answers = {kAnswerYes};
            Click(kSetupOkButton);
        }
        for (const QString& said : Said()) EXPECT_FALSE(said.contains(u"Some changes could not be saved"_s)) << said.toStdString();
        EXPECT_FALSE(tk::WindowVisible(kTeacherSetupWindow)) << Said().join(u'|').toStdString();
        // The log runs on across both clicks on Ok when the list was down, so a count of one
        // proves that the second click did not add the set again.
        EXPECT_EQ(Sent("uploadreport").size(), 1u);
        DownloadReports(download_test::kAccount, qm::Credentials{u"larkspur"_s, download_test::kPassword}, 0, 1);
        int sets = 0;
        for (const ReportRecord& set : std::as_const(schoolRecords.reportList)) sets += set.name == title ? 1 : 0;
        EXPECT_EQ(sets, 1);
        ASSERT_NE(ReportSet(title), nullptr);
        EXPECT_EQ(schoolDetails.report, ReportSet(title)->id);
    }
}

TEST_F(TeacherSetup, CancelGivesItsHintOnlyWhenTheMainLoopOpenedTheWindow) {
    const struct {
        int autoOpened;
        bool hint;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoOpened);
        recorded.messages.clear();
        OpenSetup();
        // Set after the window has opened through the menu, so Cancel sees exactly this value.
        // Either way it must end at 0, or a later Cancel could give the hint wrongly.
        dialogFlags.quickstartAutoOpened = c.autoOpened;
        Click(kSetupCancelButton);
        EXPECT_FALSE(tk::WindowVisible(kTeacherSetupWindow));
        EXPECT_EQ(Told(), c.hint ? QStringList{u"If you want to start the 'Quickstart wizard' again then you can find it "
                                               u"by clicking the toolbar Admin icon."_s}
                                 : QStringList());
        EXPECT_EQ(dialogFlags.quickstartAutoOpened, 0);
    }
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(TeacherSetup, TheMenusCaptionFollowsTheVisibleReportSets) {
    // The Admin menu must exist before its caption can be set and read; TearDown frees it again.
    BuildMainPopups(1);
    const QList<ReportRecord> sets = schoolRecords.reportList;
    const struct {
        const char* what;
        bool hideAll;
        const char* caption;
        int quickstart;
    } cases[] = {{"every set hidden", true, "Quickstart wizard", 1}, {"sets shown", false, "New set of reports wizard", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts from the untouched copy, because hiding changes the names in place.
        // Running the hidden case first also shows that the caption changes back once sets are
        // visible.
        schoolRecords.reportList = sets;
        if (c.hideAll)
            for (ReportRecord& set : schoolRecords.reportList)
                if (!set.name.startsWith(u'!')) set.name.prepend(u'!');
        SetWizardMenuText();
        EXPECT_EQ(tk::MenuItemText(kAdminPopup, kTeacherSetupCommand), QLatin1String(c.caption));
        // The caption and the mode must agree: no visible set gives the quick start and 1, and a
        // visible set gives the ordinary wizard and 0.
        EXPECT_EQ(teacherDialogs.quickstartMode, c.quickstart);
    }
}

}  // namespace
}  // namespace qm
