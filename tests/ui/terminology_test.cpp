/*
 * Checks two text services that work on shared global state. ApplyTerminology swaps bracketed
 * words such as [Student] for the school's own, with the choice passed in or read from
 * schoolDetails. BuildTranslationMap turns the tab-separated table in translationState into a hash
 * from key to shown text and remembers the setting it built for.
 */
#include "model/settings_state.h"
#include "model/school_details.h"
#include "model/translation.h"
#include "ui/terminology.h"
#include "ui/ui_state.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct TermCase {
    int pupil;
    int classWords;
    const char* text;
    const char* expected;
};

TEST(ApplyTerminology, ReplacesPlaceholdersByTheSchoolsWords) {
    // A capital comes out for the spelling [Student], while [STUDENT] and [sTuDeNtS] give lower
    // case. [Teacher] is no known word and [Student ] has a space inside, so both stay, brackets
    // included.
    const TermCase cases[] = {
        {1, 0, "Edit [Student] in [form] [FORMS]", "Edit Pupil in form forms"},
        {0, 0, "[Students] of every [Form] and [Forms]", "Students of every Form and Forms"},
        {1, 1, "[Students] of every [Form] and [Forms]", "Pupils of every Class and Classes"},
        {0, 1, "[STUDENT] [sTuDeNtS] [form] [Forms]", "student students class Classes"},
        {1, 0, "[student][student] [Student][Student]", "pupilpupil PupilPupil"},
        {1, 1, "Choose the [form] the [students] are in.", "Choose the class the pupils are in."},
        {1, 1, "[Teacher] [Student ] Student form", "[Teacher] [Student ] Student form"},
        {1, 1, "", ""},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ApplyTerminology(QString::fromLatin1(c.text), c.pupil, c.classWords), QString::fromLatin1(c.expected));
    }
}

TEST(ApplyTerminology, ReadsTheWordsFromTheSchoolDetails) {
    schoolDetails.pupil = 0;
    schoolDetails.class_ = 1;
    EXPECT_EQ(ApplyTerminology(QStringLiteral("[Student] [forms]")), QStringLiteral("Student classes"));
    schoolDetails.pupil = 1;
    schoolDetails.class_ = 0;
    EXPECT_EQ(ApplyTerminology(QStringLiteral("[Student] [forms]")), QStringLiteral("Pupil forms"));
    const QString plain = QStringLiteral("No placeholders at all");
    EXPECT_EQ(ApplyTerminology(plain), plain);
}

// ---- translation map ----

class TranslationMap : public ::testing::Test {
protected:
    void SetUp() override {
        // Five filled lines with Art twice give four keys, the map size expected below. The spaces
        // around the Mathematics line must not end up in the key.
        translationState.translateText = NormaliseTranslateText(QStringLiteral(
            "English\tSaesneg\tAnglais\r\n"
            "  Mathematics\tMathemateg\tMath\xc3\xa9matiques  \r\n"
            "\r\n"
            "Art\tCelf\r\n"
            "\"Quoted\"\t\"Dyfynnwyd\"\r\n"
            "Art\tCelfyddyd"));
    }
    const QHash<QString, QString>& map() const { return translationState.translationMap; }
};

// Settings 1 to 3 use the first translated column and 4 to 6 the second: the translation alone,
// then key / translation, then translation / key.
struct ModeCase {
    int setting;
    const char* key;
    const char* expected;
};

TEST_F(TranslationMap, EachSettingMapsByItsColumnAndMode) {
    const ModeCase cases[] = {
        {1, "English", "Saesneg"},
        {1, "Mathematics", "Mathemateg"},
        {1, "Art", "Celfyddyd"},  // a later line with the same key wins
        {1, "\"Quoted\"", "\"Dyfynnwyd\""},  // quotes are part of the field
        {2, "Mathematics", "Mathematics / Mathemateg"},
        {3, "Mathematics", "Mathemateg / Mathematics"},
        {4, "English", "Anglais"},
        {4, "Art", ""},  // no second column on this line
        {5, "Art", "Art / "},
        {6, "Art", " / Art"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.setting);
        SCOPED_TRACE(c.key);
        // Neighbouring rows can share a setting, and a repeated setting returns 0 without
        // building; -1 makes each row build anew.
        translationState.translationSetting = -1;
        ASSERT_EQ(BuildTranslationMap(c.setting), 1);
        EXPECT_EQ(map().size(), 4);
        // The default tells an absent key from one mapped to empty text, as Art is under setting
        // 4.
        EXPECT_EQ(map().value(QString::fromUtf8(c.key), QStringLiteral("<missing>")), QString::fromUtf8(c.expected));
    }
}

TEST_F(TranslationMap, SettingZeroOrBelowLeavesTheMapEmpty) {
    ASSERT_EQ(BuildTranslationMap(1), 1);
    ASSERT_FALSE(map().isEmpty());
    // Moving from 1 to 0 counts as a change, so the call returns 1 although it leaves the map
    // empty.
    EXPECT_EQ(BuildTranslationMap(0), 1);
    EXPECT_TRUE(map().isEmpty());
    EXPECT_EQ(BuildTranslationMap(-3), 1);
    EXPECT_TRUE(map().isEmpty());
}

TEST_F(TranslationMap, TheSameSettingAgainKeepsTheMapEvenWhenTheTableChanged) {
    EXPECT_EQ(BuildTranslationMap(1), 1);
    translationState.translateText = QStringLiteral("English\tSomething else");
    EXPECT_EQ(BuildTranslationMap(1), 0);
    EXPECT_EQ(map().value(QStringLiteral("English")), QStringLiteral("Saesneg"));
    EXPECT_EQ(map().size(), 4);
    // Another setting reads the new table.
    EXPECT_EQ(BuildTranslationMap(2), 1);
    EXPECT_EQ(map().value(QStringLiteral("English")), QStringLiteral("English / Something else"));
    EXPECT_EQ(map().size(), 1);
}

TEST_F(TranslationMap, TheFirstCallAlwaysBuilds) {
    EXPECT_EQ(translationState.translationSetting, -1);
    EXPECT_EQ(BuildTranslationMap(0), 1);
    EXPECT_EQ(BuildTranslationMap(0), 0);
}

TEST(NormaliseTranslateText, TurnsCrIntoLfAndFoldsBlankLines) {
    // CR LF becomes two line feeds, and so does the CR pair after d; each run folds to one, so
    // three lines remain and the closing line feed stays.
    EXPECT_EQ(NormaliseTranslateText(QStringLiteral("a\tb\r\nc\td\r\re\tf\n")), QStringLiteral("a\tb\nc\td\ne\tf\n"));
}

}  // namespace
}  // namespace qm
