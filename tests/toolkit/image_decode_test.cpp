/*
 * Encodes pictures in memory as PNG, JPEG and BMP, has tk::DecodeImageBytes read them back and
 * checks the resulting size against the pixel cap. The inputs come from QImage's own writers, or
 * from libpng directly where an interlaced PNG is needed. The cap outlives a test and one test
 * lowers it, so the fixture sets it back to tk::kShownPixels after each test.
 */
#include "toolkit/image_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

QByteArray Encoded(const QImage& picture, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return buffer.data();
}

QImage ImagePlain(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 60));
    return picture;
}

// libpng calls this for each piece of output. The pointer given to png_set_write_fn is the
// QByteArray being filled, so that array has to outlive the write struct.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Qt writes no interlaced PNG; libpng does.
QByteArray InterlacedPng(int width, int height) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &AppendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 has seven passes, and libpng wants all the full rows again in each of them; it picks
    // out the pixels that belong to the pass itself.
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(size_t(width) * 3, 0x80);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

class DecodeCap : public ::testing::Test {
protected:
    void TearDown() override { tk::SetMaxDecodedPixels(tk::kShownPixels); }
};

// A few kilobytes of PNG that claim 5600 x 5600 pixels: decoded within what
// the program can show, not at the 31 million pixels they claim.
TEST_F(DecodeCap, ASmallFileOfAHugePictureDecodesWithinTheCap) {
    const QByteArray png = Encoded(ImagePlain(5600, 5600), "png");
    ASSERT_LT(png.size(), 200 * 1024);
    const QImage picture = tk::DecodeImageBytes(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(qint64(picture.width()) * picture.height(), tk::kShownPixels);
    EXPECT_EQ(picture.width(), picture.height());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(200, 30, 60));
}

TEST_F(DecodeCap, PicturesOverTheCapScaleDownWhereTheirReaderCanElseAreRefused) {
    // 400 x 100 is four times 10,000 pixels, so both sides halve to 200 x 50; 300 x 300 is nine
    // times, so they shrink to a third. The BMP of 101 x 100 is just 100 pixels over and is still
    // refused.
    tk::SetMaxDecodedPixels(10'000);
    const struct {
        const char* name;
        QByteArray data;
        QSize decoded;  // 0 x 0: refused
    } rows[] = {
        {"png within the cap", Encoded(ImagePlain(100, 100), "png"), QSize(100, 100)},
        {"png over the cap", Encoded(ImagePlain(400, 100), "png"), QSize(200, 50)},
        {"jpeg over the cap", Encoded(ImagePlain(300, 300), "jpeg"), QSize(100, 100)},
        {"jpeg tall and thin", Encoded(ImagePlain(20, 2000), "jpeg"), QSize(10, 1000)},
        {"interlaced png within the cap", InterlacedPng(50, 200), QSize(50, 200)},
        {"interlaced png over the cap", InterlacedPng(400, 400), QSize(0, 0)},
        {"bmp within the cap", Encoded(ImagePlain(80, 120), "bmp"), QSize(80, 120)},
        {"bmp over the cap", Encoded(ImagePlain(101, 100), "bmp"), QSize(0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage picture = tk::DecodeImageBytes(row.data);
        EXPECT_EQ(picture.size(), row.decoded);
        // A refused picture is a null QImage, whose size is 0 x 0 as its row expects; it has no
        // format to check.
        if (picture.isNull()) continue;
        EXPECT_LE(qint64(picture.width()) * picture.height(), tk::MaxDecodedPixels());
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    }
}

}  // namespace
