// The spelling dictionary on its own (loading the shipped word list, the
// suggestions for one misspelt word, one lookup) and beside Hunspell's en_GB
// dictionary loaded in the same run. The peer benchmarks report each figure
// for both and their ratio, ours / Hunspell's: below 1 means ours is faster
// or smaller. Our load counts the unpacking of the pack entry, as start-up
// does; "ready" is the moment lookups can begin and start-up goes on, "load"
// also counts the phonetic keys and checksums that the loader computes after
// that, for the suggestions.
//
// Goals: ready at or below 0.8 of Hunspell's load, memory added by the load
// at or below Hunspell's, lookups and suggestions no slower than with the
// hash map of whole records that the compact store replaced.

#include <benchmark/benchmark.h>
#include <hunspell.hxx>
#include <malloc.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/resource_pack.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes the heap hands out, mapped blocks included.
double HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

constexpr char kHunspellAffix[] = "/usr/share/hunspell/en_GB.aff";
constexpr char kHunspellWords[] = "/usr/share/hunspell/en_GB.dic";

bool HunspellInstalled() { return QFile::exists(QString::fromLatin1(kHunspellAffix)) && QFile::exists(QString::fromLatin1(kHunspellWords)); }

const QByteArray& ShippedWordList() {
    static const QByteArray words = qm::LoadPackEntry(qm::ProgramPack(), QStringLiteral("dictionary.dat"));
    return words;
}

void ResetOurs() {
    qm::spellingState.reset();
    qm::spellingFlags.reset();
}

void DictionaryLoadShippedDictionary() {
    ResetOurs();
    qm::LoadDictionaryThread(ShippedWordList());
}

// Unpacks the word list and loads it, as start-up and its loader do.
// Returns the milliseconds until lookups were ready; `total` gets the whole.
double LoadOurs(double& total) {
    ResetOurs();
    Clock::time_point ready;
    qm::spellingFlags.readyHook = [&ready] { ready = Clock::now(); };
    const Clock::time_point start = Clock::now();
    {
        const QByteArray words = qm::LoadPackEntry(qm::ProgramPack(), QStringLiteral("dictionary.dat"));
        qm::LoadDictionaryThread(words);
    }
    total = MillisecondsSince(start);
    qm::spellingFlags.readyHook = nullptr;
    return std::chrono::duration<double, std::milli>(ready - start).count();
}

// The first 10,000 words of the GNU licence texts every Debian system has:
// plain English prose, read once.
struct EnglishText {
    QStringList words;
    std::vector<std::string> utf8;
};

const EnglishText& TenThousandWords() {
    static const EnglishText text = [] {
        constexpr qsizetype kWords = 10000;
        EnglishText t;
        for (const char* name : {"GPL-3", "GPL-2", "LGPL-2.1"}) {
            QFile file(QStringLiteral("/usr/share/common-licenses/") + QString::fromLatin1(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString body = QString::fromUtf8(file.readAll());
            QString word;
            const auto flush = [&] {
                while (word.endsWith(QLatin1Char('\''))) word.chop(1);
                if (!word.isEmpty() && t.words.size() < kWords) t.words.append(word);
                word.clear();
            };
            for (const QChar c : body) {
                if (c.isLetter() || (c == QLatin1Char('\'') && !word.isEmpty())) word.append(c);
                else flush();
            }
            flush();
        }
        for (const QString& w : std::as_const(t.words)) t.utf8.push_back(w.toStdString());
        return t;
    }();
    return text;
}

// Twenty common misspellings and the word meant.
const std::pair<const char*, const char*> kMisspellings[] = {
    {"seperate", "separate"},       {"recieve", "receive"},         {"definately", "definitely"},
    {"occured", "occurred"},        {"untill", "until"},            {"wich", "which"},
    {"beleive", "believe"},         {"acheive", "achieve"},         {"accomodate", "accommodate"},
    {"goverment", "government"},    {"enviroment", "environment"},  {"existance", "existence"},
    {"foward", "forward"},          {"freind", "friend"},           {"grammer", "grammar"},
    {"happend", "happened"},        {"independant", "independent"}, {"knowlege", "knowledge"},
    {"neccessary", "necessary"},    {"occassion", "occasion"},
};

std::unique_ptr<Hunspell> LoadHunspell() { return std::make_unique<Hunspell>(kHunspellAffix, kHunspellWords); }

// ---- ours alone ----

void BM_UnpackWordList(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray words = qm::LoadPackEntry(qm::ProgramPack(), QStringLiteral("dictionary.dat"));
        benchmark::DoNotOptimize(words.size());
    }
}
BENCHMARK(BM_UnpackWordList)->Unit(benchmark::kMillisecond);

void BM_LoadWholeDictionary(benchmark::State& state) {
    const QByteArray& words = ShippedWordList();
    for (auto _ : state) {
        state.PauseTiming();
        ResetOurs();
        state.ResumeTiming();
        qm::LoadDictionaryThread(words);
        benchmark::DoNotOptimize(qm::spellingState.dictionaryWords.size());
    }
    state.counters["words"] = double(qm::spellingState.dictionaryWords.size());
}
BENCHMARK(BM_LoadWholeDictionary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SuggestionsForMisspeltWord(benchmark::State& state) {
    DictionaryLoadShippedDictionary();
    const QString word = QStringLiteral("seperate");
    for (auto _ : state) benchmark::DoNotOptimize(qm::BuildSpellingSuggestions(word));
    state.counters["suggestions"] = double(qm::spellingState.spellingSuggestions.size());
}
BENCHMARK(BM_SuggestionsForMisspeltWord)->Unit(benchmark::kMillisecond);

void BM_IsKnownWord(benchmark::State& state) {
    DictionaryLoadShippedDictionary();
    // Known as written, known through its lower-case form, and unknown.
    const QStringList words = {QStringLiteral("children"), QStringLiteral("Wonderful"), QStringLiteral("recieve")};
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::IsKnownWord(words[i]));
        i = (i + 1) % words.size();
    }
}
BENCHMARK(BM_IsKnownWord)->Unit(benchmark::kNanosecond);

// ---- beside Hunspell ----

// Load time and the memory the load adds, then the time to free it again.
void BM_PeerLoad(benchmark::State& state) {
    if (!HunspellInstalled()) {
        state.SkipWithError("Hunspell's en_GB dictionary is not installed");
        return;
    }
    double oursReady = 0, oursTotal = 0, oursBytes = 0, oursFree = 0;
    double theirs = 0, theirsBytes = 0, theirsFree = 0;
    for (auto _ : state) {
        ResetOurs();
        double total = 0;
        double before = HeapBytesInUse();
        oursReady += LoadOurs(total);
        oursTotal += total;
        oursBytes += HeapBytesInUse() - before;
        Clock::time_point start = Clock::now();
        qm::spellingState.reset();
        oursFree += MillisecondsSince(start);

        before = HeapBytesInUse();
        start = Clock::now();
        std::unique_ptr<Hunspell> hunspell = LoadHunspell();
        theirs += MillisecondsSince(start);
        theirsBytes += HeapBytesInUse() - before;
        start = Clock::now();
        hunspell.reset();
        theirsFree += MillisecondsSince(start);
    }
    ResetOurs();
    const double n = double(state.iterations());
    constexpr double kMegabyte = 1024.0 * 1024.0;
    state.counters["ours_ready_ms"] = oursReady / n;
    state.counters["ours_load_ms"] = oursTotal / n;
    state.counters["hunspell_load_ms"] = theirs / n;
    state.counters["ready_ratio"] = oursReady / theirs;
    state.counters["load_ratio"] = oursTotal / theirs;
    state.counters["ours_MB"] = oursBytes / n / kMegabyte;
    state.counters["hunspell_MB"] = theirsBytes / n / kMegabyte;
    state.counters["memory_ratio"] = oursBytes / theirsBytes;
    state.counters["ours_free_ms"] = oursFree / n;
    state.counters["hunspell_free_ms"] = theirsFree / n;
}
BENCHMARK(BM_PeerLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The known-word test over every word of a 10,000-word English text.
void BM_PeerKnownWords(benchmark::State& state) {
    if (!HunspellInstalled()) {
        state.SkipWithError("Hunspell's en_GB dictionary is not installed");
        return;
    }
    const EnglishText& text = TenThousandWords();
    DictionaryLoadShippedDictionary();
    const std::unique_ptr<Hunspell> hunspell = LoadHunspell();
    double ours = 0, theirs = 0;
    int oursKnown = 0, theirsKnown = 0;
    for (auto _ : state) {
        oursKnown = theirsKnown = 0;
        Clock::time_point start = Clock::now();
        for (const QString& word : text.words) oursKnown += qm::IsKnownWord(word) ? 1 : 0;
        ours += MillisecondsSince(start);
        start = Clock::now();
        for (const std::string& word : text.utf8) theirsKnown += hunspell->spell(word) ? 1 : 0;
        theirs += MillisecondsSince(start);
    }
    ResetOurs();
    const double lookups = double(state.iterations()) * double(text.words.size());
    state.counters["words"] = double(text.words.size());
    state.counters["ours_ns_per_word"] = ours * 1e6 / lookups;
    state.counters["hunspell_ns_per_word"] = theirs * 1e6 / lookups;
    state.counters["lookup_ratio"] = ours / theirs;
    state.counters["ours_known"] = oursKnown;
    state.counters["hunspell_known"] = theirsKnown;
}
BENCHMARK(BM_PeerKnownWords)->Unit(benchmark::kMillisecond)->Iterations(20);

// Suggestions for twenty common misspellings, and how many of them have the
// word meant among the first three offered.
void BM_PeerSuggestions(benchmark::State& state) {
    if (!HunspellInstalled()) {
        state.SkipWithError("Hunspell's en_GB dictionary is not installed");
        return;
    }
    DictionaryLoadShippedDictionary();
    const std::unique_ptr<Hunspell> hunspell = LoadHunspell();
    double ours = 0, theirs = 0;
    int oursTop3 = 0, theirsTop3 = 0;
    for (auto _ : state) {
        oursTop3 = theirsTop3 = 0;
        for (const auto& [typed, meant] : kMisspellings) {
            const QString word = QString::fromLatin1(typed);
            Clock::time_point start = Clock::now();
            qm::BuildSpellingSuggestions(word);
            ours += MillisecondsSince(start);
            const QList<qm::SpellingSuggestion>& offered = qm::spellingState.spellingSuggestions;
            for (qsizetype i = 0; i < offered.size() && i < 3; ++i)
                if (offered[i].word == QLatin1String(meant)) ++oursTop3;

            start = Clock::now();
            const std::vector<std::string> theirList = hunspell->suggest(typed);
            theirs += MillisecondsSince(start);
            for (std::size_t i = 0; i < theirList.size() && i < 3; ++i)
                if (theirList[i] == meant) ++theirsTop3;
        }
    }
    ResetOurs();
    const double lists = double(state.iterations()) * double(std::size(kMisspellings));
    state.counters["ours_ms_per_word"] = ours / lists;
    state.counters["hunspell_ms_per_word"] = theirs / lists;
    state.counters["suggestion_ratio"] = ours / theirs;
    state.counters["ours_top3"] = oursTop3;
    state.counters["hunspell_top3"] = theirsTop3;
}
BENCHMARK(BM_PeerSuggestions)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
