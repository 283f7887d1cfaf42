/*
 * Times report section rendering at two scales: measuring one long paragraph without drawing it,
 * and drawing the items of a whole A4 page. Both go through RenderSection, which returns an item's
 * height. Fonts are loaded first, and the page benchmarks also set the global rendering mode and
 * width before building the page, because building it already measures items. Those two share one
 * drawing routine and differ in whether images survive from pass to pass.
 */
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "model/page_items.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "render/section_render.h"
#include "ui/font_specs.h"

namespace {

// Twelve words, repeated to the length asked for.
QString Words(int count) {
    const QStringList sentence = QStringLiteral(
        "Amelia reads widely and talks about her books with real enthusiasm in class.").split(u' ');
    QStringList words;
    // The index wraps at the sentence's end, so Words(15) is the whole sentence followed by
    // "Amelia reads"; a count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) words.append(sentence[i % sentence.size()]);
    return words.join(u' ');
}

// The school's default report fonts for the types on the page.
void LoadReportFonts() {
    // Qt needs its application object before fonts are used, so this call stays first.
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadFontSpec(17, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadFontSpec(33, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadFontSpec(81, QStringLiteral("Courier New,,b"), qm::kPlainVariant, 1);
    qm::LoadFontSpec(97, QStringLiteral("Arial,11,b"), qm::kPlainVariant, 1);
}

qm::PageItem Item(qint32 type, qint32 height, qint32 border, const QString& text) {
    qm::PageItem item;
    item.type = type;
    item.height = height;
    item.border = border;
    item.text = text;
    return item;
}

void BM_MeasureParagraphOf300Words(benchmark::State& state) {
    LoadReportFonts();
    qm::PageItem item = Item(qm::kReportTextSection, 100, 1, Words(300));
    int height = 0;
    for (auto _ : state) benchmark::DoNotOptimize(height = qm::RenderSection(item, {.draw = false}));
    state.counters["lines"] = height / item.lineHeight;
}
BENCHMARK(BM_MeasureParagraphOf300Words)->Unit(benchmark::kMicrosecond);

// An A4 page: header, three boxed subjects of 110 words each with their
// titles, footer; heights measured as pagination would.
std::vector<qm::PageItem> FullPage() {
    std::vector<qm::PageItem> page;
    page.push_back(Item(qm::kHeaderSection, 200, 0, QStringLiteral("Northfield Primary School")));
    const char* subjects[] = {"English", "Mathematics", "Science"};
    for (const char* subject : subjects) {
        page.push_back(Item(qm::kSubjectStartSection, 50, 1, QString()));
        page.push_back(Item(qm::kTitleSection, 0, 1, QString::fromLatin1(subject)));
        page.push_back(Item(qm::kReportTextSection, 0, 1, Words(110)));
        page.push_back(Item(qm::kSubjectEndSection, 50, 1, QString()));
    }
    int used = 0;
    for (qm::PageItem& item : page) {
        if (item.height == 0) item.height = qm::RenderSection(item, {.draw = false});
        used += item.height;
    }
    // The footer fills what is left of 2970, A4's 297 mm in tenths, but takes at least 200: with
    // 2500 used it gets 470, with 2900 used it gets 200 and the page runs to 3100.
    page.push_back(Item(qm::kFooterSection, std::max(200, 2970 - used), 0, QStringLiteral("Amelia Jones")));
    return page;
}

void DrawPage(benchmark::State& state, bool keepImages) {
    LoadReportFonts();
    qm::reportPage.screenRendering = 0;
    qm::workingValues.renderWidth = 2100;
    std::vector<qm::PageItem> page = FullPage();
    for (auto _ : state) {
        for (qm::PageItem& item : page) {
            // Without its image an item has to be drawn afresh in each pass; otherwise the images
            // from the first pass carry over, as the same page is drawn throughout.
            if (!keepImages) item.image.reset();
            qm::RenderSection(item);
        }
    }
    int height = 0;
    for (const qm::PageItem& item : page) height += item.height;
    state.counters["items"] = double(page.size());
    state.counters["page_height"] = height;
    // Both settings are global and would otherwise carry over into the next benchmark of this
    // process.
    qm::reportPage.screenRendering = 1;
    qm::workingValues.renderWidth = 0;
}

// Drawing for output reuses each item's image while its size holds.
void BM_DrawA4PageItemsAt2100(benchmark::State& state) { DrawPage(state, true); }
BENCHMARK(BM_DrawA4PageItemsAt2100)->Unit(benchmark::kMillisecond);

// The first drawing, when every image is made.
void BM_DrawA4PageItemsAt2100NewImages(benchmark::State& state) { DrawPage(state, false); }
BENCHMARK(BM_DrawA4PageItemsAt2100NewImages)->Unit(benchmark::kMillisecond);

}  // namespace
