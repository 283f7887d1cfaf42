// Line ends of outside text at 1 MB and 16 MB (in characters), lines of 40
// characters ending in CR LF: the splitter and its readers (a service reply
// that is not JSON, a custom surface's script, an AI reply) are linear, 16 MB
// taking at most about 20 times 1 MB. BM_QtReplaceCrLf is Qt's own replace
// of CR LF by LF on the same text, for comparison: it moves the rest of the
// text again for every 1,024 line ends.

#include "bench_support.h"

#include "core/json.h"
#include "core/outside_text.h"
#include "core/reply_helpers.h"
#include "model/surface_script.h"
#include "text/ai_chat_text.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr qsizetype kLineEndsMegabyte = 1024 * 1024;

// `megabytes` of 38-character lines, each ended by CR LF. Large blocks are
// kept by the allocator, so that each run does not pay for fresh pages.
QString CrLfText(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const qsizetype size = state.range(0) * kLineEndsMegabyte;
    const QString line = QStringLiteral("text 0123456789 abcdefghij klmnopqrst\r\n");
    QString text = line.repeated(size / line.size() + 1);
    text.truncate(size);
    return text;
}

void SetCharacters(benchmark::State& state, const QString& text) {
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void BM_SplitOutsideLines(benchmark::State& state) {
    const QString text = CrLfText(state);
    for (auto _ : state) benchmark::DoNotOptimize(qm::SplitOutsideLines(text));
    SetCharacters(state, text);
}
BENCHMARK(BM_SplitOutsideLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_NormaliseLineEnds(benchmark::State& state) {
    const QString text = CrLfText(state);
    for (auto _ : state) benchmark::DoNotOptimize(qm::NormaliseLineEnds(text, u"\n"));
    SetCharacters(state, text);
}
BENCHMARK(BM_NormaliseLineEnds)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// A reply that is not JSON, its fault on its last line.
void BM_DescribeJsonErrorLines(benchmark::State& state) {
    const QString text = CrLfText(state);
    qm::JsonError error;
    error.message = QStringLiteral("Unexpected character");
    error.line = int(text.count(u'\n'));
    error.position = 3;
    for (auto _ : state) benchmark::DoNotOptimize(qm::DescribeJsonError(error, text));
    SetCharacters(state, text);
}
BENCHMARK(BM_DescribeJsonErrorLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SurfaceScriptLines(benchmark::State& state) {
    const QString text = CrLfText(state);
    for (auto _ : state) benchmark::DoNotOptimize(qm::SurfaceScriptLines(text));
    SetCharacters(state, text);
}
BENCHMARK(BM_SurfaceScriptLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_AiContentLines(benchmark::State& state) {
    const QString text = CrLfText(state);
    for (auto _ : state) benchmark::DoNotOptimize(qm::AiContentLines(text));
    SetCharacters(state, text);
}
BENCHMARK(BM_AiContentLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_QtReplaceCrLf(benchmark::State& state) {
    const QString text = CrLfText(state);
    for (auto _ : state) {
        QString copy = text;
        benchmark::DoNotOptimize(copy.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    SetCharacters(state, text);
}
BENCHMARK(BM_QtReplaceCrLf)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
