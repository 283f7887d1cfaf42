#include "pdf/pdf_metafile.h"

namespace qm {

int PdfConvertWmf(PdfImage& image, const PdfByteBuffer& bytes) {
    (void)image;
    (void)bytes;
    return 0;
}

}  // namespace qm
