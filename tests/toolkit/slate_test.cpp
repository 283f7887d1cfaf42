/*
 * Draws sprites on a slate screen opened over a borderless window and reads the pixels back from
 * the frame. The fixture opens the window before the screen and takes them down in the reverse
 * order. Drawing goes to a hidden frame, so a test has to flip before it looks at the result.
 */
#include "toolkit/slate.h"

#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int kSlateWindow = 8;

class SlateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tk::OpenWindow(kSlateWindow, 160, 120, QStringLiteral("Slate"), tk::kWindowBorderless));
        tk::ShowWindow(kSlateWindow);
        ASSERT_TRUE(tk::InitSlateScreen());
        ASSERT_TRUE(tk::OpenSlateScreen(kSlateWindow));
    }
    void TearDown() override {
        tk::CloseSlateScreen();
        tk::CloseWindow(kSlateWindow);
        // Sprites are kept by number outside the fixture, so one left behind would break the next
        // test's check that sprite 0 does not exist.
        for (int n = 0; n < 4; ++n) tk::FreeSprite(n);
        tk::FreeAllImages();
    }
    // The mask drops the alpha byte, so pixels compare with plain 0xRRGGBB values.
    static QRgb Shown(int x, int y) { return tk::SlateFrame().pixel(x, y) & 0xFFFFFF; }
};

TEST_F(SlateTest, ScreenTakesTheWindowSize) {
    EXPECT_TRUE(tk::SlateScreenOpen());
    EXPECT_EQ(tk::SlateScreenWidth(), 160);
    EXPECT_EQ(tk::SlateScreenHeight(), 120);
    tk::CloseSlateScreen();
    EXPECT_FALSE(tk::SlateScreenOpen());
    EXPECT_EQ(tk::SlateScreenWidth(), 0);
    EXPECT_FALSE(tk::OpenSlateScreen(67)) << "no such window";
}

// The login loop's marker: a 20x20 sprite, 255/0/155 with a 155/0/255
// square inside, drawn at the sprite's position.
TEST_F(SlateTest, MarkerSpriteIsDrawnWhereAsked) {
    ASSERT_FALSE(tk::SpriteExists(0));
    ASSERT_EQ(tk::CreateSprite(0, 20, 20), 0);
    ASSERT_TRUE(tk::StartDrawingSprite(0));
    // Drawing colours are 0xBBGGRR: 0x9B00FF is red 255, green 0, blue 155, and reads back as
    // 0xFF009B.
    tk::FillBox(0, 0, 20, 20, 0x9B00FF);
    tk::FillBox(5, 5, 10, 10, 0xFF009B);
    tk::StopDrawing();
    tk::ClearSlateScreen(0xFFFFFF);
    tk::DisplaySprite(0, 30, 40);
    // Nothing shows until the flip.
    EXPECT_NE(Shown(31, 41), 0xFF009Bu);
    tk::FlipSlateScreen();
    EXPECT_EQ(Shown(31, 41), QRgb(0xFF009B)) << "outer colour, as 0xRRGGBB";
    // The inner square starts 5 pixels into a sprite placed at 30,40, so it covers x 35 to 44 and
    // y 45 to 54. The sprite itself ends at x 49, which is why 29 and 50 below are still
    // background.
    EXPECT_EQ(Shown(40, 50), QRgb(0x9B00FF)) << "inner square";
    EXPECT_EQ(Shown(29, 41), QRgb(0xFFFFFF));
    EXPECT_EQ(Shown(50, 41), QRgb(0xFFFFFF));
}

TEST_F(SlateTest, ZoomedSpritesAndSpritesFromImages) {
    const int image = tk::CreateImage(tk::kNewImage, 4, 2, 24, 0x0000FF);
    const int sprite = tk::SpriteFromImage(image);
    ASSERT_GE(sprite, 0);
    EXPECT_NE(tk::SpriteFromImage(image), sprite) << "new numbers each time";
    EXPECT_EQ(tk::SpriteFromImage(424242), -1);
    tk::SetSpriteQuality(true);
    tk::ClearSlateScreen(0x000000);
    tk::ZoomSprite(sprite, 160, 60);
    tk::DisplaySprite(sprite, 0, 0);
    tk::FlipSlateScreen();
    // The 4x2 sprite is stretched to 160x60, so row 55 lies inside it and row 65 below it.
    EXPECT_EQ(Shown(150, 55), QRgb(0xFF0000));
    EXPECT_EQ(Shown(150, 65), QRgb(0x000000));
    tk::FreeSprite(sprite);
    EXPECT_FALSE(tk::SpriteExists(sprite));
    tk::DisplaySprite(sprite, 0, 0);  // a freed sprite draws nothing
}

TEST_F(SlateTest, InvalidSpritesAreRefused) {
    EXPECT_EQ(tk::CreateSprite(1, 0, 20), -1);
    EXPECT_EQ(tk::CreateSprite(-5, 2, 2), -1);
    EXPECT_FALSE(tk::StartDrawingSprite(3));
}

// The pace of the flips (60 a second) is measured in bench/event_wait_bench.cpp.

}  // namespace
