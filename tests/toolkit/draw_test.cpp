/*
 * Draws on small images and canvases through the tk calls and reads single pixels back to check
 * where ink lands and in which colour. The DrawTest fixture keeps one white 40 by 40 image open as
 * the output; some tests open another image in its place. Drawing, clip, scale and font calls act
 * on whatever output the calling thread has open, so a start call comes before them. Colours are
 * packed with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The canvas tests
 * stand apart from the fixture and open their own window.
 */
#include "toolkit/canvas.h"
#include "toolkit/draw.h"

#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// Splits a packed colour: 0x2040C0 has red 0xC0, green 0x40 and blue 0x20. The value is unsigned,
// so shifting the top byte down needs no mask.
int Red(quint32 abgr) { return int(abgr & 0xFF); }
int Green(quint32 abgr) { return int((abgr >> 8) & 0xFF); }
int Blue(quint32 abgr) { return int((abgr >> 16) & 0xFF); }
int Alpha(quint32 abgr) { return int(abgr >> 24); }

// Drawing on a small white 24-bit image, opened for each test.
class DrawTest : public ::testing::Test {
protected:
    // Loads slot 1, which the text tests select at their own sizes. A failed assertion here makes
    // gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(tk::LoadFont(1, QStringLiteral("Arial"), 12, 0));
        image = tk::CreateImage(tk::kNewImage, 40, 40, 24, 0xFFFFFF);
        ASSERT_TRUE(tk::StartDrawingImage(image));
    }
    // Closes the output before the images go. Freeing every image and font here means tests need
    // not free what they create, and slots filled by one test do not reach the next.
    void TearDown() override {
        tk::StopDrawing();
        tk::FreeAllImages();
        tk::FreeAllFonts();
    }
    // Drops the alpha byte so results compare with plain 24-bit colours. It reads the fixture's
    // image, even while another image is the output.
    quint32 At(int x, int y) const { return tk::ImagePixel(image, x, y) & 0xFFFFFF; }
    bool White(int x, int y) const { return At(x, y) == 0xFFFFFF; }
    // Bounding box of everything that is not white: {left, top, right, bottom}.
    std::array<int, 4> InkBox(int number, int w, int h) const {
        // Starts inside out, so the first inked pixel sets all four sides. A blank image leaves
        // right and bottom at -1, which a caller can test for.
        std::array<int, 4> box = {w, h, -1, -1};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((tk::ImagePixel(number, x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
        }
        return box;
    }
    int image = 0;
};

TEST_F(DrawTest, OpaqueAndTranslucentBoxes) {
    // Width and height count pixels from the corner: x 2 and width 4 cover columns 2 to 5, y 3 and
    // height 5 cover rows 3 to 7. The pixels just past those are checked as white.
    tk::FillBox(2, 3, 4, 5, 0x0000FF);
    EXPECT_EQ(At(2, 3), 0x0000FFu);
    EXPECT_EQ(At(5, 7), 0x0000FFu);
    EXPECT_TRUE(White(6, 7));
    EXPECT_TRUE(White(5, 8));
    EXPECT_TRUE(White(1, 3));
    // The selection colour (0,128,255) at alpha 96 over white.
    tk::FillBox(10, 10, 5, 5, 0xFF8000, 96);
    // Alpha runs from 0 to 255. Red falls from 255 to 255 - 96 = 159, green to 255 - 127 * 96 /
    // 255, about 208, and blue stays at 255.
    const quint32 blended = At(12, 12);
    EXPECT_NEAR(Red(blended), 255 - 96 * 255 / 255, 2);
    EXPECT_NEAR(Green(blended), 255 - (255 - 128) * 96 / 255, 2);
    EXPECT_NEAR(Blue(blended), 255, 1);
}

TEST_F(DrawTest, FramesLieInsideTheirBox) {
    for (const int width : {1, 2, 3}) {
        SCOPED_TRACE(width);
        // Wipes the previous width's frame; otherwise its ink would still be there when the next
        // pass looks.
        tk::FillOutput(0xFFFFFF);
        tk::FrameBox(5, 5, 20, 12, 0x404040, width);
        // The box covers columns 5 to 24 and rows 5 to 16, and a wider frame grows inwards. At
        // width 3 the left edge is columns 5 to 7 and the right edge 22 to 24, with column 8
        // clear.
        for (int i = 0; i < width; ++i) {
            EXPECT_EQ(At(5 + i, 10), 0x404040u) << "left edge";
            EXPECT_EQ(At(24 - i, 10), 0x404040u) << "right edge";
            EXPECT_EQ(At(15, 5 + i), 0x404040u) << "top edge";
            EXPECT_EQ(At(15, 16 - i), 0x404040u) << "bottom edge";
        }
        EXPECT_TRUE(White(5 + width, 10)) << "inside stays clear";
        EXPECT_TRUE(White(4, 10));
        EXPECT_TRUE(White(25, 10));
        EXPECT_TRUE(White(15, 17));
        EXPECT_EQ(At(5, 5), 0x404040u) << "corners are closed";
        EXPECT_EQ(At(24, 16), 0x404040u);
    }
}

TEST_F(DrawTest, LinesHaveASquareCap) {
    // Vertical line from y 10 to y 20, 2 wide: columns 9 and 10; the square
    // cap reaches one unit beyond each end.
    tk::DrawLine(10, 10, 10, 20, 0x000000, 2);
    // The cap adds half the width, 1, at both ends, so the stroke spans y 9 to 21, which is rows 9
    // to 20.
    for (int y = 9; y <= 20; ++y) {
        EXPECT_EQ(At(9, y), 0u) << "row " << y;
        EXPECT_EQ(At(10, y), 0u) << "row " << y;
    }
    EXPECT_TRUE(White(9, 8));
    EXPECT_TRUE(White(10, 21));
    EXPECT_TRUE(White(8, 15));
    EXPECT_TRUE(White(11, 15));
    // A horizontal 4-wide line: its cap covers two columns past each end.
    tk::DrawLine(20, 30, 30, 30, 0x0000FF, 4);
    // Half of width 4 is 2, so the stroke spans x 18 to 32 and y 28 to 32: columns 18 to 31, rows
    // 28 to 31.
    EXPECT_EQ(At(18, 30), 0x0000FFu);
    EXPECT_EQ(At(31, 29), 0x0000FFu);
    EXPECT_TRUE(White(17, 30));
    EXPECT_TRUE(White(32, 30));
}

// Level and upright lines that fall on whole pixels are filled as boxes:
// every line gives the pixels of its square-capped stroke, on whole pixels or
// not, opaque or not, at any scale.
TEST_F(DrawTest, LinesGiveThePixelsOfTheirStroke) {
    struct Line {
        double x1, y1, x2, y2, width;
        int alpha;
    };
    // Mixes lines whose edges fall on whole pixels with ones that do not. At scale 1 the first
    // spans x 9 to 11, while width 3 at y 30 spans 28.5 to 31.5. Scale moves lines between the two
    // groups: at 1.5 the edge at 9 lands on 13.5, at 2 the edge at 28.5 lands on 57. A slanted
    // line and one of no length are here too.
    const Line lines[] = {
        {10, 10, 10, 50, 2, 255},   {12, 60, 70, 60, 2, 255}, {20, 5, 20, 40, 4, 128},  {30, 30, 90, 30, 3, 255},
        {40.5, 8, 40.5, 70, 2, 255}, {45, 12.25, 85, 12.25, 2, 200}, {50, 50, 80, 70, 2, 255}, {60, 20, 60, 20, 2, 255},
        {70, 15, 70, 45, 1, 255},    {5, 75, 95, 75, 6, 90},
    };
    tk::StopDrawing();
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        QImage drawn(160, 160, QImage::Format_RGB32);
        // A background that changes from pixel to pixel makes the translucent lines blend over
        // many colours, so a misplaced or doubly blended pixel shows in the comparison.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) drawn.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, 90));
        // Copied before any line is drawn, so both images start from the same pixels. QImage
        // shares data until one copy is written, then separates them.
        QImage stroked = drawn;
        ASSERT_TRUE(tk::StartDrawingImageObject(&drawn));
        tk::ScaleDrawing(scale, scale);
        for (const Line& l : lines) tk::DrawLine(l.x1, l.y1, l.x2, l.y2, 0x2040C0, l.width, l.alpha);
        tk::StopDrawing();
        QPainter painter(&stroked);
        // The reference is drawn by QPainter directly. The final comparison is exact, so its
        // hints, cap, join and scale must give the same rasterising as DrawLine; changing one side
        // means changing the other.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        for (const Line& l : lines) {
            // QColor takes red, green, blue, so 0x2040C0 is written here as 0xC0, 0x40, 0x20.
            QPen pen(QColor(0xC0, 0x40, 0x20, l.alpha), l.width);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
        }
        painter.end();
        // No tolerance: one differing pixel anywhere in the 160 by 160 image fails this scale.
        EXPECT_TRUE(drawn == stroked);
    }
    // Reopens the fixture's image, since the loop leaves no output open.
    ASSERT_TRUE(tk::StartDrawingImage(image));
}

TEST_F(DrawTest, PathFromTextFillsAndStrokes) {
    // A right triangle with its right angle at the top right.
    ASSERT_TRUE(tk::PathFromText(QStringLiteral("M 2 2 L 38 2 L 38 38 Z")));
    // The triangle lies above the diagonal y = x, so (30, 8) is inside it and (8, 30) is outside.
    tk::FillPath(0x00A000);
    EXPECT_EQ(At(30, 8), 0x00A000u);
    EXPECT_TRUE(White(8, 30));
    // A curve bulging right of the chord x = 10.
    tk::FillOutput(0xFFFFFF);
    ASSERT_TRUE(tk::PathFromText(QStringLiteral("M 10 5 C 40 5, 40 35 10 35 Z")));
    // At its middle the curve reaches x = (10 + 3 * 40 + 3 * 40 + 10) / 8 = 32.5 on row 20, so
    // (25, 20) is filled. The last argument keeps the path for the stroke below.
    tk::FillPath(0x000000, 255, true);
    EXPECT_EQ(At(25, 20), 0u);
    EXPECT_TRUE(White(8, 20));
    tk::StrokePath(0x0000FF, 2);  // the kept path
    // Z closed the path along x = 10, and a stroke 2 wide there covers columns 9 and 10.
    EXPECT_EQ(At(10, 20), 0x0000FFu);
}

TEST_F(DrawTest, MalformedPathTextAddsNothing) {
    // The texts go wrong in different ways: a coordinate missing or not a number, five numbers for
    // a curve that needs six, a letter that is refused. One starts with a well-formed command
    // before it fails.
    const char* bad[] = {"M 1", "L 2 3 Q 4 5", "C 1 2 3 4 5", "M a b", "X"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        tk::PathMoveTo(0, 0);
        tk::PathAddRect(20, 20, 10, 10);
        EXPECT_FALSE(tk::PathFromText(QString::fromLatin1(text)));
        tk::FillPath(0x000000);
        EXPECT_EQ(At(25, 25), 0u) << "the path before it is kept";
        EXPECT_TRUE(White(5, 5));
        tk::FillOutput(0xFFFFFF);
    }
}

TEST_F(DrawTest, CirclesAndDiscs) {
    // The disc spans 12 to 28 both ways. The corner of that square lies outside the circle, and
    // row 11 is just above its top.
    tk::FillCircle(20, 20, 8, 0xFF0000);
    EXPECT_EQ(At(20, 20), 0xFF0000u);
    EXPECT_EQ(At(26, 20), 0xFF0000u);
    EXPECT_TRUE(White(12, 12)) << "outside the disc at its bounding corner";
    EXPECT_TRUE(White(20, 11));
    // A ring of radius 12 around it: ink near x 32 only.
    tk::PathAddCircle(20, 20, 12);
    tk::StrokePath(0x000000, 1);
    EXPECT_TRUE(White(30, 20));
    EXPECT_TRUE(White(34, 20));
    // On row 20 the ring covers x 31.5 to 32.5, half of column 31 and half of 32. Black at half
    // cover leaves each near 127, a sum of about 255 against the limit of 410. Summing the two
    // avoids depending on how the cover is shared.
    EXPECT_LT(Red(At(31, 20)) + Red(At(32, 20)), 2 * 255 - 100);
    EXPECT_EQ(At(25, 20), 0xFF0000u) << "the stroke leaves the fill alone";
}

TEST_F(DrawTest, HorizontalGradientRunsFromBlackToTheColour) {
    const tk::GradientStop stops[] = {{0, 0x000000}, {1, 0x0000FF}};
    // The colour runs along the line from (0, 0) to (40, 0). Taken at pixel centres, column 0 is
    // about 3, column 20 is 255 * 20.5 / 40, about 131, and column 39 about 252.
    tk::FillBoxGradient(0, 0, 40, 10, 0, 0, 40, 0, stops);
    int previous = -1;
    for (int x = 0; x < 40; x += 4) {
        const quint32 c = At(x, 5);
        EXPECT_GE(Red(c), previous) << "red rises along x";
        EXPECT_EQ(Green(c), 0);
        previous = Red(c);
    }
    EXPECT_LT(Red(At(0, 5)), 10);
    EXPECT_GT(Red(At(39, 5)), 245);
    EXPECT_NEAR(Red(At(20, 5)), 128, 8);
    EXPECT_EQ(Red(At(20, 0)), Red(At(20, 9))) << "constant down each column";
}

TEST_F(DrawTest, GradientWithAHardStepInTheMiddle) {
    // Stops at 0, 0.5, 0.51 and 1, as the status boxes use.
    const tk::GradientStop stops[] = {{0, 0xFFFFFF}, {0.5, 0xC0C0C0}, {0.51, 0x404040}, {1, 0x808080}};
    tk::PathAddRect(0, 0, 40, 40);
    tk::FillPathGradient(0, 0, 0, 40, stops);
    // Row 18 has its centre at 18.5 / 40 = 0.46, just before the step, where the colour is about
    // 0xC4. Row 22 is at 0.56, past it, at about 0x47. The bounds fail if the step is smeared over
    // several rows.
    EXPECT_GT(Red(At(10, 18)), 0xC0);
    EXPECT_LT(Red(At(10, 22)), 0x50);
    EXPECT_NEAR(Red(At(10, 39)), 0x80, 6);
}

TEST_F(DrawTest, ClippingAndRestoringTheState) {
    tk::SaveDrawingState();
    tk::ClipRect(10, 10, 10, 10);
    tk::ClipRect(15, 0, 40, 40);  // intersects: 15..20
    // The two clips leave columns 15 to 19 and rows 10 to 19, so a box over the whole image paints
    // just that part.
    tk::FillBox(0, 0, 40, 40, 0x000000);
    tk::RestoreDrawingState();
    EXPECT_EQ(At(15, 10), 0u);
    EXPECT_EQ(At(19, 19), 0u);
    EXPECT_TRUE(White(14, 15));
    EXPECT_TRUE(White(20, 15));
    EXPECT_TRUE(White(17, 9));
    // The clip ended with the restore.
    tk::FillBox(0, 30, 5, 5, 0x000000);
    EXPECT_EQ(At(2, 32), 0u);
    // Clipping to a path: a disc.
    tk::SaveDrawingState();
    tk::PathAddCircle(30, 10, 5);
    tk::ClipToPath();
    // The box covers the disc's whole bounding square, so the white corner at (25, 5) shows that
    // the clip follows the circle and not its bounds.
    tk::FillBox(20, 0, 20, 20, 0x0000FF);
    tk::RestoreDrawingState();
    EXPECT_EQ(At(30, 10), 0x0000FFu);
    EXPECT_TRUE(White(25, 5));
}

TEST_F(DrawTest, ScaleMultipliesGeometry) {
    tk::SaveDrawingState();
    tk::ScaleDrawing(2, 3);
    // Position and size are both multiplied: x 1 to 3 becomes 2 to 6 and y 1 to 3 becomes 3 to 9,
    // so columns 2 to 5 and rows 3 to 8 are inked.
    tk::FillBox(1, 1, 2, 2, 0x000000);
    tk::RestoreDrawingState();
    EXPECT_EQ(At(2, 3), 0u);
    EXPECT_EQ(At(5, 8), 0u);
    EXPECT_TRUE(White(6, 8));
    EXPECT_TRUE(White(5, 9));
    EXPECT_TRUE(White(1, 3));
}

TEST_F(DrawTest, PixelsReadAndWriteOnTheOutput) {
    tk::WritePixel(3, 4, 0x123456);
    // ReadPixel includes the alpha byte, 0xFF here. Outside the output it gives 0, which differs
    // from opaque black, 0xFF000000.
    EXPECT_EQ(tk::ReadPixel(3, 4), 0xFF123456u);
    EXPECT_EQ(At(3, 4), 0x123456u);
    EXPECT_EQ(tk::ReadPixel(40, 0), 0u);
    EXPECT_EQ(tk::ReadPixel(-1, 0), 0u);
    tk::WritePixel(99, 99, 0);  // ignored
    EXPECT_EQ(tk::OutputWidth(), 40);
    EXPECT_EQ(tk::OutputHeight(), 40);
    EXPECT_EQ(tk::OutputPixelRatio(), 1.0);
}

TEST_F(DrawTest, CompositingModesOnAnImageWithAlpha) {
    // Made 32 bits deep because the fixture's 24-bit image has no alpha to check. It becomes the
    // output, so ReadPixel below reads the icon.
    const int icon = tk::CreateImage(tk::kNewImage, 8, 8, 32);
    ASSERT_TRUE(tk::StartDrawingImage(icon));
    tk::FillBox(0, 0, 8, 8, 0x00FF00);
    // AlphaBlend: a translucent box over opaque green stays opaque.
    tk::FillBox(0, 0, 2, 2, 0x0000FF, 128);
    EXPECT_EQ(Alpha(tk::ReadPixel(1, 1)), 255);
    // Plain: the box's alpha replaces what is there.
    tk::SetDrawingMode(tk::DrawMode::Plain);
    tk::FillBox(2, 0, 2, 2, 0x0000FF, 96);
    const quint32 plain = tk::ReadPixel(3, 1);
    EXPECT_EQ(Alpha(plain), 96);
    EXPECT_NEAR(Red(plain), 255, 2);
    EXPECT_NEAR(Green(plain), 0, 2);
    // AlphaChannel: masked pixels become transparent, colour aside.
    tk::SetDrawingMode(tk::DrawMode::AlphaChannel);
    // Alpha 0 over columns and rows 4 to 7 clears them. (3, 5), one column to the left, must keep
    // the opaque green laid down first.
    tk::FillBox(4, 4, 4, 4, 0, 0);
    tk::WritePixel(0, 7, 0xFFFFFF, 0);
    EXPECT_EQ(Alpha(tk::ReadPixel(5, 5)), 0);
    EXPECT_EQ(Alpha(tk::ReadPixel(0, 7)), 0);
    EXPECT_EQ(tk::ReadPixel(3, 5), 0xFF00FF00u) << "unmasked pixels keep colour and alpha";
    // Restoring the state brings AlphaBlend back.
    tk::SetDrawingMode(tk::DrawMode::AlphaBlend);
    // These pixels still hold the first opaque green, so blending at 128 must end at alpha 255; in
    // Plain mode they would have taken 128.
    tk::FillBox(6, 0, 2, 2, 0x0000FF, 128);
    EXPECT_EQ(Alpha(tk::ReadPixel(7, 1)), 255);
}

TEST_F(DrawTest, ImagesDrawnAtTheirSizeScaledAndWithOpacity) {
    const int dot = tk::CreateImage(tk::kNewImage, 2, 2, 24, 0x000000);
    tk::DrawImage(dot, 1, 1);
    EXPECT_EQ(At(1, 1), 0u);
    EXPECT_EQ(At(2, 2), 0u);
    EXPECT_TRUE(White(3, 3));
    // The last two numbers are the drawn size: 8 by 6 from (10, 10) covers columns 10 to 17 and
    // rows 10 to 15, with hard edges although the source is 2 by 2.
    tk::DrawImageScaled(dot, 10, 10, 8, 6);
    EXPECT_EQ(At(10, 10), 0u);
    EXPECT_EQ(At(17, 15), 0u);
    EXPECT_TRUE(White(18, 15));
    EXPECT_TRUE(White(17, 16));
    tk::DrawImageScaled(dot, 20, 20, 10, 10, 128);
    EXPECT_NEAR(Red(At(25, 25)), 127, 3) << "half opacity over white";
    // A transparent image over the output leaves it alone; its opaque part
    // draws.
    const int badge = tk::CreateImage(tk::kNewImage, 4, 4, 32);
    // The top byte is alpha, so this is one opaque red pixel. The rest of the badge is as a new
    // 32-bit image starts, transparent.
    tk::SetImagePixel(badge, 0, 0, 0xFF0000FF);
    tk::DrawImage(badge, 30, 0);
    EXPECT_EQ(At(30, 0), 0x0000FFu);
    EXPECT_TRUE(White(31, 1));
    // The output drawn into itself.
    tk::DrawImageScaled(image, 0, 0, 20, 20);
    // Halving the image moves the black box from (10, 10) to (5, 5), a spot that was white before.
    EXPECT_EQ(At(5, 5), 0u);
}

TEST_F(DrawTest, TextSitsAtTheTopLeftOfItsLineBox) {
    ASSERT_TRUE(tk::SelectFont(1, 20));
    const double height = tk::TextHeight();
    EXPECT_NEAR(height, tk::TextAscent() + 20 * 0.212, 1.0);  // Liberation Sans descent
    tk::DrawText(4, 6, QStringLiteral("HIH"), 0x000000);
    const auto box = InkBox(image, 40, 40);
    EXPECT_GE(box[0], 4);
    EXPECT_LE(box[0], 7);
    EXPECT_GE(box[1], 6) << "ink starts below the top of the line box";
    EXPECT_NEAR(box[3], 6 + tk::TextAscent(), 1.5) << "capitals sit on the baseline";
    EXPECT_LE(box[2], 4 + tk::TextWidth(QStringLiteral("HIH")) + 1);
}

TEST_F(DrawTest, OpaqueBackColourFillsTheLineBox) {
    ASSERT_TRUE(tk::SelectFont(1, 12));
    // The last argument is the back colour. White letters on black let the box's own corner pixels
    // be checked apart from the glyph.
    tk::DrawText(2, 2, QStringLiteral("a"), 0xFFFFFF, 255, 0x000000);
    EXPECT_EQ(At(2, 2), 0u);
    EXPECT_EQ(At(2, 2 + int(tk::TextHeight()) - 1), 0u);
    EXPECT_TRUE(White(2, 2 + int(tk::TextHeight()) + 1));
    tk::FillOutput(0xFFFFFF);
    tk::DrawText(2, 2, QStringLiteral("a"), 0xFFFFFF);  // white on transparent: nothing shows
    // A right side of -1 is InkBox's sign that it found no ink at all.
    EXPECT_EQ(InkBox(image, 40, 40)[2], -1);
}

TEST_F(DrawTest, TextReadingUpwards) {
    const int tall = tk::CreateImage(tk::kNewImage, 40, 120, 24, 0xFFFFFF);
    ASSERT_TRUE(tk::StartDrawingImage(tall));
    ASSERT_TRUE(tk::SelectFont(1, 16));
    const double width = tk::TextWidth(QStringLiteral("Maths"));
    // The point given is the bottom left: the text starts at y 110 and climbs by its width, while
    // its line height extends to the right from x 10.
    tk::DrawTextUpwards(10, 110, QStringLiteral("Maths"), 0x000000);
    const auto box = InkBox(tall, 40, 120);
    EXPECT_GE(box[0], 10);
    EXPECT_LE(box[2], 10 + tk::TextHeight());
    EXPECT_LE(box[3], 110);
    EXPECT_NEAR(box[1], 110 - width, 3);
}

TEST_F(DrawTest, CaretPositionsAndPrefixWidths) {
    ASSERT_TRUE(tk::SelectFont(1, 12));
    const QString text = QStringLiteral("Well done");
    const QList<double> carets = tk::TextCaretPositions(text);
    // One caret stands before each character and one after the last: nine characters give ten
    // positions.
    ASSERT_EQ(carets.size(), text.size() + 1);
    EXPECT_EQ(carets.front(), 0.0);
    EXPECT_NEAR(carets.back(), tk::TextWidth(text), 0.01);
    for (int i = 1; i < carets.size(); ++i) EXPECT_GT(carets[i], carets[i - 1]);
    EXPECT_NEAR(tk::TextWidthOfFirst(text, 4), tk::TextWidth(QStringLiteral("Well")), 1e-9);
    EXPECT_EQ(tk::TextWidthOfFirst(text, 0), 0.0);
}

TEST_F(DrawTest, AnEmptySlotKeepsTheCurrentFont) {
    ASSERT_TRUE(tk::SelectFont(1, 30));
    const double before = tk::TextWidth(QStringLiteral("abc"));
    // Slot 50 holds no font. The failed call must leave both the slot and the size of 30 in force,
    // hence the exact comparison.
    EXPECT_FALSE(tk::SelectFont(50, 8));
    EXPECT_EQ(tk::TextWidth(QStringLiteral("abc")), before);
}

TEST_F(DrawTest, ParagraphsWrapAlignAndStopAtTheHeightLimit) {
    const int page = tk::CreateImage(tk::kNewImage, 200, 200, 24, 0xFFFFFF);
    ASSERT_TRUE(tk::StartDrawingImage(page));
    ASSERT_TRUE(tk::SelectFont(1, 12));
    const QString text = QStringLiteral("Alex has worked hard this term and made good progress in reading.");
    const double line = tk::TextHeight();
    const QList<int> starts = tk::ParagraphLineStarts(text, 100);
    ASSERT_GE(starts.size(), 3);
    EXPECT_EQ(starts.front(), 0);
    // A start is the index of a line's first character, so the space broken at stays at the end of
    // the line before.
    for (const int start : starts.mid(1)) EXPECT_EQ(text[start - 1], QLatin1Char(' ')) << "breaks at spaces";
    EXPECT_NEAR(tk::ParagraphHeight(text, 100), starts.size() * line, 1e-9);
    // Only whole lines count: a limit of 2.5 lines gives the height of 2, and half a line gives 0.
    EXPECT_NEAR(tk::ParagraphHeight(text, 100, 2.5 * line), 2 * line, 1e-9);
    EXPECT_EQ(tk::ParagraphHeight(text, 100, 0.5 * line), 0.0);
    // A lone return, a return with newline and a lone newline each make one break; counting the
    // pair as two would give five lines.
    EXPECT_EQ(tk::ParagraphLineStarts(QStringLiteral("one\rtwo\r\nthree\nfour"), 190).size(), 4);
    EXPECT_EQ(tk::ParagraphLineStarts(QStringLiteral("Supercalifragilistic"), 30).size() > 1, true)
        << "a word longer than the width is broken inside";

    // The box starts at x 10 and is 100 wide, so right-aligned lines end near x 110. The height of
    // 2.5 lines leaves room for two.
    tk::DrawParagraph(10, 10, 100, 2.5 * line, text, 0x000000, tk::TextAlign::Right);
    const auto box = InkBox(page, 200, 200);
    EXPECT_NEAR(box[2], 110, 2) << "right aligned";
    EXPECT_LE(box[3], 10 + 2 * line) << "the third line does not fit";
    tk::FillOutput(0xFFFFFF);
    tk::DrawParagraph(10, 10, 100, 0, text, 0x000000, tk::TextAlign::Left);
    // A height of 0 does not mean no room: text is still drawn. A blank page would give a left
    // side of 200 here.
    EXPECT_NEAR(InkBox(page, 200, 200)[0], 10, 2);
}

// The hard requirement: text measured at one scale agrees with text drawn at
// another, so line breaks and pages come out the same on every output.
TEST_F(DrawTest, TextWidthsScaleExactlyWithTheFontSize) {
    // Narrow letters, pairs that kern such as AV, and letters that may join such as fi and ffl are
    // where rounding at small sizes would show first.
    const QString strings[] = {
        QStringLiteral("Il"), QStringLiteral("Reading and writing"),
        QStringLiteral("WAVE tav fi ffl 1,234.56"),
        QStringLiteral("She has made excellent progress in mathematics this year."),
    };
    const double scales[] = {1, 0.5, 0.25, 0.1333, 4};
    for (const int slot : {1, 2, 3}) {
        ASSERT_TRUE(tk::LoadFont(2, QStringLiteral("Lucida Grande"), 13, tk::kFontBold));
        ASSERT_TRUE(tk::LoadFont(3, QStringLiteral("Courier New"), 10, tk::kFontItalic));
        for (const QString& text : strings) {
            ASSERT_TRUE(tk::SelectFont(slot, 48));
            const double base = tk::TextWidth(text);
            for (const double s : scales) {
                SCOPED_TRACE(testing::Message() << slot << " " << text.toStdString() << " x" << s);
                ASSERT_TRUE(tk::SelectFont(slot, 48 * s));
                // Allows half a percent: a base width of 400 at scale 0.25 must give 100 within
                // 0.5. Advances rounded to whole pixels would drift further than that over a
                // sentence.
                EXPECT_NEAR(tk::TextWidth(text), s * base, 0.005 * s * base);
            }
        }
    }
}

// Widths are kept per thread and font once measured: a word measured again,
// in any order of fonts and sizes, gives what it gave in its own font the
// first time, and another font's width never stands in for it.
TEST_F(DrawTest, ATextMeasuredAgainKeepsTheWidthOfItsOwnFont) {
    ASSERT_TRUE(tk::LoadFont(2, QStringLiteral("Lucida Grande"), 13, tk::kFontBold));
    ASSERT_TRUE(tk::LoadFont(3, QStringLiteral("Courier New"), 10, tk::kFontItalic));
    const QString words[] = {QStringLiteral("Reading"), QStringLiteral("iiii"), QStringLiteral("WWWW")};
    const struct {
        int slot;
        double size;
    } fonts[] = {{1, 12}, {2, 12}, {3, 12}, {1, 24}};
    // Indexed by font, then word. The first pass fills it and the second must match exactly. Slot
    // 1 appears at sizes 12 and 24, so widths remembered by slot alone would be caught.
    double first[4][3] = {};
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < 4; ++f)
            for (int w = 0; w < 3; ++w) {
                SCOPED_TRACE(testing::Message() << "pass " << pass << " font " << f << " " << words[w].toStdString());
                ASSERT_TRUE(tk::SelectFont(fonts[f].slot, fonts[f].size));
                const double width = tk::TextWidth(words[w]);
                if (pass == 0)
                    first[f][w] = width;
                else
                    EXPECT_EQ(width, first[f][w]);
            }
    EXPECT_NEAR(first[3][0], 2 * first[0][0], 0.01 * first[0][0]) << "twice the size, twice the width";
    EXPECT_NE(first[0][1], first[2][1]) << "a proportional font and a fixed one differ";
    EXPECT_NEAR(first[2][1], first[2][2], 1e-9) << "the fixed font's letters are one width";
    EXPECT_NE(first[0][0], first[1][0]) << "a bold font of another family gives another width";
}

TEST_F(DrawTest, TextDrawnUnderAScaleCoversTheScaledWidth) {
    const QString text = QStringLiteral("Attendance: 97 percent");
    // The scratch output is a single pixel, enough for measuring text when there is nothing to
    // draw on.
    ASSERT_TRUE(tk::StartDrawingScratch());
    EXPECT_EQ(tk::ImageWidth(tk::kScratchImage), 1);
    EXPECT_EQ(tk::ImageDepth(tk::kScratchImage), 24);
    ASSERT_TRUE(tk::SelectFont(1, 40));
    const double measured = tk::TextWidth(text);
    for (const double s : {1.0, 0.5, 0.25}) {
        SCOPED_TRACE(s);
        const int wide = tk::CreateImage(tk::kNewImage, 600, 60, 24, 0xFFFFFF);
        ASSERT_TRUE(tk::StartDrawingImage(wide));
        tk::ScaleDrawing(s, s);
        ASSERT_TRUE(tk::SelectFont(1, 40));
        EXPECT_DOUBLE_EQ(tk::TextWidth(text), measured) << "metrics are in user units";
        tk::DrawText(0, 0, text, 0x000000);
        tk::StopDrawing();
        // InkBox gives the last inked column, so 1 is added for the right edge. For a measured
        // width of 400 at scale 0.5 the edge must fall within 200, give or take 8.
        const auto box = InkBox(wide, 600, 60);
        // The last glyph's ink ends a little inside its advance.
        EXPECT_NEAR(box[2] + 1, s * measured, 0.03 * s * measured + 2);
        tk::FreeImage(wide);
    }
}

TEST_F(DrawTest, EachThreadHasItsOwnOutput) {
    ASSERT_TRUE(tk::SelectFont(1, 12));
    const int other = tk::CreateImage(tk::kNewImage, 50, 50, 32);
    std::thread worker([&] {
        EXPECT_FALSE(tk::DrawingOpen()) << "the main thread's output is not the worker's";
        // A fatal assertion in the lambda returns from the lambda alone, so the main thread
        // carries on and its check of the worker's image fails as well.
        ASSERT_TRUE(tk::StartDrawingImage(other));
        ASSERT_TRUE(tk::SelectFont(1, 12));
        for (int i = 0; i < 20; ++i) tk::DrawText(0, i * 2, QStringLiteral("worker"), 0x0000FF);
        tk::FillBox(40, 40, 10, 10, 0x00FF00);
        tk::StopDrawing();
    });
    for (int i = 0; i < 20; ++i) tk::DrawText(0, i, QStringLiteral("main"), 0x000000);
    // The worker must finish before its image is read, and a std::thread destroyed while still
    // joinable ends the program.
    worker.join();
    EXPECT_TRUE(tk::DrawingOpen());
    tk::FillBox(0, 0, 1, 1, 0xFF0000);
    EXPECT_EQ(At(0, 0), 0xFF0000u) << "still drawing on the main thread's image";
    EXPECT_EQ(tk::ImagePixel(other, 45, 45), 0xFF00FF00u);
}

TEST_F(DrawTest, NothingIsDrawnWithoutAnOutput) {
    tk::StopDrawing();
    EXPECT_FALSE(tk::DrawingOpen());
    tk::FillBox(0, 0, 40, 40, 0);
    tk::DrawText(0, 0, QStringLiteral("x"), 0);
    // Measuring needs an output too: without one the width is 0 rather than an error.
    EXPECT_EQ(tk::TextWidth(QStringLiteral("x")), 0.0);
    EXPECT_FALSE(tk::PathFromText(QStringLiteral("M 0 0 L 1 1")));
    EXPECT_TRUE(White(0, 0));
    // A failed start must not leave a half-open output behind.
    EXPECT_FALSE(tk::StartDrawingImage(424242));
    EXPECT_FALSE(tk::DrawingOpen());
    // Freeing the image being drawn on closes the output.
    ASSERT_TRUE(tk::StartDrawingImage(image));
    tk::FreeImage(image);
    EXPECT_FALSE(tk::DrawingOpen());
}

TEST(DrawCanvasTest, CanvasBackStoreIsDrawnAtItsPixelRatio) {
    ASSERT_TRUE(tk::OpenWindow(60, 200, 100, QStringLiteral("Canvas"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::AddCanvas(868, tk::Place{60, 0, 0, 120, 80, -1}));
    ASSERT_TRUE(tk::StartDrawingCanvas(868));
    const double ratio = tk::OutputPixelRatio();
    EXPECT_EQ(tk::OutputWidth(), qRound(120 * ratio));
    tk::FillOutput(0xFFFFFF);
    tk::FillBox(10, 10, 5, 5, 0x0000FF);
    // Boxes are given in user units but ReadPixel takes device pixels. At a ratio of 2 the box
    // covers pixels 20 to 29 and the sample is at 24.
    EXPECT_EQ(tk::ReadPixel(qRound(12 * ratio), qRound(12 * ratio)), 0xFF0000FFu);
    tk::StopDrawing();
    EXPECT_FALSE(tk::StartDrawingCanvas(869));
    // The next test opens a window and a canvas under the same numbers, so this one must be gone
    // first.
    tk::CloseWindow(60);
}

// A canvas squeezed to nothing by its splitter is not drawn into, and the
// store a drawing is open on stays where it is until the drawing ends.
TEST(DrawCanvasTest, ACanvasOfNoSizeIsNotDrawnAndAnOpenStoreIsKeptWhileItsSizeChanges) {
    ASSERT_TRUE(tk::OpenWindow(60, 200, 100, QStringLiteral("Canvas"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::AddCanvas(868, tk::Place{60, 0, 0, 120, 80, -1}));
    ASSERT_TRUE(tk::StartDrawingCanvas(868));
    const QImage* open = tk::CanvasBackStore(868);
    // constBits does not detach the QImage, so this is the address of the store itself, and
    // comparing it later shows whether the pixels were replaced.
    const uchar* pixels = open->constBits();
    tk::MoveControl(868, 0, 0, 0, 0);
    EXPECT_EQ(tk::CanvasBackStore(868)->constBits(), pixels) << "the open drawing's pixels stay";
    // Draws after the canvas has shrunk to nothing, which relies on the open store still being
    // there.
    tk::FillBox(10, 10, 5, 5, 0x0000FF);
    tk::StopDrawing();
    EXPECT_FALSE(tk::StartDrawingCanvas(868)) << "nothing of it is seen";
    EXPECT_FALSE(tk::DrawingOpen());
    const QSize kept = tk::CanvasBackStore(868)->size();
    EXPECT_EQ(tk::CanvasBackStore(868)->size(), kept) << "asking again makes no new store";
    // Once the canvas has a size again, the next start must give a store of the new width, not the
    // one kept from before.
    tk::MoveControl(868, 0, 0, 50, 40);
    ASSERT_TRUE(tk::StartDrawingCanvas(868));
    EXPECT_EQ(tk::OutputWidth(), qRound(50 * tk::OutputPixelRatio()));
    tk::StopDrawing();
    tk::CloseWindow(60);
}

}  // namespace
