#include "pdf/pdf_entry_points.h"

#include "pdf/pdf_document.h"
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

}  // namespace qm
