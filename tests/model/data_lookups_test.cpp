/*
 * Checks the functions that turn record ids into names, counts and image ids, and the formatters
 * for numbers, entities, ages, display names and group slots. The lookups search global lists in
 * schoolRecords, which the fixture fills before each of its tests and empties after it. Settings,
 * the clock, translations and group names are global too, so a test that changes one affects
 * whatever runs later unless it is put back. Two tests also hold shared copies of the lists to
 * prove that a lookup leaves their storage where it is.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

class Lookups : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        schoolRecords.reset();
        auto& r = schoolRecords;
        // Id 3 appears twice with a different year and image, so a lookup that took the later
        // record would give itself away. Form 5 has year 99, which has no name.
        r.formList = {Form(3, "!Old 3B", 4, 31), Form(5, "5A", 99, 0), Form(3, "Duplicate", 1, 0)};
        r.profileList = {Profile(2, "!Hidden layout"), Profile(9, "Main")};
        // One id below zero, one at zero and one above, because the mark put before a subject's
        // name depends on the sign of its id.
        r.subjectList = {Subject(-8, "Built-in"), Subject(0, "Zero id"), Subject(12, "!Maths")};
        // Pupil 2 has no first name of any kind, pupil 3 is deleted (a deleted_id other than 0)
        // and pupil 4 is in no form. The counts below depend on exactly these.
        r.studentList = {Pupil(1, "Ann", "Lee", 3, 0), Pupil(2, "", "Moss", 3, 0), Pupil(3, "Cy", "Nye", 3, 5),
                         Pupil(4, "Di", "Orr", 0, 0), Pupil(5, "Ed", "Pye", 5, 0)};
        // User 8 has a full name of blanks and user 9 an empty one; both must count as missing
        // when the login may stand in.
        r.userList = {User(7, "jlee", "Jo Lee", 70), User(8, "sam", "   ", 0), User(9, "kim", "", 90)};
    }
    // Also puts back the details, translations and clock, which single tests in this fixture
    // replace.
    void TearDown() override {
        schoolRecords.reset();
        schoolDetails.reset();
        translationState.reset();
        programClock.reset();
    }
    static FormRecord Form(qint32 id, const char* name, qint32 year, qint32 image) {
        FormRecord f;
        f.id = id;
        f.name = U(name);
        f.year = year;
        f.image_id = image;
        return f;
    }
    static ProfileRecord Profile(qint32 id, const char* name) {
        ProfileRecord p;
        p.id = id;
        p.name = U(name);
        return p;
    }
    static SubjectRecord Subject(qint32 id, const char* name) {
        SubjectRecord s;
        s.id = id;
        s.name = U(name);
        return s;
    }
    static StudentRecord Pupil(qint32 id, const char* knownas, const char* surname, qint32 form, qint32 deleted) {
        StudentRecord s;
        s.id = id;
        s.knownas = U(knownas);
        s.surname = U(surname);
        s.form_id = form;
        s.deleted_id = deleted;
        return s;
    }
    static UserRecord User(qint32 id, const char* login, const char* fullname, qint32 image) {
        UserRecord u;
        u.id = id;
        u.login = U(login);
        u.fullname = U(fullname);
        u.image_id = image;
        return u;
    }
};

TEST_F(Lookups, NamesWithTheirFallbacks) {
    // Pupil 9 lacks a known-as name but has a forename, which takes its place. Pupil 2 lacks both
    // and so reads " Moss", with the joining blank still in front.
    schoolRecords.studentList.append(Pupil(9, "", "Ali", 0, 0));
    schoolRecords.studentList.last().forename = U("Hannah");
    // What an unknown id gives differs by lookup: most return "- - -", a pupil reads "*DELETED*"
    // and a user's full name is empty. The second argument of the subject lookup is 0 to put "* "
    // before subjects with ids of 0 or more, and 1 to leave it off. For a user's full name, 1 lets
    // the login replace a blank name. Pronoun values other than 1 and 2 read as "He".
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {GetFormNameById(3), "Old 3B"},  // "!" removed; the first record wins
        {GetFormNameById(4), "- - -"},
        {GetProfileNameById(2), "Hidden layout"},
        {GetYearNameById(-2), "Nursery 1"},
        {GetYearNameById(4), "4"},
        {GetYearNameById(50), "- - -"},
        {GetFormYearName(3), "4"},
        {GetFormYearName(5), "- - -"},  // form found, year not
        {GetFormYearName(6), "- - -"},
        {GetSubjectNameById(12, 0), "* !Maths"},  // "!" kept
        {GetSubjectNameById(12, 1), "!Maths"},
        {GetSubjectNameById(0, 0), "* Zero id"},
        {GetSubjectNameById(-8, 0), "Built-in"},  // never marked
        {GetSubjectNameById(13, 0), "- - -"},
        {GetSubjectNameById(13, 1), "- - -"},
        {GetStudentNameById(1), "Ann Lee"},
        {GetStudentNameById(2), " Moss"},
        {GetStudentNameById(9), "Hannah Ali"},  // no known-as name: the forename
        {GetStudentNameById(6), "*DELETED*"},
        {GetUserFullNameById(7, 0), "Jo Lee"},
        {GetUserFullNameById(8, 0), "   "},
        {GetUserFullNameById(8, 1), "sam"},
        {GetUserFullNameById(9, 1), "kim"},
        {GetUserFullNameById(10, 1), ""},
        {GetUserLoginById(9), "kim"},
        {GetUserLoginById(10), "- - -"},
        {GetPronounWord(1), "She"},
        {GetPronounWord(2), "They"},
        {GetPronounWord(0), "He"},
        {GetPronounWord(7), "He"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, U(c.expected)) << c.expected;
}

TEST_F(Lookups, IdsAndCounts) {
    EXPECT_EQ(GetUserImageIdById(7), 70);
    // An unknown id and id 0 both give 0, so a caller can't tell "no such user" from "no image".
    EXPECT_EQ(GetUserImageIdById(10), 0);
    EXPECT_EQ(GetUserImageIdById(0), 0);
    EXPECT_EQ(GetFormImageIdById(3), 31);
    EXPECT_EQ(GetFormImageIdById(0), 0);
    EXPECT_EQ(CountStudentsInForm(3), 2);  // the deleted pupil is left out
    EXPECT_EQ(CountStudentsInForm(5), 1);
    // Form 0 means all forms together, not the pupils without one: pupils 1, 2 and 5 count, pupil
    // 3 is deleted and pupil 4 has no form.
    EXPECT_EQ(CountStudentsInForm(0), 3);  // every current pupil with a form
    EXPECT_EQ(CountStudentsInForm(8), 0);
}

TEST_F(Lookups, ListsBeingWalkedAreLeftAlone) {
    // A caller holding a shared copy while it walks: no lookup may detach
    // the global list from that storage or reorder it.
    const QList<StudentRecord> pupils = schoolRecords.studentList;
    const QList<FormRecord> forms = schoolRecords.formList;
    const QList<UserRecord> users = schoolRecords.userList;
    const QList<SubjectRecord> subjects = schoolRecords.subjectList;
    for (auto it = pupils.cbegin(); it != pupils.cend(); ++it) {
        GetStudentNameById(it->id);
        CountStudentsInForm(it->form_id);
        GetFormYearName(it->form_id);
        GetFormImageIdById(it->form_id);
        GetUserFullNameById(7, 1);
        GetUserImageIdById(9);
        GetSubjectNameById(12, 0);
    }
    // Qt lists share storage until one of them is changed or opened for writing, and then the
    // global list would move to a copy of its own. Equal addresses prove that didn't happen.
    // constData is used because data() on the global list would itself cause the split.
    EXPECT_EQ(schoolRecords.studentList.constData(), pupils.constData());
    EXPECT_EQ(schoolRecords.formList.constData(), forms.constData());
    EXPECT_EQ(schoolRecords.userList.constData(), users.constData());
    EXPECT_EQ(schoolRecords.subjectList.constData(), subjects.constData());
}

TEST(Formatters, NumberToOneDecimal) {
    // A value is rounded to one decimal and a closing ".0" is dropped: 12.04 gives "12", 12.06
    // gives "12.1". With the flag at 1 anything below zero becomes "0"; without it, -0.04 keeps
    // its sign and reads "-0".
    const struct {
        int nonNegative;
        double value;
        const char* expected;
    } cases[] = {
        {0, 12.04, "12"}, {0, 12.06, "12.1"}, {0, -0.04, "-0"}, {1, -0.04, "0"},
        {1, -3.5, "0"},   {0, -3.5, "-3.5"},  {0, 0, "0"},      {1, 7.25, "7.3"},
        {0, 100, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.nonNegative, c.value), U(c.expected)) << c.value;
}

// Entity names match in capitals or small letters. Numbered entities and "&nbsp;" aren't handled
// and stay as they are.
TEST(Formatters, HtmlEntitiesInTheirOrder) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a &lt;b&gt; &amp; &quot;c&quot;", "a <b> & \"c\""},
        {"&amp;lt;", "&lt;"},  // "&amp;" is replaced after "&lt;"
        {"&LT;&Pound;&EURO;", "<£€"},
        {"&circ;&tilde;x&ensp;y", "^~x y"},
        {"&#39;&nbsp;", "&#39;&nbsp;"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeHtmlEntities(U(c.text)), U(c.expected)) << c.text;
}

TEST_F(Lookups, SubjectAliasesInTheReportLanguage) {
    translationState.translationMap = {{U("Mathematics"), U("Mathemateg")}, {U("Science"), U("Gwyddoniaeth")},
                                       {U(":x"), U("whole")}};
    // The part before the first ":" is looked up and the rest is put back unchanged, so
    // "Science:Physics:Forces" becomes "Gwyddoniaeth:Physics:Forces". A name not in the map stays
    // as it is. Translation is on for values above 0; both 0 and -1 leave the name alone.
    const struct {
        qint32 translate;
        const char* name;
        const char* expected;
    } cases[] = {
        {0, "Mathematics", "Mathematics"},
        {1, "Mathematics", "Mathemateg"},
        {2, "Science: Physics", "Gwyddoniaeth: Physics"},
        {3, "Science:Physics:Forces", "Gwyddoniaeth:Physics:Forces"},
        {1, ":x", "whole"},    // a ":" first is no separator
        {1, ":x:y", ":x:y"},
        {1, "History", "History"},
        {-1, "Science", "Science"},
    };
    for (const auto& c : cases) {
        schoolDetails.translate = c.translate;
        EXPECT_EQ(ResolveSubjectAlias(U(c.name)), U(c.expected)) << c.name;
    }
}

TEST_F(Lookups, StampAgesAgainstAFixedClock) {
    // The clock now stands at 15:09:14 UTC. The first stamp is 3725 seconds back, shown without
    // its 5 odd seconds; the second is under two seconds back. Stamps must be read as UTC, or the
    // ages would shift with the machine's time zone.
    programClock.secondsNow = [] { return qint64(1709647629 + 3725); };  // stamp + 1 h 2 min 5 s
    EXPECT_EQ(FormatStampRelativeTime(U("2024-03-05 14:07:09")), U("1 hour 2 minutes ago"));
    EXPECT_EQ(FormatStampRelativeTime(U("2024-03-05 15:09:12.750")), U("Just now"));
    EXPECT_EQ(FormatStampRelativeTime(QString()), U("- - -"));
    EXPECT_EQ(FormatStampRelativeTime(U("not a date")), U("- - -"));
}

// ---- formatters and the group slots ----

TEST(Formatters, DisplayNameFollowsTheSortSetting) {
    // Settings 1 and 3 put the surname first with a comma, 0 and 2 put the forename first. Without
    // a surname the forename stands alone, with no comma or blank left over.
    const struct {
        qint32 sortStudents;
        const char* forename;
        const char* surname;
        const char* expected;
    } cases[] = {
        {0, "Ann", "Lee", "Ann Lee"},
        {0, "Ann", "  ", "Ann"},  // a blank surname is no surname
        {3, "Ann", "Lee", "Lee, Ann"},
        {1, "Zo\u00eb", "O'Neil", "O'Neil, Zo\u00eb"},
        {2, "Ann", "Lee", "Ann Lee"},
        {3, "Ann", "", "Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        userSettings = UserSettings();
        userSettings.SortStudents = c.sortStudents;
        EXPECT_EQ(FormatDisplayName(U(c.forename), U(c.surname)), U(c.expected));
    }
    // This test has no fixture to clean up after it, so the defaults are put back here.
    userSettings = UserSettings();
}

TEST(Formatters, GroupSlotsAreTenBarEndedFields) {
    // Slots count from 0 and each ends in a bar, so slot 2 has two bars before it and eight from
    // its end on. The expected text needs the names to be empty at the start.
    SetGroupSlot(2, U("Set A"));
    EXPECT_EQ(teacherGroups.groupNames, U("||Set A||||||||"));
    SetGroupSlot(9, U("Last"));
    SetGroupSlot(0, U("First"));
    EXPECT_EQ(teacherGroups.groupNames, U("First||Set A|||||||Last|"));
    // Clearing a slot keeps its bar. Otherwise "Last" would slide from slot 9 to slot 8.
    SetGroupSlot(2, QString());
    EXPECT_EQ(teacherGroups.groupNames, U("First|||||||||Last|"));
    teacherGroups.groupNames = U("a|b|c|d|e|f|g|h|i|j|k|l|");  // extra slots are cut
    SetGroupSlot(1, U("B"));
    EXPECT_EQ(teacherGroups.groupNames, U("a|B|c|d|e|f|g|h|i|j|"));
}

TEST_F(Lookups, ReportsAndSubjectFieldsWithoutDisturbingTheList) {
    for (qint32 id : {4, 7, 7}) {
        ReportRecord report;
        report.id = id;
        // The name comes from the list's size before the append, giving "Report 0", "Report 1" and
        // "Report 2". The two records with id 7 can thus be told apart.
        report.name = U("Report ") + QString::number(schoolRecords.reportList.size());
        schoolRecords.reportList.append(report);
    }
    // Changed through a reference before the shared copies are taken below. Writing access to a
    // list that is already shared would move it to new storage and spoil the address checks.
    SubjectRecord& maths = schoolRecords.subjectList[2];
    ASSERT_EQ(maths.id, 12);
    maths.bank = U("Numeracy");
    maths.exportNumber = 3;

    // A caller walking a shared copy keeps walking the same storage.
    const QList<ReportRecord> reports = schoolRecords.reportList;
    const QList<SubjectRecord> subjects = schoolRecords.subjectList;
    EXPECT_EQ(GetReportNameById(7), U("Report 1"));  // the first record with the id
    EXPECT_EQ(GetReportNameById(99), U("- - -"));
    EXPECT_EQ(GetSubjectCodeById(12), 3);
    EXPECT_EQ(GetSubjectCodeById(13), 0);
    EXPECT_EQ(GetSubjectBankById(12), U("Numeracy"));
    EXPECT_EQ(GetSubjectBankById(13), U("- - -"));
    EXPECT_EQ(schoolRecords.reportList.constData(), reports.constData());
    EXPECT_EQ(schoolRecords.subjectList.constData(), subjects.constData());
}

}  // namespace
}  // namespace qm
