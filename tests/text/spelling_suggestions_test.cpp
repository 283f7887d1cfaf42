#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/resource_pack.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"

namespace qm {
namespace {

QByteArray SuggestionRecords(const QStringList& words) {
    QByteArray bytes;
    for (const QString& word : words) bytes += '\x01' + word.toLatin1();
    return bytes + '\0';
}

// "word score" for each suggestion, in list order.
QStringList Suggested() {
    QStringList list;
    for (const SpellingSuggestion& s : std::as_const(spellingState.spellingSuggestions))
        list.append(s.word + QLatin1Char(' ') + QString::number(s.score));
    return list;
}

// Readable in failure messages.
std::vector<std::string> Printable(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

QStringList SpellingWords(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* word : words) list.append(QString::fromUtf8(word));
    return list;
}

TEST(EditDistanceTest, LevenshteinOnTheFirstFifteenCharacters) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        int distance;
    } cases[] = {
        {u"book", u"back", 2},
        {u"", u"abc", 3},
        {u"abc", u"", 3},
        {u"the", u"The", 1},
        {u"teh", u"the", 2},
        {u"kitten", u"sitting", 3},
        {u"abcdefghijklmnoXYZ", u"abcdefghijklmnoPQRST", 0},  // differ after the 15th only
        {u"abcdefghijklmnop", u"abcdefghijklmno", 0},
        {u"", u"abcdefghijklmnopqrst", 20},  // an empty side is not cut
        {u"abcdefghijklmnopqrst", u"", 20},
        {u"a", u"a", 0},
        {u"café", u"cafe", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " / " + QString::fromUtf16(c.b).toStdString());
        EXPECT_EQ(EditDistance(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.distance);
    }
}

class SpellingSuggestionsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        spellingState.reset();
        spellingFlags.reset();
    }
    static void Load(const QStringList& words) { LoadDictionaryThread(SuggestionRecords(words)); }
};

// A small list where each rule brings in its own words: eh by one letter
// more, tea/tee/ten by one changed, the by a swap, Dee/Tea/dew by sound only.
const char* const kSmallList[] = {"eh", "tea", "Tea", "tee", "ten", "the", "Dee", "dew", "house", "ha"};

TEST_F(SpellingSuggestionsTest, TypingErrorsRankAboveSoundAlikes) {
    QStringList words;
    for (const char* word : kSmallList) words.append(QString::fromLatin1(word));
    Load(words);
    const struct {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"teh", SpellingWords({"eh 0", "tea 0", "tee 0", "ten 0", "the 0", "Dee 2", "Tea 2", "dew 2"})},
        // Capitalised: every suggestion too, so tea and Tea become one entry.
        {"Teh", SpellingWords({"Eh 0", "Tea 0", "Tee 0", "Ten 0", "The 0", "Dee 2", "Dew 2"})},
        {"hosue", SpellingWords({"house 0"})},
        {"houses", SpellingWords({"house 0"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BuildSpellingSuggestions(QString::fromLatin1(c.typed)), c.expected.size());
        EXPECT_EQ(Printable(Suggested()), Printable(c.expected));
    }
}

TEST_F(SpellingSuggestionsTest, ShortWordsAlwaysOfferAAndI) {
    Load({QStringLiteral("a"), QStringLiteral("I"), QStringLiteral("house")});
    // Two letters: a and I at their own distance, never capitalised.
    BuildSpellingSuggestions(QStringLiteral("Te"));
    EXPECT_TRUE(Suggested().contains(QStringLiteral("a 2")));
    EXPECT_TRUE(Suggested().contains(QStringLiteral("I 2")));
    // Found again as one changed letter, they keep the lower score.
    EXPECT_EQ(BuildSpellingSuggestions(QStringLiteral("i")), 2);
    EXPECT_EQ(Printable(Suggested()), Printable(SpellingWords({"I 0", "a 0"})));
}

TEST_F(SpellingSuggestionsTest, NoSuggestionsForCapitalsNumbersNothingOrWhileLoading) {
    Load({QStringLiteral("abc"), QStringLiteral("house")});
    for (const char16_t* word : {u"ABC", u"123", u"", u"ÉCOLE", u"R2-D2"}) {
        SCOPED_TRACE(QString::fromUtf16(word).toStdString());
        EXPECT_EQ(BuildSpellingSuggestions(QString::fromUtf16(word)), 0);
        EXPECT_TRUE(spellingState.spellingSuggestions.isEmpty());
    }
    ASSERT_GT(BuildSpellingSuggestions(QStringLiteral("hous")), 0);
    spellingFlags.reset();  // as before the loader is done
    EXPECT_EQ(BuildSpellingSuggestions(QStringLiteral("hous")), 0);
    EXPECT_TRUE(spellingState.spellingSuggestions.isEmpty());
}

// The shipped word list, loaded for each of the cases below.
class ShippedDictionarySuggestionsTest : public ::testing::Test {
protected:
    void SetUp() override { LoadDictionaryThread(LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat"))); }
    // The suggestions of the best score, in list order.
    static std::vector<std::string> Best(const QString& word) {
        BuildSpellingSuggestions(word);
        QStringList best;
        for (const SpellingSuggestion& s : std::as_const(spellingState.spellingSuggestions))
            if (s.score == spellingState.spellingSuggestions.front().score) best.append(s.word);
        return Printable(best);
    }
};

// Other word lists hold other words of the same rank (meh, tel), so the
// words meant are looked for among the best.
TEST_F(ShippedDictionarySuggestionsTest, CommonSlipsGetTheWordMeant) {
    using ::testing::IsSupersetOf;
    EXPECT_THAT(Best(QStringLiteral("teh")), IsSupersetOf({"eh", "tea", "tee", "ten", "the"}));
    EXPECT_THAT(Best(QStringLiteral("Teh")), IsSupersetOf({"Eh", "Tea", "Tee", "Ten", "The"}));
    EXPECT_THAT(Best(QStringLiteral("recieve")), IsSupersetOf({"receive", "relieve"}));
    EXPECT_THAT(Best(QStringLiteral("freind")), ::testing::Contains("friend"));
    EXPECT_THAT(Best(QStringLiteral("becuase")), ::testing::Contains("because"));
    EXPECT_THAT(Best(QStringLiteral("Freind")), ::testing::Contains("Friend"));
    // A capitalised word gets capitalised suggestions only.
    for (const SpellingSuggestion& s : std::as_const(spellingState.spellingSuggestions))
        EXPECT_TRUE(s.word[0].isUpper()) << s.word.toStdString();
}

TEST_F(ShippedDictionarySuggestionsTest, TheListIsRankedWithEachWordOnce) {
    const int count = BuildSpellingSuggestions(QStringLiteral("teh"));
    ASSERT_GT(count, 5);
    const QList<SpellingSuggestion>& list = spellingState.spellingSuggestions;
    QSet<QString> seen;
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(seen.contains(list[i].word)) << list[i].word.toStdString();
        seen.insert(list[i].word);
        if (i == 0) continue;
        EXPECT_LE(list[i - 1].score, list[i].score);
        if (list[i - 1].score == list[i].score) {
            EXPECT_LT(list[i - 1].word, list[i].word);
        }
    }
    // A Soundex-style match never brings a capitalised word; a Metaphone one can.
    EXPECT_TRUE(seen.contains(QStringLiteral("Dee")));
}

}  // namespace
}  // namespace qm
