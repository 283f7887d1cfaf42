#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <atomic>

#include "app/dictionary_start.h"
#include "core/resource_pack.h"
#include "model/session_state.h"
#include "text/dictionary_words.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "toolkit/threads.h"

namespace qm {
namespace {

// A wait no loader reaches, however slow the machine (a sanitizer build).
constexpr int kNoTimeLimitMs = 600'000;

class DictionaryStartTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        holdLoader = false;
        if (startupResources.dictionaryLoaderThread != 0) tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
        Reset();
    }
    static void Reset() {
        startupResources.reset();
        spellingState.reset();
        spellingFlags.reset();
    }
    static inline std::atomic<bool> holdLoader{false};
};

// Start-up waits for lookups, not for the loader's later work (the phonetic
// keys): the real loader, held right after its hand-over, does not keep
// start-up waiting, and everything but the suggestions works at once.
TEST_F(DictionaryStartTest, StartUpGoesOnOnceLookupsAreReady) {
    holdLoader = true;
    spellingFlags.readyHook = [] {
        while (holdLoader.load()) tk::SleepMs(1);
    };
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kNoTimeLimitMs), DictionaryStart::Ready);
    EXPECT_FALSE(tk::ThreadEnded(startupResources.dictionaryLoaderThread));
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 1);
    holdLoader = false;
    EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("freind")), 0);
    EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("friend"));
}

// The real loader, a little late: start-up does not wait for it.
void LateLoader(void* block) {
    tk::SleepMs(150);
    DictionaryLoaderMain(block);
}

// Start-up hands the packed word list to the loader's thread and goes on at
// once; an answer a teacher acts on before the loader is done waits for it,
// and the own words kept meanwhile are in by then.
TEST_F(DictionaryStartTest, StartUpDoesNotWaitButAnAnswerATeacherActsOnDoes) {
    const qint64 start = tk::MonotonicMs();
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), kStartupDictionaryWaitMs, LateLoader), DictionaryStart::Loading);
    EXPECT_FALSE(DictionaryIsReady());
    spellingState.userSpelling = QStringLiteral("Zog");  // as the sign-in keeps them
    EXPECT_TRUE(AwaitDictionary());
    EXPECT_GE(tk::MonotonicMs() - start, 150) << "the answer waited for the loader";
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Zog")));
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 1);
    EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1) << "what was drawn meanwhile is checked again";
}

// With no loader at work the answer comes at once, as the dictionary stands.
TEST_F(DictionaryStartTest, WithoutALoaderNothingWaits) {
    EXPECT_FALSE(AwaitDictionary());
    LoadDictionaryThread(QByteArray("\x01" "house", 6));
    EXPECT_TRUE(AwaitDictionary());
    EXPECT_TRUE(IsKnownWord(QStringLiteral("house")));
}

// The program's pack holds its word list ready-made, exactly as the loader
// would build it from the packed list: a stale or different image would spell
// otherwise than the list says.
TEST_F(DictionaryStartTest, ThePackHoldsTheImageOfItsOwnWordList) {
    const QByteArray list = LoadPackEntry(ProgramPack(), QString::fromLatin1(kDictionaryEntry));
    ASSERT_FALSE(list.isEmpty());
    DictionaryWords words;
    const std::shared_ptr<ListedWords> built = words.LoadListed(list.constData(), list.size());
    built->ComputeKeys();
    const QByteArray expected = ListedWordsImage(*built);

    const std::vector<PackEntryPlace> places =
        FindPackEntries(ProgramPack(), {QString::fromLatin1(kDictionaryImageEntry)});
    ASSERT_TRUE(places.front().found());
    EXPECT_EQ(places.front().packedSize, 0u) << "stored, to be read in place";
    const QByteArray entry(reinterpret_cast<const char*>(places.front().content), places.front().unpackedSize);
    const qsizetype padding = entry.size() - expected.size();
    ASSERT_TRUE(padding >= 0 && padding < kListedImageAlignment);
    EXPECT_EQ(entry.left(padding), QByteArray(padding, '\0'));
    EXPECT_TRUE(entry.mid(padding) == expected);
    EXPECT_EQ(quintptr(places.front().content + padding) % kListedImageAlignment, 0u);
}

// Start-up's loader reads the program's listed words in place, with their
// keys ready at once, and spells as before.
TEST_F(DictionaryStartTest, TheLoaderReadsTheWordsInPlace) {
    EXPECT_EQ(StartDictionaryLoader(ProgramPack(), 600'000), DictionaryStart::Ready);
    tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
    startupResources.dictionaryLoaderThread = 0;
    const ListedWords* listed = spellingState.dictionaryWords.listedWithKeys();
    ASSERT_NE(listed, nullptr);
    const auto* text = reinterpret_cast<const unsigned char*>(listed->text);
    EXPECT_TRUE(text >= ProgramPack().start && text < ProgramPack().end) << "the words were copied";
    const auto* keys = reinterpret_cast<const unsigned char*>(listed->keys);
    EXPECT_TRUE(keys >= ProgramPack().start && keys < ProgramPack().end) << "the keys were computed";
    EXPECT_GT(listed->count(), 90000);
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Wonderful")));
    EXPECT_FALSE(IsKnownWord(QStringLiteral("Wonderfull")));
    EXPECT_EQ(ToggleUserWord(QStringLiteral("Zog"), 0), 1);
    EXPECT_TRUE(IsKnownWord(QStringLiteral("Zog")));
    EXPECT_GT(BuildSpellingSuggestions(QStringLiteral("freind")), 0);
    EXPECT_EQ(spellingState.spellingSuggestions.value(0).word, QStringLiteral("friend"));
}

}  // namespace
}  // namespace qm
