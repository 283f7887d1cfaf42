#include <gtest/gtest.h>

#include "model/school_details.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

class GeneraliseTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        TextEngineTest::SetUp();
        OpenPupil(QStringLiteral("Ava"), QStringLiteral("Reed"), 1);
    }
};

// Results in full: the gap at the end is the text's own gap after a
// sentence, or the school's two-space rule (on here) when it has none.
TEST_F(GeneraliseTest, GeneraliseText)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"", ""},
        {".", ""},
        {"   \r\n", ""},
        // Names of the open pupil, in any case, as whole words only; a
        // capital tag only where a sentence starts.
        {"Ava is kind", "[He/She] is kind.  "},
        {"I told AVA today.", "I told [he/she] today.  "},
        {"The report shows that Ava keeps trying. Ava smiles.", "The report shows that [he/she] keeps trying. [He/She] smiles. "},
        {"Ava's book is here", "Ava's book is here.  "},
        {"Reed did well!", "[surname] did well!  "},
        // Pronouns: "her" before a mark is the object, else the possessive.
        {"She is proud of her work. I am proud of her.", "[He/She] is proud of [his/her] work. I am proud of [him/her]. "},
        {"I am proud of her", "I am proud of [him/her].  "},
        {"I gave her a book", "I gave [his/her] a book.  "},
        {"She did it herself, for her sake", "[He/She] did it [himself/herself], for [his/her] sake.  "},
        // "his" before a mark is the possessive pronoun.
        {"The book is his. It is his book and he knows it",
         "The book is [his/hers]. It is [his/her] book and [he/she] knows it. "},
        {"Is it hers? Ask him", "Is it [his/hers]? Ask [him/her]. "},
        // Capitals at the start of the text, of sentences and of lines.
        {"she works hard.  she tries.  her work is good", "[He/She] works hard.  [He/She] tries.  [His/Her] work is good.  "},
        {"his work is good: he tries! she smiles? her", "[His/Her] work is good: [He/She] tries! [He/She] smiles? [His/Her]. "},
        {"I think she is kind.\nShe tries", "I think [he/she] is kind.\n[He/She] tries.  "},
        {"I think She is kind, and He tries", "I think [he/she] is kind, and [he/she] tries.  "},
        // Written choices: capitalised only where a sentence starts.
        {"He/She is kind to him/her and his/her friends", "[He/She] is kind to [him/her] and [his/her] friends.  "},
        {"herself/himself or Her/His or she/he", "[himself/herself] or [his/her] or [he/she].  "},
        {"A good girl. The boy/girl award", "A good [boy/girl]. The [boy/girl] award. "},
        // Plain words that name fields.
        {"Dear forename surname, knownas", "Dear [forename] [surname], [*he/she].  "},
        // Tags already there are left alone, and so is the spacing around them.
        {"[He/She] is kind.[b]x", "[He/She] is kind.[b]x.  "},
        {"Good. [b]she tries[/b] and [i]she smiles", "Good. [b][He/She] tries[/b] and [i][he/she] smiles. "},
        {"Scored 3.5 today, e.g. in maths", "Scored 3.5 today, e.g. in maths. "},
        // The teacher's spacing stays; only the ends are trimmed.
        {"\n\r  lower start  \r\n", "Lower start.  "},
        {"\r\n\n\r  she   is    kind \r\n\r\n", "[He/She]   is    kind.  "},
        {"\n\n\n", ""},
        {"Ava said so.\n\nShe  left.   ", "[He/She] said so.\n\n[He/She]  left.  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GeneraliseText(QString::fromUtf8(c.text), true), QString::fromUtf8(c.result));
    }
}

TEST_F(GeneraliseTest, TheEndingGapFollowsTheSchoolsRuleWhenTheTextHasNone)
{
    schoolDetails.twospaces = 0;
    EXPECT_EQ(GeneraliseText(QStringLiteral("Ava is kind"), true), QStringLiteral("[He/She] is kind. "));
    EXPECT_EQ(GeneraliseText(QStringLiteral("Ava is kind.  She tries"), true),
              QStringLiteral("[He/She] is kind.  [He/She] tries.  "));
}

TEST_F(GeneraliseTest, NameTagFlagAndKnownAs)
{
    OpenPupil(QStringLiteral("Alexandra"), QStringLiteral("Reed"), 1, QStringLiteral("Sasha"));
    EXPECT_EQ(GeneraliseText(QStringLiteral("Sasha and Alexandra"), true), QStringLiteral("[He/She] and [he/she].  "));
    EXPECT_EQ(GeneraliseText(QStringLiteral("Sasha and Alexandra"), false), QStringLiteral("[*He/She] and [*he/she].  "));
}

TEST_F(GeneraliseTest, NotSmartLeavesEverythingAlone)
{
    schoolDetails.dumb = 1;
    EXPECT_EQ(GeneraliseText(QStringLiteral("Ava is kind"), true), QStringLiteral("Ava is kind"));
    EXPECT_EQ(TemplatiseWord(QStringLiteral("Ava"), QStringLiteral(" "), 1, 0), QStringLiteral("Ava"));
    EXPECT_EQ(TemplatiseWord(QStringLiteral("she"), QStringLiteral(" "), 1, 4), QStringLiteral("she"));
}

// A text written for one pupil, generalised, then expanded for pupils of the
// other codes. The "her" before a noun is read as the possessive, so "gave
// her a book" becomes "gave his a book": the converter cannot tell the object
// from the possessive there, and the rules choose the possessive.
TEST_F(GeneraliseTest, RoundTripToOtherPupils)
{
    const struct {
        const char* written;  // for Ava, code 1
        const char* forTom;   // code 0
        const char* forSam;   // code 2
    } cases[] = {
        {"Ava worked hard. She helped her friends and they thanked her.",
         "Tom worked hard. He helped his friends and they thanked him. ",
         "Sam worked hard. They helped their friends and they thanked them. "},
        {"Ava tidied up herself.  The prize is hers!", "Tom tidied up himself.  The prize is his!  ",
         "Sam tidied up themself.  The prize is theirs!  "},
        {"Ava read well. I gave her a book.", "Tom read well. I gave his a book. ",
         "Sam read well. I gave their a book. "},
        {"ava is a kind girl. her reading improved.", "Tom is a kind boy. His reading improved. ",
         "Sam is a kind boy. Their reading improved. "},
        {"Reed, Ava: she tried.", "Lee, Tom: He tried.  ", "Cole, Sam: They tried.  "},
        {"The report shows that Ava keeps trying.", "The report shows that Tom keeps trying.  ",
         "The report shows that Sam keeps trying.  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        OpenPupil(QStringLiteral("Ava"), QStringLiteral("Reed"), 1);
        const QString general = GeneraliseText(QString::fromUtf8(c.written), true);
        OpenPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), 0);
        EXPECT_EQ(ExpandPlaceholders(general, true), QString::fromUtf8(c.forTom)) << general.toStdString();
        OpenPupil(QStringLiteral("Sam"), QStringLiteral("Cole"), 2);
        EXPECT_EQ(ExpandPlaceholders(general, true), QString::fromUtf8(c.forSam)) << general.toStdString();
        // And back for the pupil it was written for, apart from the tidying.
        OpenPupil(QStringLiteral("Ava"), QStringLiteral("Reed"), 1);
        EXPECT_EQ(ExpandPlaceholders(general, true).simplified().toLower(),
                  QString::fromUtf8(c.written).simplified().toLower())
            << general.toStdString();
    }
}

TEST_F(GeneraliseTest, TemplatiseWord)
{
    OpenPupil(QStringLiteral("Alexandra"), QStringLiteral("Reed"), 1, QStringLiteral("Sasha"));
    const struct {
        const char* word;
        const char* following;
        int code;
        int start;
        const char* result;
    } cases[] = {
        // Names first, whatever the pronoun code.
        {"Sasha's", " ", 0, 0, "[*His/Her]"},
        {"SASHA'S", ".", 2, 5, "[*his/her]"},
        {"Alexandra'", " ", 1, 3, "[*his/her]"},
        {"sashas", " ", 1, 3, "[*his/hers]"},
        {"Alexandras", "?", 1, 3, "[*his/hers]"},
        {"Sasha", " ", 1, 0, "[*He/She]"},
        {"sasha", ",", 1, 7, "[*he/she]"},
        {"Alexandra", " ", 1, 7, "[forename]"},
        // A word is finished only before a space, a mark, a quote, LF or TAB.
        {"she", "x", 1, 4, "she"},
        {"she", "\r", 1, 4, "she"},
        {"she", "\"", 1, 4, "[=he/she]"},
        {"she", "\n", 1, 4, "[=he/she]"},
        {"she", "\t", 1, 4, "[=he/she]"},
        {"she", "", 1, 4, "[=he/she]"},
        // Code 1.
        {"she", " ", 1, 0, "[=He/She]"},
        {"She", " ", 1, 9, "[=He/She]"},
        {"herself", ".", 1, 9, "[=himself/herself]"},
        {"girl", " ", 1, 9, "[=boy/girl]"},
        {"her", " ", 1, 0, "[=His/Her]"},
        {"her", " ", 1, 9, "[=his/her]"},
        {"her", ".", 1, 9, "[=him/her]"},
        {"hers", " ", 1, 9, "[=his/hers]"},
        {"Her", ".", 1, 9, "[=His/Her]"},
        {"he", " ", 1, 9, "he"},
        {"HER", " ", 1, 9, "HER"},
        // Code 2.
        {"they", " ", 2, 0, "[=He/She]"},
        {"they", " ", 2, 3, "[=he/she]"},
        {"They", " ", 2, 3, "[=He/She]"},
        {"themself", " ", 2, 3, "[=himself/herself]"},
        {"boy", " ", 2, 3, "[=boy/girl]"},
        {"girl", " ", 2, 3, "[=boy/girl]"},
        {"them", ".", 2, 3, "[=him/her]"},
        {"theirs", ".", 2, 3, "[=his/hers]"},
        {"theirs", " ", 2, 3, "[=his/hers]"},
        {"their", " ", 2, 0, "[=His/Her]"},
        {"their", " ", 2, 3, "[=his/her]"},
        {"Their", " ", 2, 3, "[=His/Her]"},
        {"she", " ", 2, 3, "she"},
        // Code 0 and any other code.
        {"he", " ", 0, 0, "[=He/She]"},
        {"he", " ", 5, 3, "[=he/she]"},
        {"He", " ", 0, 3, "[=He/She]"},
        {"himself", "!", 0, 3, "[=himself/herself]"},
        {"boy", " ", 0, 3, "[=boy/girl]"},
        {"girl", " ", 0, 3, "girl"},
        {"his", " ", 0, 0, "[=His/Her]"},
        {"his", " ", 0, 3, "[=his/her]"},
        {"his", ";", 0, 3, "[=his/hers]"},
        {"him", " ", -1, 3, "[=him/her]"},
        {"His", " ", 0, 3, "[=His/Her]"},
        {"hello", " ", 0, 3, "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " before [" + c.following + "] code " + std::to_string(c.code));
        EXPECT_EQ(TemplatiseWord(QString::fromUtf8(c.word), QString::fromUtf8(c.following), c.code, c.start),
                  QString::fromUtf8(c.result));
    }
}

TEST_F(GeneraliseTest, TemplatiseWordWithoutAPupil)
{
    OpenPupil(QString(), QString(), 0);
    // Empty names match nothing: a lone "s" or "'" stays as typed.
    for (const char* word : {"s", "'", "'s", ""})
        EXPECT_EQ(TemplatiseWord(QString::fromUtf8(word), QStringLiteral(" "), 1, 3), QString::fromUtf8(word)) << word;
}

TEST(ConvertPlaceholderCodesTest, Table)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"\x1bT works hard.", "[He/She] works hard."},
        {"\x1b" "A \x1bN: \x1bU \x1bI \x1bH \x1bK \x1bG \x1b" "F \x1bJ",
         "[forename] [surname]: [His/Her] [his/her] [his/hers] [him/her] [he/she] [himself/herself] [boy/girl]"},
        {"\x1bM\x1b" "B\x1b" "C\x1b" "D\x1b" "E\x1bL\x1bO\x1bP\x1bQ\x1bV",
         "[title][forenames][shortname][shortnames][subject][country][age][year][form][stage]"},
        {"\x1bZ and \x1bt stay", "\x1bZ and \x1bt stay"},
        {"lone at the end \x1b", "lone at the end \x1b"},
        {"\x1b\x1bT", "\x1b[He/She]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertPlaceholderCodesToTags(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
}

}  // namespace
}  // namespace qm
