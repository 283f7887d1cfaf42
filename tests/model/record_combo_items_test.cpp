/*
 * Checks the text and data lists that fill the combo boxes for users, layouts, subjects, report
 * sets and forms. Each test puts records into the shared globals schoolRecords, schoolDetails and
 * reportContent, calls one builder, and compares its rows, flattened by Listed, with the expected
 * ones. The fixture resets those globals before and after a test, because the builders read them
 * instead of taking the records as arguments. A name that starts with "!" marks a hidden record,
 * and a placeholder row has the data 0.
 */
#include "model/record_combo_items.h"

#include <gtest/gtest.h>

#include "model/content_state.h"
#include "model/form_access.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "support/named_records.h"
#include "support/utf8.h"

namespace qm {
namespace {

using test::NamedRecord;

using qm::test::U;

constexpr qint32 kRecordSchoolReport = 41;
constexpr qint32 kRecordPastReport = 40;

// Each item as "text=data".
QStringList Listed(const RecordComboItems& items) {
    // A length mismatch is reported without stopping the test, so the loop below is bounded by
    // both lists and cannot read past the shorter one.
    EXPECT_EQ(items.texts.size(), items.data.size());
    QStringList listed;
    for (qsizetype i = 0; i < items.texts.size() && i < items.data.size(); ++i)
        listed.append(items.texts[i] + u'=' + QString::number(items.data[i]));
    return listed;
}

class RecordCombos : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        schoolRecords.reset();
        reportContent.reset();
        schoolDetails.reset();
    }
};

TEST_F(RecordCombos, TeachersByFullNameOrLogin) {
    UserRecord named;
    named.id = 4;
    named.login = U("sbaker");
    named.fullname = U("Mrs Sarah Baker");
    // Only the login is set here, so the row has to fall back from the empty full name to "kim".
    UserRecord unnamed;
    unnamed.id = 9;
    unnamed.login = U("kim");
    schoolRecords.userList = {named, unnamed};
    EXPECT_EQ(Listed(UserComboItems()), (QStringList{U("- - -=0"), U("Mrs Sarah Baker=4"), U("kim=9")}));
}

TEST_F(RecordCombos, LayoutsLeaveHiddenOnesOut) {
    // EYFS stays behind Standard KS2 in the result, so the visible layouts keep list order and are
    // not sorted by name.
    schoolRecords.profileList = {NamedRecord<ProfileRecord>(20, "Standard KS2"),
                                 NamedRecord<ProfileRecord>(22, "!Old layout"), NamedRecord<ProfileRecord>(21, "EYFS")};
    EXPECT_EQ(Listed(ProfileComboItems(U("Use Class setting"))),
              (QStringList{U("Use Class setting=0"), U("Standard KS2=20"), U("EYFS=21")}));
}

TEST_F(RecordCombos, SubjectsMarkTheSchoolsOwn) {
    // The sign of the id decides the prefix: -20 stays plain, while 0 and 30 get "* ". Id 0 is the
    // boundary, and its row shares the data 0 with the placeholder, so only the text tells them
    // apart.
    const QList<SubjectRecord> subjects = {
        NamedRecord<SubjectRecord>(-20, "Mathematics"), NamedRecord<SubjectRecord>(0, "Zero"),
        NamedRecord<SubjectRecord>(32, "!Latin"), NamedRecord<SubjectRecord>(30, "Forest")};
    const struct {
        const char* what;
        QList<SubjectRecord> list;
        // With false, the "- - -" row still appears when no visible subject is left; with true, an
        // empty list does not get it twice.
        bool withNone;
        QStringList items;
    } cases[] = {
        {"built-in plain, the school's with \"* \", hidden left out", subjects, false,
         {U("Mathematics=-20"), U("* Zero=0"), U("* Forest=30")}},
        {"with none", subjects, true, {U("- - -=0"), U("Mathematics=-20"), U("* Zero=0"), U("* Forest=30")}},
        {"no subjects", {}, false, {U("- - -=0")}},
        {"no subjects, with none", {}, true, {U("- - -=0")}},
        {"only hidden subjects", {NamedRecord<SubjectRecord>(32, "!Latin")}, false, {U("- - -=0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.subjectList = c.list;
        EXPECT_EQ(Listed(SubjectComboItems(c.withNone)), c.items);
    }
}

TEST_F(RecordCombos, ReportSets) {
    const struct {
        const char* what;
        QList<ReportRecord> list;
        // The placeholder only stands in for an empty result: two visible sets give two rows and
        // no "- - -".
        QStringList items;
    } cases[] = {
        {"visible sets in list order",
         {NamedRecord<ReportRecord>(40, "Summer 2024"), NamedRecord<ReportRecord>(42, "!Winter"),
          NamedRecord<ReportRecord>(41, "Spring")},
         {U("Summer 2024=40"), U("Spring=41")}},
        {"every set hidden", {NamedRecord<ReportRecord>(42, "!Winter")}, {U("- - -=0")}},
        {"no sets", {}, {U("- - -=0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.reportList = c.list;
        EXPECT_EQ(Listed(ReportComboItems()), c.items);
    }
}

TEST_F(RecordCombos, Forms) {
    // The school's own set is 41, so a case that makes 40 the current report is looking at a past
    // set.
    schoolDetails.report = kRecordSchoolReport;
    schoolRecords.formList = {NamedRecord<FormRecord>(10, "RO"), NamedRecord<FormRecord>(11, "3P"),
                              NamedRecord<FormRecord>(13, "!6C"), NamedRecord<FormRecord>(12, "4M")};
    reportContent.formsWithDocuments.insert(U("13"), 13);
    reportContent.formsWithDocuments.insert(U("11"), 11);
    FormAccess admin;
    admin.isAdministrator = 1;
    FormAccess teacher;
    teacher.currentUserId = 2;
    // The lists hold form names, not ids. "6C" matches the record named "!6C", and RO is on the
    // past list but has no documents, so a past set shows this teacher 6C alone.
    teacher.userAccessForms = U("3P");
    teacher.userPastAccessForms = U("6C,RO");

    const auto rules = [](const char* first, bool accessOnly, bool mainWindow) {
        FormComboRules r;
        // A null text leaves firstItem at its default, which gives no leading row.
        if (first) r.firstItem = U(first);
        r.accessOnly = accessOnly;
        r.mainWindow = mainWindow;
        return r;
    };
    const struct {
        const char* what;
        FormComboRules rules;
        const FormAccess* who;
        qint32 report;
        QStringList items;
    } cases[] = {
        {"every visible form", rules("- - -", false, false), &teacher, kRecordSchoolReport,
         {U("- - -=0"), U("RO=10"), U("3P=11"), U("4M=12")}},
        {"no first item", rules(nullptr, false, false), &teacher, kRecordSchoolReport, {U("RO=10"), U("3P=11"), U("4M=12")}},
        {"the teacher's forms", rules(nullptr, true, false), &teacher, kRecordSchoolReport, {U("3P=11")}},
        {"main window, teacher", rules("All Classes", true, true), &teacher, kRecordSchoolReport,
         {U("All Classes=0"), U("3P=11")}},
        {"main window, administrator: a last \"- - -\"", rules("All Classes", true, true), &admin, kRecordSchoolReport,
         {U("All Classes=0"), U("RO=10"), U("3P=11"), U("4M=12"), U("- - -=0")}},
        {"main window in a past set: forms with documents, a hidden one without its \"!\"",
         rules("All Classes", true, true), &admin, kRecordPastReport,
         {U("All Classes=0"), U("3P=11"), U("6C=13"), U("- - -=0")}},
        {"main window in a past set, teacher: the past list, hidden forms by their shown name",
         rules("All Classes", true, true), &teacher, kRecordPastReport, {U("All Classes=0"), U("6C=13")}},
        {"another combo in a past set lists the visible forms", rules("- - -", false, false), &teacher, kRecordPastReport,
         {U("- - -=0"), U("RO=10"), U("3P=11"), U("4M=12")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.currentReportId = c.report;
        EXPECT_EQ(Listed(FormComboItems(c.rules, *c.who)), c.items);
    }
}

}  // namespace
}  // namespace qm
