/*
 * Times drawing a page of text and encoding such a page as a PNG. Each benchmark gets a new page
 * from PreparePage and frees it after its loop. The first redraws the same page in each pass,
 * while the second draws it once beforehand so that only the encoding is timed.
 */
#include "bench_support.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using bench::EnsureApplication;

// An A4 page at screen scale (96 dpi).
constexpr int kPageWidth = 794;
// 297 mm at 96 dots per inch is 1122.5 pixels, rounded up.
constexpr int kPageHeight = 1123;

void DrawFortyLines(int page) {
    tk::StartDrawingImage(page);
    // Covers the lines of the pass before, so each pass draws onto plain white.
    tk::FillOutput(0xFFFFFF);
    tk::SelectFont(1, 1.333 * 12);
    // Read after the font is selected, since the line spacing depends on it.
    const double line = tk::TextHeight();
    for (int i = 0; i < 40; ++i) {
        tk::DrawText(60, 60 + i * line,
                     QStringLiteral("Line %1: Sam reads fluently and explains his ideas clearly in class.").arg(i),
                     0x000000);
    }
    tk::StopDrawing();
}

int PreparePage() {
    EnsureApplication();
    tk::LoadFont(1, QStringLiteral("Arial"), 12, 0);
    return tk::CreateImage(tk::kNewImage, kPageWidth, kPageHeight, 24, 0xFFFFFF);
}

void BM_DrawPageOfFortyTextLines(benchmark::State& state) {
    const int page = PreparePage();
    for (auto _ : state) DrawFortyLines(page);
    tk::FreeImage(page);
}
BENCHMARK(BM_DrawPageOfFortyTextLines)->Unit(benchmark::kMillisecond);

void BM_EncodePageAsPng24(benchmark::State& state) {
    const int page = PreparePage();
    DrawFortyLines(page);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray png = tk::EncodePng24(page);
        bytes = png.size();
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["bytes"] = double(bytes);
    tk::FreeImage(page);
}
BENCHMARK(BM_EncodePageAsPng24)->Unit(benchmark::kMillisecond);

}  // namespace
