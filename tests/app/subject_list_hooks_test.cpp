// The downloads keep the pupil order, the teacher's subjects and the record
// choosers in step once the hooks are in place: a sign-in to the demo school
// on the stand-in, with the main window's choosers on real controls.

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/wiring.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "sync/download_test_support.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/main_window_controls.h"

namespace qm {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Window number the fixture opens for its choosers and closes again in TearDown.
constexpr int kWin = 3;

// Signs in against the download fixture's service with four real drop-downs open, so a test can
// read back what the hooks put in them as a teacher would see it.
class SubjectListHooks : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        // Sign-in state, working values and settings are globals that outlive a test, so each test
        // starts by clearing them.
        loginState.reset();
        ForgetSignedInTeacher();
        workingValues.reset();
        userSettings = UserSettings();
        ASSERT_TRUE(tk::OpenWindow(kWin, 700, 120, U("Choosers"), 0));
        int x = 8;
        // Each chooser is 160 wide at a step of 170, so they start at 8, 178, 348 and 518, and the
        // last ends at 678, inside the window's 700.
        for (int combo : {int(kReportSetCombo), int(kFormCombo), kHeadTeacherCombo, kTextSectionSubjectCombo}) {
            ASSERT_TRUE(tk::AddDropDown(combo, tk::Place{kWin, x, 8, 160, 26}));
            x += 170;
        }
        WireProgram();
    }
    void TearDown() override {
        tk::CloseWindow(kWin);
        ForgetSignedInTeacher();
        // The tests set SortStudents to 1 or 10; putting the defaults back keeps that out of later
        // tests.
        userSettings = UserSettings();
        DownloadFixture::TearDown();
    }
    static QStringList Items(int combo) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(combo); ++i) items.append(tk::ItemText(combo, i));
        return items;
    }
    // Sorted, so that a comparison with a literal list doesn't depend on the order the container
    // gives its keys.
    static QStringList TaughtSubjects() {
        QStringList names = workingValues.taughtSubjectNames.keys();
        names.sort();
        return names;
    }
};

TEST_F(SubjectListHooks, ASignInSortsThePupilsAndFillsTheChoosers) {
    userSettings.SortStudents = 1;
    const download_test::SignInCounts counts = SignIn();
    // With more than two pupils the pairwise check below has neighbours to compare.
    ASSERT_GT(counts.students, 2);

    const QList<StudentRecord>& pupils = schoolRecords.studentList;
    EXPECT_NE(pupils.first().id, 1) << "the service's order was kept";
    // Only a key strictly below its predecessor fails, so pupils with equal keys may stand in
    // either order.
    for (qsizetype i = 1; i < pupils.size(); ++i)
        EXPECT_FALSE(LessWithoutCase(pupils[i].sortKey, pupils[i - 1].sortKey)) << i;
    for (const StudentRecord& pupil : pupils) {
        if (pupil.id == 3) {
            EXPECT_EQ(pupil.sortKey, U("NovakAlex"));
        }
    }

    // A teacher without subjects of their own writes for every subject.
    EXPECT_TRUE(TaughtSubjects().contains(U("forestschool")));
    // The keys are lower case without spaces: the subject shown as "Forest School" is looked up as
    // "forestschool".
    EXPECT_TRUE(TaughtSubjects().contains(U("mathematics")));

    EXPECT_EQ(Items(kReportSetCombo), (QStringList{U("Summer 2024"), U("Spring 2025")}));
    // jpatel sees the own class alone in the school's current report set.
    EXPECT_EQ(Items(kFormCombo), (QStringList{U("All classes"), U("3P")}));
    EXPECT_EQ(tk::ItemText(kHeadTeacherCombo, 0), U("- - -"));
    // The "- - -" row comes before the users, hence one more row than there are users.
    EXPECT_EQ(tk::ItemCount(kHeadTeacherCombo), int(schoolRecords.userList.size()) + 1);
    EXPECT_TRUE(Items(kTextSectionSubjectCombo).contains(U("* Forest School")));
}

TEST_F(SubjectListHooks, ANewDownloadOfThePupilsFollowsTheSortSetting) {
    SignIn();
    userSettings.SortStudents = 10;  // by class name: 3P, then 4M, then RO
    // The pupils are fetched again without a second sign-in, so the new order has to come from
    // this download.
    ASSERT_GT(DownloadStudents(download_test::kAccount, qm::Credentials{U("jpatel"), download_test::kPassword}, 8, 1), 0);
    const QList<StudentRecord>& pupils = schoolRecords.studentList;
    for (qsizetype i = 1; i < pupils.size(); ++i)
        EXPECT_FALSE(LessWithoutCase(GetFormNameById(pupils[i].form_id), GetFormNameById(pupils[i - 1].form_id)))
            << i;
    const auto firstIn = [&](qint32 form) {
        for (qsizetype i = 0; i < pupils.size(); ++i)
            if (pupils[i].form_id == form) return i;
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // requires.
        return qsizetype(-1);
    };
    // Form 11 is 3P, 12 is 4M and 10 is RO. Sorting by id would put RO first, so these two checks
    // tell name order from id order.
    EXPECT_LT(firstIn(11), firstIn(12));
    EXPECT_LT(firstIn(12), firstIn(10));
}

TEST_F(SubjectListHooks, TheTeachersOwnSubjectsAndRightsAreUsed) {
    signedIn.isAdministrator = 0;
    SignIn(U("sbaker"));
    EXPECT_EQ(TaughtSubjects(), (QStringList{U("english"), U("mathematics")}));
    EXPECT_EQ(Items(kFormCombo), (QStringList{U("All classes"), U("3P"), U("4M")}));

    Restart();
    // Set after Restart and before SignIn, because the class chooser checked below is filled in
    // the course of the sign-in.
    signedIn.isAdministrator = 1;
    SignIn(U("larkspur"));
    EXPECT_EQ(Items(kFormCombo), (QStringList{U("All classes"), U("3P"), U("4M"), U("RO"), U("- - -")}));
}

TEST_F(SubjectListHooks, TheMainWindowsFillersSelectTheGivenIds) {
    SignIn();
    FillReportCombos(41, kReportSetCombo);
    // GetState gives the selected row and ItemText its words, so the check is on what the teacher
    // sees chosen for id 41, not on the row number.
    EXPECT_EQ(tk::ItemText(kReportSetCombo, tk::GetState(kReportSetCombo)), U("Spring 2025"));
    FillFormCombos(11, kFormCombo, SignedInFormAccess());
    EXPECT_EQ(tk::ItemText(kFormCombo, tk::GetState(kFormCombo)), U("3P"));
}

}  // namespace
}  // namespace qm
