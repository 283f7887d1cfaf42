// A window or menu the program hides lets go of the picture Qt keeps of it,
// and shown again it comes back pixel for pixel; hiding a control inside a
// window takes nothing from the window. A canvas no one sees (in a hidden
// window, or drawn out of view) keeps its pixels packed, and gives them back
// bit for bit.

#include "tk_fixture.h"

#include "toolkit/canvas.h"

#include "toolkit/draw.h"
#include "toolkit/menus.h"

#include <QBackingStore>
#include <QPainter>
#include <QRandomGenerator>
#include <QMenu>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define QM_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef QM_TEST_UNDER_ASAN
#define QM_TEST_UNDER_ASAN 0
#endif
#if QM_TEST_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include <functional>

namespace {

using namespace tk;
using namespace tktest;

constexpr int kPopup = 3;

QSize Kept(const QWidget* window) {
    const QBackingStore* store = window->backingStore();
    return store != nullptr ? store->size() : QSize();
}

// The picture Qt keeps of a top-level window, as it goes to the screen.
QImage Picture(QWidget* window) {
    QBackingStore* store = window->backingStore();
    if (store == nullptr || store->paintDevice() == nullptr || store->paintDevice()->devType() != QInternal::Image)
        return {};
    return static_cast<const QImage*>(store->paintDevice())->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void Settle(QWidget* window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A window of controls that take no keys, so that nothing in it looks
// otherwise for where the keyboard is; and a popup menu over it.
class HiddenPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenWindow(kWin, 420, 300, QStringLiteral("Plain"), kWindowCloseBox | kWindowCentred));
        const auto at = [](int x, int y, int w, int h) { return Place{kWin, x, y, w, h, -1}; };
        AddLabel(cLabel, at(10, 10, 200, 20), QStringLiteral("A label that stays"));
        AddCanvas(cCanvas, at(10, 40, 200, 120), 0);
        AddLabel(cLink, at(220, 40, 150, 20), QStringLiteral("Another"), kAlignRight);
        AddProgressBar(cProgress, at(10, 180, 250, 16));
        ShowWindow(kWin);
        window = detail::WindowWidget(kWin);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(StartDrawingCanvas(cCanvas));
        FillOutput(0x00A040);
        StopDrawing();
        CreatePopup(kPopup);
        AddMenuItem(kPopup, 1, QStringLiteral("First"));
        AddMenuItem(kPopup, 2, QStringLiteral("Second"));
    }
    void TearDown() override {
        FreePopup(kPopup);
        CloseWindow(kWin);
        ClearEvents();
    }

    QWidget* ShownWindow() {
        ShowWindow(kWin);
        return window;
    }
    QWidget* ShownPopup() {
        ShowPopup(kPopup, kWin, window->x() + 30, window->y() + 40);
        return QApplication::activePopupWidget();
    }
    QWidget* widget(int n) const { return detail::ControlWidget(n); }

    QWidget* window = nullptr;
};

TEST_F(HiddenPixels, EachKindOfWindowLetsGoOfItsPictureAndComesBackWhole) {
    struct Kind {
        const char* name;
        std::function<QWidget*()> show;
        std::function<void(QWidget*)> hide;
    };
    const std::vector<Kind> kinds = {
        {"a window", [&] { return ShownWindow(); }, [](QWidget*) { HideWindow(kWin); }},
        {"a popup menu", [&] { return ShownPopup(); }, [](QWidget* menu) { menu->hide(); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget* shown = kind.show();
        ASSERT_NE(shown, nullptr);
        Settle(shown);
        const QImage first = Picture(shown);
        ASSERT_FALSE(first.isNull());
        if (shown == window) {
            ASSERT_EQ(first.pixel(110, 100), CanvasBackStore(cCanvas)->pixel(100, 60)) << "the canvas as drawn";
        }
        // Twice: the second showing starts from an empty store as the first did.
        for (int round = 0; round < 2; ++round) {
            kind.hide(shown);
            QCoreApplication::processEvents();
            // Empty and valid: an invalid size is read as 65535 pixels square on X.
            const QSize kept = Kept(shown);
            EXPECT_TRUE(kept.isEmpty() && kept.isValid())
                << "hidden, it keeps " << kept.width() << "x" << kept.height() << ", round " << round;
            ASSERT_EQ(kind.show(), shown);
            Settle(shown);
            EXPECT_EQ(Picture(shown), first) << "round " << round;
        }
        kind.hide(shown);
    }
}

TEST_F(HiddenPixels, AControlHiddenInAShownWindowTakesNothingFromIt) {
    Settle(window);
    const QSize kept = Kept(window);
    ASSERT_FALSE(kept.isEmpty());
    widget(cCanvas)->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(Kept(window), kept);
    widget(cCanvas)->show();
}

// What the process holds from the allocator now, in bytes: the sanitizers'
// own allocator when it stands in for malloc's.
qint64 HeldBytes() {
#if QM_TEST_UNDER_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// Pictures a program draws, from flat to none alike: the store must come back
// exactly, whichever way it was kept.
enum class Drawing { Flat, Lines, Stripes, Shaded, Noise };

void DrawPicture(QImage& image, Drawing drawing) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0xF4, 0xF1, 0xEA));
    switch (drawing) {
    case Drawing::Flat: break;
    case Drawing::Lines:
        painter.setRenderHint(QPainter::Antialiasing);
        for (int y = 10; y < image.height(); y += 17)
            painter.drawText(QPointF(8, y), QStringLiteral("Grace reads with expression and care, %1").arg(y));
        painter.fillRect(QRect(image.width() - 3, 0, 3, image.height()), Qt::black);  // a run at each row's end
        break;
    case Drawing::Stripes:
        for (int x = 0; x < image.width(); x += 3) painter.fillRect(QRect(x, 0, 1 + x % 2, image.height()), Qt::red);
        break;
    case Drawing::Shaded: {  // a window's header: no two pixels of a row alike
        QLinearGradient shade(0, 0, image.width(), 0);
        shade.setColorAt(0, QColor(0x10, 0x30, 0x70));
        shade.setColorAt(1, QColor(0xF0, 0xE0, 0x90));
        painter.fillRect(image.rect(), shade);
        painter.drawText(QPointF(40, 30), QStringLiteral("Teacher login"));
        break;
    }
    case Drawing::Noise: {
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        break;
    }
    }
}

TEST_F(HiddenPixels, ACanvasInAHiddenWindowGivesBackItsPixelsBitForBit) {
    const struct {
        Drawing drawing;
        const char* name;
        bool packs;
    } cases[] = {
        {Drawing::Flat, "flat", true},
        {Drawing::Lines, "lines of text", true},
        {Drawing::Stripes, "stripes of one and two pixels", true},
        {Drawing::Shaded, "shaded from side to side", true},
        {Drawing::Noise, "no two pixels alike", false},
    };
    const QRect place(10, 200, 400, 90);  // beside no other control
    MoveControl(cCanvas, place.x(), place.y(), place.width(), place.height());
    Settle(window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartDrawingCanvas(cCanvas));
        StopDrawing();
        QImage* store = CanvasBackStore(cCanvas);
        ASSERT_NE(store, nullptr);
        DrawPicture(*store, c.drawing);
        CanvasUpdated(cCanvas);
        const QImage drawn = store->copy();
        // The window's own picture goes too: what the canvas freed is the rest.
        const qint64 picture = qint64(Kept(window).width()) * Kept(window).height() * 4;
        const qint64 held = HeldBytes();
        HideWindow(kWin);
        QCoreApplication::processEvents();
        const qint64 freed = held - HeldBytes() - picture;
        if (c.packs) {
            EXPECT_GT(freed, drawn.sizeInBytes() / 2) << "hidden, the canvas keeps its pixels as they are";
        }
        EXPECT_TRUE(CanvasHasBackStore(cCanvas));
        ShowWindow(kWin);
        Settle(window);
        EXPECT_EQ(Picture(window).copy(place), drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << "shown again";
        ASSERT_NE(CanvasBackStore(cCanvas), nullptr);
        EXPECT_EQ(*CanvasBackStore(cCanvas), drawn) << "drawn on again";
    }
}

// A page scrolled away: its canvases drawn while out of view keep their
// pixels packed, and scrolled back they show what was drawn.
TEST_F(HiddenPixels, ACanvasDrawnOutOfViewShowsItsDrawingWhenScrolledBack) {
    constexpr int kPane = 3;
    ASSERT_TRUE(AddContainer(kPane, Place{kWin, 10, 40, 400, 250, -1}));
    ASSERT_TRUE(AddCanvas(cPicture, Place{kWin, 0, 600, 400, 250, kPane}, 0));
    Settle(window);
    ASSERT_TRUE(StartDrawingCanvas(cPicture));
    FillOutput(0x204060);
    StopDrawing();  // makes the store: drawn on while out of view
    QImage* store = CanvasBackStore(cPicture);
    ASSERT_NE(store, nullptr);
    DrawPicture(*store, Drawing::Lines);
    const QImage drawn = store->copy();
    const qint64 held = HeldBytes();
    ASSERT_TRUE(StartDrawingCanvas(cPicture));
    StopDrawing();
    QCoreApplication::processEvents();
    EXPECT_GT(held - HeldBytes(), drawn.sizeInBytes() / 2) << "out of view, the canvas keeps its pixels as they are";
    MoveControl(cPicture, 0, 0, 400, 250);
    Settle(window);
    EXPECT_EQ(Picture(window).copy(QRect(10, 40, 400, 250)), drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // In view, a drawing leaves it as it is: the next key finds its pixels there.
    const qint64 shown = HeldBytes();
    ASSERT_TRUE(StartDrawingCanvas(cPicture));
    StopDrawing();
    QCoreApplication::processEvents();
    EXPECT_GT(HeldBytes() - shown, -drawn.sizeInBytes() / 2);
}

}  // namespace
