// Picture decoding on any bytes (built three times, with PNG, JPEG and BMP
// seeds): a picture decodes within the cap and in the one form every
// numbered image has, or not at all; a JPEG's orientation is read in bounds.

#include "fuzz_support.h"

#include "core/exif_orientation.h"
#include "toolkit/image_decode.h"

#include <QImage>

using namespace qm;

namespace {

// A small cap, so that small pictures take the road of large ones: decoded
// down while they are read, or refused.
constexpr qint64 kFuzzCap = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    tk::SetMaxDecodedPixels(kFuzzCap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QImage image = tk::DecodeImageBytes(bytes);
    if (!image.isNull()) {
        fuzz::FuzzCheck(image.width() <= tk::kMaxDecodeSide && image.height() <= tk::kMaxDecodeSide &&
                            qint64(image.width()) * image.height() <= tk::MaxDecodedPixels(),
                        "a decoded picture is within the cap");
        fuzz::FuzzCheck(image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32,
                        "a decoded picture has 32 bits");
    }
    // Read from the fuzzer's own block, so a read past its end is caught.
    const int orientation = ReadExifOrientation(reinterpret_cast<const char*>(data), qint64(size));
    fuzz::FuzzCheck(orientation >= 0 && orientation <= 255, "an orientation is one byte");
    return 0;
}
