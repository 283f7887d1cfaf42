#include "toolkit/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <atomic>
#include <cmath>

namespace tk {

namespace {

std::atomic<qint64> maxDecodedPixels{kShownPixels};

bool IsAcceptedFormat(const QByteArray& format) {
    return format == "png" || format == "jpeg" || format == "jpg" || format == "bmp";
}

// Qt's JPEG and PNG readers scale row by row as they read, except that an
// interlaced PNG is read whole first (the interlace method is byte 28, in the
// header chunk that every PNG starts with).
bool ScalesWhileReading(const QByteArray& format, const QByteArray& data) {
    if (format == "jpeg" || format == "jpg") return true;
    return format == "png" && data.size() > 28 && data[28] == 0;
}

// The largest size within `cap` pixels with the proportions of `size`.
QSize FittedSize(const QSize& size, qint64 cap) {
    const double scale = std::sqrt(double(cap) / (double(size.width()) * double(size.height())));
    const auto side = [scale](int length) { return qMax(1, int(std::floor(length * scale + 1e-9))); };
    QSize fitted(side(size.width()), side(size.height()));
    while (qint64(fitted.width()) * fitted.height() > cap) {  // rounding's last pixel
        if (fitted.width() >= fitted.height()) fitted.rwidth() -= 1;
        else fitted.rheight() -= 1;
    }
    return fitted;
}

}  // namespace

qint64 MaxDecodedPixels() { return maxDecodedPixels.load(std::memory_order_relaxed); }

void SetMaxDecodedPixels(qint64 pixels) { maxDecodedPixels.store(qMax<qint64>(1, pixels), std::memory_order_relaxed); }

QSize ImageBytesSize(const QByteArray& data) {
    if (data.isEmpty()) return QSize();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QSize();
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!IsAcceptedFormat(reader.format())) return QSize();
    return reader.size();
}

QImage DecodeImageBytes(const QByteArray& data) {
    if (data.isEmpty()) return QImage();
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer);
    // Qt reads PNG itself: told so, it loads no image plugin to guess.
    if (data.startsWith("\x89PNG\r\n\x1a\n")) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (!IsAcceptedFormat(format)) return QImage();
    // The header's size is checked before the pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide ||
        qint64(size.width()) * size.height() > kMaxDecodePixels) {
        return QImage();
    }
    QSize wanted = size;
    const qint64 cap = MaxDecodedPixels();
    if (qint64(size.width()) * size.height() > cap) {
        if (!ScalesWhileReading(format, data)) return QImage();
        wanted = FittedSize(size, cap);
        reader.setScaledSize(wanted);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return QImage();
    if (image.size() != wanted) return QImage();
    // The form every numbered image has: 32 bits, alpha premultiplied, 72 dpi.
    const QImage::Format form = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != form) image.convertTo(form);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
}

}  // namespace tk
