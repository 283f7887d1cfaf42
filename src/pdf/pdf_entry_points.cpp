#include "pdf/pdf_entry_points.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_outlines.h"

namespace qm {

int PdfAddPageWrapper(const QString& orientation, const QString& format) {
    return PdfAddPage(orientation, format);
}

int PdfAddOutlineWrapper(const QString& title, int level, float y) {
    PdfAddOutline(title, level, y);
    return 0;
}

float PdfPageWidthWrapper() {
    return PdfGetPageWidth();
}

float PdfPageHeightWrapper() {
    return PdfGetPageHeight();
}

int PdfPlaceImageWrapper(const QString& name, const unsigned char* memory, qint64 size, int link, float x,
                         float y, float w, float h) {
    return PdfPlaceImage(name, memory, size, link, x, y, w, h);
}

}  // namespace qm
