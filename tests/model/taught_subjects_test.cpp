/*
 * Checks how subject names become comparison keys, how the set of taught keys is built, and how a
 * name is looked up in it. Two tests put offered subjects into schoolRecords, let
 * BuildSubjectNameSet fill workingValues.taughtSubjectNames, then read the keys back or ask
 * IsTaughtSubject. Both globals are cleared before and after each test, so no key or subject leaks
 * into the next one.
 */
#include "model/taught_subjects.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "model/records_state.h"
#include "model/settings_state.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

class TaughtSubjects : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        workingValues.reset();
        schoolRecords.reset();
    }
    static void Subjects(std::initializer_list<const char*> names) {
        qint32 id = -1;
        for (const char* name : names) {
            SubjectRecord subject;
            subject.id = id--;
            subject.name = U(name);
            schoolRecords.subjectList.append(subject);
        }
    }
    // Sorted so that the comparison doesn't depend on the container's key order; expected lists
    // must be in sorted order too, with "!latin" ahead of the letters.
    static QStringList Set() {
        QStringList keys = workingValues.taughtSubjectNames.keys();
        keys.sort();
        return keys;
    }
};

TEST_F(TaughtSubjects, NamesAreNormalisedBeforeTheyAreCompared) {
    const struct { const char* name; const char* key; } cases[] = {
        {"Maths", "maths"},
        {"Design & Technology", "design&technology"},
        {"Art [c] Craft", "artcraft"},
        {"Art [C] Craft", "artcraft"},
        {"History [KS2] extra", "history"},
        {"Music, Drama", "musicdrama"},
        {"Science>Biology", "science>biology"},
        {"[all]", ""},
    };
    // Case, spaces and commas go, while "&" and ">" stay. "[c]" is cut out alone, so "Art [c]
    // Craft" keeps "craft", but "[KS2]" takes the rest of the name with it.
    for (const auto& c : cases) EXPECT_EQ(NormalisedSubjectName(U(c.name)), U(c.key)) << c.name;
}

TEST_F(TaughtSubjects, TheTeachersSetDecides) {
    workingValues.taughtSubjectNames.insert(QStringLiteral("science>biology"), 1);
    EXPECT_TRUE(IsTaughtSubject(QStringLiteral("Science > Biology")));
    // The whole key must match: "biology" is only the tail of the stored one.
    EXPECT_FALSE(IsTaughtSubject(QStringLiteral("Biology")));
}

TEST_F(TaughtSubjects, TheSetComesFromTheTeachersSubjectsOrElseEverySubject) {
    Subjects({"Mathematics", "Art [c] & Design", "!Latin", "[KS2]", "Physical Education"});
    const struct {
        const char* what;
        const char* userSubjects;
        QStringList set;
    } cases[] = {
        {"no subjects of the teacher's own: every subject, hidden ones too; a name that normalises to "
         "nothing is left out",
         "", {U("!latin"), U("art&design"), U("mathematics"), U("physicaleducation")}},
        {"the teacher's list, each field normalised", "Mathematics, Physical  Education [KS1],,[c]",
         {U("mathematics"), U("physicaleducation")}},
        {"a subject no longer offered still counts", "Forest School", {U("forestschool")}},
        {"blanks alone are a list naming nothing", " ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A leftover key that must be gone afterwards, which proves the set is replaced and not
        // added to.
        workingValues.taughtSubjectNames.insert(QStringLiteral("stale"), 1);
        BuildSubjectNameSet(U(c.userSubjects));
        EXPECT_EQ(Set(), c.set);
        for (const qint64 value : std::as_const(workingValues.taughtSubjectNames)) EXPECT_EQ(value, 1);
    }
}

TEST_F(TaughtSubjects, ATeachersSpellingOfASubjectFindsTheSubject) {
    Subjects({"Design & Technology", "Religious Education"});
    BuildSubjectNameSet(U("  DESIGN &  technology [KS2 only], religious education[c]"));
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        EXPECT_TRUE(IsTaughtSubject(subject.name)) << subject.name.toStdString();
    EXPECT_FALSE(IsTaughtSubject(U("Technology")));
}

}  // namespace
}  // namespace qm
