#include "render/report_pdf.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include "core/preference_file.h"
#include "core/sinks.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/session_state.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_save.h"
#include "render/page_composition.h"
#include "render/page_measure.h"
#include "toolkit/image.h"

namespace qm {

namespace {

constexpr int kStripJpegQuality = 9;  // of 10
constexpr int kReportProgressWaitMs = 31;

// The item's image as JPEG or 24-bit PNG; empty when it cannot be encoded.
QByteArray EncodeStrip(const QImage& image, int useJpeg) {
    const int number = tk::StoreImage(image);
    if (number == 0)
        return QByteArray();
    const QByteArray bytes = useJpeg == 1 ? tk::EncodeJpeg(number, kStripJpegQuality) : tk::EncodePng24(number);
    tk::FreeImage(number);
    return bytes;
}

// The writer's cache key: pupil, page, top in whole millimetres, and the
// item's place in the list, since two strips whose tops round to the same
// millimetre would otherwise share the first one's image.
QString StripName(qint32 pupilId, qint64 page, float top, qsizetype position, int useJpeg) {
    return QString::number(pupilId) + u'_' + QString::number(page) + u'_' +
           QString::number(RoundHalfEven(top)) + u'_' + QString::number(position) +
           (useJpeg == 1 ? QLatin1String(".jpg") : QLatin1String(".png"));
}

void TickProgress(int bar, int& counter) {
    if (bar == 0)
        return;
    ReportRequestTick(bar, counter % 100);
    ++counter;
    WaitWithEvents(kReportProgressWaitMs);
}

// Places the strips of report page `page` on the open PDF page, which is W
// user units wide; s converts page units to user units.
void PlaceStrips(PdfDocument& doc, qint32 pupilId, qint64 page, int useJpeg, int progressBar, int& counter, float W, float s) {
    const PageItemList& items = pageItemList;
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const PageItem& item = *items.At(i);
        if (item.pageIndex != page)
            continue;
        if (ItemDrawnOnOutput(item)) {
            const float y = float(double(item.pageY) * s);
            const float h = float(double(item.height) * s);
            const QByteArray bytes = EncodeStrip(*item.image, useJpeg);
            if (!bytes.isEmpty())
                PdfPlaceImageWrapper(doc, StripName(pupilId, page, y, i, useJpeg),
                                     reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), 0,
                                     0, y, W, h);
        }
        TickProgress(progressBar, counter);
    }
}

}  // namespace

int PdfCreateWrapper(PdfDocument& doc, const QString& orientation, const QString& unit, const QString& format) {
    InitPdfWriter(doc);
    return PdfCreateDocument(doc, orientation, unit, format);
}

int WriteReportPdf(PdfDocument& doc, qint32 pupilId, const QString& pageList, int useJpeg, const QString& outlineTitle,
                   int progressBar) {
    if (pageList.isEmpty())
        return 0;
    const QString orientation =
        startupState.pageHeight > startupState.pageWidth ? QStringLiteral("P") : QStringLiteral("L");
    bool outlineAdded = outlineTitle.isEmpty();
    int counter = 0;
    for (const QString& field : pageList.split(u',')) {
        const QString entry = field.trimmed();
        if (entry.isEmpty())
            continue;  // the list's closing "," names no page
        const qint64 page = LeadingInteger(entry);
        PdfAddPageWrapper(doc, orientation, QString());
        const float W = float(RoundHalfEven(PdfPageWidthWrapper(doc)));
        const float H = PdfPageHeightWrapper(doc);
        const float s = float(double(H) / startupState.pageHeight);
        // The entry points at the pupil's first page actually written.
        if (!outlineAdded) {
            PdfAddOutlineWrapper(doc, outlineTitle, 0, 0);
            outlineAdded = true;
        }
        if (page >= 0)  // "-1" is a page left empty
            PlaceStrips(doc, pupilId, page, useJpeg, progressBar, counter, W, s);
    }
    return 0;
}

int PdfSaveWrapper(PdfDocument& doc, const QString& fileName) {
    PdfSave(doc, fileName);
    return 0;
}

int ReportPdfStripsUseJpeg(int command, int highQualityPdf, int onePerPupil) {
    (void)onePerPupil;
    return command == kPreviewAsPdf || highQualityPdf > 0 ? 1 : 0;
}

bool ReportPdfSaved(int status) { return status != 15 && status != 16 && status != 18; }

QString ReportPdfStatusText(int status) {
    static const struct {
        int status;
        const char* text;
    } kImageProblems[] = {
        {1, "it has more than 8 bits per colour"},
        {2, "it is a PNG with transparency"},
        {3, "it is a PNG with an unknown compression method"},
        {4, "it is a PNG with an unknown filter method"},
        {5, "it is an interlaced PNG"},
        {6, "it is a palette PNG without its palette"},
        {8, "it could not be read"},
        {9, "its file could not be read to the end"},
        {11, "it is a JPEG without a usable frame header"},
        {12, "it is a damaged PNG"},
        {13, "it is a vector picture that could not be converted"},
        {14, "it is of a kind that cannot be placed"},
    };
    switch (status) {
    case 0: return QString();
    case 15: return QStringLiteral("The PDF was not saved: the file name is not valid.");
    case 16: return QStringLiteral("The PDF was not saved: the file could not be written.");
    case 18: return QStringLiteral("The PDF was not saved: there was not enough memory.");
    case 19: return QStringLiteral("The PDF was saved, but some of its bookmarks were left out.");
    default: break;
    }
    for (const auto& problem : kImageProblems)
        if (problem.status == status)
            return QStringLiteral("The PDF was saved, but an image was left out: ") + QLatin1String(problem.text) +
                   u'.';
    return QStringLiteral("The PDF writer reported problem %1.").arg(status);
}

}  // namespace qm
