#include "pdf/pdf_image_placement.h"

#include "pdf/pdf_images.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

#include <cmath>

namespace qm {

namespace {

// The record placed under `name`, loading it when the name is new; null when
// the load failed (the record is gone again).
PdfImage* CachedImage(PdfDocument& doc, const QString& name, const unsigned char* source, qint64 sourceSize) {
    for (PdfImage& image : doc.images)
        if (image.name == name)
            return &image;
    doc.images.emplace_back();
    PdfImage& image = doc.images.back();
    image.name = name;
    image.source = source;
    image.sourceSize = sourceSize;
    image.index = int(doc.images.size());
    const int loaded = PdfLoadImage(doc, image);
    // The caller may free its bytes as soon as we return.
    image.source = nullptr;
    image.sourceSize = 0;
    if (!loaded) {
        doc.images.pop_back();
        return nullptr;
    }
    return &image;
}

// Single precision, as the page's numbers are kept.
float F(double value) {
    return float(value);
}

// Sizes given as 0 follow from the picture's W x H: both 0 take its natural
// size, one 0 keeps its proportions. A form takes them without sign.
void CompleteSize(float& w, float& h, double W, double H, double naturalW, double naturalH, bool withoutSign) {
    const auto size = [withoutSign](double value) { return F(withoutSign ? std::fabs(value) : value); };
    if (w == 0 && h == 0) {
        w = size(naturalW);
        h = size(naturalH);
    }
    if (w == 0)
        w = size(double(h) * W / H);
    if (h == 0)
        h = size(double(w) * H / W);
}

// A metafile as a form: its window scaled to w by h, origin moved to (x, y).
void DrawForm(PdfDocument& wr, const PdfImage& image, float x, float y, float& w, float& h) {
    const double scale = wr.scale;
    const double W = image.width;
    const double H = image.height;
    const double pointsPerUnit = 72.0 / (image.unitsPerInch > 0 ? image.unitsPerInch : 1440);
    CompleteSize(w, h, W, H, W * pointsPerUnit / scale, H * pointsPerUnit / scale, true);
    // A window without extent gives non-finite factors, which PdfNumber
    // writes as 0: the form is drawn at no size rather than failing.
    const float sx = F(double(w) * scale / W);
    const float sy = F(-double(h) * scale / H);
    const float tx = F(double(x) * scale - double(sx) * image.originX);
    const float ty = F((double(wr.pageHeight) - double(y)) * scale - double(sy) * image.originY);
    PdfOut(wr, QLatin1String("q ") + PdfNumber(6, sx) + QLatin1String(" 0 0 ") + PdfNumber(6, sy) +
           QLatin1Char(' ') + PdfNumber(6, tx) + QLatin1Char(' ') + PdfNumber(6, ty) + QLatin1String(" cm /FO") +
           QString::number(image.index) + QLatin1String(" Do Q"));
}

void DrawBitmap(PdfDocument& wr, const PdfImage& image, float x, float y, float& w, float& h) {
    const double scale = wr.scale;
    const double W = image.width;
    const double H = image.height;
    CompleteSize(w, h, W, H, W / scale, H / scale, false);
    const float a = F(double(w) * scale);
    const float d = F(double(h) * scale);
    const float e = F(double(x) * scale);
    const float f = F((double(wr.pageHeight) - (double(y) + double(h))) * scale);
    PdfOut(wr, QLatin1String("q ") + PdfNumber(2, a) + QLatin1String(" 0 0 ") + PdfNumber(2, d) + QLatin1Char(' ') +
           PdfNumber(2, e) + QLatin1Char(' ') + PdfNumber(2, f) + QLatin1String(" cm /I") +
           QString::number(image.index) + QLatin1String(" Do Q"));
}

}  // namespace

int PdfPlaceImage(PdfDocument& doc, const QString& name, const unsigned char* source, qint64 sourceSize, int link, float x,
                  float y, float w, float h) {
    // Outside a page the drawing line would land between the document's
    // objects; an image no page draws is not worth a record either.
    if (doc.state != 2)
        return 0;
    const PdfImage* image = CachedImage(doc, name, source, sourceSize);
    if (!image)
        return 0;
    if (image->filter == QLatin1String("WMF"))
        DrawForm(doc, *image, x, y, w, h);
    else
        DrawBitmap(doc, *image, x, y, w, h);
    if (link != 0)
        PdfSetLinkArea(doc, link, x, y, w, h);
    return 0;
}

void PdfSetLinkArea(PdfDocument& wr, int link, float x, float y, float w, float h) {
    if (link < 1 || size_t(link) > wr.annotations.size())
        return;
    const double scale = wr.scale;
    const double pageHeightPt = wr.currentOrientation == QLatin1String("P") ? wr.formatHeightPt : wr.formatWidthPt;
    PdfAnnotation& a = wr.annotations[size_t(link - 1)];
    a.x = F(double(x) * scale);
    a.y = F(pageHeightPt - double(y) * scale);
    a.w = F(double(w) * scale);
    a.h = F(double(h) * scale);
    a.page = wr.currentPage;
}

}  // namespace qm
