#include "toolkit/strip_encode.h"

#include "toolkit/image.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A strip of report text over a coloured band, in the given format; with
// alpha, its lower half fades out.
QImage Strip(QImage::Format format) {
    QImage image(203, 37, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 203, 9, QColor(40, 120, 200));
        painter.setPen(QColor(0x20, 0x20, 0x60));
        painter.drawText(4, 24, QStringLiteral("Works hard, reads widely."));
        painter.drawLine(0, 30, 202, 36);
    }
    if (format != QImage::Format_RGB32 && format != QImage::Format_RGB888)
        for (int y = 18; y < 37; ++y)
            for (int x = 0; x < 203; ++x) {
                const QRgb p = qUnpremultiply(image.pixel(x, y));
                image.setPixel(x, y, qPremultiply(qRgba(qRed(p), qGreen(p), qBlue(p), 255 - 7 * (y - 18))));
            }
    return image.convertToFormat(format);
}

// The encoders of whole stored images, which the strip encoders stand in for.
QByteArray StoredJpeg(const QImage& image, int quality) {
    const int number = tk::StoreImage(image);
    const QByteArray bytes = tk::EncodeJpeg(number, quality);
    tk::FreeImage(number);
    return bytes;
}

QImage StoredPngPixels(const QImage& image) {
    const int number = tk::StoreImage(image);
    const QByteArray bytes = tk::EncodePng24(number);
    tk::FreeImage(number);
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
}

// The filter byte of every row of a PNG's image data.
QByteArray RowFilters(const QByteArray& png, int width, int height) {
    QByteArray idat;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            idat += png.mid(at + 8, qsizetype(length));
        at += 12 + qsizetype(length);
    }
    const qsizetype stride = 1 + 3 * qsizetype(width);
    QByteArray rows(stride * height, '\0');
    uLongf size = uLongf(rows.size());
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size, reinterpret_cast<const Bytef*>(idat.constData()),
                   uLong(idat.size())) != Z_OK ||
        size != uLongf(rows.size()))
        return {};
    QByteArray filters;
    for (int y = 0; y < height; ++y)
        filters.append(rows[y * stride]);
    return filters;
}

struct FormatCase {
    const char* name;
    QImage::Format format;
};

const FormatCase kFormats[] = {
    {"opaque, read in place", QImage::Format_RGB32},
    {"premultiplied alpha over white", QImage::Format_ARGB32_Premultiplied},
    {"straight alpha", QImage::Format_ARGB32},
    {"three bytes a pixel", QImage::Format_RGB888},
};

// The strip encoders read rows where they lie, yet write what the whole-image
// encoders write: JPEG byte for byte, PNG pixel for pixel.
TEST(StripEncode, WritesWhatTheWholeImageEncodersWrite) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const QImage strip = Strip(c.format);
        for (const int quality : {9, 5}) {
            const QByteArray jpeg = tk::EncodeJpegRows(strip, quality);
            ASSERT_FALSE(jpeg.isEmpty());
            EXPECT_TRUE(jpeg == StoredJpeg(strip, quality)) << "quality " << quality;
        }
        const QByteArray png = tk::EncodePngRows(strip);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(int(png[24]), 8) << "bit depth";
        EXPECT_EQ(int(png[25]), 2) << "colour type RGB";
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), StoredPngPixels(strip));
        EXPECT_EQ(RowFilters(png, strip.width(), strip.height()), QByteArray(strip.height(), '\0'))
            << "no row is filtered";
    }
}

TEST(StripEncode, ANullImageGivesNothing) {
    EXPECT_TRUE(tk::EncodeJpegRows(QImage(), 9).isEmpty());
    EXPECT_TRUE(tk::EncodePngRows(QImage()).isEmpty());
}

}  // namespace
