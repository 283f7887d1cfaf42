#include "render/report_pdf.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include "core/preference_file.h"
#include "core/sinks.h"
#include "model/page_items.h"
#include "model/user_settings.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"
#include "render/page_composition.h"
#include "render/page_layout.h"
#include "render/page_measure.h"
#include "toolkit/strip_encode.h"
#include "toolkit/threads.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qm {

namespace {

constexpr int kStripJpegQuality = 9;  // of 10
constexpr int kReportProgressWaitMs = 31;

// The item's image as JPEG or 24-bit PNG; empty when it cannot be encoded.
// Reads the image only, so several may run at once.
QByteArray EncodeStrip(const QImage& image, int useJpeg) {
    return useJpeg == 1 ? tk::EncodeJpegRows(image, kStripJpegQuality) : tk::EncodePngRows(image);
}

// One item of a listed page: its strip, when it is drawn, and the strip's
// bytes once encoded. The image is held so that nothing the progress waits
// let happen can take it away.
struct StripWork {
    qint64 page = 0;
    qsizetype position = 0;  // in the page item list
    qint64 pageY = 0;
    qint64 height = 0;
    std::shared_ptr<const QImage> image;  // null: the item is not drawn on output
    QByteArray bytes;
};

struct StripJob {
    std::vector<StripWork>* strips = nullptr;
    int useJpeg = 0;
};

// Encoding only reads a finished image and writes its own bytes, so several
// strips are encoded at once; they are placed afterwards in their order.
void EncodeOneStrip(void* argument, size_t i) {
    auto* job = static_cast<StripJob*>(argument);
    StripWork& strip = (*job->strips)[i];
    if (strip.image) strip.bytes = EncodeStrip(*strip.image, job->useJpeg);
}

void EncodeStrips(std::vector<StripWork>& strips, int useJpeg) {
    StripJob job{&strips, useJpeg};
    tk::RunIndexed(strips.size(), EncodingThreads(), EncodeOneStrip, &job);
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

// The items of report page `page`, in list order.
void QueueStrips(const PageItemList& items, qint64 page, std::vector<StripWork>& strips) {
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const PageItem& item = *items.At(i);
        if (item.pageIndex != page)
            continue;
        StripWork work{page, i, item.pageY, item.height, nullptr, QByteArray()};
        if (ItemDrawnOnOutput(item))
            work.image = item.image;
        strips.push_back(std::move(work));
    }
}

// Places the strips of report page `page`, strips[next] onwards, on the open
// PDF page, which is W user units wide; s converts page units to user units.
void PlaceStrips(PdfDocument& doc, qint32 pupilId, qint64 page, int useJpeg, int progressBar, int& counter,
                 float W, float s, const std::vector<StripWork>& strips, size_t& next) {
    for (; next < strips.size() && strips[next].page == page; ++next) {
        const StripWork& strip = strips[next];
        if (strip.image) {
            const float y = float(double(strip.pageY) * s);
            const float h = float(double(strip.height) * s);
            if (!strip.bytes.isEmpty())
                PdfPlaceImageWrapper(doc, StripName(pupilId, page, y, strip.position, useJpeg),
                                     reinterpret_cast<const unsigned char*>(strip.bytes.constData()),
                                     strip.bytes.size(), 0, 0, y, W, h);
        }
        TickProgress(progressBar, counter);
    }
}

}  // namespace

int PdfCreateWrapper(PdfDocument& doc, const QString& orientation, const QString& unit, const QString& format) {
    InitPdfWriter(doc);
    const int created = PdfCreateDocument(doc, orientation, unit, format);
    PdfSetCompressProcedure(doc, PdfDeflate);
    return created;
}

int WriteReportPdf(PdfDocument& doc, qint32 pupilId, const QString& pageList, int useJpeg, const QString& outlineTitle,
                   int progressBar) {
    return WriteReportPdf(doc, OpenPageItems(), pupilId, pageList, useJpeg, outlineTitle, progressBar);
}

int WriteReportPdf(PdfDocument& doc, const OutputPages& source, qint32 pupilId, const QString& pageList, int useJpeg,
                   const QString& outlineTitle, int progressBar) {
    if (pageList.isEmpty())
        return 0;
    const QString orientation = source.pageHeight > source.pageWidth ? QStringLiteral("P") : QStringLiteral("L");
    bool outlineAdded = outlineTitle.isEmpty();
    int counter = 0;
    std::vector<qint64> pages;
    for (const QString& field : pageList.split(u',')) {
        const QString entry = field.trimmed();
        if (!entry.isEmpty())  // the list's closing "," names no page
            pages.push_back(LeadingInteger(entry));
    }
    // Every strip is encoded before the first is placed, so that threads can
    // share the work; they are placed in page order.
    std::vector<StripWork> strips;
    for (const qint64 page : pages)
        if (page >= 0)  // "-1" is a page left empty
            QueueStrips(source.items, page, strips);
    EncodeStrips(strips, useJpeg);
    size_t next = 0;
    for (const qint64 page : pages) {
        PdfAddPageWrapper(doc, orientation, QString());
        const float W = float(RoundHalfEven(PdfPageWidthWrapper(doc)));
        const float H = PdfPageHeightWrapper(doc);
        const float s = float(double(H) / source.pageHeight);
        // The entry points at the pupil's first page actually written.
        if (!outlineAdded) {
            PdfAddOutlineWrapper(doc, outlineTitle, 0, 0);
            outlineAdded = true;
        }
        if (page >= 0)  // "-1" is a page left empty
            PlaceStrips(doc, pupilId, page, useJpeg, progressBar, counter, W, s, strips, next);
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
