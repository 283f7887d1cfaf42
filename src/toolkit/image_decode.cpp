#include "toolkit/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace tk {

namespace {

bool IsAcceptedFormat(const QByteArray& format) {
    return format == "png" || format == "jpeg" || format == "jpg" || format == "bmp";
}

}  // namespace

QImage DecodeImageBytes(const QByteArray& data) {
    if (data.isEmpty()) return QImage();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!IsAcceptedFormat(reader.format())) return QImage();
    // The header's size is checked before the pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide ||
        qint64(size.width()) * size.height() > kMaxDecodePixels) {
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return QImage();
    if (image.width() != size.width() || image.height() != size.height()) return QImage();
    // The form every numbered image has: 32 bits, alpha premultiplied, 72 dpi.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image = image.convertToFormat(format);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

}  // namespace tk
