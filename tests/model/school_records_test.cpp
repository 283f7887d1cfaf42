/*
 * Checks how JSON replies from the school's server become the record lists in schoolRecords, and
 * how those lists become the rows shown for pupils. The helpers for numbers, dates, order and
 * entities are tested alone first, then the Read and Apply functions on single records, then the
 * Fill functions on whole lists. A Fill function refuses a reply that is not a JSON object and
 * otherwise replaces its list. The row tests start from one form, two profiles and one pupil, and
 * combine them with a document and a row context. Tests write straight into shared objects such as
 * schoolRecords and dataWarnings, so steps within a test often depend on what earlier steps left
 * there.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/json.h"
#include "model/content_state.h"
#include "model/model_fixture.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"

namespace qm {
namespace {

JsonDocument ParseRecords(const QString& text) { return test::ParseJsonForTest(text); }

// A failed load is reported with EXPECT_TRUE because ASSERT_TRUE returns without a value and so
// cannot be used in a function that returns one. The test then goes on with whatever value holds,
// and its own size checks stop it.
JsonDocument LoadFixture(const char* name) {
    JsonDocument value;
    JsonError error;
    const QString path = qm_test::DataPath(u"/fixtures/") + QLatin1String(name);
    EXPECT_TRUE(LoadJsonFile(path, value, error)) << path.toStdString();
    return value;
}

// Sets only the id. That is enough for tests that look at list sizes or at the order of ids.
template <typename Record>
Record WithId(qint32 id) {
    Record record;
    record.id = id;
    return record;
}

ProfileRecord NamedProfile(qint32 id, const QString& name) {
    ProfileRecord profile;
    profile.id = id;
    profile.name = name;
    return profile;
}

using SchoolRecordsTest = test::ModelTest;

TEST(RecordValues, IntegerIsTheLeadingNumberOfTheText) {
    // Reading stops at the first character that cannot belong to an integer, so "7.9" gives 7 and
    // text with no leading number gives 0. Numbers outside the 32-bit range stop at its ends. The
    // lower end is written as a subtraction because 2147483648 alone does not fit a 32-bit int.
    const struct { const char* text; qint32 expected; } cases[] = {
        {"12abc", 12}, {"x", 0}, {"", 0}, {"-5", -5}, {"7.9", 7},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordInteger(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(RecordValues, ServerDateIsReadFromItsFirstNineteenCharacters) {
    // Expected values are seconds since 1970 in UTC: 2015-03-04 is day 16498, and 16498 * 86400 =
    // 1425427200. The ".250" lies beyond the nineteenth character and is dropped. Dates before
    // 1970 are negative, and text that cannot be read gives 0.
    const struct { const char* text; qint32 expected; } cases[] = {
        {"2015-03-04 00:00:00", 1425427200},
        {"2016-12-31 23:59:59.250", 1483228799},
        {"1969-12-31 23:59:59", -1},
        {"2015-02-30 00:00:00", 0},  // no such day
        {"2015-03-04", 0},
        {"not a date", 0},
        {"", 0},
        {"2015/03/04 00:00:00", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseServerDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(RecordValues, CaseBlindOrderPutsAPrefixFirst) {
    // The last letters decide, "c" before "d". A plain comparison of character codes would already
    // differ at the first letter and put "ABD" first.
    EXPECT_TRUE(LessWithoutCase(QStringLiteral("abc"), QStringLiteral("ABD")));
    EXPECT_TRUE(LessWithoutCase(QStringLiteral("Ab"), QStringLiteral("abc")));
    EXPECT_FALSE(LessWithoutCase(QStringLiteral("abc"), QStringLiteral("Ab")));
    // Texts that differ only in case are not less than each other in either direction. Sorting
    // needs this strict order, and a stable sort then keeps such entries in the order they
    // arrived.
    EXPECT_FALSE(LessWithoutCase(QStringLiteral("ABC"), QStringLiteral("abc")));
    EXPECT_FALSE(LessWithoutCase(QStringLiteral("abc"), QStringLiteral("ABC")));
    // "_" (0x5F) lies between the upper and lower letters: lower-casing decides.
    EXPECT_TRUE(LessWithoutCase(QStringLiteral("_"), QStringLiteral("B")));
    EXPECT_FALSE(LessWithoutCase(QStringLiteral("B"), QStringLiteral("_")));
}

TEST(RecordValues, HtmlEntitiesAreReplacedInOrderWithoutRegardToCase) {
    // Names such as "&AMP;" match in either case. Numeric references and "&nbsp;" are not among
    // the replaced entities and pass through unchanged.
    const struct { const char* in; const char* out; } cases[] = {
        {"a &lt;b&gt; &AMP; c", "a <b> & c"},
        {"&amp;lt;", "&lt;"},  // the "&amp;" step comes after the "&lt;" step
        {"&QUOT;x&quot; &circ; &tilde; a&ensp;b", "\"x\" ^ ~ a b"},
        {"&euro;5 &pound;3", "\u20AC5 \u00A33"},
        {"&#60; &nbsp;", "&#60; &nbsp;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(SchoolRecordsTest, UsersFillFromMixedCaseKeysAndSkipNonObjects) {
    ASSERT_TRUE(FillUserList(LoadFixture("users.json")));
    const auto& users = schoolRecords.userList;
    // The test stops here on a wrong size, because the lines below index the list directly.
    ASSERT_EQ(users.size(), 3);
    // Sorted by full name without regard to case.
    EXPECT_EQ(users[0].fullname, QStringLiteral("Amy Castle"));
    // Ignoring case, "anne" follows "Amy" because "n" comes after "m". With case respected it
    // would come last, since lower-case letters have higher codes than "Z".
    EXPECT_EQ(users[1].fullname, QStringLiteral("anne Brook"));
    EXPECT_EQ(users[2].fullname, QStringLiteral("Zed Ormond"));

    const UserRecord& zed = users[2];
    EXPECT_EQ(zed.id, 12);
    EXPECT_EQ(zed.login, QStringLiteral("zed"));
    EXPECT_EQ(zed.access, QStringLiteral("3A,3B"));
    EXPECT_EQ(zed.pastAccess, QStringLiteral("*"));
    EXPECT_EQ(zed.students, 7);
    EXPECT_EQ(zed.censor, 1);
    EXPECT_EQ(zed.form_id, 0);          // "x"
    // QString treats a null and an empty string as equal, so this check accepts either.
    EXPECT_EQ(zed.email, QString());    // null
    EXPECT_EQ(zed.spelling, QStringLiteral("colour\rflavour"));

    EXPECT_EQ(users[1].tokens, 250);
    EXPECT_EQ(users[1].version, QStringLiteral("_2.1"));
    EXPECT_EQ(users[0].avatar_id, 12);
}

TEST_F(SchoolRecordsTest, AccessSplitsAtTheBar) {
    // Only the first bar splits, so "1A|2B|3C" leaves "2B|3C" as the past part. With no bar at
    // all, even in an empty value, the past part becomes "*".
    const struct { const char* value; const char* access; const char* past; } cases[] = {
        {"3A,3B|*", "3A,3B", "*"},
        {"4C", "4C", "*"},
        {"", "", "*"},
        {"|5D", "", "5D"},
        {"1A|2B|3C", "1A", "2B|3C"},
    };
    for (const auto& c : cases) {
        UserRecord user;
        ApplyUserAccess(user, QString::fromUtf8(c.value));
        EXPECT_EQ(user.access, QString::fromUtf8(c.access)) << c.value;
        EXPECT_EQ(user.pastAccess, QString::fromUtf8(c.past)) << c.value;
    }
    // Without an access member the past list keeps its start value.
    EXPECT_EQ(ReadUserRecord(ParseRecords(QStringLiteral("{\"id\":1}"))).pastAccess, QString());
}

TEST_F(SchoolRecordsTest, NumbersAsTextAsNumbersAndNull) {
    // Numbers may arrive as JSON numbers or as text, and keys in any case. 4.75 is cut to 4, a
    // numeric name becomes its text, and null or missing members end up as 0 or an empty string.
    const struct { const char* json; qint32 id; qint32 year; const char* name; } cases[] = {
        {R"({"id":"12abc","year":3,"name":"3A"})", 12, 3, "3A"},
        {R"({"ID":12,"Year":"-2","NAME":"Nursery"})", 12, -2, "Nursery"},
        {R"({"id":"x","year":null,"name":null})", 0, 0, ""},
        {R"({"id":4.75,"name":17})", 4, 0, "17"},
        {R"({"name":"only"})", 0, 0, "only"},
    };
    for (const auto& c : cases) {
        const FormRecord form = ReadFormRecord(ParseRecords(QString::fromUtf8(c.json)));
        EXPECT_EQ(form.id, c.id) << c.json;
        EXPECT_EQ(form.year, c.year) << c.json;
        EXPECT_EQ(form.name, QString::fromUtf8(c.name)) << c.json;
    }
}

TEST_F(SchoolRecordsTest, AdvancedIsDerivedFromTheSectionListWhenTheServerDoesNotKnow) {
    // The values 98 and 99 make the reader work the result out from the section list, while 0 and
    // 97 are kept as sent. In these cases an "F" in either case, alone or after 0 or 1 with an
    // optional "*", gives 0. "2f" and an empty list give 1. The derivation has to wait until both
    // members have been read, or their order in the reply would change the result.
    const struct { const char* json; qint32 advanced; } cases[] = {
        {R"({"id":1,"sectionlist":"0f,1"})", 1},  // no advanced member: start value
        {R"({"advanced":99,"sectionlist":"0f,1,2"})", 0},
        {R"({"advanced":"98","sectionlist":"1F;x"})", 0},
        {R"({"advanced":99,"sectionlist":"0*f"})", 0},
        {R"({"advanced":99,"sectionlist":"1*F,2"})", 0},
        {R"({"advanced":99,"sectionlist":"F,3"})", 0},
        {R"({"advanced":99,"sectionlist":"2f,3"})", 1},
        {R"({"advanced":99,"sectionlist":""})", 1},
        {R"({"sectionlist":"0f","advanced":99})", 0},  // order of members does not matter
        {R"({"advanced":0,"sectionlist":"2f"})", 0},
        {R"({"advanced":97,"sectionlist":"0f"})", 97},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProfileRecord(ParseRecords(QString::fromUtf8(c.json))).advanced, c.advanced) << c.json;
}

TEST_F(SchoolRecordsTest, ProfileNameAndSectionListLoseTheirEntities) {
    const ProfileRecord profile =
        ReadProfileRecord(ParseRecords(QStringLiteral(R"({"name":"Y1 &amp; Y2","sectionlist":"a&lt;b"})")));
    EXPECT_EQ(profile.name, QStringLiteral("Y1 & Y2"));
    EXPECT_EQ(profile.sectionlist, QStringLiteral("a<b"));
}

TEST_F(SchoolRecordsTest, StudentsReadGenderAndDateOfBirth) {
    // The first two dates of birth are the same seconds as 2015-03-04 00:00:00 and 2016-12-31
    // 23:59:59 in the date test. A date of 0 means that none could be read.
    ASSERT_TRUE(FillStudentList(LoadFixture("students.json")));
    const auto& pupils = schoolRecords.studentList;
    ASSERT_EQ(pupils.size(), 5);
    // Reply order: the sort key is the caller's.
    const struct { qint32 gender; qint32 dob; const char* forename; } expected[] = {
        {1, 1425427200, "Ada"}, {1, 1483228799, "Ben"}, {0, 0, "Cy"}, {2, 0, "Di"}, {1, 0, "Ed"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pupils[i].gender, expected[i].gender) << i;
        EXPECT_EQ(pupils[i].dob, expected[i].dob) << i;
        EXPECT_EQ(pupils[i].forename, QString::fromUtf8(expected[i].forename)) << i;
    }
    EXPECT_EQ(pupils[0].year_id, 4);
    EXPECT_EQ(pupils[4].knownas, QStringLiteral("Eddie"));
    EXPECT_EQ(pupils[4].deleted_id, 9);
}

TEST_F(SchoolRecordsTest, SubjectBankRules) {
    // A bracketed remark is cut from the bank and outer blanks are trimmed. For the languages
    // banks the comma-separated fields are bank, language and country, so "Languages,Welsh" names
    // a language but falls back to the default country.
    const struct { const char* bank; const char* out; const char* language; const char* country; } cases[] = {
        {"Religious Education (Leeds agreed syllabus)", "Religious Education", "English", "United Kingdom"},
        {"LANGUAGES French,French,France", "LANGUAGES French", "French", "France"},
        {"languages", "languages", "English", "United Kingdom"},
        {"Languages,Welsh", "Languages", "Welsh", "United Kingdom"},
        {"  Maths  ", "Maths", "English", "United Kingdom"},
        {"", "", "English", "United Kingdom"},
    };
    for (const auto& c : cases) {
        SubjectRecord subject;
        // Starting from a wrong language shows that the call resets it even when the bank text
        // names none.
        subject.language = QStringLiteral("stale");
        ApplySubjectBank(subject, QString::fromUtf8(c.bank));
        EXPECT_EQ(subject.bank, QString::fromUtf8(c.out)) << c.bank;
        EXPECT_EQ(subject.language, QString::fromUtf8(c.language)) << c.bank;
        EXPECT_EQ(subject.country, QString::fromUtf8(c.country)) << c.bank;
    }
    // A subject without a bank member still has the default language.
    const SubjectRecord plain = ReadSubjectRecord(ParseRecords(QStringLiteral(R"({"id":5,"name":"Art"})")));
    // The defaults do not depend on ApplySubjectBank being given a text, because this record has
    // no bank member at all.
    EXPECT_EQ(plain.language, QStringLiteral("English"));
    EXPECT_EQ(plain.country, QStringLiteral("United Kingdom"));
}

TEST_F(SchoolRecordsTest, FailedDownloadLeavesEveryListAsItWas) {
    // Each list gets one entry, so a list that was cleared or added to by a refused reply shows up
    // as a size other than 1.
    schoolRecords.userList.append(WithId<UserRecord>(1));
    schoolRecords.formList.append(WithId<FormRecord>(2));
    schoolRecords.profileList.append(WithId<ProfileRecord>(3));
    schoolRecords.studentList.append(WithId<StudentRecord>(4));
    schoolRecords.reportList.append(WithId<ReportRecord>(5));
    schoolRecords.subjectList.append(WithId<SubjectRecord>(6));
    // All four texts are valid JSON but none is an object. The Fill functions have to find this
    // out before they touch their list.
    for (const char* text : {"[1,2]", "null", "\"users\"", "7"}) {
        const JsonDocument reply = ParseRecords(QString::fromUtf8(text));
        EXPECT_FALSE(FillUserList(reply));
        EXPECT_FALSE(FillFormList(reply));
        EXPECT_FALSE(FillProfileList(reply));
        EXPECT_FALSE(FillStudentList(reply));
        EXPECT_FALSE(FillReportList(reply));
        // No built-in subjects are supplied here. The refused reply must still leave the existing
        // subject in place.
        EXPECT_FALSE(FillSubjectList(reply, nullptr));
    }
    EXPECT_EQ(schoolRecords.userList.size(), 1);
    EXPECT_EQ(schoolRecords.formList.size(), 1);
    EXPECT_EQ(schoolRecords.profileList.size(), 1);
    EXPECT_EQ(schoolRecords.studentList.size(), 1);
    EXPECT_EQ(schoolRecords.reportList.size(), 1);
    EXPECT_EQ(schoolRecords.subjectList.size(), 1);
}

TEST_F(SchoolRecordsTest, ReplyWithoutTheArrayMemberEmptiesTheList) {
    // An object counts as a successful reply even if its "users" member is missing or is not an
    // array. It then means that there are no users, unlike the refused replies in the test before.
    for (const char* text : {R"({"status":"ok"})", R"({"users":"none"})", R"({"users":{}})"}) {
        // Filled again in every round, since after the first one the list is empty and the next
        // check would pass without testing anything.
        schoolRecords.userList = {WithId<UserRecord>(1), WithId<UserRecord>(2)};
        EXPECT_TRUE(FillUserList(ParseRecords(QString::fromUtf8(text)))) << text;
        EXPECT_TRUE(schoolRecords.userList.isEmpty()) << text;
    }
    schoolRecords.reportList = {WithId<ReportRecord>(1)};
    // The member is found although its name is capitalised, and an empty array empties the list.
    EXPECT_TRUE(FillReportList(ParseRecords(QStringLiteral(R"({"Reports":[]})"))));
    EXPECT_TRUE(schoolRecords.reportList.isEmpty());
}

TEST_F(SchoolRecordsTest, FormsSortStablyWithoutRegardToCase) {
    ASSERT_TRUE(FillFormList(ParseRecords(QStringLiteral(
        R"({"forms":[{"id":1,"name":"b"},{"id":2,"name":"A"},{"id":3,"name":"a"},{"id":4,"name":"B"},{"id":5,"name":"!a"}]})"))));
    QList<qint32> order;
    for (const FormRecord& form : schoolRecords.formList) order.append(form.id);
    // "!" has a lower code than the letters, so 5 comes first. "A" and "a" compare as equal and
    // keep their reply order 2, 3, and so do "b" and "B" as 1, 4.
    EXPECT_EQ(order, (QList<qint32>{5, 2, 3, 1, 4}));
}

TEST_F(SchoolRecordsTest, ReportsKeepReplyOrder) {
    // Neither ids (9, 3) nor names (Summer, Autumn) are in ascending order, so sorting by either
    // would swap the two entries.
    ASSERT_TRUE(FillReportList(ParseRecords(QStringLiteral(
        R"({"reports":[{"id":9,"name":"Summer","layout_id":"0","created_on":"x"},{"id":3,"name":"Autumn","documents":"2024-01-01 10:00:00","layout_id":2}]})"))));
    ASSERT_EQ(schoolRecords.reportList.size(), 2);
    EXPECT_EQ(schoolRecords.reportList[0].id, 9);
    EXPECT_EQ(schoolRecords.reportList[1].documents, QStringLiteral("2024-01-01 10:00:00"));
    EXPECT_EQ(schoolRecords.reportList[1].layout_id, 2);
}

TEST_F(SchoolRecordsTest, SubjectsFollowTheBuiltInOnesAndAreSortedByName) {
    // Stands in for the code that supplies the built-in subjects. It empties the list itself, so
    // it has to run before the downloaded subjects are added, or they would be lost.
    auto builtIns = [] {
        schoolRecords.subjectList.clear();
        SubjectRecord literacy;
        literacy.id = -1;
        literacy.name = QStringLiteral("Literacy");
        SubjectRecord art;
        art.id = -2;
        art.name = QStringLiteral("art");
        schoolRecords.subjectList = {literacy, art};
    };
    schoolRecords.subjectList.append(WithId<SubjectRecord>(77));  // stale
    ASSERT_TRUE(FillSubjectList(
        ParseRecords(QStringLiteral(R"({"subjects":[{"id":"10","name":"Music","bank":"Music"},{"id":11,"name":"Art"}]})")),
        builtIns));
    QList<qint32> order;
    for (const SubjectRecord& subject : schoolRecords.subjectList) order.append(subject.id);
    // "art" and "Art" compare as equal, so the built-in -2 stays ahead of the downloaded 11. The
    // stale subject 77 is gone.
    EXPECT_EQ(order, (QList<qint32>{-2, 11, -1, 10}));
    // The downloaded subject is marked with "* ", the built-in one is shown bare, and id 0, which
    // no subject here has, gives the placeholder.
    EXPECT_EQ(GetMarkedSubjectName(10), QStringLiteral("* Music"));
    EXPECT_EQ(GetMarkedSubjectName(-1), QStringLiteral("Literacy"));
    EXPECT_EQ(GetMarkedSubjectName(0), QStringLiteral("- - -"));
}

// ---- pupil rows ----

class StudentRowsTest : public SchoolRecordsTest {
protected:
    // The base class runs first, so nothing it sets up can overwrite the records filled in below.
    void SetUp() override {
        SchoolRecordsTest::SetUp();
        FormRecord form;
        form.id = 5;
        form.name = QStringLiteral("!3B");
        // The three profile ids differ so that a test can tell which one was picked. Only 51 has a
        // record in the profile list, and 70 is there for a document's own profile.
        form.profile_id = 50;
        form.profile1_id = 51;
        form.profile2_id = 52;
        schoolRecords.formList = {form};
        schoolRecords.profileList = {NamedProfile(51, QStringLiteral("Spring layout")),
                                     NamedProfile(70, QStringLiteral("!Own layout"))};
        pupil.id = 12;
        pupil.knownas = QStringLiteral("Ada");
        pupil.surname = QStringLiteral("Lake");
        pupil.form_id = 5;
        pupil.year_id = 4;
        context.currentReportId = 7;
        context.currentSeason = 1;
    }
    StudentRecord pupil;
    StudentRowContext context;
};

TEST_F(StudentRowsTest, WithoutDocumentTheFormsSeasonProfileIsUsed) {
    const StudentRecord row = BuildStudentRow(pupil, nullptr, context);
    EXPECT_EQ(row.documentState, 0);
    EXPECT_EQ(row.effectiveFormId, 5);
    // Season 1 selects profile1_id, which is 51, and not 50 or 52.
    EXPECT_EQ(row.effectiveProfileId, 51);
    // The leading "!" of the stored form name is dropped for display, as it is for profile names.
    EXPECT_EQ(row.formName, QStringLiteral("3B"));
    EXPECT_EQ(row.profileName, QStringLiteral("Spring layout"));
    EXPECT_EQ(row.displayName, QStringLiteral("Ada Lake"));
}

TEST_F(StudentRowsTest, AnEmptyKnownAsNameShowsTheForename) {
    pupil.knownas.clear();
    pupil.forename = QStringLiteral("Adelaide");
    EXPECT_EQ(BuildStudentRow(pupil, nullptr, context).displayName, QStringLiteral("Adelaide Lake"));
}

TEST_F(StudentRowsTest, DocumentInAPastReportSetKeepsItsOwnFormAndProfile) {
    DocumentRecord document;
    document.state_id = 2;
    document.form_id = 9;  // a form that no longer exists
    document.profile_id = 70;
    document.attended = 180;
    document.app2 = QStringLiteral("Reading 3");
    const StudentRecord row = BuildStudentRow(pupil, &document, context);
    // A document with state 2 shows as 3 in the row, while a pupil without a document has 0.
    EXPECT_EQ(row.documentState, 3);
    EXPECT_EQ(row.effectiveFormId, 9);
    EXPECT_EQ(row.effectiveProfileId, 70);
    // The id of the missing form is kept in effectiveFormId, and only its name falls back to the
    // placeholder.
    EXPECT_EQ(row.formName, QStringLiteral("- - -"));
    EXPECT_EQ(row.profileName, QStringLiteral("Own layout"));
    EXPECT_EQ(row.attended, 180);
    EXPECT_EQ(row.app2, QStringLiteral("Reading 3"));
    EXPECT_EQ(document.form_id, 9);  // untouched in a past set
}

TEST_F(StudentRowsTest, DocumentInTheSchoolsCurrentReportSetFollowsThePupil) {
    context.schoolCurrentReport = true;
    // Replaces the default order of first name and surname. The first argument is the known-as
    // name, here "Ada".
    context.formatDisplayName = [](const QString& first, const QString& surname) {
        return surname + QStringLiteral(", ") + first;
    };
    // With no profile of their own, the pupil gets the form's profile for the season.
    pupil.profile_id = 0;
    DocumentRecord document;
    document.form_id = 9;
    document.profile_id = 70;
    document.year = 1;
    const StudentRecord row = BuildStudentRow(pupil, &document, context);
    EXPECT_EQ(row.effectiveFormId, 5);
    EXPECT_EQ(row.effectiveProfileId, 51);
    // BuildStudentRow also writes to the document it is given: form 9 becomes 5 and year 1 becomes
    // 4, both taken from the pupil.
    EXPECT_EQ(document.form_id, 5);
    // The document stores the pupil's own profile value, 0, and not the resolved 51 that the row
    // shows.
    EXPECT_EQ(document.profile_id, 0);
    EXPECT_EQ(document.year, 4);
    EXPECT_EQ(row.displayName, QStringLiteral("Lake, Ada"));
}

TEST_F(StudentRowsTest, RowsStopAtTheLimitAndTheUserIsToldOnce) {
    schoolRecords.studentList.clear();
    // 3005 pupils less the deleted one leave 3004, four more than the limit of 3000.
    for (int i = 1; i <= 3005; ++i) {
        StudentRecord p = pupil;
        p.id = i;
        p.deleted_id = (i == 2) ? 1 : 0;
        schoolRecords.studentList.append(p);
    }
    DocumentRecord document;
    document.attended = 99;
    // The key is the report id and the pupil id joined by "_", so this document belongs to pupil 3
    // in report 7.
    reportContent.documentMap.insert(QStringLiteral("7_3"), document);
    schoolRecords.studentList[0].selected = 1;

    EXPECT_EQ(FillStudentRows(nullptr, context), 3000);
    // The row table keeps its fixed number of slots. The returned count tells how many of them are
    // in use.
    EXPECT_EQ(schoolRecords.studentRows.size(), size_t(kStudentRowSlots));
    EXPECT_EQ(schoolRecords.studentRows[0].id, 1);
    // The pupil was marked as selected in the list above, but a freshly filled row starts
    // unselected.
    EXPECT_EQ(schoolRecords.studentRows[0].selected, 0);
    EXPECT_EQ(schoolRecords.studentRows[1].id, 3);  // deleted pupil 2 skipped
    // From the second row on, row i holds pupil i + 2 because pupil 2 is skipped, so row 2999
    // holds 3001.
    EXPECT_EQ(schoolRecords.studentRows[2999].id, 3001);
    EXPECT_EQ(schoolRecords.studentRows[1].attended, 99);
    EXPECT_EQ(schoolRecords.studentList[2].attended, 99);  // written back to the list
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].contains(QStringLiteral("3000")));

    // The rows are cut again, but studentRowsCut remembers that the user has been told.
    FillStudentRows(nullptr, context);
    EXPECT_EQ(Warnings().size(), 1);

    // Exactly at the limit nothing was left out.
    dataWarnings.studentRowsCut = false;
    schoolRecords.studentList.resize(3001);  // 3000 shown, one deleted
    EXPECT_EQ(FillStudentRows(nullptr, context), 3000);
    // The flag was cleared above, so a warning raised at exactly 3000 rows would make this 2.
    EXPECT_EQ(Warnings().size(), 1);
}

TEST_F(StudentRowsTest, FilterDecidesWhichPupilsAreRows) {
    schoolRecords.studentList.clear();
    for (int i = 1; i <= 6; ++i) {
        StudentRecord p = pupil;
        p.id = i;
        schoolRecords.studentList.append(p);
    }
    // Pupils 2, 4 and 6 pass the filter and fill the first three rows without gaps.
    EXPECT_EQ(FillStudentRows([](const StudentRecord& p) { return p.id % 2 == 0; }, context), 3);
    EXPECT_EQ(schoolRecords.studentRows[2].id, 6);
    EXPECT_TRUE(Warnings().isEmpty());
}

}  // namespace
}  // namespace qm
