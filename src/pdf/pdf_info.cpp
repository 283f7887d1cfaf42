#include "pdf/pdf_info.h"

#include "core/clock.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_text_encoding.h"

#include <QDateTime>

namespace qm {

namespace {

void PutTextEntry(const char* key, const QString& text) {
    PdfByteBuffer line;
    if (PdfEncodeTextLine(QLatin1String(key), QStringLiteral(")"), text, line, 1))
        PdfOutBytes(line);
}

QString PdfInfoRef(int object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

}  // namespace

QString PdfCreationDateText(const QDateTime& time) {
    return QLatin1String("D:") + time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

void PdfPutInfo() {
    const PdfWriter& w = pdfWriter;
    PutTextEntry("/Producer (", QLatin1String(kPdfProducer));
    const struct {
        const char* key;
        const QString& text;
    } entries[] = {{"/Title (", w.title},
                   {"/Subject (", w.subject},
                   {"/Author (", w.author},
                   {"/Keywords (", w.keywords},
                   {"/Creator (", w.creator}};
    for (const auto& entry : entries)
        if (!entry.text.trimmed().isEmpty())
            PutTextEntry(entry.key, entry.text);
    PdfOut(QLatin1String("/CreationDate (") + PdfCreationDateText(QDateTime::fromSecsSinceEpoch(NowSeconds())) +
           QLatin1Char(')'));
}

void PdfPutCatalog() {
    PdfWriter& w = pdfWriter;
    w.pageModeWritten = 0;
    PdfOut(QStringLiteral("/Type /Catalog"));
    PdfOut(QStringLiteral("/Pages 1 0 R"));
    // With a document script the one /Names entry is written by its hook.
    if (w.namesObject != 0 && w.javaScript.isEmpty())
        PdfOut(QLatin1String("/Names ") + PdfInfoRef(w.namesObject));

    const QString firstPage = PdfInfoRef(pdfPageList.empty() ? 3 : pdfPageList.front().objectNumber);
    switch (w.zoomMode) {
    case -1: PdfOut(QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /Fit]")); break;
    case -2: PdfOut(QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /FitH null]")); break;
    case -3:
        PdfOut(QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /XYZ null null 1]"));
        break;
    case -4:
        PdfOut(QStringLiteral("/PageMode/FullScreen"));
        w.pageModeWritten = 1;
        break;
    default:
        PdfOut(QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /XYZ null null ") +
               PdfNumber(2, float(w.zoomMode / 100.0)) + QLatin1Char(']'));
        break;
    }
    PdfOut(QLatin1String("/PageLayout ") + w.layoutMode);
    for (size_t i = 0; i < pdfCatalogHooks.size(); ++i)
        pdfCatalogHooks[i]();
}

void PdfPutTrailer() {
    const int count = pdfWriter.objectCount;
    PdfOut(QLatin1String("/Size ") + QString::number(count + 1));
    PdfOut(QLatin1String("/Root ") + PdfInfoRef(count));
    PdfOut(QLatin1String("/Info ") + PdfInfoRef(count - 1));
}

}  // namespace qm
