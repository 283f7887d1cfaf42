// The RTF template merge's slowest template, 1 MB and 16 MB (characters, and
// bytes for the merge of a template's file): "[x " repeated, with a single
// "]" at its end, so that every "[" waits for that one bracket. Beside it
// the same bytes copied, the floor a merge cannot go below.

#include "bench_support.h"

#include "model/page_items.h"
#include "model/session_state.h"
#include "text/rtf_template_merge.h"
#include "text/text_state.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr qsizetype kTemplateMegabyte = 1024 * 1024;

QString OneClosingBracketTemplate(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    qm::openPupil.reset();
    qm::openPupil.currentStudentForename = qm::openPupil.currentStudentKnownAs = QStringLiteral("Maisie");
    const qsizetype size = state.range(0) * kTemplateMegabyte;
    QString templ = QStringLiteral("[x ").repeated(size / 3);
    templ.truncate(size - 1);
    return templ + u']';
}

void BM_MergeRtfTemplateOneClosingBracket(benchmark::State& state) {
    const QString templ = OneClosingBracketTemplate(state);
    const QList<qm::RtfSection> sections;
    for (auto _ : state) benchmark::DoNotOptimize(qm::MergeRtfTemplate(templ, sections, qm::openPupil));
    state.SetBytesProcessed(qint64(state.iterations()) * templ.size());
}
BENCHMARK(BM_MergeRtfTemplateOneClosingBracket)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_MergeRtfTemplateBytesOneClosingBracket(benchmark::State& state) {
    const QByteArray templ = OneClosingBracketTemplate(state).toLatin1();
    const QList<qm::RtfSection> sections;
    for (auto _ : state) benchmark::DoNotOptimize(qm::MergeRtfTemplateBytes(templ, sections, qm::openPupil));
    state.SetBytesProcessed(qint64(state.iterations()) * templ.size());
}
BENCHMARK(BM_MergeRtfTemplateBytesOneClosingBracket)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_CopyTemplateBytes(benchmark::State& state) {
    const QByteArray templ = OneClosingBracketTemplate(state).toLatin1();
    for (auto _ : state) {
        QByteArray copy(templ.constData(), templ.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * templ.size());
}
BENCHMARK(BM_CopyTemplateBytes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
