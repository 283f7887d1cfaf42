/*
 * Times text output from measuring to a finished document. One document object serves all passes:
 * each pass creates the document afresh, adds pages, sets a font before the first line of a page,
 * measures and places the lines, then closes and saves. The size reported is that of the last
 * pass.
 */
#include <benchmark/benchmark.h>

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_text.h"

#include <QString>
#include <QStringList>

namespace {

// 10,000 text lines measured and placed on 100 pages, in changing fonts,
// colours and underlines, and the document finished in memory. Goal: under 50 ms.
void BM_PdfTextTenThousandLines(benchmark::State& state) {
    qm::PdfDocument doc;
    qm::InitPdfWriter(doc);
    // The parentheses and backslashes are special in PDF literal strings, so these lines include
    // characters that need escaping.
    const QStringList texts = {
        QStringLiteral("Amelia has worked hard this term (especially in maths)."),
        QStringLiteral("Reading: 92% \\ Writing: 88% \\ Attendance: 97%"),
        QStringLiteral("She is a kind and thoughtful member of the class."),
        QStringLiteral("Next steps: practise times tables and spelling."),
    };
    const char* const families[] = {"Helvetica", "Times", "Courier", "Arial"};
    const char* const styles[] = {"", "B", "IU", "BI"};
    qint64 bytes = 0;
    for (auto _ : state) {
        qm::PdfCreateDocument(doc, QString(), QString(), QString());
        double measured = 0;
        for (int page = 0; page < 100; ++page) {
            qm::PdfAddPage(doc, QString(), QString());
            for (int line = 0; line < 100; ++line) {
                if (line % 10 == 0) {
                    const int k = (page + line / 10) % 4;
                    qm::PdfSetFont(doc, QLatin1String(families[k]), QLatin1String(styles[k]), 9 + k);
                    qm::PdfSetTextColor(doc, float(k * 60), k == 2 ? -1.0f : 0.0f, float(255 - k * 60));
                }
                const QString& text = texts[line % texts.size()];
                measured += qm::PdfGetStringWidth(doc, text, 1);
                qm::PdfText(doc, text, 15.0f, 15.0f + 2.6f * float(line));
            }
        }
        // Using the sum keeps the compiler from dropping the width measurements.
        benchmark::DoNotOptimize(measured);
        qm::PdfClose(doc);
        // Read after the close, so the length covers the finished document.
        bytes = qm::PdfDocumentLength(doc);
        qm::PdfSave(doc, QString());
        if (doc.status != 0)
            state.SkipWithError("the document was not finished");
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PdfTextTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
