// Readers and text passes on large outside input, each at 1 MB and 16 MB of
// input: linear growth shows as 16 MB taking about 16 times the 1 MB time
// (at most about 20). Sizes are in bytes of UTF-8 for replies and in
// characters for texts.
//
// BM_ParseAndFillPeak parses and fills a reply of about 100 MB in a child
// process of its own and reports, as counters, how far its resident memory
// rose above what it held with the reply (peak_x_reply) and what the parsed
// document keeps (held_x_reply), both as multiples of the reply's size.

#include "bench_process.h"
#include "bench_support.h"

#include "core/json.h"
#include "core/markers.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "render/pagination.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "text/field_merge.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/report_rtf.h"
#include "text/rtf_template_merge.h"
#include "text/statement_merge.h"
#include "text/text_state.h"
#include "ui/font_specs.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

constexpr qsizetype kOutsideMegabyte = 1024 * 1024;

// The open pupil the texts are written for; none of their tags needs more.
void OutsideSetUpPupil() {
    qm::openPupil.reset();
    qm::openPupil.currentStudentForename = qm::openPupil.currentStudentKnownAs = QStringLiteral("Maisie");
    qm::openPupil.currentStudentGender = 1;
}

// `piece` repeated to `size` characters.
QString Repeated(const QString& piece, qsizetype size) {
    QString text = piece.repeated(size / piece.size() + 1);
    text.truncate(size);
    return text;
}

// Large blocks stay with the process once freed, as small ones do, and each
// case runs once before it is timed: otherwise every 16 MB call takes fresh
// pages from the system, whose first touch this machine's virtualisation
// makes dearer than the work measured, while the 1 MB calls reuse theirs.
// Both sizes then pay the same per byte. Set for the rest of the run.
void KeepLargeBlocks() {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

template <typename Run>
void Measure(benchmark::State& state, Run run) {
    KeepLargeBlocks();
    run();
    for (auto _ : state) run();
}

void SetBytes(benchmark::State& state, qsizetype size) {
    state.SetBytesProcessed(qint64(state.iterations()) * size);
    state.counters["MB"] = double(size) / kOutsideMegabyte;
}

// ---- text passes ----

void BM_StripMarkers(benchmark::State& state) {
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    const QString body = Repeated(QStringLiteral("[?Maisie] reads [!well] at home. "), size);
    Measure(state, [&] { benchmark::DoNotOptimize(qm::StripMarkers(body)); });
    SetBytes(state, size);
}
BENCHMARK(BM_StripMarkers)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ExpandPlaceholdersMegabytes(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    const QString text = Repeated(QStringLiteral("[He/She] [his/her] [*his/hers] "), size);
    Measure(state, [&] { benchmark::DoNotOptimize(qm::ExpandPlaceholders(text, true)); });
    SetBytes(state, size);
}
BENCHMARK(BM_ExpandPlaceholdersMegabytes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_MergeReportFieldsMegabytes(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    const QString text = Repeated(QStringLiteral("[he/she] [forename] [him/her] [$,Student] "), size);
    Measure(state, [&] { benchmark::DoNotOptimize(qm::MergeReportFields(text, true)); });
    SetBytes(state, size);
}
BENCHMARK(BM_MergeReportFieldsMegabytes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ConvertMarkupToRtf(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    const QString text = Repeated(QStringLiteral("[b]Maisie[/b] [he/she] reads [i]well[/i].\r\n"), size);
    const qm::RtfSubject subject{QStringLiteral("French"), QStringLiteral("France"), QStringLiteral("French")};
    Measure(state, [&] { benchmark::DoNotOptimize(qm::ConvertMarkupToRtf(text, subject)); });
    SetBytes(state, size);
}
BENCHMARK(BM_ConvertMarkupToRtf)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Line ends around sentences: the ends are trimmed, the middle generalised.
void BM_GeneraliseTextMegabytes(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    const QString ends = Repeated(QStringLiteral("\r\n"), size / 4);
    const QString text = ends + Repeated(QStringLiteral("Maisie said she read her book.  "), size / 2) + ends;
    Measure(state, [&] { benchmark::DoNotOptimize(qm::GeneraliseText(text, true)); });
    SetBytes(state, size);
}
BENCHMARK(BM_GeneraliseTextMegabytes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// ---- replies ----

QByteArray ParagraphElement(int n) {
    const QByteArray id = QByteArray::number(n);
    return "{\"id\":" + id + ",\"report_id\":7,\"document_id\":" + QByteArray::number(5000 + n / 12) +
           ",\"student_id\":" + QByteArray::number(n / 12) + ",\"subject_id\":" + QByteArray::number(n % 12) +
           ",\"state_id\":2,\"assessment_id\":2,\"assesstext\":\"\",\"words\":27,\"user_id\":1,"
           "\"created_on\":\"2025-02-10 16:00:00\",\"updated_on\":\"2025-03-03 15:00:00\",\"locked\":\"\","
           "\"body\":\"[Forename] has worked hard this term and [he/she] reads with growing confidence. "
           "[He/She] should keep practising at home [?check]; well done!\",\"grade\":\"EXS\",\"scaler\":0}";
}

QByteArray StatusElement(int n) {
    return "{\"id\":" + QByteArray::number(n) + ",\"student_id\":" + QByteArray::number(n / 12) +
           ",\"subject_id\":" + QByteArray::number(n % 12) +
           ",\"state_id\":1,\"assessment_id\":0,\"words\":0,\"updated_on\":\"2025-03-03 15:00:00\",\"assesstext\":\"\"}";
}

// A reply whose `array` holds elements until it is `size` bytes long.
QByteArray Reply(const char* array, QByteArray (*element)(int), qsizetype size, int* count = nullptr) {
    QByteArray reply = QByteArray("{\"status\":\"ok\",\"") + array + "\":[";
    reply.reserve(size + 1024);
    int n = 0;
    while (reply.size() < size) {
        if (n) reply += ',';
        reply += element(n++);
    }
    reply += "]}";
    if (count) *count = n;
    return reply;
}

qm::JsonDocument Parsed(const QByteArray& reply) {
    qm::JsonDocument document;
    qm::JsonError error;
    qm::ParseJson(reply, document, error);
    return document;
}

void BM_ParseJson(benchmark::State& state) {
    const QByteArray reply = Reply("paragraphs", ParagraphElement, state.range(0) * kOutsideMegabyte);
    Measure(state, [&] { benchmark::DoNotOptimize(Parsed(reply).HeldBytes()); });
    SetBytes(state, reply.size());
}
BENCHMARK(BM_ParseJson)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Paragraphs and status rows of the same pupils and subjects, the size given
// of each; every paragraph finds its status row.
void BM_FillParagraphMap(benchmark::State& state) {
    const qsizetype size = state.range(0) * kOutsideMegabyte;
    qm::reportContent.reset();
    qm::FillReportStatusList(Parsed(Reply("stats", StatusElement, size)), 7);
    const qm::JsonDocument paragraphs = Parsed(Reply("paragraphs", ParagraphElement, size));
    KeepLargeBlocks();
    qm::FillParagraphMap(paragraphs, 1'700'000'000);
    for (auto _ : state) {
        state.PauseTiming();
        qm::reportContent.paragraphMap.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(qm::FillParagraphMap(paragraphs, 1'700'000'000));
    }
    SetBytes(state, size);
    state.counters["paragraphs"] = double(qm::reportContent.paragraphMap.size());
    qm::reportContent.reset();
}
BENCHMARK(BM_FillParagraphMap)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// ---- the last text passes: a paragraph split over pages, rest-of-line
// measures, the template merge, the statement merge. Arguments in KB.

void SetKilobytes(benchmark::State& state, qsizetype size) {
    state.SetBytesProcessed(qint64(state.iterations()) * size);
    state.counters["MB"] = double(size) / kOutsideMegabyte;
}

void LoadPageFonts() {
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadFontSpec(17, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadFontSpec(81, QStringLiteral("Courier New,,b"), qm::kPlainVariant, 1);
}

// A page of Header, one Report Text and Footer, measured by the renderer.
void LayOnePage(const QString& text) {
    qm::pageItemList.TakeAll();
    qm::reportPage.reset();
    qm::sectionRendering.reset();
    qm::schoolDetails.reset();
    qm::startupState.reset();
    qm::reportPage.screenRendering = 0;
    const qint32 types[] = {qm::kHeaderSection, qm::kReportTextSection, qm::kFooterSection};
    for (const qint32 type : types) {
        qm::PageItem& item = qm::pageItemList.Add();
        item.type = type;
        item.height = item.maxHeight = type == qm::kReportTextSection ? 0 : 200;
        if (type == qm::kReportTextSection) item.text = text;
    }
}

// Characters the pagination's parts hold beside the text itself, shared
// buffers counted once.
double PartsHeldPerCharacter(const QString& text) {
    std::set<const QChar*> buffers = {text.constData()};
    double held = 0;
    qsizetype parts = 0;
    for (const qm::PageItem& item : qm::pageItemList) {
        if (item.type != qm::kContinuationSection) continue;
        ++parts;
        if (buffers.insert(item.text.constData()).second) held += double(item.text.size());
        held += double(item.remainingText.size());
    }
    return parts > 0 ? held / double(text.size()) : -1;
}

void BM_PaginateLineFeeds(benchmark::State& state) {
    LoadPageFonts();
    const qsizetype size = state.range(0) * 1024;
    const QString text(size, u'\n');
    LayOnePage(text);
    const size_t before = mallinfo2().uordblks;
    Measure(state, [&] { qm::PaginatePageItems(); });
    state.counters["heap_x_text"] = double(mallinfo2().uordblks - before) / double(text.size() * 2);
    state.counters["parts_hold_x_text"] = PartsHeldPerCharacter(text);
    // The rest of the heap is the page items, four a page, each this size.
    state.counters["items"] = double(qm::pageItemList.Count());
    state.counters["item_bytes"] = double(sizeof(qm::PageItem));
    qm::pageItemList.TakeAll();
    SetKilobytes(state, size);
}
BENCHMARK(BM_PaginateLineFeeds)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_MeasureRestOfLineTags(benchmark::State& state) {
    LoadPageFonts();
    const qsizetype size = state.range(0) * 1024;
    const QString text = Repeated(QStringLiteral("Term [c]report[r] end\n"), size);
    qm::PageItem item;
    item.type = qm::kReportTextSection;
    item.text = text;
    Measure(state, [&] { benchmark::DoNotOptimize(qm::RenderSection(item, {.draw = false})); });
    SetKilobytes(state, size);
}
BENCHMARK(BM_MeasureRestOfLineTags)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_MergeRtfTemplateOpenBrackets(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * 1024;
    const QString templ = QStringLiteral("{\\rtf1 [forename] ") + Repeated(QStringLiteral("[x "), size);
    const QList<qm::RtfSection> sections;
    qsizetype merged = 0;
    Measure(state, [&] { merged = qm::MergeRtfTemplate(templ, sections, qm::openPupil).size(); });
    state.counters["result_x_text"] = double(merged) / double(templ.size());
    SetKilobytes(state, size);
}
BENCHMARK(BM_MergeRtfTemplateOpenBrackets)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

// The same template as the program merges it for each pupil: as the bytes
// of its file.
void BM_MergeRtfTemplateBytesOpenBrackets(benchmark::State& state) {
    OutsideSetUpPupil();
    const qsizetype size = state.range(0) * 1024;
    const QByteArray templ = "{\\rtf1 [forename] " + Repeated(QStringLiteral("[x "), size).toLatin1();
    const QList<qm::RtfSection> sections;
    qsizetype merged = 0;
    Measure(state, [&] { merged = qm::MergeRtfTemplateBytes(templ, sections, qm::openPupil).size(); });
    state.counters["result_x_text"] = double(merged) / double(templ.size());
    SetKilobytes(state, size);
}
BENCHMARK(BM_MergeRtfTemplateBytesOpenBrackets)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

// The floor under the merges' 16 MB / 1 MB ratio on this machine: the same
// bytes copied into a new array, with no work on them at all. A megabyte
// stays in the caches, 16 do not.
void BM_CopyBytesReference(benchmark::State& state) {
    const qsizetype size = state.range(0) * 1024;
    const QByteArray source(size, 'x');
    qsizetype copied = 0;
    Measure(state, [&] {
        QByteArray copy(source.constData(), source.size());
        benchmark::DoNotOptimize(copy.data());
        copied = copy.size();
    });
    benchmark::DoNotOptimize(copied);
    SetKilobytes(state, size);
}
BENCHMARK(BM_CopyBytesReference)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_MergeStatementChoices(benchmark::State& state) {
    const qsizetype size = state.range(0) * 1024;
    const QString text = Repeated(QStringLiteral("[He/She] reads [his/her] books. "), size);
    qm::StatementMergeValues values;
    values.knownAs = QStringLiteral("Maisie");
    values.pronounCode = 1;
    qsizetype merged = 0;
    Measure(state, [&] { merged = qm::MergeStatementText(text, values).size(); });
    state.counters["result_x_text"] = double(merged) / double(text.size());
    SetKilobytes(state, size);
}
BENCHMARK(BM_MergeStatementChoices)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

// ---- memory ----

struct PeakFigures {
    double replyBytes = 0;
    double heldBytes = 0;
    double peakBytes = 0;  // resident memory above what was held with the reply
    double seconds = 0;
};

// In the child: the reply is built, then parsed and filled; the resident
// peak (VmHWM, which a new process starts from its size) less the resident
// size with the reply built is what parsing and filling took.
PeakFigures MeasureParseAndFill(int kind, qsizetype size) {
    PeakFigures figures;
    const QByteArray reply =
        kind == 0 ? Reply("paragraphs", ParagraphElement, size) : Reply("stats", StatusElement, size);
    const qint64 before = bench::OwnStatusKb("VmRSS");
    const double start = bench::WallSeconds();
    {
        const qm::JsonDocument document = Parsed(reply);
        if (kind == 0) qm::FillParagraphMap(document, 1'700'000'000);
        else qm::FillReportStatusList(document, 7);
        figures.heldBytes = double(document.HeldBytes());
    }
    figures.seconds = bench::WallSeconds() - start;
    figures.peakBytes = double(bench::OwnStatusKb("VmHWM") - before) * 1024;
    figures.replyBytes = double(reply.size());
    return figures;
}

void BM_ParseAndFillPeak(benchmark::State& state) {
    const int kind = int(state.range(0));
    const qsizetype size = state.range(1) * kOutsideMegabyte;
    PeakFigures figures;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            const PeakFigures measured = MeasureParseAndFill(kind, size);
            _exit(write(channel[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
        }
        if (child < 0 || read(channel[0], &figures, sizeof figures) != sizeof figures)
            state.SkipWithError("the measuring process failed");
        close(channel[0]);
        close(channel[1]);
        if (child > 0) waitpid(child, nullptr, 0);
    }
    state.SetLabel(kind == 0 ? "paragraphs" : "status rows");
    state.counters["reply_MB"] = figures.replyBytes / kOutsideMegabyte;
    state.counters["peak_x_reply"] = figures.peakBytes / figures.replyBytes;
    state.counters["held_x_reply"] = figures.heldBytes / figures.replyBytes;
    state.counters["seconds"] = figures.seconds;
}
BENCHMARK(BM_ParseAndFillPeak)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
