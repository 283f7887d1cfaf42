#include "model/taught_subjects.h"

#include <gtest/gtest.h>

#include <QString>

#include "model/settings_state.h"

namespace qm {
namespace {

TEST(TaughtSubjects, NamesAreNormalisedBeforeTheyAreCompared) {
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
    for (const auto& c : cases) EXPECT_EQ(NormalisedSubjectName(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name;
}

TEST(TaughtSubjects, TheTeachersSetDecides) {
    workingValues.reset();
    workingValues.subjectNameSet.insert(QStringLiteral("science>biology"), 1);
    EXPECT_TRUE(IsTaughtSubject(QStringLiteral("Science > Biology")));
    EXPECT_FALSE(IsTaughtSubject(QStringLiteral("Biology")));
    workingValues.reset();
}

}  // namespace
}  // namespace qm
