// A status-bar field given new text (the auto-save countdown, the word count)
// repaints its own rectangle and nothing else, and moves or resizes nothing:
// on a real desktop every pixel repainted is sent to the window system.

#include "tk_fixture.h"

#include "toolkit/status_bar.h"

#include <QPaintEvent>
#include <QRegion>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace tk;
using namespace tktest;

namespace {

// Every paint inside the window, in the window's coordinates, and every
// move, resize and layout request meanwhile.
struct Repaints : QObject {
    QWidget* window = nullptr;
    QRegion painted;
    int paints = 0;
    int geometryChanges = 0;

    explicit Repaints(QWidget* w) : window(w) { qApp->installEventFilter(this); }
    ~Repaints() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (widget != window && !window->isAncestorOf(widget)) return false;
        switch (event->type()) {
        case QEvent::Paint:
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(window, QPoint(0, 0)));
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            ++geometryChanges;
            break;
        default:
            break;
        }
        return false;
    }
    void Clear() {
        painted = QRegion();
        paints = geometryChanges = 0;
    }
};

TEST_F(ExampleWindow, NewTextRepaintsOnlyItsFieldAndMovesNothing) {
    constexpr int kField = 3;
    ASSERT_TRUE(AddStatusBar(0, kWin, {130, 100, kLeaveUnchanged, 180, 30, 80}));
    SetInnerSize(kWin, 1000, 600);
    SetStatusText(0, kField, QStringLiteral("Auto save: 60 mins"));
    SetStatusText(0, 0, QStringLiteral("0/0 words"));
    QApplication::processEvents();
    QApplication::processEvents();
    auto* bar = window->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    // The field's cell: fields 0 to 2 before it, the stretching one 2 taking
    // what the fixed ones leave.
    const int left = bar->width() - 180 - 30 - 80;
    const QRect cell = QRect(left, 0, 180, bar->height()).translated(bar->mapTo(window, QPoint(0, 0)));

    Repaints repaints(window);
    // Texts of other widths, shorter and longer, and the same text again.
    for (const QString& text : {QStringLiteral("Auto save: 9 mins"), QStringLiteral("Auto save: Now..."),
                                QStringLiteral("Auto save: 59 mins"), QStringLiteral("Auto save: 59 mins")}) {
        SCOPED_TRACE(text.toStdString());
        repaints.Clear();
        SetStatusText(0, kField, text);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(StatusText(0, kField), text);
        EXPECT_EQ(repaints.geometryChanges, 0);
        EXPECT_TRUE(cell.contains(repaints.painted.boundingRect()) || repaints.painted.isEmpty())
            << "painted " << repaints.painted.boundingRect().x() << "," << repaints.painted.boundingRect().y() << " "
            << repaints.painted.boundingRect().width() << "x" << repaints.painted.boundingRect().height()
            << ", field at " << cell.x() << "," << cell.y() << " " << cell.width() << "x" << cell.height();
    }
    EXPECT_EQ(repaints.paints, 0) << "the same text again paints nothing";

    // What the field shows, where it shows it.
    SetStatusText(0, kField, QStringLiteral("Auto save: 59 mins"));
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    int dark = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    if (dark <= 50) {
        // The grab is kept for whoever reads the failure, outside the checkout.
        QTemporaryDir kept;
        kept.setAutoRemove(false);
        const QString grab = kept.filePath(QStringLiteral("status_field_repaint.png"));
        image.save(grab);
        ADD_FAILURE() << "the text is drawn inside the field: " << dark << " dark pixels (window: "
                      << grab.toStdString() << ")";
    }
}

}  // namespace
