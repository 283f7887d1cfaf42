#include <gtest/gtest.h>

#include <QString>

#include <atomic>

#include "app/dictionary_start.h"
#include "core/resource_pack.h"
#include "model/session_state.h"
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

}  // namespace
}  // namespace qm
