/*
 * Forwards calls for pages, outlines, page sizes and images to the functions that do the work,
 * with no checks or state of its own, so their preconditions and limits apply here unchanged.
 */
#include "pdf/pdf_entry_points.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_outlines.h"

namespace qm {

int PdfAddPageWrapper(PdfDocument& doc, const QString& orientation, const QString& format) {
    return PdfAddPage(doc, orientation, format);
}

// The result is 0 in every case and says nothing about success.
int PdfAddOutlineWrapper(PdfDocument& doc, const QString& title, int level, float y) {
    PdfAddOutline(doc, title, level, y);
    return 0;
}

float PdfPageWidthWrapper(PdfDocument& doc) {
    return PdfGetPageWidth(doc);
}

float PdfPageHeightWrapper(PdfDocument& doc) {
    return PdfGetPageHeight(doc);
}

int PdfPlaceImageWrapper(PdfDocument& doc, const QString& name, const unsigned char* memory, qint64 size, int link, float x,
                         float y, float w, float h) {
    return PdfPlaceImage(doc, name, memory, size, link, x, y, w, h);
}

}  // namespace qm
