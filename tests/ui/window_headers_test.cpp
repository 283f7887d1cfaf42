#include "ui_support.h"

#include "model/school_details.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/status_bar.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

#include <QDir>

namespace qm {
namespace {

using uitest::Bgr;
using uitest::Grab;
using uitest::Near;
using uitest::SolidImage;

constexpr quint32 kHeaderOpaque = 0xFF000000u;

// ---- ComposeIconImage on synthetic pictures ----

class ComposeIcon : public uitest::UiTest {
protected:
    // Base 40 at 32 x 32 opaque red; overlay pair 12: mask 23 covers the
    // left half; badge 24 is an 8 x 8 blue square at the bottom right.
    void SetUp() override {
        UiTest::SetUp();
        SolidImage(kBase, 32, 32, kHeaderOpaque | 0x0000FF);
        tk::CreateImage(kMask, 32, 32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) tk::SetImagePixel(kMask, x, y, kHeaderOpaque);
        tk::CreateImage(kBadge, 32, 32, 32);
        for (int y = 24; y < 32; ++y)
            for (int x = 24; x < 32; ++x) tk::SetImagePixel(kBadge, x, y, kHeaderOpaque | 0xFF0000);
    }
    void TearDown() override {
        for (int n : {kBase, kMask, kBadge}) tk::FreeImage(n);
    }
    static constexpr int kBase = 40, kPair = 12, kMask = 23, kBadge = 24;
};

TEST_F(ComposeIcon, CutsTheMaskedPixelsAndDrawsTheBadge) {
    const int composed = ComposeIconImage(IconCode(kBase, kPair), 1);
    ASSERT_NE(composed, 0);
    EXPECT_EQ(tk::ImageWidth(composed), 32);
    EXPECT_EQ(tk::ImageDepth(composed), 32);
    EXPECT_EQ(tk::ImagePixel(composed, 3, 3) >> 24, 0u);         // masked: cut away
    EXPECT_EQ(tk::ImagePixel(composed, 20, 3), kHeaderOpaque | 0x0000FF);  // kept
    EXPECT_EQ(tk::ImagePixel(composed, 28, 28), kHeaderOpaque | 0xFF0000);  // badge over it
    EXPECT_EQ(tk::ImagePixel(kBase, 3, 3), kHeaderOpaque | 0x0000FF);  // the base is left alone
    tk::FreeImage(composed);
}

TEST_F(ComposeIcon, WithoutOverlayTheWholeCodeIsTheImage) {
    const int plain = ComposeIconImage(kBase, 0);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(tk::ImagePixel(plain, 3, 3), kHeaderOpaque | 0x0000FF);
    tk::FreeImage(plain);
    // A code with a pair is no image number of its own.
    EXPECT_EQ(ComposeIconImage(IconCode(kBase, kPair), 0), 0);
}

TEST_F(ComposeIcon, AMissingBaseGivesNoImage) {
    EXPECT_EQ(ComposeIconImage(IconCode(250, kPair), 1), 0);
    EXPECT_EQ(ComposeIconImage(0, 0) != 0, tk::ImageExists(0));
}

TEST_F(ComposeIcon, ASmallerMaskCutsNothingOutsideItself) {
    // A large mask first leaves its bytes in the shared buffer.
    SolidImage(kMask, 32, 32, kHeaderOpaque);
    tk::FreeImage(ComposeIconImage(IconCode(kBase, kPair), 1));
    tk::CreateImage(kMask, 8, 8, 32);
    const int composed = ComposeIconImage(IconCode(kBase, kPair), 1);
    EXPECT_EQ(tk::ImagePixel(composed, 20, 20), kHeaderOpaque | 0x0000FF);
    tk::FreeImage(composed);
}

// ---- the header colour ----

struct ScanCase {
    const char* name;
    void (*paint)(int image);
    qint32 expected;
};

void Fill(int image, int x0, int y0, int x1, int y1, quint32 bgr) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) tk::SetImagePixel(image, x, y, kHeaderOpaque | bgr);
}

TEST_F(ComposeIcon, TheHeaderColourComesFromRunsThenTheFirstColouredPixel) {
    const ScanCase cases[] = {
        {"grey and black only", [](int n) { Fill(n, 0, 0, 20, 20, 0x202020); Fill(n, 20, 0, 40, 20, 0x808080); }, 0x808080},
        {"one coloured pixel", [](int n) { tk::SetImagePixel(n, 30, 5, kHeaderOpaque | 0x3366CC); }, 0x3366CC},
        // The first coloured pixel of the scan is a lone dot in the right
        // column; a 14-row band further left forms the runs.
        {"runs win over the first pixel",
         [](int n) {
             tk::SetImagePixel(n, 39, 2, kHeaderOpaque | 0x00FF40);
             Fill(n, 0, 4, 31, 18, 0xA06020);
         },
         0xA06020},
        // Six rows are not enough runs in one column, so the first coloured
        // pixel stays.
        {"short band", [](int n) { tk::SetImagePixel(n, 39, 2, kHeaderOpaque | 0x00FF40); Fill(n, 0, 10, 31, 16, 0xA06020); },
         0x00FF40},
        // Columns left of x = 10 are never scanned.
        {"colour only at the left edge", [](int n) { Fill(n, 0, 0, 10, 20, 0x0000FF); }, 0x808080},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int image = tk::CreateImage(tk::kNewImage, 40, 20, 32);
        c.paint(image);
        EXPECT_EQ(ScanHeaderColour(image), c.expected);
        tk::FreeImage(image);
    }
    EXPECT_EQ(ScanHeaderColour(987654), 0x808080);
}

// ---- DrawWindowHeader on a real window ----

class HeaderWindow : public uitest::UiTest {
protected:
    static constexpr int kWin = 20;
    static constexpr int kIcon = 240;
    static constexpr quint32 kIconColour = 0x2060C0;

    void SetUp() override {
        UiTest::SetUp();
        // An icon whose lower half is one solid colour, so its runs decide.
        tk::CreateImage(kIcon, 48, 48, 32);
        Fill(kIcon, 0, 24, 48, 48, kIconColour);
        ASSERT_TRUE(tk::OpenWindow(kWin, 500, 300, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(kWin);
    }
    void TearDown() override {
        ResetWindowHeader(kWin);
        tk::CloseWindow(kWin);
        tk::FreeImage(kIcon);
    }
    WindowHeader& header() { return windowHeaderTable.windowHeaders[kWin]; }
};

TEST_F(HeaderWindow, DrawsTheStripIconAndTitleWhereTheyBelong) {
    header().icon = kIcon;
    header().title = QStringLiteral("[Students]");
    schoolDetails.pupil = 1;
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().colour, qint32(kIconColour));
    EXPECT_EQ(header().paintedTitle, QStringLiteral("[Students]"));
    EXPECT_EQ(header().canvasWidth, 500);
    EXPECT_EQ(header().canvasHeight, kHeaderHeight);
    EXPECT_EQ(header().repaintPending, 1);

    const QImage grab = Grab(kWin);
    ASSERT_EQ(grab.width(), 500);
    // Gradient from black on the left to the icon's colour on the right.
    EXPECT_TRUE(Near(Bgr(grab, 1, 2), 0x000000, 6));
    EXPECT_TRUE(Near(Bgr(grab, 499, 2), kIconColour, 8));
    const quint32 middle = Bgr(grab, 250, 2);
    EXPECT_TRUE(Near(middle, 0x103060, 10)) << std::hex << middle;
    // The icon: 48 x 48 at (4, 4), its lower half coloured.
    EXPECT_TRUE(Near(Bgr(grab, 28, 44), kIconColour, 8));
    EXPECT_TRUE(Near(Bgr(grab, 28, 50), kIconColour, 8));
    EXPECT_TRUE(Near(Bgr(grab, 28, 54), 0x000000, 16));  // below the icon: the dark end of the strip
    // The title in white from x = 60, vertically centred in the strip.
    int whiteLeft = 500, whiteTop = 56, whiteBottom = 0;
    for (int y = 0; y < kHeaderHeight; ++y)
        for (int x = 56; x < 300; ++x)
            if (Near(Bgr(grab, x, y), 0xFFFFFF, 40)) {
                whiteLeft = std::min(whiteLeft, x);
                whiteTop = std::min(whiteTop, y);
                whiteBottom = std::max(whiteBottom, y);
            }
    EXPECT_GE(whiteLeft, 60);
    EXPECT_LE(whiteLeft, 64);
    EXPECT_GT(whiteTop, 8);
    EXPECT_LT(whiteBottom, 48);
    EXPECT_LE(std::abs((whiteTop + whiteBottom) / 2 - 28), 5);
    // Nothing of the strip below it.
    EXPECT_FALSE(Near(Bgr(grab, 250, 60), middle, 4));
}

TEST_F(HeaderWindow, LaysOutButtonBarContentAndStatusBar) {
    const int bar = 900, content = 901, status = 902;
    ASSERT_TRUE(tk::AddContainer(bar, tk::Place{kWin, 0, 0, 10, 33}));
    ASSERT_TRUE(tk::AddContainer(content, tk::Place{kWin, 0, 56, 10, 10}));
    ASSERT_TRUE(tk::AddStatusBar(status, kWin, {tk::kLeaveUnchanged}));
    header().icon = kIcon;
    header().buttonBar = bar;
    header().content = content;
    header().statusBar = status;
    DrawWindowHeader(kWin);
    // From the top: the strip, the content, the button bar, the status bar.
    const int statusHeight = tk::StatusBarHeight(status);
    ASSERT_GT(statusHeight, 0);
    EXPECT_EQ(tk::ControlY(bar), 300 - statusHeight - 33);
    EXPECT_EQ(tk::ControlWidth(bar), 500);
    EXPECT_EQ(tk::ControlHeight(bar), 33);
    EXPECT_EQ(tk::ControlY(content), kHeaderHeight);
    EXPECT_EQ(tk::ControlWidth(content), 500);
    EXPECT_EQ(tk::ControlHeight(content), 300 - statusHeight - 33 - kHeaderHeight);

    // A wider window: the canvas follows, the layout is done again.
    tk::SetInnerSize(kWin, 640, 200);
    DrawWindowHeader(kWin);
    EXPECT_EQ(tk::ControlWidth(header().canvas), 640);
    EXPECT_EQ(header().canvasWidth, 640);
    EXPECT_EQ(tk::ControlY(bar), 200 - statusHeight - 33);
    EXPECT_EQ(tk::ControlHeight(content), 200 - statusHeight - 33 - kHeaderHeight);

    // Without the status bar the content gets its room back.
    tk::FreeStatusBar(status);
    DrawWindowHeader(kWin);
    EXPECT_EQ(tk::ControlHeight(content), 200 - 33 - kHeaderHeight);
}

TEST_F(HeaderWindow, AWindowWithoutIconGetsNoStripAndKeepsItsButtonBar) {
    const int bar = 903;
    ASSERT_TRUE(tk::AddContainer(bar, tk::Place{kWin, 0, 10, 10, 33}));
    header().buttonBar = bar;
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().canvas, 0);
    EXPECT_EQ(tk::ControlY(bar), 10);
    EXPECT_EQ(tk::ControlWidth(bar), 10);
}

TEST_F(HeaderWindow, AnIconWithoutColourGivesAGreyGradientAndAMissingIconTheShadedSquare) {
    header().icon = 250;  // no such image
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().colour, qint32(kGreyHeaderColour));
    const QImage grab = Grab(kWin);
    EXPECT_TRUE(Near(Bgr(grab, 499, 2), 0x808080, 8));
    // The shaded square covers the icon place.
    const QImage shaded = tk::ImageCopy(kShadedImage);
    ASSERT_FALSE(shaded.isNull());
    EXPECT_FALSE(Near(Bgr(grab, 28, 28), Bgr(grab, 60, 28), 2));
}

TEST_F(HeaderWindow, TheColourIsWorkedOutAgainOnlyWhenTheIconChanges) {
    header().icon = kIcon;
    DrawWindowHeader(kWin);
    ASSERT_EQ(header().colour, qint32(kIconColour));
    Fill(kIcon, 0, 0, 48, 48, 0x10A020);  // the picture changes, the code does not
    header().title = QStringLiteral("Again");
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().colour, qint32(kIconColour));
    EXPECT_EQ(header().paintedTitle, QStringLiteral("Again"));
    header().icon = IconCode(kIcon, kOverlayBrowse);
    DrawWindowHeader(kWin);
    header().icon = kIcon;
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().colour, 0x10A020);
}

TEST_F(HeaderWindow, AnOverlayTakesTheColourFromItsBadge) {
    // Pair 7 is the warning badge of the pack; its colour decides.
    header().icon = IconCode(kIcon, kOverlayWarning);
    DrawWindowHeader(kWin);
    EXPECT_EQ(header().colour, ScanHeaderColour(2 * kOverlayWarning));
    EXPECT_NE(header().colour, qint32(kIconColour));
}

TEST_F(HeaderWindow, ACanvasFreedByItsWindowIsMadeAgain) {
    header().icon = kIcon;
    DrawWindowHeader(kWin);
    const int first = header().canvas;
    tk::FreeControl(first);
    DrawWindowHeader(kWin);
    EXPECT_NE(header().canvas, 0);
    EXPECT_TRUE(tk::ControlExists(header().canvas));
}

TEST_F(HeaderWindow, ResetFreesTheControlsAndKeepsTheColour) {
    const int bar = 904, content = 905, status = 906;
    tk::AddContainer(bar, tk::Place{kWin, 0, 0, 10, 33});
    tk::AddContainer(content, tk::Place{kWin, 0, 56, 10, 10});
    tk::AddStatusBar(status, kWin, {tk::kLeaveUnchanged});
    header().icon = kIcon;
    header().title = QStringLiteral("Title");
    header().buttonBar = bar;
    header().content = content;
    header().statusBar = status;
    DrawWindowHeader(kWin);
    const int canvas = header().canvas;
    ResetWindowHeader(kWin);
    for (int control : {bar, content, canvas}) EXPECT_FALSE(tk::ControlExists(control)) << control;
    EXPECT_FALSE(tk::StatusBarExists(status));
    const WindowHeader& h = header();
    EXPECT_EQ(h.icon, 0);
    EXPECT_EQ(h.paintedIcon, 0);
    EXPECT_EQ(h.canvas + h.content + h.buttonBar + h.statusBar, 0);
    EXPECT_EQ(h.canvasWidth + h.canvasHeight + h.repaintPending, 0);
    EXPECT_TRUE(h.title.isEmpty());
    EXPECT_TRUE(h.paintedTitle.isEmpty());
    EXPECT_EQ(h.colour, qint32(kIconColour));
    ResetWindowHeader(kWin);  // twice is harmless
}

// Where the title's white ink lies in the strip, right of the icon.
struct WindowInk {
    int left = 100000, right = -1, top = 100000, bottom = -1;
};
WindowInk TitleInk(const QImage& grab) {
    WindowInk ink;
    for (int y = 0; y < kHeaderHeight; ++y)
        for (int x = 56; x < grab.width(); ++x)
            if (Near(Bgr(grab, x, y), 0xFFFFFF, 60)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// A title too long for its window is made smaller, or goes on two lines,
// and never runs off the window's right edge; a short one keeps its size.
TEST_F(HeaderWindow, ALongTitleFitsTheStripInsteadOfBeingCut) {
    const struct {
        const char* what;
        int width;
        const char* title;
        int leastInkHeight;  // the full size's capitals are about 16 high
    } cases[] = {
        {"short: full size", 500, "Spellchecker", 15},
        {"a narrow list window", 350, "Local restore information", 8},
        {"the newsletter form", 756, "Want to be informed about updates and other useful information?", 8},
        {"the conflict window", 600, "Subject updated whilst you were editing.  Decide which version to keep?", 8},
        {"very long: two lines", 400, "Subject updated whilst you were editing.  Decide which version to keep?", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::SetInnerSize(kWin, c.width, 300);
        header().icon = kIcon;
        header().title = QString::fromLatin1(c.title);
        DrawWindowHeader(kWin);
        const QImage grab = Grab(kWin);
        const WindowInk ink = TitleInk(grab);
        ASSERT_GE(ink.right, 0) << "no title drawn";
        EXPECT_GE(ink.left, 60);
        EXPECT_LE(ink.right, c.width - 6) << "the title runs to the edge";
        EXPECT_GE(ink.top, 1);
        EXPECT_LE(ink.bottom, kHeaderHeight - 2);
        EXPECT_GE(ink.bottom - ink.top, c.leastInkHeight);
        grab.save(qm_test::BinaryPath(u"/window_header_long_title.png"));
    }
}

TEST_F(HeaderWindow, TheGrabReadsRightToAPerson) {
    header().icon = IconCode(255, kOverlayAdd);
    header().title = QStringLiteral("Add a new [student]");
    DrawWindowHeader(kWin);
    const QString path = qm_test::BinaryPath() + QStringLiteral("/window_header_grab.png");
    EXPECT_TRUE(Grab(kWin).save(path));
}

}  // namespace
}  // namespace qm
