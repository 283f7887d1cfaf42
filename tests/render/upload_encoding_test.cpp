// A picture's upload encoding: the shorter of a JPEG and an 8-bit PNG, both
// composed over white, as Base64url.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cmath>

#include "render/upload_encoding.h"
#include "toolkit/image.h"

namespace qm {
namespace {

// Full alpha, in the top eight bits. The pixels below are packed with red in the lowest byte, then
// green, then blue.
constexpr quint32 kOpaque = 0xFF000000u;

struct UploadEncodingTest : ::testing::Test {
    void TearDown() override { tk::FreeAllImages(); }

    // A smooth picture in thousands of colours, as a camera gives.
    static int Photograph() {
        const int n = tk::CreateImage(tk::kNewImage, 160, 120, 32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                // Sine times cosine stays between -1 and 1, so red runs from 28 to 228; green ends
                // at 159 * 255 / 160 = 253 and blue at 119 * 255 / 120 = 252. A value past 255
                // would spill into the next colour's byte.
                const int r = 128 + int(100 * std::sin(x / 23.0) * std::cos(y / 31.0));
                const int g = (x * 255) / 160;
                const int b = (y * 255) / 120;
                tk::SetImagePixel(n, x, y, kOpaque | quint32(r) | quint32(g) << 8 | quint32(b) << 16);
            }
        return n;
    }

    // A signature-like drawing: a few flat colours on white.
    static int Drawing() {
        const int n = tk::CreateImage(tk::kNewImage, 160, 120, 32);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                quint32 colour = 0xFFFFFF;
                // The stroke is three pixels thick: at x = 0 it covers rows 59 to 61. Over its
                // whole swing it keeps to rows 39 to 81, clear of the block, which starts at row
                // 91.
                if (std::abs(y - 60 - int(20 * std::sin(x / 12.0))) < 2) colour = 0x202020;
                if (x > 120 && y > 90) colour = 0x0000C0;
                tk::SetImagePixel(n, x, y, kOpaque | colour);
            }
        return n;
    }

    // The picture's top-left 40 by 30 pixels made fully transparent.
    static void ClearCorner(int image) {
        // The colour is zeroed with the alpha, so an encoder that merely dropped the alpha would
        // leave black here, not white.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) tk::SetImagePixel(image, x, y, 0x00000000);
    }

    static QByteArray FileOf(const QString& encoding) {
        // By default fromBase64 skips characters outside its alphabet, so a good decode says
        // little about the text itself; the test checks the characters separately.
        return QByteArray::fromBase64(encoding.toLatin1(), QByteArray::Base64UrlEncoding);
    }
};

TEST_F(UploadEncodingTest, APhotographLeavesAsJpegADrawingAsPngTransparentPartsWhite) {
    const struct {
        const char* what;
        int (*make)();
        QByteArray magic;
    } rows[] = {
        {"photograph", &Photograph, QByteArray("\xff\xd8\xff", 3)},
        {"drawing", &Drawing, QByteArray("\x89PNG\r\n\x1a\n", 8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int image = row.make();
        ClearCorner(image);
        // Copied after the corner is cleared and before encoding, so the comparison at the end
        // shows just what the encoder did to the picture.
        const QImage before = tk::ImageCopy(image);

        const QString encoding = EncodeImageForUpload(image);
        ASSERT_FALSE(encoding.isEmpty());
        EXPECT_FALSE(encoding.contains(QLatin1Char('='))) << "no padding";
        for (const QChar c : encoding) ASSERT_TRUE(c.isLetterOrNumber() || c == '-' || c == '_') << int(c.unicode());
        const QByteArray file = FileOf(encoding);
        EXPECT_TRUE(file.startsWith(row.magic));

        const int decoded = tk::DecodeImage(file);
        ASSERT_GT(decoded, 0);
        EXPECT_EQ(tk::ImageWidth(decoded), 160);
        EXPECT_EQ(tk::ImageHeight(decoded), 120);
        // All three points lie inside the cleared corner. JPEG is lossy, so a colour may fall
        // short of 255 by up to 11: 0xF4 is 244.
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{20, 15}, std::pair{35, 25}}) {
            const quint32 pixel = tk::ImagePixel(decoded, x, y);
            EXPECT_EQ(pixel >> 24, 0xFFu) << "no transparency travels";
            for (const int shift : {0, 8, 16}) EXPECT_GE(int((pixel >> shift) & 0xFF), 0xF4) << "at " << x << "," << y;
        }
        EXPECT_EQ(tk::ImageCopy(image), before) << "the picture itself is left alone";
    }
}

TEST_F(UploadEncodingTest, TheShorterFileWinsAndATieGoesToThePng) {
    // The letters tell the formats apart, so in the tie of "jjj" and "ppp" the result shows which
    // was taken. An empty file, though the shortest, must lose to one with content.
    const QByteArray three("jjj"), four("jjjj");
    const QByteArray pngThree("ppp"), pngFour("pppp");
    const QByteArray none;
    const struct {
        const char* why;
        const QByteArray& jpeg;
        const QByteArray& png;
        const QByteArray& chosen;
    } rows[] = {
        {"shorter JPEG", three, pngFour, three},
        {"shorter PNG", four, pngThree, pngThree},
        {"a tie", three, pngThree, pngThree},
        {"no JPEG", none, pngFour, pngFour},
        {"no PNG", four, none, four},
        {"neither", none, none, none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(ChooseUploadFile(row.jpeg, row.png), row.chosen);
    }
}

TEST_F(UploadEncodingTest, NoImageGivesNoText) {
    EXPECT_EQ(EncodeImageForUpload(424242), QString());
    const int image = Drawing();
    // The number was valid until here, unlike the one above, so this covers a picture that existed
    // and is gone.
    tk::FreeImage(image);
    EXPECT_EQ(EncodeImageForUpload(image), QString());
}

}  // namespace
}  // namespace qm
