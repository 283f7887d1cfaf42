// The image dialog's trim canvas with real controls: its size and labels by
// kind, the picture drawn on it, and the capture that frees the picture.

#include <gtest/gtest.h>

#include <QImage>

#include "editor/image_boxes.h"
#include "render/image_fitting.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Builds the trim controls in a real window, stores a plain coloured picture under kTrimImage and
// lets SizeTrimCanvas and CaptureCanvasImage work on them. The kind selected in the list decides
// the canvas size and the zoom, so it must be set before SizeTrimCanvas. A capture returns the
// canvas as encoded text and frees the picture.
constexpr int kTrimWindow = 22;

struct TrimCanvas : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(tk::OpenWindow(kTrimWindow, 800, 600, u"Add Image"_s, 0));
        ASSERT_TRUE(tk::AddScrollArea(kTrimScrollArea, tk::Place{kTrimWindow, 0, 0, 500, 450}));
        // Placed inside the scroll area, which therefore has to exist first.
        ASSERT_TRUE(tk::AddCanvas(kTrimCanvas, tk::Place{kTrimWindow, 0, 0, 100, 100, kTrimScrollArea}));
        ASSERT_TRUE(tk::AddDropDown(kTrimKindList, tk::Place{kTrimWindow, 520, 0, 150, 25}));
        // The order matters: the tests select a kind by its index, from 0 for no kind to 3 for
        // Portrait.
        for (const char* kind : {"- - -", "Logo", "Signature", "Portrait"}) tk::AddItem(kTrimKindList, QString::fromLatin1(kind));
        tk::AddLabel(kTrimWidthLabel, tk::Place{kTrimWindow, 520, 40, 150, 20}, QString());
        tk::AddLabel(kTrimHeightLabel, tk::Place{kTrimWindow, 520, 60, 150, 20}, QString());
    }
    void TearDown() override {
        tk::CloseWindow(kTrimWindow);
        // The picture is stored apart from the window, so it is freed separately.
        tk::FreeImage(kTrimImage);
    }
    static void Picture(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(qRgb(0xC0, 0x20, 0x20));
        ASSERT_EQ(tk::StoreImage(picture, kTrimImage), kTrimImage);
    }
};

TEST_F(TrimCanvas, TheKindSizesTheCanvasAndThePictureFitsOnIt) {
    Picture(200, 100);
    const struct {
        int kind;
        QSize canvas;
        double zoom;
    } cases[] = {{1, {372, 344}, 1.86}, {2, {466, 228}, 2.28}, {3, {345, 423}, 4.23}, {0, {200, 100}, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tk::SetState(kTrimKindList, c.kind);
        SizeTrimCanvas();
        EXPECT_EQ(QSize(tk::ControlWidth(kTrimCanvas), tk::ControlHeight(kTrimCanvas)), c.canvas);
        EXPECT_EQ(tk::ScrollInnerWidth(kTrimScrollArea), c.canvas.width());
        EXPECT_NEAR(trimCanvas.trimZoom, c.zoom, 1e-9);
        // The labels give the picture's own size, whatever the zoom.
        EXPECT_EQ(tk::GetText(kTrimWidthLabel), u"Image Width:200"_s);
        EXPECT_EQ(tk::GetText(kTrimHeightLabel), u"Image Height:100"_s);
    }
    // The loop ended on kind 0, so the logo has to be chosen and sized again before its pixels are
    // read.
    tk::SetState(kTrimKindList, 1);
    SizeTrimCanvas();
    const QImage* shown = tk::CanvasBackStore(kTrimCanvas);
    ASSERT_NE(shown, nullptr);
    // Brought to the canvas size, so that the positions below hold whatever the resolution of the
    // back store.
    const QImage canvas = shown->scaled(372, 344);
    EXPECT_EQ(canvas.pixel(186, 40) & 0xFFFFFF, 0xFFFFFFu) << "white above the logo";
    // At zoom 1.86 the picture is 186 high on a canvas of 344, and row 172 is the middle. The mask
    // drops the alpha byte.
    EXPECT_EQ(canvas.pixel(186, 172) & 0xFFFFFF, qRgb(0xC0, 0x20, 0x20) & 0xFFFFFFu);
}

TEST_F(TrimCanvas, ACaptureSendsThePictureAsShownAndFreesIt) {
    Picture(300, 600);
    tk::SetState(kTrimKindList, 3);
    SizeTrimCanvas();
    const QString text = CaptureCanvasImage();
    const QImage sent = QImage::fromData(
        QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The size is that of the portrait canvas, not the 300 by 600 of the stored picture.
    EXPECT_EQ(sent.size(), QSize(345, 423));
    EXPECT_FALSE(tk::ImageExists(kTrimImage));
    EXPECT_TRUE(CaptureCanvasImage().isEmpty()) << "nothing left to capture";
}

}  // namespace
}  // namespace qm
