/*
 * Feeds hand-built byte records, and at the end the program's own word list, to
 * LoadDictionaryThread and checks what lands in the shared spellingState and spellingFlags. A
 * record is a flag byte and Latin-1 text up to the next flag; a derived record is joined to the
 * last plain word. IsKnownWord, ToggleUserWord and AddDictionaryWords work on that loaded state
 * and do nothing until dictionaryReady is set, so tests load first unless the unloaded state is
 * their subject. Both shared objects outlive a test, hence the reset before and after.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/crc.h"
#include "core/resource_pack.h"
#include "text/phonetic_keys.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"

namespace qm {
namespace {

// A byte string with its embedded 0 bytes.
#define BYTES(literal) QByteArray(literal, sizeof(literal) - 1)

// Plain records (flag 0x01) for each word, then the closing 0 byte.
QByteArray PlainRecords(const QStringList& words) {
    QByteArray bytes;
    // No length is stored, so a word ends where the next flag byte stands: {"cat", "dog"} gives 01
    // c a t 01 d o g 00.
    for (const QString& word : words) bytes += '\x01' + word.toLatin1();
    return bytes + '\0';
}

QSet<QString> LoadedWords() {
    // Held in a variable because begin() and end() must come from the same list; two keys() calls
    // would give iterators into two temporaries.
    const QList<QString> keys = spellingState.dictionaryWords.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

class SpellingDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        spellingState.reset();
        spellingFlags.reset();
    }
    // The loader runs on the calling thread here and is done when it returns, so tests read its
    // results without waiting.
    static void Load(const QStringList& words) { LoadDictionaryThread(PlainRecords(words)); }
};

TEST_F(SpellingDictionaryTest, RecordsGiveWordsFromTheirBaseWord) {
    // An empty derived record adds 's to the base. Only plain records set the base: after Aaron,
    // the records "", "ic" and "s" each extend Aaron, not one another, and with no plain word yet
    // the base is empty, giving "ab" and a bare "'s". The literals are split after each flag
    // because a hex escape swallows the hex digits that follow: "\x01cat" would take in c and a.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList words;
    } cases[] = {
        {"derived forms keep the base", BYTES("\x01" "Aaron" "\x11" "\x11" "ic" "\x11" "s" "\0"),
         {"Aaron", "Aaron's", "Aaronic", "Aarons"}},
        {"derived record before any plain one", BYTES("\x11" "ab" "\x11" "\0"), {"ab", "'s"}},
        {"a new plain record is the new base", BYTES("\x01" "cat" "\x11" "s" "\x01" "dog" "\x11" "\0"),
         {"cat", "cats", "dog", "dog's"}},
        {"no closing 0 byte", BYTES("\x01" "cat" "\x01" "dog"), {"cat", "dog"}},
        {"a 0 flag ends the list", BYTES("\x01" "cat" "\0" "\x01" "dog"), {"cat"}},
        {"bytes are ISO 8859-1", BYTES("\x01" "caf\xe9" "\x01" "na\xefve"),
         {QStringLiteral("café"), QStringLiteral("naïve")}},
        {"blanks and digits are text", BYTES("\x01" "ad hoc" "\x01" "4x4"), {"ad hoc", "4x4"}},
        {"an empty buffer", QByteArray(), {}},
        {"only the end mark", QByteArray(1, '\0'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so without this the words and flags of one case
        // would still be there in the next.
        Reset();
        LoadDictionaryThread(c.bytes);
        EXPECT_EQ(LoadedWords(), QSet<QString>(c.words.begin(), c.words.end()));
        // Equal size plus each word found makes the two containers hold the same words, as long as
        // no case lists a word twice.
        EXPECT_EQ(spellingState.dictionaryWordSet.keys().size(), c.words.size());
        for (const QString& word : c.words) EXPECT_TRUE(spellingState.dictionaryWordSet.contains(word)) << word.toStdString();
        // Ready even after an empty buffer: an empty dictionary still counts as loaded.
        EXPECT_EQ(spellingFlags.dictionaryReady.load(), 1);
        EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1);
    }
}

TEST_F(SpellingDictionaryTest, EachWordCarriesItsKeysAndFlags) {
    // The low four bits are the word's flags and 0x10 marks a derived record: 0x13 gives 3, 0x1f
    // gives 15. A derived word takes the flags of its own record, not those of its base.
    LoadDictionaryThread(BYTES("\x03" "Aaron" "\x13" "\x1f" "ic"));
    const DictionaryWord& aaron = spellingState.dictionaryWords.value(QStringLiteral("Aaron's"));
    EXPECT_EQ(aaron.word, QStringLiteral("Aaron's"));
    EXPECT_EQ(aaron.lowerWord, QStringLiteral("aaron's"));
    EXPECT_EQ(aaron.crc, TextCrc32(QStringLiteral("aaron's")));
    // Keys come from the word as listed, capital included.
    EXPECT_EQ(aaron.soundexKey, QStringLiteral("A65200000000000"));
    // The final 's adds nothing to this key, while in the Soundex key it is the 2 of A652, which
    // is padded with zeros to 15 characters.
    EXPECT_EQ(aaron.metaphoneKey, QStringLiteral("arn"));
    EXPECT_EQ(aaron.length, 7);
    EXPECT_EQ(aaron.flags, 3);
    EXPECT_EQ(spellingState.dictionaryWords.value(QStringLiteral("Aaron")).flags, 3);
    EXPECT_EQ(spellingState.dictionaryWords.value(QStringLiteral("Aaronic")).flags, 15);
}

TEST_F(SpellingDictionaryTest, TheLoaderHandsOverThroughTheFlagsOnce) {
    int calls = 0;
    int readyAtCall = -1;
    qsizetype wordsAtCall = -1;
    // The hook may read the words, since the ready flag is set and the words are in place before
    // it is called. It captures locals by reference, so it must not be called once the test has
    // returned.
    spellingFlags.readyHook = [&] {
        ++calls;
        readyAtCall = spellingFlags.dictionaryReady.load();
        wordsAtCall = spellingState.dictionaryWords.size();
    };
    Load({"one", "two", "three"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readyAtCall, 1);
    EXPECT_EQ(wordsAtCall, 3);
}

TEST_F(SpellingDictionaryTest, KnownAsWrittenOrInLowerCase) {
    Load({"lovely", "Paris", "café", "NATO"});
    // A word is looked up as typed, then in lower case, never the other way round: LOVELY is found
    // as lovely, but PARIS becomes paris, which is not listed.
    const struct {
        const char16_t* word;
        bool known;
    } cases[] = {
        {u"lovely", true}, {u"Lovely", true}, {u"LOVELY", true},  {u"Paris", true}, {u"paris", false},
        {u"PARIS", false}, {u"Café", true},  {u"NATO", true},     {u"nato", false}, {u"lovel", false},
        {u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.word).toStdString());
        EXPECT_EQ(IsKnownWord(QString::fromUtf16(c.word)), c.known);
    }
}

TEST_F(SpellingDictionaryTest, NothingIsKnownOrChangedWhileLoading) {
    // The word is put into both containers by hand, so the unset ready flag is the only reason
    // left for it to be unknown.
    spellingState.dictionaryWords.insert(QStringLiteral("house"), MakeDictionaryWord(QStringLiteral("house"), 1));
    spellingState.dictionaryWordSet.insert(QStringLiteral("house"), 1);
    spellingState.userSpelling = QStringLiteral("zeta\ralpha");
    EXPECT_FALSE(IsKnownWord(QStringLiteral("house")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 0);
    AddDictionaryWords(QStringLiteral("Zog\rZig"));
    EXPECT_EQ(spellingState.dictionaryWords.size(), 1);
    EXPECT_TRUE(spellingState.userWordList.isEmpty());
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("zeta\ralpha"));  // not even re-sorted
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 0);
}

TEST_F(SpellingDictionaryTest, OwnWordsAreAddedAndRemovedListedWordsNever) {
    Load({"house"});
    // The steps build on one another and must stay in this order. An addition and a removal both
    // report 1, so knownAfter is what tells them apart.
    const struct {
        const char16_t* word;
        int allowRemove;
        int changed;
        bool knownAfter;
    } steps[] = {
        {u"  Zog ", 0, 1, true},   // trimmed, then added
        {u"Zog", 0, 0, true},      // already an own word
        {u"Zog", 1, 1, false},     // removed
        {u"Zog", 1, 1, true},      // a toggle: added again
        {u"Zog", 1, 1, false},
        {u"house", 1, 0, true},    // listed words stay
        {u"house", 0, 0, true},
        {u"   ", 0, 0, false},     // an empty word is never added
    };
    for (const auto& step : steps) {
        const QString word = QString::fromUtf16(step.word);
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(ToggleUserWord(word, step.allowRemove), step.changed);
        EXPECT_EQ(IsKnownWord(word.trimmed()), step.knownAfter);
        // The word is held in two containers, and an addition or removal must change both.
        EXPECT_EQ(spellingState.dictionaryWordSet.contains(word.trimmed()),
                  spellingState.dictionaryWords.contains(word.trimmed()));
    }
    EXPECT_TRUE(spellingState.userWordList.isEmpty());
}

TEST_F(SpellingDictionaryTest, OwnWordsAreSortedAndJoinedByCarriageReturns) {
    Load({"house"});
    ASSERT_EQ(ToggleUserWord(QStringLiteral("zeta"), 0), 1);
    ASSERT_EQ(ToggleUserWord(QStringLiteral("alpha"), 0), 1);
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("alpha\rzeta"));
    ASSERT_EQ(ToggleUserWord(QStringLiteral("Zed"), 0), 1);
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("Zed\ralpha\rzeta"));  // capitals sort first
    EXPECT_EQ(spellingState.dictionaryWords.value(QStringLiteral("Zed")).flags, 0);
    EXPECT_EQ(spellingState.dictionaryWords.value(QStringLiteral("Zed")).soundexKey, QStringLiteral("Z30000000000000"));
    // Called with 1, each toggle removes its word; the last one must leave no carriage return
    // behind.
    for (const char* word : {"zeta", "alpha", "Zed"}) ToggleUserWord(QString::fromLatin1(word), 1);
    EXPECT_EQ(spellingState.userSpelling, QString());
}

TEST_F(SpellingDictionaryTest, AddingTheTeachersWordsSkipsBlankLinesAndSetsTheFlag) {
    Load({"house"});
    // Blank lines are dropped, alpha is trimmed, and house is left out of the own words because
    // the dictionary already lists it.
    AddDictionaryWords(QStringLiteral("zeta\r\r  alpha \rhouse\r"));
    EXPECT_EQ(spellingState.userWordList, (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("alpha\rzeta"));
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 1);
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Alpha")));
}

// The word list the program ships with.
TEST_F(SpellingDictionaryTest, TheShippedListLoadsAboutAHundredThousandWords) {
    const QByteArray words = LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat"));
    ASSERT_FALSE(words.isNull());
    EXPECT_EQ(words.back(), '\0');
    // The cast matters where char is signed: é is 0xE9, which would be negative and fail the
    // comparison with 32.
    for (const char c : words) ASSERT_TRUE(c == '\0' || c == '\x01' || c == '\x11' || uchar(c) >= 32);
    LoadDictionaryThread(words);
    EXPECT_GT(spellingState.dictionaryWords.size(), 95000);
    EXPECT_LT(spellingState.dictionaryWords.size(), 110000);
    for (const char16_t* word : {u"colour", u"organise", u"Aaron's", u"children", u"café", u"Wales", u"wasn't"})
        EXPECT_TRUE(IsKnownWord(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
    // The form colours's could appear if a derived record were joined to the derived word before
    // it instead of to the plain word.
    for (const char16_t* word : {u"teh", u"recieve", u"freind", u"colours's"})
        EXPECT_FALSE(IsKnownWord(QString::fromUtf16(word))) << QString::fromUtf16(word).toStdString();
}

}  // namespace
}  // namespace qm
