// The spelling dictionary: loading the shipped word list (goal: under 300 ms
// on one core), suggestions for a misspelt 8-letter word (goal: under 20 ms)
// and a word lookup (goal: under 1 microsecond).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/resource_pack.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/state.h"

namespace {

const QByteArray& ShippedWordList() {
    static const QByteArray words = qm::LoadPackEntry(qm::ProgramPack(), QStringLiteral("dictionary.dat"));
    return words;
}

void LoadShippedDictionary() {
    qm::spellingState.reset();
    qm::spellingFlags.reset();
    qm::LoadDictionaryThread(ShippedWordList());
}

void BM_LoadWholeDictionary(benchmark::State& state) {
    const QByteArray& words = ShippedWordList();
    for (auto _ : state) {
        state.PauseTiming();
        qm::spellingState.reset();
        qm::spellingFlags.reset();
        state.ResumeTiming();
        qm::LoadDictionaryThread(words);
        benchmark::DoNotOptimize(qm::spellingState.dictionaryWords.size());
    }
    state.counters["words"] = double(qm::spellingState.dictionaryWords.size());
}
BENCHMARK(BM_LoadWholeDictionary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SuggestionsForMisspeltWord(benchmark::State& state) {
    LoadShippedDictionary();
    const QString word = QStringLiteral("seperate");
    for (auto _ : state) benchmark::DoNotOptimize(qm::BuildSpellingSuggestions(word));
    state.counters["suggestions"] = double(qm::spellingState.spellingSuggestions.size());
}
BENCHMARK(BM_SuggestionsForMisspeltWord)->Unit(benchmark::kMillisecond);

void BM_IsKnownWord(benchmark::State& state) {
    LoadShippedDictionary();
    // Known as written, known through its lower-case form, and unknown.
    const QStringList words = {QStringLiteral("children"), QStringLiteral("Wonderful"), QStringLiteral("recieve")};
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::IsKnownWord(words[i]));
        i = (i + 1) % words.size();
    }
}
BENCHMARK(BM_IsKnownWord)->Unit(benchmark::kNanosecond);

}  // namespace
