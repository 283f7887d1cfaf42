// File drops and the program's private row drags between lists.

#include "toolkit/controls.h"
#include "toolkit/registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace tk {

namespace {

// Format name shared by both ends of a row drag: maybeStartDrag stores the source control's number
// under it as decimal text, and SourceOf parses it back.
const QString kRowMime = QStringLiteral("application/x-quillmark-row");

// Absolute local paths of a drop, LF-joined; empty when anything is not a file.
QString LocalPaths(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return QString();
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        // One URL that is not a local file voids the whole list, so a mix of files and web links
        // is refused, not delivered in part.
        if (!url.isLocalFile()) return QString();
        paths << url.toLocalFile();
    }
    return paths.join(QLatin1Char('\n'));
}

// The control whose widget (or viewport) is `watched`.
QWidget* ControlWidgetOf(QObject* watched, int* number) {
    *number = detail::ControlOf(watched);
    return detail::ControlWidget(*number);
}

int SourceOf(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(kRowMime)) return -1;
    bool ok = false;
    const int source = mime->data(kRowMime).toInt(&ok);
    return ok ? source : -1;
}

// Row to insert before, or -1 when the control is no item view. A point below the last row gives
// the row count: with 5 rows, 5.
int DropRow(QWidget* control, QObject* watched, QPointF position) {
    auto* view = qobject_cast<QAbstractItemView*>(control);
    if (view == nullptr) return -1;
    QPoint point = position.toPoint();
    // indexAt expects viewport coordinates; a position reported to the control itself is mapped
    // first.
    if (watched != view->viewport()) point = view->viewport()->mapFrom(control, point);
    const QModelIndex index = view->indexAt(point);
    return index.isValid() ? index.row() : view->model()->rowCount();
}

class DropFilter : public QObject {
public:
    using QObject::QObject;

    // Drag and drop events end here, so a view's own drop code never sees them. A press is only
    // noted and passed on, which keeps normal selection working.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: return dragOver(watched, static_cast<QDragMoveEvent*>(event));
        case QEvent::Drop: return drop(watched, static_cast<QDropEvent*>(event));
        case QEvent::MouseButtonPress: pressAt_ = static_cast<QMouseEvent*>(event)->position().toPoint(); break;
        case QEvent::MouseMove: return maybeStartDrag(watched, static_cast<QMouseEvent*>(event));
        default: break;
        }
        return false;
    }

private:
    bool accepts(QObject* watched, const QMimeData* mime, int* control) {
        QWidget* widget = ControlWidgetOf(watched, control);
        if (widget == nullptr) return false;
        if (widget->property("tkFileDrops").toBool() && !LocalPaths(mime).isEmpty()) return true;
        const int source = SourceOf(mime);
        // A drag from control 12 is refused over 12 itself and accepted over 14 if 14 is a drop
        // target.
        return widget->property("tkDropTarget").toBool() && source >= 0 && source != *control;
    }

    bool dragOver(QObject* watched, QDragMoveEvent* event) {
        int control = -1;
        if (accepts(watched, event->mimeData(), &control)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
        return true;
    }

    bool drop(QObject* watched, QDropEvent* event) {
        int control = -1;
        // Tested again at the drop, which also fills in the control number for the event.
        if (!accepts(watched, event->mimeData(), &control)) {
            event->ignore();
            return true;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Event e;
        e.kind = kEventDrop;
        e.control = control;
        e.window = ControlWindow(control);
        e.x = int(event->position().x());
        e.y = int(event->position().y());
        const int source = SourceOf(event->mimeData());
        // A row drag reports its source and row; only without one are file paths reported.
        if (source >= 0) {
            e.data = source;
            e.dropRow = DropRow(detail::ControlWidget(control), watched, event->position());
        } else {
            e.dropText = LocalPaths(event->mimeData());
        }
        QueueEvent(e);
        return true;
    }

    bool maybeStartDrag(QObject* watched, QMouseEvent* event) {
        if (!(event->buttons() & Qt::LeftButton)) return false;
        int control = -1;
        QWidget* widget = ControlWidgetOf(watched, &control);
        if (widget == nullptr || !widget->property("tkDragSource").toBool()) return false;
        // Movement is summed over both axes: from (10,10) to (14,13) is 7, so with a start
        // distance of 10 the move still goes to the widget.
        if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // The drag names only its source; the handler reads the source's selection.
        auto* mime = new QMimeData;
        mime->setData(kRowMime, QByteArray::number(control));
        auto* drag = new QDrag(widget);
        drag->setMimeData(mime);
        // Blocks until the drag is dropped or cancelled. The drag owns the mime data, and Qt
        // deletes the drag object itself.
        drag->exec(Qt::CopyAction);
        return true;
    }

    // Last press, in the pressed widget's coordinates; one value serves all controls because they
    // share one filter.
    QPoint pressAt_;
};

// Created on first use as a child of the application object, which must exist by then.
DropFilter* Filter() {
    static DropFilter* filter = new DropFilter(qApp);
    return filter;
}

void Install(QWidget* widget, const char* property, bool on) {
    widget->setProperty(property, on);
    // Worked out from both flags, so turning file drops off leaves a row drop target still
    // accepting drops.
    const bool drops = widget->property("tkFileDrops").toBool() || widget->property("tkDropTarget").toBool();
    QWidget* target = widget;
    // Item views receive mouse and drag events on their viewport, so the filter must sit there.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) target = view->viewport();
    widget->setAcceptDrops(drops);
    target->setAcceptDrops(drops);
    // Removing first keeps the filter installed once however often flags change. It stays on when
    // a flag is cleared; the properties then decide what it does.
    target->removeEventFilter(Filter());
    target->installEventFilter(Filter());
}

}  // namespace

namespace detail {
void InstallDropHandling(QWidget* widget) { Install(widget, "tkFileDrops", true); }
}  // namespace detail

void AcceptFileDrops(int n, bool accept) {
    if (QWidget* widget = detail::ControlWidget(n)) Install(widget, "tkFileDrops", accept);
}

void SetDragSource(int n, bool enabled) {
    if (QWidget* widget = detail::ControlWidget(n)) Install(widget, "tkDragSource", enabled);
}

void SetDropTarget(int n, bool enabled) {
    if (QWidget* widget = detail::ControlWidget(n)) Install(widget, "tkDropTarget", enabled);
}

}  // namespace tk
