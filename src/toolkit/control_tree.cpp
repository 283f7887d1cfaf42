/*
 * Finds which control holds which, orders a window's controls by age, and builds splitters around
 * controls that exist already. It works on the registry's records, so a control keeps its number
 * when its widget moves to a new parent. AddSplitterOf makes its own checks before it creates or
 * moves anything, since no step undoes a move. A single event filter serves the splitters that ask
 * for resize reports.
 */
#include "toolkit/control_tree.h"

#include "toolkit/registry.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>

namespace tk {

namespace {

// Turns size changes of a splitter into change events of its number.
class ResizeReporter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // SetState lays out a hidden splitter by sending it a resize event with equal old and
            // new sizes, which must not count as a change.
            if (resize->size() != resize->oldSize())
                detail::QueueControlEvent(detail::ControlOf(watched), kSubChange);
        }
        return false;
    }
};

ResizeReporter* Reporter() {
    static ResizeReporter* reporter = new ResizeReporter(qApp);
    return reporter;
}

QSplitter* SplitterOf(int n) {
    detail::ControlRecord* record = detail::FindControl(n);
    return record && record->kind == kSplitter ? static_cast<QSplitter*>(record->widget.data()) : nullptr;
}

}  // namespace

int ControlHolder(int n) {
    QWidget* widget = detail::ControlWidget(n);
    if (widget == nullptr || widget->isWindow()) return -1;
    return detail::ControlOf(widget->parentWidget());
}

QList<int> ControlsInCreationOrder(int window) {
    QList<int> controls = detail::ControlsOfWindow(window);
    std::sort(controls.begin(), controls.end(),
              [](int a, int b) { return detail::FindControl(a)->serial < detail::FindControl(b)->serial; });
    return controls;
}

bool AddSplitterOf(int n, const Place& place, int first, int second, int flags) {
    QWidget* a = detail::ControlWidget(first);
    QWidget* b = detail::ControlWidget(second);
    if (a == nullptr || b == nullptr || a == b) return false;
    if (ControlWindow(first) != place.window || ControlWindow(second) != place.window) return false;
    if (place.holder >= 0) {
        QWidget* holder = detail::ControlWidget(place.holder);
        // The splitter goes into the holder and the panes into the splitter, so a holder that is a
        // pane, or lies inside one, would end up holding itself.
        if (holder && (holder == a || holder == b || a->isAncestorOf(holder) || b->isAncestorOf(holder)))
            return false;
    }
    if (!AddSplitter(n, place, flags)) return false;
    QSplitter* splitter = SplitterOf(n);
    for (QWidget* pane : {a, b}) {
        splitter->addWidget(pane);
        splitter->setCollapsible(splitter->count() - 1, false);
        pane->show();  // moving a widget to a new parent hides it
    }
    return true;
}

void ReportSplitterResizes(int n, bool on) {
    QSplitter* splitter = SplitterOf(n);
    if (splitter == nullptr) return;
    // Removing first does the work of off, and keeps the filter installed once however often on is
    // asked for.
    splitter->removeEventFilter(Reporter());
    if (on) splitter->installEventFilter(Reporter());
}

}  // namespace tk
