#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_strips.h"
#include "bench_support.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "render/report_pdf.h"

namespace {

// The report output against Qt's own PDF writer in one run, on the same
// strips: 100 A4 pages of six distinct 1240 x 290 strips each (150 dpi
// across the page). Making a page's strips is left out of both times; each
// writer's time runs from its first page to its file being closed.
constexpr int kPeerPages = 100;
constexpr int kPeerStrips = bench::kStripsPerPage;
constexpr int kPeerStripUnits = bench::kStripPageUnits;

using PeerClock = std::chrono::steady_clock;

double PeerSeconds(PeerClock::time_point from) {
    return std::chrono::duration<double>(PeerClock::now() - from).count();
}

// Our writer through the report output, as "Report as PDF" drives it.
double ReportOutputSeconds(const QString& path, int useJpeg) {
    qm::startupState.pageWidth = 2100;
    qm::startupState.pageHeight = 2970;
    qm::PdfDocument doc;
    double seconds = 0;
    PeerClock::time_point start = PeerClock::now();
    qm::PdfCreateWrapper(doc, QString(), QString(), QString());
    seconds += PeerSeconds(start);
    for (int page = 0; page < kPeerPages; ++page) {
        const std::vector<QImage> strips = bench::ReportStrips(page);
        bench::PutStripsOnPage(strips);
        start = PeerClock::now();
        qm::WriteReportPdf(doc, page + 1, QStringLiteral("0,"), useJpeg, QString(), 0);
        seconds += PeerSeconds(start);
    }
    start = PeerClock::now();
    qm::PdfSaveWrapper(doc, path);
    seconds += PeerSeconds(start);
    qm::pageItemList.TakeAll();
    return qm::PdfGetStatus(doc) == 0 ? seconds : -1;
}

// QPdfWriter drawing the same strips at the same places on the same pages.
double QPdfWriterSeconds(const QString& path) {
    double seconds = 0;
    PeerClock::time_point start = PeerClock::now();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(150);
    QPainter painter(&writer);
    const double unitsToPixels = double(writer.width()) / 2100.0;
    seconds += PeerSeconds(start);
    for (int page = 0; page < kPeerPages; ++page) {
        const std::vector<QImage> strips = bench::ReportStrips(page);
        start = PeerClock::now();
        if (page > 0)
            writer.newPage();
        for (int s = 0; s < kPeerStrips; ++s) {
            const QRectF target(0, (100 + s * kPeerStripUnits) * unitsToPixels, writer.width(),
                                kPeerStripUnits * unitsToPixels);
            painter.drawImage(target, strips[size_t(s)]);
        }
        seconds += PeerSeconds(start);
    }
    start = PeerClock::now();
    painter.end();
    seconds += PeerSeconds(start);
    return seconds;
}

// Argument 0: 1 JPEG strips (quality 9), 0 PNG strips; argument 1: the
// "RenderThreaded" setting. The iteration time is the report output's; the
// counters give both writers' times, pages a second and bytes a page, and
// ours over Qt's (speed_ratio above 1: ours is faster).
void BM_ReportPdfAgainstQPdfWriter(benchmark::State& state) {
    bench::EnsureApplication();
    const int useJpeg = int(state.range(0));
    const qm::UserSettings saved = qm::userSettings;
    qm::userSettings.RenderThreaded = state.range(1);
    const QString ours = QDir::tempPath() + QStringLiteral("/quillmark_peer_ours.pdf");
    const QString theirs = QDir::tempPath() + QStringLiteral("/quillmark_peer_qpdfwriter.pdf");
    double oursSeconds = 0;
    double theirSeconds = 0;
    for (auto _ : state) {
        const double mine = ReportOutputSeconds(ours, useJpeg);
        if (mine < 0) {
            state.SkipWithError("the report output did not save");
            break;
        }
        const double qt = QPdfWriterSeconds(theirs);
        oursSeconds += mine;
        theirSeconds += qt;
        state.SetIterationTime(mine);
    }
    const double runs = double(state.iterations());
    const double oursBytes = double(QFileInfo(ours).size());
    const double theirBytes = double(QFileInfo(theirs).size());
    state.counters["ours_ms"] = oursSeconds * 1000 / runs;
    state.counters["qpdfwriter_ms"] = theirSeconds * 1000 / runs;
    state.counters["ours_pages_s"] = kPeerPages * runs / oursSeconds;
    state.counters["qpdfwriter_pages_s"] = kPeerPages * runs / theirSeconds;
    state.counters["ours_bytes_page"] = oursBytes / kPeerPages;
    state.counters["qpdfwriter_bytes_page"] = theirBytes / kPeerPages;
    state.counters["speed_ratio"] = theirSeconds / oursSeconds;
    std::printf("%s strips, RenderThreaded %d: report output %.0f ms, %.0f bytes; QPdfWriter %.0f ms, %.0f bytes\n",
                useJpeg == 1 ? "JPEG" : "PNG", int(state.range(1)), oursSeconds * 1000 / runs, oursBytes,
                theirSeconds * 1000 / runs, theirBytes);
    QFile::remove(ours);
    QFile::remove(theirs);
    qm::userSettings = saved;
}
BENCHMARK(BM_ReportPdfAgainstQPdfWriter)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"jpeg", "threaded"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
