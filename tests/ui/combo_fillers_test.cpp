// The record choosers on real combo controls: what each lists first and
// which item each shows after a fill.

#include <gtest/gtest.h>

#include <QDir>

#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "support/named_records.h"
#include "support/test_paths.h"
#include "support/utf8.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/bank_combos.h"
#include "ui/combo_fillers.h"
#include "ui/main_window_controls.h"
#include "ui_support.h"

namespace qm {
namespace {

using test::NamedRecord;

using qm::test::U;

constexpr int kComboWin = 3;
constexpr qint32 kHead = 1;
constexpr qint32 kDeputy = 3;
// Second in the report list, so a chooser that still shows "Summer 2024" (40) after a fill with
// nothing chosen proves that the school's own report set does not decide the choice.
constexpr qint32 kSchoolReport = 41;

// The order fixes each control's place in the grid that SetUp lays out. The two bank choosers at
// the end have no row in the table of first items, but they must exist because a fill of the
// subjects refills them too.
const int kCombos[] = {kHeadTeacherCombo, kDeputyHeadCombo, kSummerLayoutCombo, kSpringLayoutCombo,
                       kWinterLayoutCombo, kStudentLayoutCombo, kTextSectionSubjectCombo, kSubjectTextsSubjectCombo,
                       kSectionSubjectCombo, kGridSubjectCombo, kSchoolReportCombo, kReportSetCombo,
                       kTeacherFormCombo, kNextFormCombo, kStudentFormCombo, kStudentsFilterCombo,
                       kFormCombo, kWizardFormCombo, kSetupFormCombo, kSubjectBankCombo, kStatementBankCombo};
const int kBankTexts[] = {kTextSectionBankText, kSubjectTextsBankText, kSectionSubjectBankText};

// Each test starts with a real window of empty choosers and a small set of records. The records
// include hidden ones, whose names begin with "!", and some with an empty name or bank, so the
// item counts show what is left out.
class ComboFillers : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Has to come before the records are set, since it empties the very lists filled below.
        Reset();
        schoolDetails.report = kSchoolReport;
        schoolDetails.headteacher = kHead;
        schoolDetails.deputyhead = kDeputy;
        schoolDetails.class_ = 1;  // "class", not "form"
        schoolRecords.currentReportId = kSchoolReport;
        // User 3 has no full name and is still listed: the head teacher chooser counts 4 items, "-
        // - -" and three users.
        schoolRecords.userList = {User(1, "larkspur", "Mrs Helen Ashdown"), User(2, "jpatel", "Mr Jay Patel"),
                                  User(3, "rmorgan", "")};
        schoolRecords.profileList = {NamedRecord<ProfileRecord>(20, "Standard KS2"),
                                     NamedRecord<ProfileRecord>(22, "!Old"),
                                     NamedRecord<ProfileRecord>(21, "EYFS Profile")};
        // Built-in subjects have negative ids, so for subjects a negative number cannot mean "keep
        // the present choice". "!Latin" is left out, while "Forest School" is listed although it
        // names no bank, which makes 3 items with "- - -" or 2 and the none entry otherwise.
        schoolRecords.subjectList = {Subject(-20, "Mathematics", "Mathematics"), Subject(-17, "English", "Literacy"),
                                     Subject(32, "!Latin", "Latin"), Subject(30, "Forest School", "")};
        schoolRecords.reportList = {NamedRecord<ReportRecord>(40, "Summer 2024"),
                                    NamedRecord<ReportRecord>(41, "Spring 2025"),
                                    NamedRecord<ReportRecord>(42, "!Winter 2023")};
        // 13 is hidden, which leaves RO, 3P and 4M in this order, not sorted by id.
        schoolRecords.formList = {NamedRecord<FormRecord>(10, "RO"), NamedRecord<FormRecord>(11, "3P"),
                                  NamedRecord<FormRecord>(13, "!6C"), NamedRecord<FormRecord>(12, "4M")};
        // This teacher has 3P as their own class and 4M through the access list, but not RO. The
        // pupil's class chooser therefore offers 2 items, and asking for RO (10) in the main
        // window's chooser has to fail.
        teacher.currentUserId = 2;
        teacher.userFormId = 11;
        teacher.userAccessForms = U("4M");
        admin.isAdministrator = 1;
        ASSERT_TRUE(tk::OpenWindow(kComboWin, 960, 330, U("Choosers"), 0));
        int slot = 0;
        for (int combo : kCombos) {
            // Four controls to a row: slot 5 lies in column 1 of row 1, at x = 8 + 236 = 244 and y
            // = 8 + 32 = 40. The 21 choosers and 3 bank texts fill six rows, and the last ends at
            // x 944 and y 194, inside the window.
            ASSERT_TRUE(tk::AddDropDown(combo, tk::Place{kComboWin, 8 + 236 * (slot % 4), 8 + 32 * (slot / 4), 228, 26}));
            ++slot;
        }
        for (int text : kBankTexts) {
            ASSERT_TRUE(tk::AddTextField(text, tk::Place{kComboWin, 8 + 236 * (slot % 4), 8 + 32 * (slot / 4), 228, 26},
                                         QString()));
            ++slot;
        }
    }
    void TearDown() override {
        tk::CloseWindow(kComboWin);
        Reset();
    }
    // Called before and after each test, because these are globals shared by the whole test
    // program. The school details are not among them; SetUp assigns the fields it needs afresh.
    static void Reset() {
        schoolRecords.reset();
        reportContent.reset();
        bankLists.statementBankList.clear();
        bankLists.bankNameList.clear();
        bankLists.subjectBankLinks.clear();
        userSettings = UserSettings();
    }
    static UserRecord User(qint32 id, const char* login, const char* fullname) {
        UserRecord user;
        user.id = id;
        user.login = U(login);
        user.fullname = U(fullname);
        return user;
    }
    static SubjectRecord Subject(qint32 id, const char* name, const char* bank) {
        SubjectRecord subject = NamedRecord<SubjectRecord>(id, name);
        subject.bank = U(bank);
        return subject;
    }
    static QString Shown(int combo) { return tk::ItemText(combo, tk::GetState(combo)); }
    // The data is the record's id, or 0 for entries such as "- - -" and "All classes", so it tells
    // apart items that a text comparison could confuse.
    static qint64 Chosen(int combo) { return tk::ItemData(combo, tk::GetState(combo)); }
    // A failed assertion here leaves only this helper, not the test that called it; the test goes
    // on and fails again at its own checks.
    static void Choose(int combo, qint64 data) { ASSERT_TRUE(tk::SelectItemByData(combo, data)); }
    // Runs every filler with one id. The subject filler takes 0, not a negative number, as "keep
    // the present choice", so a negative selectId is turned into 0 for it alone.
    static void FillAll(qint32 selectId, int onlyControl, const FormAccess& who, int subjectsWithNone) {
        FillUserCombos(selectId, onlyControl);
        FillProfileCombos(selectId, onlyControl);
        FillSubjectCombos(selectId < 0 ? 0 : selectId, onlyControl, subjectsWithNone);
        FillReportCombos(selectId, onlyControl);
        FillFormCombos(selectId, onlyControl, who);
    }
    FormAccess teacher;
    FormAccess admin;
};

TEST_F(ComboFillers, EachComboListsItsFirstItemAndShowsItWhenNothingIsChosen) {
    // The counts follow from the records: three visible classes plus "- - -" give 4 for the form
    // teacher's chooser, while the setup chooser has no extra entry and gives 3. A teacher sees
    // "All classes", 3P and 4M in the main window, hence 3.
    const struct {
        int combo;
        const char* teachersFirst;  // and the one shown
        const char* adminsFirst;
        int teachersCount;
    } cases[] = {
        {kHeadTeacherCombo, "- - -", "- - -", 4},
        {kDeputyHeadCombo, "- - -", "- - -", 4},
        {kSummerLayoutCombo, "- - -", "- - -", 3},
        {kSpringLayoutCombo, "- - -", "- - -", 3},
        {kWinterLayoutCombo, "- - -", "- - -", 3},
        {kStudentLayoutCombo, "Use class setting", "Use class setting", 3},
        {kTextSectionSubjectCombo, "Mathematics", "Mathematics", 3},
        {kSubjectTextsSubjectCombo, "Mathematics", "Mathematics", 3},
        {kSectionSubjectCombo, "Mathematics", "Mathematics", 3},
        {kGridSubjectCombo, "Mathematics", "Mathematics", 3},
        {kSchoolReportCombo, "Summer 2024", "Summer 2024", 2},
        {kReportSetCombo, "Summer 2024", "Summer 2024", 2},
        {kTeacherFormCombo, "- - -", "- - -", 4},
        {kNextFormCombo, "- - -", "- - -", 4},
        {kStudentFormCombo, "3P", "- - -", 2},  // the teacher's own class and the listed one
        {kStudentsFilterCombo, "All classes", "All classes", 4},
        {kFormCombo, "All classes", "All classes", 3},
        {kWizardFormCombo, "- - -", "- - -", 4},
        {kSetupFormCombo, "RO", "RO", 3},
    };
    for (const FormAccess* who : {&teacher, &admin}) {
        // Without this the second pass would start from the teacher's choices, which a fill with
        // -1 keeps, and would not show what an administrator gets with nothing chosen.
        for (int combo : kCombos) tk::ClearItems(combo);  // nothing chosen
        FillAll(-1, -1, *who, 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.combo);
            EXPECT_EQ(tk::GetState(c.combo), 0);
            EXPECT_EQ(Shown(c.combo), U(who == &teacher ? c.teachersFirst : c.adminsFirst));
            if (who == &teacher) {
                EXPECT_EQ(tk::ItemCount(c.combo), c.teachersCount);
            }
        }
    }
    // The administrator's class chooser of the main window ends with "- - -".
    EXPECT_EQ(tk::ItemText(kFormCombo, tk::ItemCount(kFormCombo) - 1), U("- - -"));
    // "All classes", RO, 3P, 4M and "- - -" make five. The refill for the teacher that follows
    // must take the closing entry away again, so that the list ends with 4M.
    EXPECT_EQ(tk::ItemCount(kFormCombo), 5);
    FillFormCombos(-1, -1, teacher);
    EXPECT_EQ(tk::ItemText(kFormCombo, tk::ItemCount(kFormCombo) - 1), U("4M"));
    // The first subject chosen puts its bank beside the chooser.
    for (int text : kBankTexts) EXPECT_EQ(tk::GetText(text), U("Mathematics")) << text;

    // The picture is kept for looking at; only its being there and being saved are checked. The
    // window has to be open still, so this cannot move to TearDown.
    const QImage grab = uitest::Grab(kComboWin);
    ASSERT_FALSE(grab.isNull());
    EXPECT_TRUE(grab.save(QDir(qm_test::BinaryPath()).filePath(QStringLiteral("combo_fillers.png"))));
}

TEST_F(ComboFillers, TheNamedComboTakesTheIdAndTheOthersKeepTheirChoice) {
    // The last argument asks for a "none" entry, so every subject chooser starts on data 0. The
    // section's chooser is not touched by the choices below, which the last two rows of the table
    // rely on.
    FillAll(-1, -1, teacher, 1);
    // Present choices the refills below must keep or replace.
    Choose(kHeadTeacherCombo, 2);
    Choose(kDeputyHeadCombo, 3);
    Choose(kSummerLayoutCombo, 21);
    Choose(kStudentLayoutCombo, 20);
    Choose(kTextSectionSubjectCombo, 30);
    Choose(kGridSubjectCombo, -17);
    Choose(kSchoolReportCombo, 41);
    Choose(kReportSetCombo, 40);
    Choose(kTeacherFormCombo, 12);
    Choose(kFormCombo, 11);

    // The rows run in order on the same controls, so each starts from what the one before left,
    // and a row moved or inserted can change the results after it. The head teacher, for example,
    // goes from 2, kept by three rows, to 3 when no combo is named, and to 0 when 77 is asked for.
    // The last row drops the none entry, so the section's chooser, still on 0, falls to the first
    // subject, -20.
    const struct {
        const char* what;
        std::function<void()> fill;
        int combo;
        qint64 chosen;
    } cases[] = {
        {"a negative id keeps the present choice", [] { FillUserCombos(-1, -1); }, kHeadTeacherCombo, 2},
        {"the named combo takes the id", [] { FillUserCombos(kHead, kDeputyHeadCombo); }, kDeputyHeadCombo, kHead},
        {"another combo keeps its choice", [] { FillUserCombos(kDeputy, kDeputyHeadCombo); }, kHeadTeacherCombo, 2},
        {"no combo named: every one takes the id", [] { FillUserCombos(kDeputy, -1); }, kHeadTeacherCombo, kDeputy},
        {"an id not listed shows the first item", [] { FillUserCombos(77, kHeadTeacherCombo); }, kHeadTeacherCombo, 0},
        {"layout: keeps its choice", [] { FillProfileCombos(20, kStudentLayoutCombo); }, kSummerLayoutCombo, 21},
        {"layout: hidden one is not listed", [] { FillProfileCombos(22, kSummerLayoutCombo); }, kSummerLayoutCombo, 0},
        {"report set: named", [] { FillReportCombos(41, kReportSetCombo); }, kReportSetCombo, 41},
        {"report set: other keeps", [] { FillReportCombos(40, kReportSetCombo); }, kSchoolReportCombo, 41},
        {"report set: hidden one shows the first", [] { FillReportCombos(42, -1); }, kReportSetCombo, 40},
        {"class: named", [this] { FillFormCombos(12, kFormCombo, teacher); }, kFormCombo, 12},
        {"class: other keeps", [this] { FillFormCombos(10, kFormCombo, teacher); }, kTeacherFormCombo, 12},
        {"class: not offered to the teacher shows \"All\"", [this] { FillFormCombos(10, kFormCombo, teacher); },
         kFormCombo, 0},
        {"subject: 0 keeps the present choice", [] { FillSubjectCombos(0, -1, 1); }, kTextSectionSubjectCombo, 30},
        {"subject: a built-in subject's negative id is an id",
         [] { FillSubjectCombos(-17, kTextSectionSubjectCombo, 1); }, kTextSectionSubjectCombo, -17},
        {"subject: other keeps", [] { FillSubjectCombos(-20, kTextSectionSubjectCombo, 1); }, kGridSubjectCombo, -17},
        {"subject: nothing chosen, with none", [] { FillSubjectCombos(0, -1, 1); }, kSectionSubjectCombo, 0},
        {"subject: nothing chosen, no none: the first subject", [] { FillSubjectCombos(0, -1, 0); },
         kSectionSubjectCombo, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fill();
        EXPECT_EQ(Chosen(c.combo), c.chosen);
    }
    // The bank beside each subject chooser is its chosen subject's.
    EXPECT_EQ(tk::GetText(kTextSectionBankText), U("Mathematics"));
    EXPECT_EQ(tk::GetText(kSectionSubjectBankText), U("Mathematics"));
    // Puts the none entry back, which the last row of the table removed; without it the choice of
    // 0 on the next line would find no item. The fill after that names only the text section's
    // chooser, yet the bank text beside the other one must follow its own choice to "- - -".
    FillSubjectCombos(0, -1, 1);
    Choose(kSubjectTextsSubjectCombo, 0);
    FillSubjectCombos(-17, kTextSectionSubjectCombo, 1);
    // The bank's name and not the subject's: subject -17 is "English" and its bank is "Literacy".
    EXPECT_EQ(tk::GetText(kTextSectionBankText), U("Literacy"));
    EXPECT_EQ(tk::GetText(kSubjectTextsBankText), U("- - -"));
}

TEST_F(ComboFillers, SubjectsRefillTheBankCombosAndAnEmptyListOffersNone) {
    StatementBank maths;
    maths.name = maths.sortName = maths.file = U("Mathematics");
    // Both lists are given the bank before the fill, and no bank filler is called here: the refill
    // comes from the subjects' filler itself. Item 1 is the bank, so one entry stands before it.
    bankLists.statementBankList = {maths};
    bankLists.bankNameList = {U("Mathematics")};
    FillSubjectCombos(0, -1, 0);
    EXPECT_EQ(tk::ItemCount(kSubjectBankCombo), 2);
    EXPECT_EQ(tk::ItemText(kSubjectBankCombo, 1), U("Mathematics"));
    EXPECT_GE(tk::ItemCount(kStatementBankCombo), 2) << "the subjects' banks became areas of the map";

    // The last argument is still 0, asking for no none entry, but an empty list gets one all the
    // same, so the chooser and the bank text have something to show.
    schoolRecords.subjectList.clear();
    FillSubjectCombos(0, -1, 0);
    EXPECT_EQ(tk::ItemCount(kTextSectionSubjectCombo), 1);
    EXPECT_EQ(Shown(kTextSectionSubjectCombo), U("- - -"));
    EXPECT_EQ(tk::GetText(kTextSectionBankText), U("- - -"));
}

TEST_F(ComboFillers, ASchoolWhoseReportSetsAreAllHiddenShowsNone) {
    // The hidden set is also the one asked for by id, which does not bring it into the list. The
    // only item left is the none entry with data 0.
    schoolRecords.reportList = {NamedRecord<ReportRecord>(42, "!Winter 2023")};
    FillReportCombos(42, -1);
    // The cast gives both elements the type int, since a braced list in a range-for needs a single
    // element type.
    for (int combo : {kSchoolReportCombo, int(kReportSetCombo)}) {
        EXPECT_EQ(tk::ItemCount(combo), 1);
        EXPECT_EQ(Shown(combo), U("- - -"));
        EXPECT_EQ(Chosen(combo), 0);
    }
}

TEST_F(ComboFillers, MissingControlsAreLeftAlone) {
    // Closing the window takes its controls with it, so the fillers meet ids that no longer exist
    // and must not create them.
    tk::CloseWindow(kComboWin);
    FillAll(-1, -1, admin, 1);
    for (int combo : kCombos) EXPECT_FALSE(tk::ControlExists(combo)) << combo;
}

}  // namespace
}  // namespace qm
