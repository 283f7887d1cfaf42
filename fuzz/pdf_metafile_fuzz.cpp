// The metafile converter on any bytes: it reads only the bytes it is given
// (held in a block of exactly their size), ends, and either refuses them or
// leaves ASCII content with its closing zero and a window with an extent.

#include "fuzz_support.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_metafile.h"
#include "pdf/pdf_state.h"

#include <cstring>

using namespace qm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PdfByteBuffer bytes;
    if (size > 0) {
        bytes.data = static_cast<unsigned char*>(std::malloc(size));
        std::memcpy(bytes.data, data, size);
        bytes.length = bytes.capacity = qint64(size);
    }
    PdfImage image;
    if (PdfConvertWmf(image, bytes) == 0) {
        fuzz::FuzzCheck(image.data.data == nullptr, "a refused metafile leaves no content");
        return 0;
    }
    const PdfByteBuffer& content = image.data;
    fuzz::FuzzCheck(content.length > 0 && content.capacity == content.length + 1 && content.data[content.length] == 0,
                    "content ends in one zero byte past its length");
    fuzz::FuzzCheck(content.data[content.length - 1] == '\n', "content is whole lines");
    for (qint64 i = 0; i < content.length; ++i)
        fuzz::FuzzCheck(content.data[i] == 0x0A || (content.data[i] >= 0x20 && content.data[i] < 0x7F),
                        "content is printable ASCII");
    fuzz::FuzzCheck(image.width != 0 && image.height != 0, "a converted window has an extent");
    return 0;
}
