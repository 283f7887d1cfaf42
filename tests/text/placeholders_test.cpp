#include <gtest/gtest.h>

#include "text/placeholders.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

class PlaceholdersTest : public test::TextEngineTest {};

struct ExpandCase {
    const char* name;
    int code;
    bool nameFirst;
    const char* text;
    const char* result;
};

TEST_F(PlaceholdersTest, ExpandPlaceholders)
{
    const ExpandCase cases[] = {
        // The first choice gives the name, the rest pronouns.
        {"James", 0, true, "[He/She] said [he/she] would.", "James said he would."},
        {"James", 0, false, "[He/She] said [he/she] would.", "He said he would."},
        {"Ava", 1, true, "[He/She] said [He/She] would.", "Ava said She would."},
        // "=" cancels the pending name; "*" asks for it again.
        {"James", 0, true, "[=He/She] went. [He/She] came.", "He went. He came."},
        {"James", 0, false, "[he/she] and [*He/She]", "he and James"},
        {"James", 0, false, "[*note] [he/she] [he/she]", "note James he"},
        {"James", 0, true, "[=*He/She]", "*He"},  // one modifier only
        // Name forms.
        {"Ava", 1, false, "[*his/her] book", "Ava's book"},
        {"James", 0, false, "[*his/her] book", "James' book"},
        {"JAMES", 0, false, "[*HIS/HER] book", "JAMES' book"},
        {"Ava", 1, false, "[*his/hers]", "Avas"},
        {"Ava", 1, false, "[*He/She] [*him/her] [*his/hers/theirs] [*himself/herself]", "Ava Ava Ava Ava"},
        // Pronoun code 2: the third alternative, else the neutral word.
        {"Sam", 2, false, "[He/She] [his/hers/theirs] [His/Her] [HIS/HER] [boy/girl] [red/blue]",
         "They theirs Their their boy ????????"},
        {"Sam", 2, false, "[he/she/]", "????????"},  // the whole body is looked up
        // Only code 2 has neutral words.
        {"Ava", 1, false, "[he/]", ""},
        // An empty first alternative vanishes and leaves the name pending.
        {"Ava", 1, true, "[/b][He/She]", "Ava"},
        {"Sam", 2, false, "x[/b]y", "xy"},
        // Plain tags: removed, unless marked.
        {"Ava", 1, false, "[b]bold[/b] [l][colour,red]", "bold "},
        {"Ava", 1, false, "[?note] [=note] []", "note note "},
        // Digits are choices like any other.
        {"Ava", 1, true, "[1/2] [1/2]", "Ava 2"},
        {"Sam", 2, false, "[1/2]", "????????"},
        // A "[" inside a tag is part of its body; an unclosed "[" ends the scan.
        {"James", 0, false, "[a[b/c]", "a[b"},
        {"James", 0, false, "[he/she] then [unclosed he/she", "he then [unclosed he/she"},
        // Tags side by side, at both ends and between plain text: every piece
        // between them is kept once, in order.
        {"Ava", 1, false, "[he/she][his/her][him/her]", "sheherher"},
        {"Ava", 1, false, "start [he/she] middle [his/her] end", "start she middle her end"},
        {"Ava", 1, false, "[?]x[=]", "x"},
        // Field tags are merged first.
        {"Ava", 1, true, "[forename] [He/She]", "Ava Ava"},
        {"Ava", 1, true, "", ""},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.nameFirst ? " (name first)" : ""));
        OpenPupil(QString::fromUtf8(c.name), QStringLiteral("Reed"), c.code);
        EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(c.text), c.nameFirst), QString::fromUtf8(c.result));
    }
}

TEST_F(PlaceholdersTest, KnownAsNameAndInsertedTextNotRescanned)
{
    OpenPupil(QStringLiteral("Alexander"), QStringLiteral("Reed"), 0, QStringLiteral("Al [x/y]"));
    EXPECT_EQ(ExpandPlaceholders(QStringLiteral("[He/She] and [he/she]"), true), QStringLiteral("Al [x/y] and he"));
    EXPECT_EQ(ExpandPlaceholders(QStringLiteral("[*his/her]"), false), QStringLiteral("Al [x/y]'s"));
    // The merge runs first without choices, so its values are left to this scan.
    EXPECT_EQ(ExpandPlaceholders(QStringLiteral("[forename] [He/She]"), true), QStringLiteral("Alexander Al [x/y]"));
}

TEST_F(PlaceholdersTest, GenderFollowsTheOpenPupil)
{
    const char* text = "[He/She] lost [his/her] pen and [he/she] asked [him/her]self.";
    const char* results[] = {"He lost his pen and he asked himself.", "She lost her pen and she asked herself.",
                             "They lost their pen and they asked themself."};
    for (int code = 0; code < 3; ++code) {
        OpenPupil(QStringLiteral("Kim"), QStringLiteral("Reed"), code);
        EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(text), false), QString::fromUtf8(results[code])) << code;
    }
}

TEST(HasNoSlashTokensTest, Table)
{
    const struct {
        const char* text;
        bool result;
    } cases[] = {
        {"", true},
        {"[]", true},
        {"no tags at all / here", true},
        {"[b]bold[i]", true},
        {"[b]x[/i]", false},
        {"[b] and [he/she]", false},
        {"a/b [x", true},
        {"[x] [unclosed he/she", true},
        {"[a[b]c/d]", true},
        {"[a[b/c]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasNoSlashTokens(QString::fromUtf8(c.text)), c.result) << c.text;
}

TEST(FindEqualsEntryTest, Table)
{
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"Good/ = Very good /Poor", "Very good"},
        {"Good/Very good/Poor", ""},
        {"x/ = y z /=w", "y z"},
        {"a/=  /c", ""},
        {"= x ", " x "},
        {"=", ""},
        {"~hidden", ""},
        {"plain entry", "plain entry"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindEqualsEntry(QString::fromUtf8(c.text)), QString::fromUtf8(c.result)) << c.text;
}

}  // namespace
}  // namespace qm
