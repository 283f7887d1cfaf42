#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <vector>

#include "bench_strips.h"
#include "bench_support.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/session_state.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_images.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "render/report_pdf.h"
#include "toolkit/image.h"

namespace {

// A report's worth of strips: 100 pages of 6 strips, 1240 x 290 pixels (150
// dpi across A4), each page's strips distinct, like a class's report text.
constexpr int kPages = 100;
using bench::kStripHeight;
using bench::kStripPageUnits;
using bench::kStripsPerPage;
using bench::kStripWidth;

// The page's own copies, told apart by the page number.
std::vector<QImage> PageStrips(const std::vector<QImage>& base, int page) {
    std::vector<QImage> strips;
    for (const QImage& strip : base) {
        QImage copy = strip.copy();
        QPainter(&copy).drawText(kStripWidth - 140, kStripHeight - 14, QStringLiteral("page %1").arg(page));
        strips.push_back(copy);
    }
    return strips;
}

const std::vector<QImage>& Strips() {
    bench::EnsureApplication();
    static const std::vector<QImage> base = bench::ReportStrips();
    return base;
}

void Report(benchmark::State& state, const QString& path) {
    const double bytes = double(QFileInfo(path).size());
    state.counters["pages_per_second"] =
        benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes_per_page"] = bytes / kPages;
    QFile::remove(path);
}

// Our writer through the report output: each page's items handed over as
// strips (argument 1 JPEG quality 9, 0 24-bit PNG) and the document saved.
// Making the page's own strips is not timed, here or for Qt's writer.
void BM_ReportPdfStrips(benchmark::State& state) {
    const std::vector<QImage>& base = Strips();
    const int useJpeg = int(state.range(0));
    const QString path = QDir::tempPath() + QStringLiteral("/quillmark_pdf_images_bench.pdf");
    qm::PdfDocument doc;
    qm::InitPdfWriter(doc);
    qm::startupState.pageWidth = 2100;
    qm::startupState.pageHeight = 2970;
    for (auto _ : state) {
        qm::PdfCreateWrapper(doc, QString(), QString(), QString());
        for (int page = 0; page < kPages; ++page) {
            state.PauseTiming();
            bench::PutStripsOnPage(PageStrips(base, page));
            state.ResumeTiming();
            qm::WriteReportPdf(doc, page + 1, QStringLiteral("0,"), useJpeg, QString(), 0);
        }
        qm::PdfSaveWrapper(doc, path);
        if (qm::PdfGetStatus(doc) != 0)
            state.SkipWithError("the document was not saved");
    }
    qm::pageItemList.TakeAll();
    Report(state, path);
}
// Wall-clock time, and the CPU time of the whole process, as for Qt's writer.
BENCHMARK(BM_ReportPdfStrips)->Arg(1)->Arg(0)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The same strips through Qt's own PDF writer, for comparison.
void BM_QPdfWriterStrips(benchmark::State& state) {
    const std::vector<QImage>& base = Strips();
    const QString path = QDir::tempPath() + QStringLiteral("/quillmark_qpdfwriter_bench.pdf");
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(150);
        QPainter painter(&writer);
        const double unitsToPixels = double(writer.width()) / 2100.0;
        for (int page = 0; page < kPages; ++page) {
            state.PauseTiming();
            const std::vector<QImage> strips = PageStrips(base, page);
            state.ResumeTiming();
            if (page > 0)
                writer.newPage();
            for (int s = 0; s < kStripsPerPage; ++s) {
                const QRectF target(0, (100 + s * kStripPageUnits) * unitsToPixels, writer.width(),
                                    kStripPageUnits * unitsToPixels);
                painter.drawImage(target, strips[size_t(s)]);
            }
        }
        painter.end();
    }
    Report(state, path);
}
BENCHMARK(BM_QPdfWriterStrips)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Loading one 24-bit PNG strip from memory: the copy, the header checks and
// joining its image data, never inflating it.
void BM_LoadPngStrip(benchmark::State& state) {
    const int number = tk::StoreImage(PageStrips(Strips(), 1).front());
    const QByteArray png = tk::EncodePng24(number);
    tk::FreeImage(number);
    qm::PdfDocument doc;
    for (auto _ : state) {
        qm::PdfImage image;
        image.source = reinterpret_cast<const unsigned char*>(png.constData());
        image.sourceSize = png.size();
        if (!qm::PdfLoadImage(doc, image))
            state.SkipWithError("the strip was not read");
        benchmark::DoNotOptimize(image.data.data);
    }
    state.SetBytesProcessed(state.iterations() * png.size());
}
BENCHMARK(BM_LoadPngStrip);

}  // namespace
