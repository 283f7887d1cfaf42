/*
 * Checks the two steps for a pronoun list such as he/she: IsPronounList recognises the tag name,
 * and PronounListWord picks the word from the list, the gender code, the pupil's name and the
 * count of names used so far.
 */
#include "text/pronoun_lists.h"

#include <gtest/gtest.h>

#include <QString>

namespace qm {
namespace {

// Only the slashes count, not the words, so a leading "*" or "=" and an empty second half are
// accepted.
TEST(PronounListsTest, ANameWithExactlyOneSlashIsAList) {
    const struct {
        const char* name;
        bool list;
    } cases[] = {
        {"he/she", true},      {"*his/her", true}, {"=him/her", true}, {"he/", true},
        {"he/she/they", false}, {"he", false},     {"", false},        {"a//b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPronounList(QString::fromLatin1(c.name)), c.list) << c.name;
}

// "*" forces the name whatever the count, and "=" forces the pronoun even at count 0. The name
// takes the form of the list: His/Her gives Sam's, or James' after an s, while His/Hers adds a
// bare s, as in Amys. him/her and Himself/Herself give the pronoun even at count 0.
TEST(PronounListsTest, TheFirstReferenceIsTheNameAndLaterOnesArePronouns) {
    const struct {
        const char* list;
        int gender;
        const char* knownAs;
        int nameCount;
        const char* word;
    } cases[] = {
        {"He/She", 0, "Sam", 0, "Sam"},
        {"He/She", 0, "Sam", 1, "He"},
        {"He/She", 1, "Amy", 4, "She"},
        {"He/She", 2, "Alex", 1, "They"},
        {"HE/SHE", 2, "Alex", 1, "they"},  // only the lower-case table knows it
        {"boy/girl", 2, "Alex", 1, "boy"},
        {"His/Her", 0, "Sam", 0, "Sam's"},
        {"His/Her", 0, "James", 0, "James'"},
        {"his/her", 1, "FRANCES", 0, "FRANCES'"},
        {"His/Her", 1, "Amy", 2, "Her"},
        {"His/Hers", 1, "Amy", 0, "Amys"},
        {"His/Hers", 1, "Amy", 1, "Hers"},
        {"*his/her", 1, "Amy", 5, "Amy's"},
        {"*His/Hers", 0, "Tom", 2, "Toms"},
        {"*He/She", 1, "Amy", 3, "Amy"},
        {"=he/she", 1, "Amy", 0, "she"},
        {"=he/she", 2, "Alex", 0, "they"},
        {"=He/She", 2, "Alex", 0, "They"},
        {"=he/she", 0, "Sam", 3, "he"},
        {"him/her", 0, "Sam", 0, "him"},
        {"Himself/Herself", 2, "Alex", 0, "Themself"},
        {"he/", 1, "Amy", 1, ""},       // an empty entry: no neutral word for code 1
        {"he/she", 3, "Sam", 1, ""},    // a code the list has no entry for
        {"xx/yy", 2, "Alex", 1, "????????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << " gender " << c.gender << " count " << c.nameCount);
        EXPECT_EQ(PronounListWord(QString::fromLatin1(c.list), c.gender, QString::fromLatin1(c.knownAs), c.nameCount),
                  QString::fromLatin1(c.word));
    }
}

}  // namespace
}  // namespace qm
