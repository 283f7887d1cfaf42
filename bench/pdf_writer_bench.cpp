/*
 * Times building a long document and writing it to a temporary file. Each pass recreates the
 * document in the same object and saves to the same path, so the time includes the disk write. The
 * file's size is read after each save, and the file is removed once the passes end.
 */
#include <benchmark/benchmark.h>

#include "pdf/pdf_document.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

// A 1,000-page document of simple drawing (a report's worth of strips per
// page, an outline entry every 4 pages, portrait and landscape), saved to disk.
void BM_PdfWriterThousandPages(benchmark::State& state) {
    const QString path = QDir::tempPath() + QStringLiteral("/quillmark_pdf_writer_bench.pdf");
    qm::PdfDocument doc;
    qm::InitPdfWriter(doc);
    qint64 bytes = 0;
    for (auto _ : state) {
        qm::PdfCreateDocument(doc, QString(), QString(), QString());
        for (int page = 0; page < 1000; ++page) {
            // Pages 9, 19, 29 and so on are landscape, 100 of the 1,000.
            qm::PdfAddPage(doc, page % 10 == 9 ? QStringLiteral("L") : QStringLiteral("P"), QString());
            // Gives 250 entries, numbered 0 to 249.
            if (page % 4 == 0)
                qm::PdfAddOutline(doc, QStringLiteral("Pupil %1 (Year 5)").arg(page / 4), 0, 0);
            for (int strip = 0; strip < 12; ++strip) {
                // Strips start 20 apart and are 18.50 high, leaving gaps of 1.5.
                const float y = 20.0f * float(strip);
                qm::PdfOut(doc, qm::PdfNumber(2, 10.0f) + QLatin1Char(' ') + qm::PdfNumber(2, y) +
                           QLatin1String(" 575.28 18.50 re S"));
            }
        }
        qm::PdfSave(doc, path);
        if (doc.status != 0)
            state.SkipWithError("the document was not saved");
        bytes = QFileInfo(path).size();
    }
    state.counters["bytes_written"] = double(bytes);
    QFile::remove(path);
}
BENCHMARK(BM_PdfWriterThousandPages)->Unit(benchmark::kMillisecond);

}  // namespace
