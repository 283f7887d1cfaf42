// A drawing on a canvas shows again only what it changed and what is seen of
// it: the boxes it names (all of the canvas when it names none), and never a
// scroll bar laid over the canvas's edge, whose pixels did not change. On a
// real desktop every pixel painted is sent to the window system.

#include "tk_fixture.h"

#include "toolkit/draw.h"

#include <QPaintEvent>
#include <QRegion>

#include <functional>
#include <vector>

using namespace tk;
using namespace tktest;

namespace {

constexpr int kOverlap = 2;
constexpr int kEdgeBar = 901;

// Every paint of the canvas (in its own coordinates) and of the bar.
struct CanvasAndBarPaints : QObject {
    QWidget* canvas;
    QWidget* bar;
    QRegion canvasPainted;
    int barPaints = 0;

    CanvasAndBarPaints(QWidget* c, QWidget* b) : canvas(c), bar(b) {
        canvas->installEventFilter(this);
        bar->installEventFilter(this);
    }
    ~CanvasAndBarPaints() override {
        canvas->removeEventFilter(this);
        bar->removeEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (object == canvas) canvasPainted += static_cast<QPaintEvent*>(event)->region();
        if (object == bar) ++barPaints;
        return false;
    }
    // Paints what waits to be painted, now: the platform paints it only at
    // its next frame.
    void Flush() const {
        QApplication::processEvents();
        QEvent request(QEvent::UpdateRequest);
        QApplication::sendEvent(canvas->window(), &request);
    }
    void After(const std::function<void()>& drawing) {
        Flush();
        canvasPainted = QRegion();
        barPaints = 0;
        drawing();
        Flush();
    }
};

class CanvasRepaint : public ExampleWindow {
protected:
    void SetUp() override {
        ExampleWindow::SetUp();
        // As the statement list's bar lies over its list: made after it, over its last pixels.
        const QRect canvas = widget(cCanvas)->geometry();
        ASSERT_TRUE(AddScrollBar(kEdgeBar, Place{kWin, canvas.right() + 1 - kOverlap, canvas.y(), 16, canvas.height()},
                                 kVertical));
        QApplication::processEvents();
    }
};

TEST_F(CanvasRepaint, ADrawingShowsAgainOnlyTheBoxesItNamesAndNoBarOverIt) {
    QWidget* canvas = widget(cCanvas);
    const QRect all = canvas->rect();
    const QRect seen = all.adjusted(0, 0, -kOverlap, 0);
    struct Case {
        const char* what;
        std::function<void()> name;  // ShowOnlyBox calls, inside the drawing
        QRegion expected;
    };
    const std::vector<Case> cases = {
        {"no box named: all that is seen", [] {}, QRegion(seen)},
        {"one box, a pixel more each side", [] { ShowOnlyBox(10, 10, 20, 20); }, QRegion(9, 9, 22, 22)},
        {"two boxes",
         [] {
             ShowOnlyBox(10, 10, 20, 20);
             ShowOnlyBox(100, 50, 10, 5);
         },
         QRegion(9, 9, 22, 22) + QRegion(99, 49, 12, 7)},
        {"in the user space as it is",
         [] {
             TranslateDrawing(50, 0);
             ShowOnlyBox(10, 10, 20, 20);
         },
         QRegion(59, 9, 22, 22)},
        {"a box under the bar: only its part beside it",
         [=] { ShowOnlyBox(all.width() - 10, 0, 10, 10); },
         QRegion(all.width() - 11, 0, 11 - kOverlap, 11)},
    };
    CanvasAndBarPaints paints(canvas, widget(kEdgeBar));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paints.After([&] {
            ASSERT_TRUE(StartDrawingCanvas(cCanvas));
            FillOutput(0x00FF00);
            c.name();
            StopDrawing();
        });
        EXPECT_EQ(paints.canvasPainted, c.expected & QRegion(seen));
        EXPECT_EQ(paints.barPaints, 0);
    }

    // Elsewhere than on a canvas a box names nothing.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(StartDrawingImageObject(&image));
    ShowOnlyBox(0, 0, 5, 5);
    StopDrawing();
}

}  // namespace
