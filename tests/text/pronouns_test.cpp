/*
 * Checks the lookups by gender code: the neutral word for a pronoun pair, and the noun for a
 * pupil. Both are plain tables that need no open pupil.
 */
#include <gtest/gtest.h>

#include "text/pronouns.h"

namespace qm {
namespace {

// Only code 2 has neutral words; the other codes give an empty string. A pair written exactly as
// He/She keeps its capital, and other casings fall back to the lower-case word. An unknown pair,
// even one with blanks round the slash, gives eight question marks.
TEST(NeutralPronounTest, Table)
{
    const struct {
        const char* body;
        int code;
        const char* word;
    } cases[] = {
        {"He/She", 2, "They"},
        {"His/Her", 2, "Their"},
        {"His/Hers", 2, "Theirs"},
        {"Him/Her", 2, "Them"},
        {"Himself/Herself", 2, "Themself"},
        {"HE/SHE", 2, "they"},
        {"He/she", 2, "they"},
        {"his/her", 2, "their"},
        {"HIS/HERS", 2, "theirs"},
        {"him/HER", 2, "them"},
        {"himself/herself", 2, "themself"},
        {"boy/girl", 2, "boy"},
        {"Boy/Girl", 2, "boy"},
        {"his/hers/theirs", 2, "????????"},
        {"", 2, "????????"},
        {"He / She", 2, "????????"},
        {"He/She", 0, ""},
        {"He/She", 1, ""},
        {"He/She", 3, ""},
        {"unknown", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " code " + std::to_string(c.code));
        EXPECT_EQ(GetNeutralPronoun(QString::fromLatin1(c.body), c.code), QString::fromLatin1(c.word));
    }
}

// Codes other than 1 and 2 fall back to boy, negative ones included.
TEST(GenderNounTest, Table)
{
    const struct {
        int code;
        const char* noun;
    } cases[] = {{1, "girl"}, {2, "non-binary student"}, {0, "boy"}, {3, "boy"}, {-1, "boy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetGenderNoun(c.code), QString::fromLatin1(c.noun));
    }
}

}  // namespace
}  // namespace qm
