/*
 * Exercises tk's numbered images: they are created, copied, resized, turned, encoded and freed by
 * number, then size, depth and pixels are read back. Passing kNewImage asks for a fresh number,
 * while a fixed number such as 279 is replaced in place. The images are shared by the whole
 * process, so the fixture frees them after each test. The last tests hand over encoded bytes and
 * check that decoding waits until something asks for the picture, and that the delay does not
 * change the result.
 */
#include "toolkit/image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

using tk::kNewImage;

// 0xAABBGGRR of an opaque colour.
constexpr quint32 Opaque(quint32 bgr) { return bgr | 0xFF000000u; }

class ImageTest : public ::testing::Test {
protected:
    void TearDown() override { tk::FreeAllImages(); }

    // A 3x2 image whose six pixels all differ: pixel (x, y) has red
    // 10 * (x + 1) and green 100 + y.
    static int MakeThreeByTwo(int depth = 24) {
        // The fill does not matter, as the loop overwrites all six pixels. They are written
        // opaque, so the same expected values hold at 24 and at 32 bits.
        const int n = tk::CreateImage(kNewImage, 3, 2, depth, 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) tk::SetImagePixel(n, x, y, Pixel(x, y));
        }
        return n;
    }
    // Red sits in the low byte and green in the next, with blue left 0. Pixel (2, 1) has red 30
    // and green 101, which gives 0xFF00651E.
    static quint32 Pixel(int x, int y) { return Opaque(quint32(10 * (x + 1)) | (quint32(100 + y) << 8)); }
};

TEST_F(ImageTest, CreatedImagesReportSizeDepthAndFill) {
    const int opaque = tk::CreateImage(kNewImage, 5, 4, 24, 0x3020A0);
    const int clear = tk::CreateImage(kNewImage, 2, 3, 32, 0x3020A0);
    ASSERT_GT(opaque, 0);
    ASSERT_GT(clear, 0);
    EXPECT_EQ(tk::ImageWidth(opaque), 5);
    EXPECT_EQ(tk::ImageHeight(opaque), 4);
    EXPECT_EQ(tk::ImageDepth(opaque), 24);
    EXPECT_EQ(tk::ImageDepth(clear), 32);
    // (4, 3) is the last pixel of a 5 x 4 image, so the fill has to reach the far corner.
    EXPECT_EQ(tk::ImagePixel(opaque, 4, 3), Opaque(0x3020A0));
    EXPECT_EQ(tk::ImagePixel(clear, 1, 2) >> 24, 0u) << "a new 32-bit image is transparent";
}

// Functions that return an image number report failure as 0, and so does the width of an unknown
// image. 424242 stands for a number that no test here creates.
TEST_F(ImageTest, InvalidRequestsFail) {
    EXPECT_EQ(tk::CreateImage(kNewImage, 0, 4, 24), 0);
    EXPECT_EQ(tk::CreateImage(kNewImage, 4, 4, 16), 0);
    // 100000 x 100000 is ten thousand million pixels, more than a 32-bit product can hold, so a
    // size check done in int would overflow.
    EXPECT_EQ(tk::CreateImage(kNewImage, 100000, 100000, 32), 0);
    EXPECT_EQ(tk::CopyImage(424242), 0);
    EXPECT_FALSE(tk::ResizeImage(424242, 4, 4));
    EXPECT_EQ(tk::ImageWidth(424242), 0);
    EXPECT_TRUE(tk::EncodePng24(424242).isEmpty());
}

TEST_F(ImageTest, FreedNumbersAreNeverHandedOutAgain) {
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        const int n = tk::CreateImage(kNewImage, 1, 1, 24);
        ASSERT_GE(n, tk::kFirstDynamicImage);
        // insert reports false in second when the number is already in the set, so each round is
        // compared with all earlier ones.
        EXPECT_TRUE(seen.insert(n).second) << n << " handed out twice";
        tk::FreeImage(n);
        EXPECT_FALSE(tk::ImageExists(n));
    }
    // Freeing everything must not restart the numbering either: the next image still needs a
    // number that is not in the set.
    tk::FreeAllImages();
    EXPECT_TRUE(seen.insert(tk::CreateImage(kNewImage, 1, 1, 24)).second);
}

TEST_F(ImageTest, ThreadsGetDistinctNumbers) {
    constexpr int kThreads = 4, kEach = 200;
    // The outer vector gets its full size before any thread starts, and each thread appends only
    // to its own inner list, so the test itself needs no lock.
    std::vector<std::vector<int>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&numbers, t] {
            for (int i = 0; i < kEach; ++i) {
                const int n = tk::CreateImage(kNewImage, 2, 2, 32);
                numbers[size_t(t)].push_back(n);
                // Every second image is freed while other threads are still creating, so a freed
                // number that went back into circulation would turn up as a duplicate.
                if (i % 2 == 0) tk::FreeImage(n);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<int> all;
    for (const auto& list : numbers) all.insert(list.begin(), list.end());
    // The set merges duplicates, so 800 entries mean that 4 x 200 calls gave 800 different
    // numbers. A failed call would add a 0, which the next check rules out.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
    EXPECT_EQ(all.count(0), 0u);
}

TEST_F(ImageTest, FixedNumbersAreReplacedInPlace) {
    ASSERT_EQ(tk::CreateImage(279, 4, 4, 24, 0xFFFFFF), 279);
    QImage* object = tk::ImageObject(279);
    // The replacement changes both size and depth, yet the QImage object must stay at the same
    // address, because callers may hold the pointer from ImageObject.
    ASSERT_EQ(tk::CreateImage(279, 8, 2, 32), 279);
    EXPECT_EQ(tk::ImageObject(279), object) << "pointers stay valid across a replacement";
    EXPECT_EQ(tk::ImageWidth(279), 8);
    EXPECT_EQ(tk::ImageDepth(279), 32);
}

TEST_F(ImageTest, CopyIntoANumberTakesTheSourceSize) {
    const int source = MakeThreeByTwo();
    // The target starts with another size and another depth than the source, so the checks show
    // that the copy replaces both instead of drawing into the old 40 x 40 picture.
    const int target = tk::CreateImage(kNewImage, 40, 40, 32);
    ASSERT_EQ(tk::CopyImage(source, target), target);
    EXPECT_EQ(tk::ImageWidth(target), 3);
    EXPECT_EQ(tk::ImageHeight(target), 2);
    EXPECT_EQ(tk::ImageDepth(target), 24);
    EXPECT_EQ(tk::ImagePixel(target, 2, 1), Pixel(2, 1));
    // The copy is independent of the source.
    tk::SetImagePixel(target, 0, 0, Opaque(0));
    EXPECT_EQ(tk::ImagePixel(source, 0, 0), Pixel(0, 0));
}

TEST_F(ImageTest, ResizeKeepsDepthAndSmoothsAcrossAnEdge) {
    const int n = tk::CreateImage(kNewImage, 2, 1, 24, 0);
    tk::SetImagePixel(n, 1, 0, Opaque(0xFFFFFF));
    ASSERT_TRUE(tk::ResizeImage(n, 16, 4));
    EXPECT_EQ(tk::ImageWidth(n), 16);
    EXPECT_EQ(tk::ImageHeight(n), 4);
    EXPECT_EQ(tk::ImageDepth(n), 24);
    // Widening 2 pixels to 16 puts the black and white edge between x = 7 and x = 8, so pixel 7
    // lies right beside it. Plain pixel repetition would leave it at 0; the wide bounds accept
    // different smoothing filters.
    const quint32 middle = tk::ImagePixel(n, 7, 1) & 0xFF;
    EXPECT_GT(middle, 0x20u);
    EXPECT_LT(middle, 0xE0u) << "smoothing blends the two colours";
}

TEST_F(ImageTest, PixelsReadBackWithTheirAlpha) {
    const int opaque = tk::CreateImage(kNewImage, 2, 2, 24);
    const int clear = tk::CreateImage(kNewImage, 2, 2, 32);
    tk::SetImagePixel(opaque, 1, 1, 0x00123456);  // alpha ignored on 24 bit
    EXPECT_EQ(tk::ImagePixel(opaque, 1, 1), Opaque(0x123456));
    tk::SetImagePixel(clear, 0, 1, 0xFF123456);
    EXPECT_EQ(tk::ImagePixel(clear, 0, 1), 0xFF123456u);
    tk::SetImagePixel(clear, 1, 0, 0x00FFFFFF);
    EXPECT_EQ(tk::ImagePixel(clear, 1, 0) >> 24, 0u);
    // Alpha must come back exactly, but red 0x20 and blue 0xC0 may be off by one, which is the
    // rounding that storing colours multiplied by their alpha can cause.
    tk::SetImagePixel(clear, 1, 1, 0x80C04020);
    const quint32 half = tk::ImagePixel(clear, 1, 1);
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_NEAR(int(half & 0xFF), 0x20, 1);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 0xC0, 1);
    // Outside the image: reads 0, writes ignored.
    EXPECT_EQ(tk::ImagePixel(clear, 2, 0), 0u);
    EXPECT_EQ(tk::ImagePixel(clear, -1, 0), 0u);
    tk::SetImagePixel(clear, 5, 5, 0xFFFFFFFF);
}

// Quarter turns and mirrors as pixel mappings on the 3x2 image (W = 3, H = 2):
// result(x, y) = source(map(x, y)).
struct TransformCase {
    const char* name;
    // Takes the number of the source and returns the number of a new image, which the test frees
    // after comparing it.
    std::function<int(int)> apply;
    int width, height;
    std::function<std::pair<int, int>(int, int)> source;
};

TEST_F(ImageTest, QuarterTurnsAndMirrorsMoveEveryPixelExactly) {
    // The sides differ, so a quarter turn that forgets to swap width and height fails at once. For
    // 90 degrees, result (0, 0) comes from source (0, 1): the bottom left corner moves to the top
    // left, a clockwise turn. For 270 it comes from (2, 0), the top right corner. Angles beyond a
    // full turn wrap, so 450 equals 90 and -450 equals 270.
    const int W = 3, H = 2;
    const std::vector<TransformCase> cases = {
        {"mirror", [](int n) { return tk::MirrorImage(n); }, W, H,
         [&](int x, int y) { return std::pair(W - 1 - x, y); }},
        {"flip", [](int n) { return tk::FlipImage(n); }, W, H,
         [&](int x, int y) { return std::pair(x, H - 1 - y); }},
        {"rotate 90", [](int n) { return tk::RotateImage(n, 90); }, H, W,
         [&](int x, int y) { return std::pair(y, H - 1 - x); }},
        {"rotate -270", [](int n) { return tk::RotateImage(n, -270); }, H, W,
         [&](int x, int y) { return std::pair(y, H - 1 - x); }},
        {"rotate 450", [](int n) { return tk::RotateImage(n, 450); }, H, W,
         [&](int x, int y) { return std::pair(y, H - 1 - x); }},
        {"rotate 180", [](int n) { return tk::RotateImage(n, 180); }, W, H,
         [&](int x, int y) { return std::pair(W - 1 - x, H - 1 - y); }},
        {"rotate -180", [](int n) { return tk::RotateImage(n, -180); }, W, H,
         [&](int x, int y) { return std::pair(W - 1 - x, H - 1 - y); }},
        {"rotate 270", [](int n) { return tk::RotateImage(n, 270); }, H, W,
         [&](int x, int y) { return std::pair(W - 1 - y, x); }},
        {"rotate -90", [](int n) { return tk::RotateImage(n, -90); }, H, W,
         [&](int x, int y) { return std::pair(W - 1 - y, x); }},
        {"rotate -450", [](int n) { return tk::RotateImage(n, -450); }, H, W,
         [&](int x, int y) { return std::pair(W - 1 - y, x); }},
        {"rotate 720", [](int n) { return tk::RotateImage(n, 720); }, W, H,
         [&](int x, int y) { return std::pair(x, y); }},
    };
    for (const int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        // One source serves all the cases of a depth, so a transform that changed it in place
        // would spoil the cases after it.
        const int source = MakeThreeByTwo(depth);
        for (const TransformCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int result = c.apply(source);
            ASSERT_GT(result, 0);
            ASSERT_EQ(tk::ImageWidth(result), c.width);
            ASSERT_EQ(tk::ImageHeight(result), c.height);
            EXPECT_EQ(tk::ImageDepth(result), tk::ImageDepth(source));
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const auto [sx, sy] = c.source(x, y);
                    EXPECT_EQ(tk::ImagePixel(result, x, y), Pixel(sx, sy)) << "at " << x << "," << y;
                }
            }
            tk::FreeImage(result);
        }
        EXPECT_EQ(tk::ImagePixel(source, 0, 0), Pixel(0, 0)) << "the source is left alone";
    }
}

TEST_F(ImageTest, RotationByANonQuarterAngleFails) {
    const int source = MakeThreeByTwo();
    EXPECT_EQ(tk::RotateImage(source, 45), 0);
    // Integer division would turn -100 / 90 into -1, a valid quarter turn; the angle has to be
    // refused, not rounded.
    EXPECT_EQ(tk::RotateImage(source, -100), 0);
    EXPECT_EQ(tk::RotateImage(424242, 90), 0);
}

}  // namespace

namespace {

// An icon kept encoded is the image DecodeImage gives, once anything asks
// for it; bytes that are no picture are refused at once, a damaged picture
// behind a good signature is an image that does not exist, and a number
// created, decoded or freed meanwhile drops what was kept.
TEST_F(ImageTest, EncodedImagesAreDecodedWhenFirstAskedFor) {
    const int source = MakeThreeByTwo(32);
    const QByteArray png = tk::EncodePng24(source);
    ASSERT_FALSE(png.isEmpty());

    ASSERT_TRUE(tk::StoreEncodedImage(png, 280));
    EXPECT_TRUE(tk::ImageExists(280));
    ASSERT_EQ(tk::DecodeImage(png, 281), 281);
    // Both numbers hold the same bytes, one decoded late and one at once, so the comparison
    // isolates the delay: any change made by the encoder affects both alike.
    EXPECT_EQ(tk::ImageCopy(280), tk::ImageCopy(281));
    EXPECT_EQ(tk::ImageWidth(280), 3);
    EXPECT_EQ(tk::ImagePixel(280, 2, 1), Pixel(2, 1));

    EXPECT_FALSE(tk::StoreEncodedImage(QByteArray("GIF89a, not ours"), 282));
    EXPECT_FALSE(tk::ImageExists(282));
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep both whole but
    // break off in the next chunk. The bytes are accepted here, and the failure shows only when
    // ImageObject asks for the picture.
    ASSERT_TRUE(tk::StoreEncodedImage(png.left(40), 282));
    EXPECT_EQ(tk::ImageObject(282), nullptr);
    EXPECT_FALSE(tk::ImageExists(282)) << "a picture that failed stays failed";

    struct Case {
        const char* name;
        // Runs after 283 has been given encoded bytes and before anything has read it.
        std::function<void()> meanwhile;
        int width;  // 0: no image
    };
    // The row that frees everything has to stay last, because it also frees the source that the
    // decoding row encodes.
    const Case cases[] = {
        {"created", [] { tk::CreateImage(283, 5, 5, 24); }, 5},
        {"decoded", [source] { tk::DecodeImage(tk::EncodeJpeg(source, 9), 283); }, 3},
        {"freed", [] { tk::FreeImage(283); }, 0},
        {"all freed", [] { tk::FreeAllImages(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kept picture is 9 wide, a width no row expects, so stale bytes that survive the step
        // would show up as 9.
        ASSERT_TRUE(tk::StoreEncodedImage(tk::EncodePng24(tk::CreateImage(kNewImage, 9, 9, 24)), 283));
        c.meanwhile();
        EXPECT_EQ(tk::ImageWidth(283), c.width);
    }
}

// A resized copy of a kept picture waits too, and when made has the pixels
// of CopyImage then ResizeImage, taken from the source as it was kept; of a
// decoded source it is made at once.
TEST_F(ImageTest, AResizedCopyOfAKeptPictureIsMadeWhenFirstAskedFor) {
    // An opaque picture, and one with alpha as the icons have.
    QImage translucent(3, 2, QImage::Format_ARGB32);
    // Alpha runs from 60 at (0, 0) to 220 at (2, 1), so no pixel is fully opaque or fully clear
    // and resizing has to blend alpha as well as colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) translucent.setPixel(x, y, qRgba(40 * x, 100 + y, 200, 60 + 70 * x + 20 * y));
    QByteArray translucentPng;
    QBuffer buffer(&translucentPng);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && translucent.save(&buffer, "PNG"));
    for (const QByteArray& png : {tk::EncodePng24(MakeThreeByTwo()), translucentPng}) {
        SCOPED_TRACE(png.size());
        // Builds the reference the direct way: decode, copy, then resize the copy in place. The
        // delayed copies below must match it pixel for pixel.
        ASSERT_EQ(tk::DecodeImage(png, 291), 291);
        ASSERT_EQ(tk::CopyImage(291, 292), 292);
        ASSERT_TRUE(tk::ResizeImage(292, 7, 5, true));
        const QImage eager = tk::ImageCopy(292);

        ASSERT_TRUE(tk::StoreEncodedImage(png, 280));
        EXPECT_EQ(tk::CopyImageResized(280, 290, 7, 5), 290);
        const int fresh = tk::CopyImageResized(280, kNewImage, 7, 5);
        EXPECT_GE(fresh, tk::kFirstDynamicImage);
        // Asking for the two copies must decode neither the source nor the copy.
        EXPECT_TRUE(tk::ImageKeptEncoded(280));
        EXPECT_TRUE(tk::ImageKeptEncoded(290));
        tk::CreateImage(280, 2, 2, 24, 0x0000FF);  // the source changes before the copies are drawn
        EXPECT_TRUE(tk::ImageExists(290));
        EXPECT_EQ(tk::ImageCopy(290), eager);
        EXPECT_EQ(tk::ImageCopy(fresh), eager);
        EXPECT_EQ(tk::ImageDepth(290), tk::ImageDepth(292));
        EXPECT_FALSE(tk::ImageKeptEncoded(290));

        // Storing again puts 280 back into the encoded state after the 2 x 2 image that replaced
        // it.
        ASSERT_TRUE(tk::StoreEncodedImage(png, 280));
        EXPECT_EQ(tk::ImageWidth(280), 3);  // decoded: the copy is made now
        EXPECT_EQ(tk::CopyImageResized(280, 293, 7, 5), 293);
        EXPECT_FALSE(tk::ImageKeptEncoded(293));
        EXPECT_EQ(tk::ImageCopy(293), eager);
    }
    // 291 still exists from the loop, so the second call fails because of the zero width alone.
    // Neither failure may leave an image behind under 294.
    EXPECT_EQ(tk::CopyImageResized(424242, 294, 7, 5), 0);
    EXPECT_EQ(tk::CopyImageResized(291, 294, 0, 5), 0);
    EXPECT_FALSE(tk::ImageExists(294));
}

}  // namespace
