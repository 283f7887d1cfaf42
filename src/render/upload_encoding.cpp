#include "render/upload_encoding.h"

#include "core/base64_url.h"
#include "toolkit/image.h"

namespace qm {

namespace {

constexpr int kUploadJpegQuality = 9;  // 90 on the usual scale

}  // namespace

const QByteArray& ChooseUploadFile(const QByteArray& jpeg, const QByteArray& png) {
    if (jpeg.isEmpty()) return png;
    if (png.isEmpty()) return jpeg;
    return jpeg.size() < png.size() ? jpeg : png;  // a tie goes to the PNG
}

QString EncodeImageForUpload(int image) {
    if (!tk::ImageExists(image)) return QString();
    const QByteArray jpeg = tk::EncodeJpeg(image, kUploadJpegQuality);
    const QByteArray png = tk::EncodePng8(image);
    return EncodeBufferBase64Url(ChooseUploadFile(jpeg, png));
}

}  // namespace qm
