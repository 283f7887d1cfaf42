// A colour button drawn on a real 90 by 25 canvas, read back pixel by pixel:
// the swatch, the icon in its square, the outlines and the white frames
// inside them, and the colour kept as the control's data.

#include "ui/colour_buttons.h"

#include <gtest/gtest.h>

#include <QImage>

#include "core/icon_numbers.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

constexpr int kWindow = 3;
constexpr int kButton = 9001;
constexpr quint32 kIconColour = 0x20C040;  // the stand-in icon, 0xBBGGRR

quint32 Bgr(QRgb pixel) { return quint32(qBlue(pixel)) << 16 | quint32(qGreen(pixel)) << 8 | quint32(qRed(pixel)); }

struct ColourButtons : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(tk::OpenWindow(kWindow, 200, 60, QStringLiteral("Colours"), 0));
        ASSERT_TRUE(tk::AddCanvas(kButton, tk::Place{kWindow, 10, 10, 90, 25}));
        tk::ShowWindow(kWindow);
        // A plain icon, so that its place shows in the pixels.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(qRgb(0x40, 0xC0, 0x20));
        ASSERT_EQ(tk::StoreImage(icon, kColourIcon), kColourIcon);
    }
    void TearDown() override {
        tk::CloseWindow(kWindow);
        tk::FreeImage(kColourIcon);
    }
    static quint32 At(int x, int y) {
        const QImage* store = tk::CanvasBackStore(kButton);
        const qreal ratio = store->devicePixelRatio();
        return Bgr(store->pixel(int(x * ratio), int(y * ratio)));
    }
};

TEST_F(ColourButtons, SwatchIconOutlinesAndFramesLieWhereGiven) {
    constexpr quint32 kColour = 0x3366CC;
    EXPECT_EQ(DrawColourButton(kButton, kColour), 0);
    ASSERT_NE(tk::CanvasBackStore(kButton), nullptr);
    const struct {
        const char* what;
        int x, y;
        quint32 colour;
    } probes[] = {
        {"swatch, left", 2, 2, kColour},         {"swatch, middle", 32, 12, kColour},
        {"swatch, right end", 63, 22, kColour},  {"icon square, middle", 77, 12, kIconColour},
        {"icon square, inner corner", 67, 2, kIconColour},
        {"outline, top left", 0, 0, 0x404040},    {"outline, bottom", 30, 24, 0x404040},
        {"outline, right", 89, 12, 0x404040},     {"icon square's left edge", 65, 12, 0x404040},
        {"white frame, swatch left", 1, 12, 0xFFFFFF}, {"white frame, swatch top", 30, 1, 0xFFFFFF},
        {"white frame, swatch right", 64, 12, 0xFFFFFF}, {"white frame, swatch bottom", 30, 23, 0xFFFFFF},
        {"white frame, icon left", 66, 12, 0xFFFFFF},  {"white frame, icon right", 88, 12, 0xFFFFFF},
        {"white frame, icon bottom", 77, 23, 0xFFFFFF},
    };
    for (const auto& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what << Qt::hex << " " << At(p.x, p.y);
    EXPECT_EQ(tk::ControlData(kButton), kColour);

    // A second colour replaces the first and its data.
    DrawColourButton(kButton, 0x0000FF);
    EXPECT_EQ(At(32, 12), 0x0000FFu);
    EXPECT_EQ(tk::ControlData(kButton), 0x0000FF);
    tk::CanvasBackStore(kButton)->save(QStringLiteral("/tmp/colour_button.png"));
}

TEST_F(ColourButtons, AMissingControlIsLeftAlone) {
    EXPECT_EQ(DrawColourButton(kButton + 1, 0x123456), 0);
    EXPECT_FALSE(tk::ControlExists(kButton + 1));
    EXPECT_EQ(tk::ControlData(kButton), 0);
}

}  // namespace
}  // namespace qm
