/*
 * Writes the entries of three dictionaries line by line through PdfOut: document information,
 * catalog and trailer. The trailer finds the other two by position, so the information dictionary
 * and then the catalog must be the last two objects counted when it is written. The catalog takes
 * its opening view from zoomMode and then lets the catalog hooks add entries of their own.
 */
#include "pdf/pdf_info.h"

#include "core/clock.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_text_encoding.h"

#include <QDateTime>

namespace qm {

namespace {

// `key` brings the opening parenthesis and the encoder is handed the closing one. If encoding
// fails, the entry is left out.
void PutTextEntry(PdfDocument& doc, const char* key, const QString& text) {
    PdfByteBuffer line;
    if (PdfEncodeTextLine(doc, QLatin1String(key), QStringLiteral(")"), text, line, 1))
        PdfOutBytes(doc, line);
}

QString PdfInfoRef(int object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

}  // namespace

QString PdfCreationDateText(const QDateTime& time) {
    return QLatin1String("D:") + time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

void PdfPutInfo(PdfDocument& w) {
    PutTextEntry(w, "/Producer (", QLatin1String(kPdfProducer));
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
            PutTextEntry(w, entry.key, entry.text);
    PdfOut(w, QLatin1String("/CreationDate (") + PdfCreationDateText(QDateTime::fromSecsSinceEpoch(NowSeconds())) +
           QLatin1Char(')'));
}

void PdfPutCatalog(PdfDocument& w) {
    w.pageModeWritten = 0;
    PdfOut(w, QStringLiteral("/Type /Catalog"));
    PdfOut(w, QStringLiteral("/Pages 1 0 R"));
    // With a document script the one /Names entry is written by its hook.
    if (w.namesObject != 0 && w.javaScript.isEmpty())
        PdfOut(w, QLatin1String("/Names ") + PdfInfoRef(w.namesObject));

    // With no pages the reference falls back to object 3.
    const QString firstPage = PdfInfoRef(w.pages.empty() ? 3 : w.pages.front().objectNumber);
    switch (w.zoomMode) {
    case -1: PdfOut(w, QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /Fit]")); break;
    case -2: PdfOut(w, QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /FitH null]")); break;
    case -3:
        PdfOut(w, QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /XYZ null null 1]"));
        break;
    case -4:
        PdfOut(w, QStringLiteral("/PageMode/FullScreen"));
        w.pageModeWritten = 1;
        break;
    // Any other value is a percentage: 150 is written as a factor of 1.5.
    default:
        PdfOut(w, QLatin1String("/OpenAction [") + firstPage + QLatin1String(" /XYZ null null ") +
               PdfNumber(2, float(w.zoomMode / 100.0)) + QLatin1Char(']'));
        break;
    }
    PdfOut(w, QLatin1String("/PageLayout ") + w.layoutMode);
    // The hooks run last, when pageModeWritten already tells whether a /PageMode entry is in the
    // catalog.
    for (size_t i = 0; i < w.catalogHooks.size(); ++i)
        w.catalogHooks[i](w);
}

void PdfPutTrailer(PdfDocument& doc) {
    // With 12 objects this gives /Size 13, as object 0 counts too, /Root 12 and /Info 11.
    const int count = doc.objectCount;
    PdfOut(doc, QLatin1String("/Size ") + QString::number(count + 1));
    PdfOut(doc, QLatin1String("/Root ") + PdfInfoRef(count));
    PdfOut(doc, QLatin1String("/Info ") + PdfInfoRef(count - 1));
}

}  // namespace qm
