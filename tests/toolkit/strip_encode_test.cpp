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

// The filter byte of every row of a PNG's image data, `channels` bytes a pixel.
QByteArray RowFilters(const QByteArray& png, int width, int height, int channels) {
    QByteArray idat;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            idat += png.mid(at + 8, qsizetype(length));
        at += 12 + qsizetype(length);
    }
    const qsizetype stride = 1 + channels * qsizetype(width);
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
        EXPECT_EQ(int(png[25]), 3) << "a strip of few colours takes a palette";
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), StoredPngPixels(strip));
        EXPECT_EQ(RowFilters(png, strip.width(), strip.height(), 1), QByteArray(strip.height(), '\0'))
            << "no row is filtered";
    }
}

// `colours` distinct colours, each on a run of pixels, the rest white; with
// alpha, the rest is transparent, which is white once composed.
QImage DistinctColours(int colours, QImage::Format format) {
    QImage image(64, 40, format);
    image.fill(image.hasAlphaChannel() ? Qt::transparent : Qt::white);
    for (int c = 0; c < colours; ++c)
        for (int x = 0; x < 7; ++x)
            image.setPixel((c % 8) * 8 + x, c / 8, qRgb(c & 0xFF, 10 + 60 * (c >> 8), 90));
    return image;
}

// The palette takes up to 256 colours, white among them; one more and the
// strip is RGB. Either way the decoded pixels are the strip's own, over white.
TEST(StripEncode, APaletteWhenTheStripHasAtMost256Colours) {
    const struct {
        const char* name;
        int colours;  // besides white
        QImage::Format format;
        int colourType;
    } kCases[] = {
        {"white alone", 0, QImage::Format_RGB32, 3},
        {"256 with white", 255, QImage::Format_RGB32, 3},
        {"257 with white", 256, QImage::Format_RGB32, 2},
        {"many", 300, QImage::Format_RGB32, 2},
        {"256 composed over white", 255, QImage::Format_ARGB32, 3},
        {"257 composed over white", 256, QImage::Format_ARGB32, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QImage strip = DistinctColours(c.colours, c.format);
        const QByteArray png = tk::EncodePngRows(strip);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(int(png[25]), c.colourType);
        EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), StoredPngPixels(strip));
        EXPECT_EQ(RowFilters(png, strip.width(), strip.height(), c.colourType == 3 ? 1 : 3),
                  QByteArray(strip.height(), '\0'));
    }
}

TEST(StripEncode, ANullImageGivesNothing) {
    EXPECT_TRUE(tk::EncodeJpegRows(QImage(), 9).isEmpty());
    EXPECT_TRUE(tk::EncodePngRows(QImage()).isEmpty());
}

}  // namespace
