// The PDF writer's image loader on any bytes, as a caller's source and as
// bytes in hand held in a block of exactly their size: every reader (JPEG,
// PNG, JPEG 2000, metafile) stays within them and fails with a status.

#include "fuzz_support.h"

#include "pdf/pdf_images.h"
#include "pdf/pdf_state.h"

#include <cstring>

using namespace qm;

namespace {

// The document the images are loaded for, kept across inputs as a run keeps it.
PdfDocument doc;

// The loader's statuses (pdf_images.h).
bool KnownStatus(int status) {
    return (status >= 1 && status <= 6) || (status >= 8 && status <= 9) || (status >= 11 && status <= 14) ||
           status == 18;
}

void CheckOutcome(int result, const PdfImage& image, const char* how) {
    if (result == 1) {
        fuzz::FuzzCheck(image.data.length >= 0 && image.data.length <= image.data.capacity, how);
        return;
    }
    fuzz::FuzzCheck(KnownStatus(doc.status), how);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    doc.scale = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        doc.status = 0;
        PdfImage image;
        image.name = QStringLiteral("fuzz");
        image.source = data;
        image.sourceSize = qint64(size);
        CheckOutcome(PdfLoadImage(doc, image), image, "a loaded source is whole, or fails with a known status");
    }
    doc.status = 0;
    PdfImage image;
    PdfByteBuffer bytes;
    if (size > 0) {
        bytes.data = static_cast<unsigned char*>(std::malloc(size));
        std::memcpy(bytes.data, data, size);
        bytes.length = bytes.capacity = qint64(size);
    }
    CheckOutcome(PdfReadImageBytes(doc, image, bytes), image, "bytes in hand load whole, or fail with a known status");
    return 0;
}
