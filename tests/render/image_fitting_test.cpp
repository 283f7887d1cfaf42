// Pictures fitted into the dialogs' boxes and the image dialog's trim canvas:
// sizes, placement, the line, backdrop and frame, and what a capture sends.

#include "render/image_fitting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <QFile>
#include "model/settings_state.h"
#include "picture_probes.h"
#include "toolkit/image.h"

namespace qm {
namespace {

using test::Pixel;

constexpr quint32 kFitWhite = 0xFFFFFF;
constexpr quint32 kFitBackdrop = 0x30C030;
// 0xBBGGRR, the order Pixel gives; the same colour is written qRgb(0xC0, 0x20, 0x20) where a test
// paints it into a QImage.
constexpr quint32 kFitPicture = 0x2020C0;

struct ImageFitting : ::testing::Test {
    void SetUp() override {
        QImage backdrop(10, 10, QImage::Format_RGB32);
        backdrop.fill(qRgb(0x30, 0xC0, 0x30));
        // The backdrop is one plain colour, so a pixel of it looks the same however it is scaled
        // to the box.
        ASSERT_EQ(tk::StoreImage(backdrop, kPortraitBackdropImage), kPortraitBackdropImage);
    }
    void TearDown() override { tk::FreeAllImages(); }

    static QImage Box(int number) { return tk::ImageCopy(number); }

    // The columns of row y that hold `colour`, counted from each side.
    static std::pair<int, int> Margins(const QImage& box, int y, quint32 colour) {
        // Each side is counted on its own up to the first other colour, so a row wholly in this
        // colour gives the full width twice.
        int left = 0, right = 0;
        while (left < box.width() && Pixel(box, left, y) == colour) ++left;
        while (right < box.width() && Pixel(box, box.width() - 1 - right, y) == colour) ++right;
        return {left, right};
    }
    // The rows drawn in `colour` in column x: first and last.
    static std::pair<int, int> Rows(const QImage& box, int x, quint32 colour) {
        // Gives -1 for both when the column has none of the colour. Gaps between the first and
        // last row are not noticed.
        int first = -1, last = -1;
        for (int y = 0; y < box.height(); ++y)
            if (Pixel(box, x, y) == colour) {
                if (first < 0) first = y;
                last = y;
            }
        return {first, last};
    }
};

// The smaller of the two ratios decides. A logo of 100 x 100 in 278 x 257 is scaled by 2.57 to 257
// x 257, and the 21 columns left over are split 10 and 11. The portrait is scaled by 141 / 600,
// which makes it 70.5 wide, and the half goes to the even 70.
TEST_F(ImageFitting, APictureIsScaledToTheSmallerRatioAndCentred) {
    const struct {
        const char* what;
        QSize source, box;
        QSize drawn;
    } cases[] = {
        {"a signature scaled down, sides to the nearest pixel", {933, 456}, {466, 228}, {466, 228}},
        {"a small logo enlarged", {100, 100}, {278, 257}, {257, 257}},
        {"a tall portrait, half a pixel to the even side", {300, 600}, {115, 141}, {70, 141}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedSize(c.source, c.box), c.drawn);
    }
    const ImageHandle logo = test::Filled(100, 100, kFitPicture);
    ASSERT_EQ(FitImageIntoBox(logo.get(), kSchoolLogoBoxImage, 278, 257, kPlainBox, 0, false), kSchoolLogoBoxImage);
    const QImage box = Box(kSchoolLogoBoxImage);
    EXPECT_EQ(box.size(), QSize(278, 257));
    EXPECT_EQ(Margins(box, 128, kFitWhite), std::make_pair(10, 11));
}

TEST_F(ImageFitting, TheSignatureLineLiesAcrossTheFittedSignature) {
    const ImageHandle signature = test::Filled(933, 456, kFitPicture);
    ASSERT_NE(FitImageIntoBox(signature.get(), kSignatureBoxImage, 466, 228, kSignatureLineBox, 0, false), 0);
    const QImage box = Box(kSignatureBoxImage);
    // The line is two rows thick and drawn over the picture, which still shows in the row just
    // above it.
    EXPECT_EQ(Rows(box, 200, 0x000000), std::make_pair(125, 126));
    EXPECT_EQ(Pixel(box, 200, 124), kFitPicture);
}

// The call asks for both backdrop and frame, but with no source neither appears. The number is
// chosen by the image store here, so the test only requires that it is not 0.
TEST_F(ImageFitting, NoSourceGivesAWhiteBoxWithoutFrame) {
    const int number = FitImageIntoBox(nullptr, tk::kNewImage, 40, 30, kBackdropBox, 0, true);
    ASSERT_NE(number, 0);
    const QImage box = Box(number);
    EXPECT_EQ(Pixel(box, 0, 0), kFitWhite);
    EXPECT_EQ(Pixel(box, 20, 15), kFitWhite);
}

// The frame is one pixel thick, so 1,1 is already white. It is drawn over the picture: scaled to
// 141 x 141, the picture fills the box's height, yet its bottom row at 139,140 shows grey.
TEST_F(ImageFitting, TheFrameTakesTheAppearancesGrey) {
    const ImageHandle picture = test::Filled(10, 10, kFitPicture);
    for (const auto& [dark, grey] : {std::pair{0, 0x808080u}, std::pair{1, 0x404040u}}) {
        firstValues.darkMode = dark;
        ASSERT_NE(FitImageIntoBox(picture.get(), kFormPhotoBoxImage, 278, 141, kPlainBox, 0, true), 0);
        const QImage box = Box(kFormPhotoBoxImage);
        for (const QPoint corner : {QPoint(0, 0), QPoint(277, 140), QPoint(0, 70), QPoint(139, 140)})
            EXPECT_EQ(Pixel(box, corner.x(), corner.y()), grey) << dark << " " << corner.x() << "," << corner.y();
        EXPECT_EQ(Pixel(box, 1, 1), kFitWhite);
    }
}

TEST_F(ImageFitting, AShiftedFigureAndATransparentPortraitShowTheBackdrop) {
    QImage figure(40, 40, QImage::Format_ARGB32);
    figure.fill(Qt::transparent);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) figure.setPixel(x, y, qRgb(0xC0, 0x20, 0x20));
    // The 40 x 40 figure is scaled by 115 / 40. Moved down 25 it would end at 38 + 115 = 153, so
    // its last 12 rows fall outside the box, which is 141 high.
    ASSERT_NE(FitImageIntoBox(&figure, kPortraitBoxImage, 115, 141, kBackdropBox, 25, true), 0);
    const QImage box = Box(kPortraitBoxImage);
    // Drawn 115 x 115 from y = 13 + 25; the opaque middle spans 28 to 86 of it.
    EXPECT_EQ(Pixel(box, 57, 5), kFitBackdrop) << "above the figure";
    EXPECT_EQ(Pixel(box, 57, 38 + 20), kFitBackdrop) << "the figure's transparent border";
    EXPECT_EQ(Pixel(box, 57, 38 + 57), kFitPicture) << "the figure, 25 lower";
    EXPECT_EQ(Pixel(box, 57, 38 + 100), kFitBackdrop);
}

// A plain picture, kind 0, is brought down to fit, kept when small enough, and given 500 x 400
// when it has no size. Width is rounded up: 718 * 4 / 3 = 957.3 gives 958. Kinds 2 and 3 do not
// follow the picture's proportions; the portrait canvas is three times its 115 x 141 box.
TEST_F(ImageFitting, TheTrimCanvasIsSizedByKind) {
    const struct {
        int kind;
        QSize picture, canvas;
    } cases[] = {
        {0, {4000, 3000}, {958, 718}}, {0, {1024, 768}, {931, 698}}, {0, {800, 600}, {800, 600}},
        {0, {}, {500, 400}},           {1, {200, 100}, {372, 344}},  {2, {10, 10}, {466, 228}},
        {3, {300, 600}, {345, 423}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(TrimCanvasSize(c.kind, c.picture), c.canvas) << c.picture.width();
    }
}

// The logo is enlarged by 372 / 200 = 1.86 to a height of 186, which leaves (344 - 186) / 2 = 79
// above it. The portrait goes by height: 300 * 423 / 600 = 211.5 is drawn 212 wide, with 66
// columns free on the left and 67 on the right.
TEST_F(ImageFitting, TheTrimCanvasShowsThePictureAtItsZoom) {
    const struct {
        const char* what;
        int kind;
        QSize picture;
        double zoom;
        QRect drawn;  // where the picture lands on the canvas
        bool line;
    } cases[] = {
        {"a logo enlarged", 1, {200, 100}, 1.86, {0, 79, 372, 186}, false},
        {"a signature with its guide", 2, {466, 100}, 1.0, {0, 64, 466, 100}, true},
        {"a portrait by its height, cut at the sides", 3, {300, 600}, 423.0 / 600, {66, 0, 212, 423}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize size = TrimCanvasSize(c.kind, c.picture);
        const double zoom = TrimZoomFor(c.kind, size, c.picture);
        EXPECT_NEAR(zoom, c.zoom, 1e-9);
        QImage canvas(size, QImage::Format_RGB32);
        const ImageHandle picture = test::Filled(c.picture.width(), c.picture.height(), kFitPicture);
        DrawTrimCanvasInto(canvas, picture.get(), zoom, c.line);
        const int x = c.drawn.center().x();
        const auto [first, last] = Rows(canvas, x, kFitPicture);
        EXPECT_EQ(first, c.drawn.top());
        if (!c.line) {
            EXPECT_EQ(last, c.drawn.bottom());
        }
        EXPECT_EQ(Margins(canvas, c.drawn.top() + 3, kFitWhite),
                  std::make_pair(c.drawn.left(), size.width() - 1 - c.drawn.right()));
        EXPECT_EQ(Pixel(canvas, x, SignatureLineY(size.height())), c.line ? 0x000000u : kFitPicture);
    }
}

// Reads the URL form of Base64, with - and _ for + and /. Bytes that are no picture give a null
// image, so the size checks fail on them.
QImage DecodedUpload(const QString& text) {
    return QImage::fromData(
        QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Kind 3 sends the whole canvas, white sides included. The others send only the picture at its
// zoom: the logo goes as 372 x 186 without the bands above and below it, and the photograph as
// 4000 * 718 / 3000 = 957 wide though its canvas is 958.
TEST_F(ImageFitting, ACaptureFramesAPortraitAndKeepsOtherPicturesWhole) {
    const struct {
        const char* what;
        int kind;
        QSize picture;
        QSize sent;
    } cases[] = {
        {"a portrait is the whole canvas", 3, {300, 600}, {345, 423}},
        {"so is a wide one", 3, {600, 400}, {345, 423}},
        {"a logo keeps its proportions", 1, {200, 100}, {372, 186}},
        {"a signature", 2, {933, 456}, {466, 228}},
        {"a plain photograph", 0, {4000, 3000}, {957, 718}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageHandle picture = test::Filled(c.picture.width(), c.picture.height(), kFitPicture);
        ASSERT_EQ(tk::StoreImage(*picture, kTrimImage), kTrimImage);
        const QSize canvas = TrimCanvasSize(c.kind, c.picture);
        const QString text = CaptureTrimPicture(kTrimImage, c.kind, canvas, TrimZoomFor(c.kind, canvas, c.picture));
        EXPECT_EQ(DecodedUpload(text).size(), c.sent);
        EXPECT_FALSE(tk::ImageExists(kTrimImage)) << "the capture frees the picture";
    }
    // The last capture freed the picture, so there is nothing left to send and the text is empty.
    EXPECT_TRUE(CaptureTrimPicture(kTrimImage, 1, {372, 344}, 1.0).isEmpty());
}

TEST_F(ImageFitting, TransparentBlackIsSentWhite) {
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(0);  // transparent black
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) picture.setPixel(x, y, qRgb(0xC0, 0x20, 0x20));
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/clip.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    ASSERT_EQ(LoadImageWithAlpha(kTrimImage, path), kTrimImage);
    // The zoom of 18.6 makes the picture 372 high, more than the canvas's 344, and it is still
    // sent whole.
    const QImage sent = DecodedUpload(CaptureTrimPicture(kTrimImage, 1, {372, 344}, 372.0 / 20));
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.size(), QSize(372, 372));
    // The opaque square starts at 5 * 18.6 = 93, so x 90 lies in the blended fringe just outside
    // it. Green tells the two blends apart: the square has 0x20 of it, so mixing with black could
    // not lift it above 0x80, while mixing with white does.
    const quint32 corner = Pixel(sent, 2, 2), edge = Pixel(sent, 90, 186);
    EXPECT_GT(corner & 0xFF, 0xF0u);
    EXPECT_GT((corner >> 16) & 0xFF, 0xF0u) << "white, not black";
    EXPECT_GT((edge >> 8) & 0xFF, 0x80u) << "the fringe blends into white, not grey";
}

TEST_F(ImageFitting, AFileThatIsNoPictureLeavesTheImageAsItWas) {
    QTemporaryDir folder;
    const QString text = folder.path() + QStringLiteral("/note.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes out what QFile still buffers, so the loader finds the text on disk.
    file.close();
    const ImageHandle kept = test::Filled(7, 5, kFitPicture);
    ASSERT_EQ(tk::StoreImage(*kept, kTrimImage), kTrimImage);
    for (const QString& path : {text, folder.path() + QStringLiteral("/missing.png"), QString()})
        EXPECT_EQ(LoadImageWithAlpha(kTrimImage, path), 0) << path.toStdString();
    // A failed load returns 0 and must not free or replace what the number held; the width of 7
    // shows the earlier image is still there.
    EXPECT_EQ(tk::ImageWidth(kTrimImage), 7);
}

}  // namespace
}  // namespace qm
