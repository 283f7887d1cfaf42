/*
 * Tries CanAccessForm on a table of teachers, forms and report sets, expecting 1 for access and 0
 * for none. The answer depends on the FormAccess built for each case and on the shared
 * schoolRecords and schoolDetails, which the fixture fills before the test and clears after it.
 * The administrator, the head and the deputy get in whatever the set. For others, the teacher's
 * own form and current list count while the report shown is the school's current one, and the past
 * list counts in another set.
 */
#include "model/form_access.h"

#include <gtest/gtest.h>

#include "model/records_state.h"
#include "model/school_details.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// The fixture names this report as the school's current one, so a case that shows the other id is
// looking at a past set.
constexpr qint32 kFormSchoolReport = 41;
constexpr qint32 kFormPastReport = 40;
constexpr qint32 kHead = 1;
constexpr qint32 kDeputy = 3;
constexpr qint32 kTeacher = 2;

class FormAccessRules : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears first, so values left by other tests cannot grant or refuse a right here.
        Reset();
        schoolDetails.report = kFormSchoolReport;
        schoolDetails.headteacher = kHead;
        schoolDetails.deputyhead = kDeputy;
        FormRecord own;
        // The cases that give the teacher an own form use this id, 11. In the others ownForm is 0,
        // which matches no form in the list.
        own.id = 11;
        own.name = U("!3P");  // hidden: the list compares the name without its "!"
        schoolRecords.formList = {own};
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        schoolRecords.reset();
        schoolDetails.reset();
    }
};

// Lists are split at commas. A field that is only "*" opens every form, while stars and blanks
// before a name are dropped: " ** year 6 " comes down to "year 6" and matches "Year 6" in any
// case. Blanks inside a name count, so "Year6" does not.
TEST_F(FormAccessRules, WhoMaySeeAForm) {
    const struct {
        const char* what;
        int administrator;
        qint32 user;
        qint32 report;
        qint32 ownForm;
        const char* access;
        const char* past;
        const char* form;
        int expected;
    } cases[] = {
        {"the administrator", 1, kTeacher, kFormSchoolReport, 0, "", "", "4M", 1},
        {"the head teacher", 0, kHead, kFormSchoolReport, 0, "", "", "4M", 1},
        {"the deputy head, in a past set", 0, kDeputy, kFormPastReport, 0, "", "", "4M", 1},
        {"a listed form", 0, kTeacher, kFormSchoolReport, 0, "3P,4M", "", "4M", 1},
        {"a form not listed", 0, kTeacher, kFormSchoolReport, 0, "3P,4M", "*", "5B", 0},
        {"the teacher's own form", 0, kTeacher, kFormSchoolReport, 11, "", "", "3P", 1},
        {"own form and list together", 0, kTeacher, kFormSchoolReport, 11, "4M", "", "4M", 1},
        {"own form does not count in a past set", 0, kTeacher, kFormPastReport, 11, "3P", "4M", "3P", 0},
        {"past list in a past set", 0, kTeacher, kFormPastReport, 0, "", "4M", "4M", 1},
        {"the current list does not count in a past set", 0, kTeacher, kFormPastReport, 0, "4M", "", "4M", 0},
        {"a past list of \"*\" sees every form", 0, kTeacher, kFormPastReport, 0, "", "*", "Any Form", 1},
        {"\"*\" with blanks among other fields", 0, kTeacher, kFormSchoolReport, 0, "3P, * ,4M", "", "6C", 1},
        {"\"*\" before a name grants that form, any case", 0, kTeacher, kFormSchoolReport, 0, "*Year 6", "", "YEAR 6", 1},
        {"leading stars and blanks dropped", 0, kTeacher, kFormSchoolReport, 0, " ** year 6 ", "", "Year 6", 1},
        {"\"*\" before a name grants no other form", 0, kTeacher, kFormSchoolReport, 0, "*Year 6", "", "Year 5", 0},
        {"commas at both ends", 0, kTeacher, kFormSchoolReport, 0, ",,4M,,", "", "4m", 1},
        {"blanks inside the form's name count", 0, kTeacher, kFormSchoolReport, 0, "Year6", "", "Year 6", 0},
        {"an empty list", 0, kTeacher, kFormSchoolReport, 0, "", "", "4M", 0},
        {"an empty field names no form", 0, kTeacher, kFormSchoolReport, 0, "3P,,4M", "", "", 0},
        {"no head or deputy named is no one's right", 0, 0, kFormSchoolReport, 0, "", "", "4M", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the user, the head and the deputy all 0, and equal zeros must not count as a
        // match. The ids are not put back, so this case has to stay last or the cases after it
        // would run without a head or deputy.
        if (c.user == 0) schoolDetails.headteacher = schoolDetails.deputyhead = 0;
        schoolRecords.currentReportId = c.report;
        FormAccess teacher;
        teacher.isAdministrator = c.administrator;
        teacher.currentUserId = c.user;
        teacher.userFormId = c.ownForm;
        teacher.userAccessForms = U(c.access);
        teacher.userPastAccessForms = U(c.past);
        EXPECT_EQ(CanAccessForm(U(c.form), teacher), c.expected);
    }
}

}  // namespace
}  // namespace qm
