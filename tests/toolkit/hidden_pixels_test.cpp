// A window or menu the program hides lets go of the picture Qt keeps of it,
// and shown again it comes back pixel for pixel; hiding a control inside a
// window takes nothing from the window.

#include "tk_fixture.h"

#include "toolkit/canvas.h"

#include "toolkit/draw.h"
#include "toolkit/menus.h"

#include <QBackingStore>
#include <QMenu>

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

}  // namespace
