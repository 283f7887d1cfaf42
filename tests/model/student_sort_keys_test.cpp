#include "model/student_sort_keys.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

constexpr qint32 kShownReport = 41;

class StudentSortKeys : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        FillVocabularyTables();
        schoolRecords.currentReportId = kShownReport;
        // Year groups 0 (Reception), 3 and 4.
        schoolRecords.formList = {Form(10, "RO", 0), Form(11, "3P", 3), Form(12, "4M", 4)};
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        schoolRecords.reset();
        reportContent.reset();
        userSettings = UserSettings();
    }
    static FormRecord Form(qint32 id, const char* name, qint32 year) {
        FormRecord form;
        form.id = id;
        form.name = U(name);
        form.year = year;
        return form;
    }
    static StudentRecord Pupil(qint32 id, const char* knownas, const char* surname, qint32 form, qint32 yearId = 0) {
        StudentRecord pupil;
        pupil.id = id;
        pupil.knownas = U(knownas);
        pupil.surname = U(surname);
        pupil.form_id = form;
        pupil.year_id = yearId;
        return pupil;
    }
    static void Document(qint32 report, qint32 pupil, const char* app1, const char* app2) {
        DocumentRecord document;
        document.report_id = report;
        document.student_id = pupil;
        document.app1 = U(app1);
        document.app2 = U(app2);
        reportContent.documentMap.insert(DocumentKey(report, pupil), document);
    }
    static QList<qint32> SortedIds(qint64 mode) {
        userSettings.SortStudents = mode;
        ComputeStudentSortKeys();
        QList<qint32> ids;
        for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) ids.append(pupil.id);
        return ids;
    }
    static QString KeyOf(qint32 id) {
        for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
            if (pupil.id == id) return pupil.sortKey;
        return QStringLiteral("(missing)");
    }
};

TEST_F(StudentSortKeys, EachModeOrdersByItsKey) {
    schoolRecords.studentList = {
        Pupil(1, "Ana", "de la Cruz", 12),
        Pupil(2, "Zed", "Adams", 11),
        Pupil(3, "Bea", "Young", 11, 4),  // year group 1, though the form is in year 3
        Pupil(4, "Cal", "", 10),
    };
    Document(kShownReport, 1, "b", "2");
    Document(kShownReport, 2, "A", "1");
    Document(kShownReport, 4, "c", "");
    Document(40, 3, "0", "0");  // another report set's document is not the pupil's here

    const struct {
        qint64 mode;
        QList<qint32> order;
    } cases[] = {
        {0, {1, 3, 4, 2}},    // Ana, Bea, Cal, Zed
        {1, {2, 4, 1, 3}},    // Adams, Cal, de la Cruz, Young
        {2, {2, 1, 3, 4}},    // A-Zed, b-Ana, Bea (no document), c-Cal
        {5, {2, 1, 4, 3}},    // 1-Adams, 2-de la Cruz, Cal (empty text), Young (no document)
        {10, {3, 2, 1, 4}},   // 3P-Bea, 3P-Zed, 4M-Ana, RO-Cal
        {11, {2, 3, 1, 4}},   // 3P-Adams, 3P-Young, 4M, RO
        {13, {3, 2, 1, 4}},   // 1-3P-Young, 3-3P-Adams, 4-4M-de la Cruz, Reception-RO-Cal
        {14, {1, 3, 4, 2}},   // not a mode: the name, forename first
        {-1, {2, 4, 1, 3}},   // not a mode: the name, surname first
        {99, {2, 4, 1, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(SortedIds(c.mode), c.order) << "mode " << c.mode;
}

// Names sort as people read them: a letter with a mark among its plain
// letter, not after z; letters beyond Latin-1 count as letters.
TEST_F(StudentSortKeys, NamesSortByTheLanguagesCollation) {
    schoolRecords.studentList = {
        Pupil(1, "Oliver", "Bennett", 11),
        Pupil(2, "\xc5\x81ukasz", "Kowalski", 11),  // Łukasz
        Pupil(3, "Zo\xc3\xab", "Clarke", 11),        // Zoë
        Pupil(4, "\xc3\x89mile", "Zola", 11),       // Émile
        Pupil(5, "lara", "\xc5\x9awi\xc4\x85tek", 11),  // Świątek
        Pupil(6, "Grace", "adeyemi", 11),
    };
    const struct {
        qint64 mode;
        QList<qint32> order;
    } cases[] = {
        {0, {4, 6, 5, 2, 1, 3}},  // Émile, Grace, lara, Łukasz, Oliver, Zoë
        {1, {6, 1, 3, 2, 5, 4}},  // adeyemi, Bennett, Clarke, Kowalski, Świątek, Zola
    };
    for (const auto& c : cases) EXPECT_EQ(SortedIds(c.mode), c.order) << "mode " << c.mode;
    userSettings.SortStudents = 0;
    ComputeStudentSortKeys();
    EXPECT_EQ(KeyOf(2), U("\xc5\x81ukaszKowalski"));
}

TEST_F(StudentSortKeys, OnlyTheNamesLettersCount) {
    schoolRecords.studentList = {
        Pupil(1, "Ana", "de la Cruz", 12),
        Pupil(2, "\xc3\x89milie", "O'Brien-Smith 3rd", 11),
        Pupil(3, "Cal", "", 10),
        Pupil(4, "  ", "  ", 10),
    };
    const struct {
        qint64 mode;
        qint32 pupil;
        const char* key;
    } cases[] = {
        {1, 1, "delaCruzAna"},  // a three-word surname runs into the known-as name
        {0, 1, "AnadelaCruz"},
        {1, 2, "OBrienSmithrd\xc3\x89milie"},
        {1, 3, "Cal"},          // a blank surname leaves the known-as name alone
        {0, 4, ""},
        {2, 1, "AnadelaCruz"},  // no document in the report set shown: the name alone
        {12, 1, "44MAnadelaCruz"},
    };
    for (const auto& c : cases) {
        userSettings.SortStudents = c.mode;
        ComputeStudentSortKeys();
        EXPECT_EQ(KeyOf(c.pupil), U(c.key)) << "mode " << c.mode << ", pupil " << c.pupil;
    }
}

TEST_F(StudentSortKeys, CaseDoesNotCountAndEqualKeysKeepTheirOrder) {
    schoolRecords.studentList = {
        Pupil(7, "sam", "LEE", 11), Pupil(3, "Amy", "Zane", 11), Pupil(5, "Sam", "Lee", 11),
        Pupil(1, "SAM", "lee", 11), Pupil(9, "amy", "zane", 11),
    };
    EXPECT_EQ(SortedIds(0), (QList<qint32>{3, 9, 7, 5, 1}));
    // Sorting again by the same keys moves nobody.
    EXPECT_EQ(SortedIds(0), (QList<qint32>{3, 9, 7, 5, 1}));
}

TEST_F(StudentSortKeys, AFormThatIsGoneSortsUnderNone) {
    schoolRecords.studentList = {Pupil(1, "Ann", "Bell", 99), Pupil(2, "Bob", "Ash", 11)};
    EXPECT_EQ(SortedIds(10), (QList<qint32>{1, 2}));
    EXPECT_EQ(KeyOf(1), U("- - -AnnBell"));
    EXPECT_EQ(SortedIds(12), (QList<qint32>{1, 2}));
    EXPECT_EQ(KeyOf(1), U("- - -- - -AnnBell"));
}

}  // namespace
}  // namespace qm
