/*
 * Draws small pictures, encodes them as PNG or JPEG, and checks the result in two ways: by reading
 * the bytes with small parsers of its own, and by decoding them again and comparing size, depth
 * and pixels. Other inputs are built by hand, with headers that claim huge sizes, an added Exif
 * block or formats the decoder must refuse. Pictures are known by number and stay in the toolkit
 * until freed, so the fixture clears them after each test. Pixel values hold red in the lowest
 * byte and alpha in the highest.
 */
#include "toolkit/image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <map>

namespace {

using tk::kNewImage;

// The chunks of a PNG file by type (the data of the first of each type; IDAT
// data concatenated).
struct PngChunks {
    // True when the eight bytes that open every PNG were there; the chunks are read regardless, so
    // callers check this first.
    bool signature = false;
    std::map<QByteArray, QByteArray> first;
    QByteArray idat;
};

// Walks the chunks by their stated lengths without checking the checksums. A chunk is 4 bytes of
// length, 4 of type, the data and 4 of checksum: IHDR at 8 with 13 bytes of data puts the next
// chunk at 8 + 12 + 13 = 33.
PngChunks ReadPngChunks(const QByteArray& png) {
    PngChunks chunks;
    chunks.signature = png.startsWith("\x89PNG\r\n\x1a\n");
    qsizetype at = 8;
    // Twelve bytes is the smallest chunk, one without data such as IEND.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, qsizetype(length));
        if (type == "IDAT") chunks.idat += data;
        if (!chunks.first.count(type)) chunks.first[type] = data;
        at += 12 + qsizetype(length);
    }
    return chunks;
}

// Unpacks zlib data whose full size the caller knows. Data that is damaged or larger than expected
// gives an empty array and shorter data a shorter one, so comparing the size catches all three.
QByteArray Inflate(const QByteArray& data, qsizetype expected) {
    QByteArray out(expected, '\0');
    uLongf length = uLongf(expected);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK) {
        return {};
    }
    out.resize(qsizetype(length));
    return out;
}

// A picture with thousands of colours: hue across, brightness down.
int MakeColourful(int w, int h) {
    // The caller gets the picture's number and leaves the freeing to the fixture.
    const int n = tk::CreateImage(kNewImage, w, h, 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Hue stays below 359 and brightness below 250 because x and y stop short of w and h.
            // With h = 11 the last row has brightness 60 + 1900 / 11 = 232.
            const QColor c = QColor::fromHsv(x * 359 / w, 200, 60 + y * 190 / h);
            // Red goes into the lowest byte and blue into the third, the reverse of Qt's own QRgb,
            // so the parts are put together by hand.
            tk::SetImagePixel(n, x, y, 0xFF000000u | quint32(c.red()) | (quint32(c.green()) << 8) |
                                           (quint32(c.blue()) << 16));
        }
    }
    return n;
}

class ImageCodecTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so the tests free nothing themselves and no
    // number stays taken for the next one.
    void TearDown() override { tk::FreeAllImages(); }
};

TEST_F(ImageCodecTest, Png24IsPlainRgbEightBitNotInterlaced) {
    const int n = MakeColourful(37, 11);
    const QByteArray png = tk::EncodePng24(n);
    const PngChunks chunks = ReadPngChunks(png);
    ASSERT_TRUE(chunks.signature);
    const QByteArray ihdr = chunks.first.at("IHDR");
    // IHDR has a fixed layout: width at 0, height at 4, then one byte each for bit depth, colour
    // type, compression, filter and interlace at 8 to 12.
    ASSERT_EQ(ihdr.size(), 13);
    EXPECT_EQ(qFromBigEndian<quint32>(ihdr.constData()), 37u);
    EXPECT_EQ(qFromBigEndian<quint32>(ihdr.constData() + 4), 11u);
    EXPECT_EQ(int(ihdr[8]), 8) << "bit depth";
    EXPECT_EQ(int(ihdr[9]), 2) << "colour type RGB";
    EXPECT_EQ(int(ihdr[12]), 0) << "not interlaced";
    // Lossless: decodes to the very same pixels.
    const int back = tk::DecodeImage(png);
    ASSERT_GT(back, 0);
    EXPECT_EQ(tk::ImageDepth(back), 24);
    // The first pixel, the last one of the 37 by 11 picture, and one from the middle.
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(36, 10), std::pair(18, 5)}) {
        EXPECT_EQ(tk::ImagePixel(back, x, y), tk::ImagePixel(n, x, y));
    }
}

// Every encoder composes transparency over white.
TEST_F(ImageCodecTest, TransparentAreasBecomeWhiteInEveryEncoding) {
    const int n = tk::CreateImage(kNewImage, 16, 16, 32);
    tk::SetImagePixel(n, 0, 0, 0xFF0000FF);  // one opaque red pixel
    const QByteArray encodings[] = {tk::EncodePng24(n), tk::EncodePng8(n), tk::EncodeJpeg(n, 10)};
    for (const QByteArray& file : encodings) {
        const int back = tk::DecodeImage(file);
        ASSERT_GT(back, 0);
        EXPECT_EQ(tk::ImageDepth(back), 24);
        // The corner farthest from the red pixel. The limit of 0xF8 and not 0xFF leaves room for
        // the small errors JPEG makes.
        const quint32 corner = tk::ImagePixel(back, 15, 15);
        EXPECT_GE(corner & 0xFF, 0xF8u);
        EXPECT_GE((corner >> 8) & 0xFF, 0xF8u);
        EXPECT_GE((corner >> 16) & 0xFF, 0xF8u);
    }
}

TEST_F(ImageCodecTest, Png8IsIndexedUnfilteredAndDecodesToTheSameSize) {
    // An ordinary size, the smallest possible one, and a width that is no multiple of four, where
    // padding left in the rows would show.
    for (const auto& [w, h] : {std::pair(64, 48), std::pair(1, 1), std::pair(301, 7)}) {
        SCOPED_TRACE(w);
        const int n = MakeColourful(w, h);
        const QByteArray png = tk::EncodePng8(n);
        const PngChunks chunks = ReadPngChunks(png);
        ASSERT_TRUE(chunks.signature);
        const QByteArray ihdr = chunks.first.at("IHDR");
        EXPECT_EQ(int(ihdr[8]), 8);
        EXPECT_EQ(int(ihdr[9]), 3) << "colour type palette";
        EXPECT_EQ(int(ihdr[12]), 0);
        // Three bytes for each colour, and an 8-bit index can reach 256 of them at most.
        const QByteArray palette = chunks.first.at("PLTE");
        EXPECT_EQ(palette.size() % 3, 0);
        EXPECT_LE(palette.size(), 256 * 3);
        // No row filter: every row of the inflated data starts with filter 0.
        const QByteArray raw = Inflate(chunks.idat, qsizetype(h) * (w + 1));
        // Each row is one filter byte and then one index byte per pixel: 64 by 48 gives 48 * 65 =
        // 3120 bytes. The size is asserted first because the loop below reads at the start of each
        // row.
        ASSERT_EQ(raw.size(), qsizetype(h) * (w + 1));
        for (int y = 0; y < h; ++y) EXPECT_EQ(int(raw[qsizetype(y) * (w + 1)]), 0) << "row " << y;
        const int back = tk::DecodeImage(png);
        ASSERT_GT(back, 0);
        EXPECT_EQ(tk::ImageWidth(back), w);
        EXPECT_EQ(tk::ImageHeight(back), h);
    }
}

TEST_F(ImageCodecTest, Png8DitheringKeepsTheAverageColour) {
    const int n = MakeColourful(120, 90);
    const int back = tk::DecodeImage(tk::EncodePng8(n));
    ASSERT_GT(back, 0);
    // Error diffusion keeps each 6x6 block's mean close to the original's
    // (apart from colours outside the palette's hull, at the extremes).
    double worst = 0, total = 0;
    // Counts every colour channel of a block separately: 20 by 15 blocks make 900 entries.
    int blocks = 0;
    for (int by = 0; by < 90; by += 6) {
        for (int bx = 0; bx < 120; bx += 6) {
            for (int channel = 0; channel < 3; ++channel) {
                double a = 0, b = 0;
                for (int y = by; y < by + 6; ++y) {
                    for (int x = bx; x < bx + 6; ++x) {
                        a += (tk::ImagePixel(n, x, y) >> (8 * channel)) & 0xFF;
                        b += (tk::ImagePixel(back, x, y) >> (8 * channel)) & 0xFF;
                    }
                }
                // The sums cover 36 pixels, so dividing their difference gives the distance
                // between the two means: sums of 3600 and 3672 are 2 levels apart.
                worst = std::max(worst, std::abs(a - b) / 36);
                total += std::abs(a - b) / 36;
                ++blocks;
            }
        }
    }
    // The average over all blocks is held tightly, while a single block may stray further, up to
    // 16 levels.
    EXPECT_LT(total / blocks, 1.5);
    EXPECT_LT(worst, 16.0);
}

TEST_F(ImageCodecTest, Png8KeepsAFewColoursExactly) {
    // White and the two diagonals make three colours. The diagonals never meet, as i = 9 - i has
    // no whole solution, so neither overwrites the other.
    const int n = tk::CreateImage(kNewImage, 10, 10, 24, 0xFFFFFF);
    for (int i = 0; i < 10; ++i) {
        tk::SetImagePixel(n, i, i, 0xFF101040);
        tk::SetImagePixel(n, 9 - i, i, 0xFF0000A0);
    }
    const QByteArray png = tk::EncodePng8(n);
    // Nine bytes: the palette holds just the colours in use and is not filled up to 256.
    EXPECT_EQ(ReadPngChunks(png).first.at("PLTE").size(), 3 * 3);
    const int back = tk::DecodeImage(png);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(tk::ImagePixel(back, x, y), tk::ImagePixel(n, x, y));
    }
}

// The quantisation table in the first DQT segment (64 bytes after its
// header), or empty.
QByteArray FirstQuantTable(const QByteArray& jpeg) {
    // The table follows the two marker bytes, two of length and one that gives precision and
    // number, hence the 5. Its first entry is the DC step.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    return at < 0 ? QByteArray() : jpeg.mid(at + 5, 64);
}

TEST_F(ImageCodecTest, JpegStartsWithApp0AndFollowsTheQualityScale) {
    const int n = MakeColourful(96, 64);
    qsizetype previous = 0;
    // In rising order, since each file must be larger than the one before.
    for (const int quality : {1, 3, 5, 7, 9, 10}) {
        SCOPED_TRACE(quality);
        const QByteArray jpeg = tk::EncodeJpeg(n, quality);
        ASSERT_GT(jpeg.size(), 4);
        EXPECT_EQ(jpeg.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
        // The name comes after the start marker, the APP0 marker and the segment length, two bytes
        // each.
        EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
        EXPECT_GT(jpeg.size(), previous) << "higher quality, bigger file";
        previous = jpeg.size();
        // Searching the whole file is sound: within the compressed data a JPEG never has FF
        // followed by E1, because a data byte FF is always followed by 00.
        EXPECT_EQ(jpeg.indexOf(QByteArray("\xFF\xE1", 2)), -1) << "no Exif segment";
    }
    // 10 is quality 100: every quantiser step is 1. 5 is quality 50: the
    // standard table's DC step 16.
    EXPECT_EQ(FirstQuantTable(tk::EncodeJpeg(n, 10)), QByteArray(64, '\x01'));
    // Quality 50 uses the standard tables unscaled, so the entry appears as it is.
    EXPECT_EQ(int(FirstQuantTable(tk::EncodeJpeg(n, 5))[0]), 16);
    // Out-of-range qualities are clamped, not refused.
    EXPECT_EQ(tk::EncodeJpeg(n, 14), tk::EncodeJpeg(n, 10));
    EXPECT_FALSE(tk::EncodeJpeg(n, -3).isEmpty());
}

// Inserts an Exif APP1 with the given orientation straight after APP0.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    // A little-endian TIFF header: II, the number 42 (the asterisk), and 8 as the offset of the
    // first directory, which follows at once.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                            // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);          // Orientation, SHORT, 1
    // The value field has four bytes, and a little-endian SHORT lies at its start; three zero
    // bytes complete it.
    tiff += char(orientation);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4);                          // no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker. Here the
    // body has 6 + 26 = 32 bytes, so 34 is written.
    app1 += char((body.size() + 2) >> 8);
    app1 += char((body.size() + 2) & 0xFF);
    app1 += body;
    // The length field of APP0 stands at offset 4 and counts itself, so the segment ends at 4 plus
    // its value: 20 for a length of 16. The casts keep bytes above 127 from turning negative.
    const qsizetype app0End = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return jpeg.left(app0End) + app1 + jpeg.mid(app0End);
}

TEST_F(ImageCodecTest, DecodingNeverAppliesTheExifOrientation) {
    const int n = tk::CreateImage(kNewImage, 40, 30, 24, 0xFFFFFF);
    for (int y = 0; y < 30; ++y) tk::SetImagePixel(n, 0, y, 0xFF000000);  // dark left column
    const QByteArray rotated = WithExifOrientation(tk::EncodeJpeg(n, 9), 6);
    // Qt itself would turn this picture upright.
    QBuffer buffer;
    buffer.setData(rotated);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Orientation 6 is a quarter turn, so 40 by 30 becomes 30 wide. Without this check a block
    // that no reader understood would let the test pass for nothing.
    ASSERT_EQ(reader.read().width(), 30) << "fixture carries orientation 6";
    const int decoded = tk::DecodeImage(rotated);
    ASSERT_GT(decoded, 0);
    EXPECT_EQ(tk::ImageWidth(decoded), 40);
    EXPECT_EQ(tk::ImageHeight(decoded), 30);
    // Halfway down the left edge. A turned picture would have the dark line along another edge;
    // the limit allows for JPEG's loss.
    EXPECT_LT(tk::ImagePixel(decoded, 0, 15) & 0xFF, 0x40u) << "left column stays on the left";
}

// Builds a PNG whose header is correct in form, checksum included, so that only the claimed size
// can be the reason to refuse it.
QByteArray PngHeaderClaiming(quint32 width, quint32 height) {
    QByteArray ihdr("IHDR", 4);
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr += QByteArray(size, 8);
    ihdr += QByteArray("\x08\x02\0\0\0", 5);
    char crc[4];
    // The checksum covers the chunk's type and data but not its length, which is why the type is
    // already at the front of ihdr.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size()))), crc);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray("\0\0\0\x0d", 4) + ihdr + QByteArray(crc, 4);
    // A little IDAT so that the file looks like it goes on.
    png += QByteArray("\0\0\0\x02IDAT\x78\x9c\0\0\0\0", 14);
    return png;
}

// A 14-byte file header and a 40-byte info header, all little-endian, then 16 bytes of pixels. The
// file has 70 bytes in all, while 100000 by 100000 at 24 bits would need about 30 GB.
QByteArray BmpHeaderClaiming(qint32 width, qint32 height) {
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian(quint32(54 + 16), bmp.data() + 2);
    qToLittleEndian(quint32(54), bmp.data() + 10);
    qToLittleEndian(quint32(40), bmp.data() + 14);
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    qToLittleEndian(quint16(1), bmp.data() + 26);
    qToLittleEndian(quint16(24), bmp.data() + 28);
    return bmp + QByteArray(16, '\x7f');
}

TEST_F(ImageCodecTest, HugeClaimedSizesAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The second case is a single pixel high, so its pixel count is small and the limit on one
    // side has to catch it.
    const Case cases[] = {
        {"png 100000 x 100000", PngHeaderClaiming(100000, 100000)},
        {"png one side too long", PngHeaderClaiming(tk::kMaxDecodeSide + 1, 1)},
        {"png too many pixels", PngHeaderClaiming(12000, 12000)},
        {"bmp 100000 x 100000", BmpHeaderClaiming(100000, 100000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tk::DecodeImage(c.data), 0);
        // When a number is asked for, the refusal must also leave that number without a picture.
        EXPECT_EQ(tk::DecodeImage(c.data, 279), 0);
        EXPECT_FALSE(tk::ImageExists(279));
    }
}

TEST_F(ImageCodecTest, OnlyPngJpegAndBmpAreDecoded) {
    const int n = MakeColourful(8, 8);
    QImage picture = tk::ImageCopy(n);
    // Encodes with Qt instead of the toolkit, which gives the decoder a file its own encoders did
    // not write.
    auto encodeWithQt = [&](const char* format) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.write(picture);
        return buffer.data();
    };
    EXPECT_GT(tk::DecodeImage(encodeWithQt("bmp")), 0);
    EXPECT_GT(tk::DecodeImage(tk::EncodeJpeg(n, 8)), 0);
    EXPECT_EQ(tk::DecodeImage(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>")), 0);
    EXPECT_EQ(tk::DecodeImage(QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14)), 0);
    EXPECT_EQ(tk::DecodeImage(QByteArray()), 0);
    EXPECT_EQ(tk::DecodeImage(QByteArray("not an image at all")), 0);
    // A PNG cut short fails cleanly.
    const QByteArray png = tk::EncodePng24(n);
    // Half the file still holds the complete header, so the size is readable and it is the pixel
    // data that runs short. The result must be 0, not a half-filled picture.
    EXPECT_EQ(tk::DecodeImage(png.left(png.size() / 2)), 0);
}

TEST_F(ImageCodecTest, PngWithAlphaDecodesTo32Bit) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 128));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const int n = tk::DecodeImage(buffer.data(), 273);
    // A picture decoded into a requested number comes back under that same number.
    ASSERT_EQ(n, 273);
    EXPECT_EQ(tk::ImageDepth(n), 32);
    // Alpha is kept as it was, 128 of 255; decoding does not compose over white as the encoders
    // do.
    EXPECT_EQ(tk::ImagePixel(n, 3, 3) >> 24, 128u);
}

}  // namespace
