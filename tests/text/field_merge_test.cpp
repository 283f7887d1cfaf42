/*
 * Checks how bracketed tags in report text are replaced by values of the open pupil, the school
 * and the current report. The fixture fills the global records and its own pupil, then Open passes
 * the pupil to SetOpenPupilValues, which works out the values in openPupil that MergeReportFields
 * later reads. A change to pupil or schoolRecords therefore needs another Open before it shows.
 * Tests that write to openPupil directly merge without calling Open again, since that would work
 * the values out afresh. The edition flag and the name order take effect at the next merge without
 * it.
 */
#include <gtest/gtest.h>

#include "model/school_details.h"
#include "model/user_settings.h"
#include "text/field_merge.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

using test::BirthDate;
using test::LocalNoon;

struct MergeCase {
    const char* text;
    // Whether groups such as "[he/she]" are resolved; with false they stay in the text as written.
    bool choices;
    const char* result;
};

// The traced text names the failing row, since all rows share one EXPECT line.
void ExpectMerges(const std::initializer_list<MergeCase>& cases)
{
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MergeReportFields(QString::fromUtf8(c.text), c.choices), QString::fromUtf8(c.result));
    }
}

// formId is the teacher's own form, while access can name further forms, each written after a "*".
UserRecord Teacher(qint32 id, const char* name, qint32 formId, const char* access = "")
{
    UserRecord user;
    user.id = id;
    user.fullname = QString::fromUtf8(name);
    user.form_id = formId;
    user.access = QString::fromUtf8(access);
    return user;
}

FormRecord Form(qint32 id, const char* name, qint32 year = 0)
{
    FormRecord form;
    form.id = id;
    form.name = QString::fromUtf8(name);
    form.year = year;
    return form;
}

// The pupil of the worked examples: pronoun code 1, born on 5 March 2014, in
// a form taught by A, B and C, attended 180 of 190 with 3 unauthorised
// absences and 4 lates, the page built on 4 March 2024.
class FieldMergeTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the records below are laid over its state and not
        // the other way round.
        TextEngineTest::SetUp();
        schoolRecords.formList = {Form(7, "7B (Room 4)", 2)};
        // A and B belong to form 7 by id. C has no form of its own but names it in the access
        // list, where the differing spaces do not matter. D has another form and a bare "*", which
        // does not make D a teacher of this one.
        schoolRecords.userList = {Teacher(1, "A", 7), Teacher(2, "B", 7), Teacher(3, "C", 0, "*8c, * 7B(Room 4)"),
                                  Teacher(4, "D", 9, "*")};
        ReportRecord report;
        report.id = 31;
        report.name = QStringLiteral("Summer 2024");
        schoolRecords.reportList = {report};
        schoolRecords.currentReportId = 31;
        pupil.id = 500;
        pupil.forename = QStringLiteral("Maisie");
        pupil.surname = QStringLiteral("Holt");
        pupil.upn = QStringLiteral("K801");
        // Picks the second alternative of a choice group, so "[he/she]" gives "she".
        pupil.gender = 1;
        pupil.dob = BirthDate(2014, 3, 5);
        pupil.form_id = 7;
        pupil.attended = 180;
        pupil.unauthorised = 3;
        pupil.late = 4;
        // Absences are 190 - 180 = 10, of which 10 - 3 = 7 are authorised. As shares of 190 these
        // print as 5.3 and 3.7, and the 4 lates as 2.1.
        pupil.total = 190;
        // The day before the tenth birthday, so the age is still 9.
        Open(LocalNoon(2024, 3, 4));
    }

    // Hands the same moment to the pupil's values and to the program clock, so that the two cannot
    // disagree about the day. Call it again after each change to pupil or the records.
    void Open(qint64 now)
    {
        SetOpenPupilValues(pupil, now);
        programClock.secondsNow = [now] { return now; };
    }

    // The test's own record; openPupil does not follow it until Open runs.
    StudentRecord pupil;
};

TEST_F(FieldMergeTest, WorkedExamples)
{
    // Unknown tags and forms, such as "[Forenames]" and "[date,yyy]", stay as they are.
    // "[teachers]" is just the plural ending: it gives "s" here because the form has three
    // teachers.
    ExpectMerges({
        {"[colour] [Forenames] [dob] [date,yyy]", true, "[colour] [Forenames] [dob] [date,yyy]"},
        {"[FORENAME] / [Forename]", false, "Maisie / Maisie"},
        {"[$,STUDENT]", false, "[$,STUDENT]"},
        {"[age]", false, "9"},
        {"[age,text]", false, "Nine"},
        {"[dob,d]/[dob,m]/[dob,yy]", true, "5/3/14"},
        {"[dob,dd]/[dob,mm]/[dob,yyyy]", true, "05/03/2014"},
        {"[dob,day] [dob,month3]", false, "Wednesday Mar"},
        {"[date,yyyy-1]", false, "2023"},
        {"[authorised] [absences]", false, "7 10"},
        {"[authorised%] [unauthorised%] [attended%]", false, "3.7 1.6 94.7"},
        {"[late%] [absences%]", false, "2.1 5.3"},
        {"[teacher]", false, "A, B and C"},
        {"teacher[teachers]", false, "teachers"},
        {"[he/she] and [his/her] work", true, "she and her work"},
        {"[He/She/They]", true, "She"},
        {"[he/she]", false, "[he/she]"},
        {"[x [he/she]", true, "[x she"},
        {"a [b/c", true, "a [b/c"},
        {"[note]", true, "[note]"},
    });
}

TEST_F(FieldMergeTest, AgeTurnsOnTheBirthday)
{
    // On the birthday itself the new age already counts. At 22 the text form falls back to digits.
    Open(LocalNoon(2024, 3, 5));
    ExpectMerges({{"[age] [AGE,TEXT]", false, "10 Ten"}});
    Open(LocalNoon(2036, 3, 5));
    ExpectMerges({{"[age] [age,text]", false, "22 22"}});
    // A date of birth after the day of the merge.
    Open(LocalNoon(2013, 6, 1));
    // 2013 - 2014 is -1, and 5 March has already passed by 1 June, so nothing more comes off.
    ExpectMerges({{"[age] [age,text]", false, "-1 -1"}});
}

TEST_F(FieldMergeTest, EveryDateForm)
{
    // The page was built on a Monday; the pupil was born on a Wednesday.
    ExpectMerges({
        {"[date,day]|[date,month]|[date,day3]|[date,month3]", false, "Monday|March|Mon|Mar"},
        {"[date,d]|[date,m]|[date,dd]|[date,mm]|[date,yyyy]|[date,yy]|[date,yy-1]", false, "4|3|04|03|2024|24|23"},
        {"[dob,month]|[dob,day3]|[DOB,Month3]", false, "March|Wed|Mar"},
    });
    Open(LocalNoon(2000, 12, 25));
    // The year is lowered before it is cut to two digits: 2000 gives 1999 and then "99".
    ExpectMerges({{"[date,yy-1] [date,yyyy-1] [date,dd]/[date,mm]", false, "99 1999 25/12"}});
    Open(LocalNoon(2010, 1, 9));
    // Two-digit years keep their leading zero, while the plain day form has none.
    ExpectMerges({{"[date,yy-1] [date,yy] [date,d]", false, "09 10 9"}});
}

TEST_F(FieldMergeTest, AttendanceThatCannotBeAPercentage)
{
    // No sessions, or figures that cannot all be true (as files stored them
    // before they were checked): no percentage, no count below nothing.
    const struct {
        // Late stands second here, but counts lists attended, authorised, absences and total.
        qint32 attended, late, unauthorised, total;
        const char* counts;  // attended authorised absences total
    } cases[] = {
        {0, 0, 0, 0, "0 0 0 0"},
        {0, 2, 1, 0, "0 0 0 0"},
        {130, 0, 0, 124, "130 0 0 124"},
        {100, 0, 30, 124, "100 0 24 124"},
        {10, 21, 0, 20, "10 10 10 20"},
    };
    // One impossible figure blanks all five percentages: 21 lates out of 20 also hide the 10 out
    // of 20 attended. The counts still print but stop at zero: 124 - 100 leaves 24 absences, and
    // taking off 30 unauthorised gives 0 authorised, not -6. Brackets go, with the space before
    // them, when the percentage was all they held; "(x " and an unclosed "(" stay.
    for (const auto& c : cases) {
        pupil.attended = c.attended;
        pupil.late = c.late;
        pupil.unauthorised = c.unauthorised;
        pupil.total = c.total;
        Open(LocalNoon(2024, 3, 4));
        SCOPED_TRACE(c.counts);
        // A percentage that prints no figure takes its own "%" and brackets with it.
        ExpectMerges({{"Percent attendance: [attended%]%|[authorised%]|[unauthorised%]|[late%]|[absences%]", false,
                       "Percent attendance: ||||"},
                      {"Absences: 3 ([unauthorised%]%)\\Late: [Late%]%.", false, "Absences: 3\\Late: ."},
                      {"a ([late%]%) b ([absences%]) c (x [attended%]%) d ([attended%]%", false,
                       "a b c (x ) d ("},
                      {"[attended] [authorised] [absences] [total]", false, c.counts}});
    }
    // Every session attended is still a whole attendance.
    pupil.attended = 124;
    // A percentage of 0 is still a figure, so its "%" and brackets stay.
    pupil.late = 0;
    pupil.unauthorised = 0;
    pupil.total = 124;
    Open(LocalNoon(2024, 3, 4));
    ExpectMerges({{"[attended%] [absences%]", false, "100 0"},
                  {"[attended%]% ([absences%]%) [late%]%", false, "100% (0%) 0%"}});
    // Late after registers close counts as missed: more lates than sessions attended can be true.
    pupil.attended = 10;
    // Lates are measured against the total and not against attendance: 12 of 20 is 60, whereas 21
    // of 20 above was refused.
    pupil.late = 12;
    pupil.unauthorised = 5;
    pupil.total = 20;
    Open(LocalNoon(2024, 3, 4));
    ExpectMerges({{"[attended%] [unauthorised%] [late%]", false, "50 25 60"}});
}

TEST_F(FieldMergeTest, TeachersOfTheForm)
{
    // Form names in the access list match without regard to case or spaces, but the whole name
    // must be there: "*7b" does not match "7B (Room 4)". An empty result leaves "teacher" in the
    // singular.
    struct {
        QList<UserRecord> users;
        const char* teachers;
        const char* merged;
    } cases[] = {
        {{Teacher(1, "Ann Lee", 7)}, "Ann Lee", "teacher: Ann Lee"},
        {{Teacher(1, "Ann Lee", 7), Teacher(2, "Bo Ng", 0, "*x, * 7 B (room 4) ")}, "Ann Lee and Bo Ng", "teachers: Ann Lee and Bo Ng"},
        // A tutor whose access also names the form is listed once.
        {{Teacher(1, "Ann Lee", 7, "*7b(room4)"), Teacher(2, "Bo Ng", 8, "*7b")}, "Ann Lee", "teacher: Ann Lee"},
        // A comma inside a name does not move the "and".
        {{Teacher(1, "Lee, Ann", 7), Teacher(2, "Ng, Bo", 7)}, "Lee, Ann and Ng, Bo", "teachers: Lee, Ann and Ng, Bo"},
        // Past access (after "|") does not count.
        {{Teacher(1, "Ann Lee", 0, "*8c|*7b(room4)")}, "", "teacher: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teachers);
        schoolRecords.userList = c.users;
        // The teacher names are worked out on opening, so the new user list has no effect until
        // this call.
        Open(LocalNoon(2024, 3, 4));
        EXPECT_EQ(openPupil.currentFormTeachers, QString::fromUtf8(c.teachers));
        EXPECT_EQ(MergeReportFields(QStringLiteral("teacher[teachers]: [ClassTeacher]"), false), QString::fromUtf8(c.merged));
    }
}

TEST_F(FieldMergeTest, PupilSchoolAndReportValues)
{
    schoolDetails.name = QStringLiteral("Hill School");
    // Head and deputy are stored as user ids and looked up in userList, so 1 and 2 come out as A
    // and B.
    schoolDetails.headteacher = 1;
    schoolDetails.deputyhead = 2;
    // Turns the attendance unit into "sessions"; where it is left unset, a later test gets "days".
    schoolDetails.sessions = 1;
    pupil.knownas = QStringLiteral("Mai");
    Open(LocalNoon(2024, 3, 4));
    // The form prints without its bracketed room. "[name]" uses the forename even though the pupil
    // has a known-as name.
    ExpectMerges({
        {"[school] [report] [form]/[class] [year] [upn]", false, "Hill School Summer 2024 7B/7B 2 K801"},
        {"[head] [headteacher] [deputy] [deputyhead]", false, "A A B B"},
        {"[knownas] [alias] [forename] [surname] [sessions]", false, "Mai Mai Maisie Holt sessions"},
        {"[name]", false, "Holt, Maisie"},
    });
    userSettings.SortStudents = 2;
    ExpectMerges({{"[name]", false, "Maisie Holt"}});
    // Set on openPupil directly, since Open would bring Holt back. A surname of spaces counts as
    // missing and leaves no stray space or comma.
    openPupil.currentStudentSurname = QStringLiteral("  ");
    ExpectMerges({{"[name]", false, "Maisie"}});
}

TEST_F(FieldMergeTest, FormYearAndReportLookups)
{
    // A yearId of 0 falls back on the form's own year, 2. Otherwise 9 gives 9 - 3 = 6, and 3 gives
    // 0, which prints as "Reception". The bracketed part of a form name goes together with the
    // spaces around it, and nothing from a stray ")" onwards is kept. An unknown form id gives
    // dashes for form and year alike.
    struct {
        const char* formName;
        qint32 pupilFormId;
        qint32 yearId;
        const char* form;
        const char* year;
    } cases[] = {
        {"7B (Room 4)", 7, 0, "7B", "2"},
        {"  Red (Mrs X) Group ) tail ", 7, 0, "RedGroup", "2"},
        {"!Old Form", 7, 0, "Old Form", "2"},
        {"Lime", 7, 9, "Lime", "6"},  // the pupil's own year code wins, less 3
        {"Lime", 7, 3, "Lime", "Reception"},
        {"Lime", 7, 1, "Lime", "Nursery 1"},
        {"Lime", 99, 0, "- - -", "- - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formName);
        schoolRecords.formList = {Form(7, c.formName, 2)};
        pupil.form_id = c.pupilFormId;
        pupil.year_id = c.yearId;
        Open(LocalNoon(2024, 3, 4));
        EXPECT_EQ(openPupil.currentStudentFormName, QString::fromUtf8(c.form));
        EXPECT_EQ(openPupil.currentStudentYearName, QString::fromUtf8(c.year));
    }
    // A pupil without a form takes the form of its document in the report set shown.
    pupil.form_id = 0;
    pupil.year_id = 0;
    // The key joins report id and pupil id, here 31 and 500. Form 7 is still "Lime" from the last
    // row of the loop.
    reportContent.documentMap[QStringLiteral("31_500")].form_id = 7;
    Open(LocalNoon(2024, 3, 4));
    EXPECT_EQ(openPupil.currentStudentFormName, QStringLiteral("Lime"));
    // Report 32 is not in reportList and has no document for this pupil, so both the report name
    // and the borrowed form are lost.
    schoolRecords.currentReportId = 32;
    Open(LocalNoon(2024, 3, 4));
    EXPECT_EQ(openPupil.currentReportName, QStringLiteral("- - -"));
    EXPECT_EQ(openPupil.currentStudentFormName, QStringLiteral("- - -"));
}

TEST_F(FieldMergeTest, HeadAndDeputyKeptWhenNotFound)
{
    openPupil.headTeacherName = QStringLiteral("Earlier Head");
    // No user has id 77, so the earlier name must survive, while the deputy's id is found and
    // replaces the name.
    schoolDetails.headteacher = 77;
    schoolDetails.deputyhead = 2;
    Open(LocalNoon(2024, 3, 4));
    EXPECT_EQ(openPupil.headTeacherName, QStringLiteral("Earlier Head"));
    EXPECT_EQ(openPupil.deputyHeadName, QStringLiteral("B"));
    EXPECT_EQ(openPupil.attendanceUnit, QStringLiteral("days"));
    // A negative date of birth is stored as 0.
    pupil.dob = -1;
    Open(LocalNoon(2024, 3, 4));
    EXPECT_EQ(openPupil.currentStudentDob, 0);
}

TEST_F(FieldMergeTest, ChoiceGroups)
{
    // The code counts alternatives from 0, so code 3 asks for a fourth. Code 2 takes a third
    // alternative if there is one; otherwise it turns known pairs into neutral words, capitalised
    // for "His/Her" but not for "HIS/HER", and gives question marks for an unknown pair. In "[a [b
    // [c/d]" the group is "[b [c/d]", whose second alternative is "d", so "[a " stays in front.
    struct {
        int code;
        const char* text;
        const char* result;
    } cases[] = {
        {2, "[he/she]", "they"},
        {2, "[He/She] [His/Her] [HIS/HER]", "They Their their"},
        {2, "[he/she/them]", "them"},
        {2, "[red/blue]", "????????"},
        {0, "[/x]", ""},
        {0, "[he/she] [his/her/their]", "he his"},
        {1, "[he/]", ""},     // only code 2 has neutral words
        {3, "[he/she]", ""},  // beyond the last alternative
        {1, "[[a/b] [c/d]", "[b d"},
        {1, "[a [b [c/d]", "[a d"},  // the group starts one "[" later only
        {1, "x/y] [p/q", "x/y] [p/q"},
        // Groups side by side and text between them.
        {0, "[a/b][c/d]e[f/g]", "acef"},
        {1, "[plain] [a/b] [plain]", "[plain] b [plain]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        openPupil.currentStudentGender = c.code;
        EXPECT_EQ(MergeReportFields(QString::fromUtf8(c.text), true), QString::fromUtf8(c.result));
    }
}

TEST_F(FieldMergeTest, TerminologyByEdition)
{
    const char* text = "[$,Student] [$,student] [$,Form] [$,form] [$,STUDENT] [$,FORM]";
    ExpectMerges({{text, false, "Student student Form form [$,STUDENT] [$,FORM]"}});
    // Read at each merge, so no new Open is needed. These tags match in exact case, which is why
    // the capital forms stay.
    programIdentity.secondEditionFlag = 1;
    ExpectMerges({{text, false, "Pupil pupil Class class [$,STUDENT] [$,FORM]"}});
}

TEST_F(FieldMergeTest, StageTwoOrderDecidesInsertedTags)
{
    // Each tag is replaced throughout the text in its turn, so a value can bring in a tag that is
    // still to come. For "[teacher]s [teachers]", "[teachers]" goes first and gives "s";
    // "[teacher]" then becomes the names with the typed "s" after them. Changing the order changes
    // these results.
    struct {
        const char* school;
        const char* surname;
        const char* forename;
        const char* text;
        const char* result;
    } cases[] = {
        // "[upn]" comes after "[school]": merged inside the school's name.
        {"St [UPN] School", "Holt", "Maisie", "[school]", "St K801 School"},
        // "[age]" comes first: a surname holding it keeps it.
        {"Hill", "Smith[age]", "Maisie", "[surname]", "Smith[age]"},
        // "[surname]" comes after "[forename]".
        {"Hill", "Holt", "Mai[surname]", "[forename]", "MaiHolt"},
        // "[teachers]" comes before "[teacher]", so "[teacher]s" is the names then "s".
        {"Hill", "Holt", "Maisie", "[teacher]s [teachers]", "A, B and Cs s"},
        // Inserted text is not merged by tags whose turn has passed.
        {"Hill", "Holt", "[report]", "[forename]", "[report]"},
        {"", "", "", "", ""},
        {"Hill", "Holt", "Maisie", "no tags at all", "no tags at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The pupil's values go straight into openPupil; the code "K801" is still there from
        // SetUp.
        schoolDetails.name = QString::fromUtf8(c.school);
        openPupil.currentStudentSurname = QString::fromUtf8(c.surname);
        openPupil.currentStudentForename = QString::fromUtf8(c.forename);
        EXPECT_EQ(MergeReportFields(QString::fromUtf8(c.text), true), QString::fromUtf8(c.result));
    }
}

TEST(FormatMergeNumberTest, Table)
{
    // One decimal is kept and a final ".0" dropped, so 12.04 prints as "12", and -0.04 prints
    // without a minus sign. 0.25 is an exact tie and goes to the even digit, 0.2; 0.35 is held in
    // binary as slightly less than 0.35, so it gives 0.3.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3.684, "3.7"}, {1.579, "1.6"}, {100, "100"}, {0, "0"},  {94.7f, "94.7"}, {-0.04, "0"},
        {-3.5, "-3.5"}, {12.04, "12"},  {12.06, "12.1"}, {0.25, "0.2"}, {0.35, "0.3"}, {-100, "-100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatMergeNumber(c.value), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace qm
