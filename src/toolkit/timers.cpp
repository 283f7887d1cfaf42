#include "toolkit/timers.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/registry.h"
#include "toolkit/threads.h"

#include <QTimer>

#include <utility>

namespace tk {

namespace {

QHash<quint64, QPointer<QTimer>> timers;

// Every timer function looks its timer up by key.
quint64 Key(int window, int timer) {
    AssertUiThread("tk timers");
    return (quint64(quint32(window)) << 32) | quint32(timer);
}

}  // namespace

namespace detail {
void ForgetWindowTimers(int window) {
    AssertUiThread("tk::ForgetWindowTimers");
    for (auto it = timers.begin(); it != timers.end();) {
        if (int(it.key() >> 32) == window) {
            delete it->data();
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace detail

bool AddTimer(int window, int timer, int intervalMs) {
    QWidget* owner = detail::WindowWidget(window);
    if (owner == nullptr) return false;
    RemoveTimer(window, timer);
    auto* qtimer = new QTimer(owner);
    qtimer->setTimerType(intervalMs <= 40 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [window, timer] {
        Event event;
        event.kind = kEventTimer;
        event.window = window;
        event.timer = timer;
        QueueEvent(event);
    });
    qtimer->start(qMax(1, intervalMs));
    timers.insert(Key(window, timer), qtimer);
    return true;
}

void RemoveTimer(int window, int timer) {
    auto it = timers.find(Key(window, timer));
    if (it == timers.end()) return;
    delete it->data();
    timers.erase(it);
}

bool TimerExists(int window, int timer) {
    auto it = timers.constFind(Key(window, timer));
    return it != timers.constEnd() && !it->isNull();
}

}  // namespace tk

namespace tk::detail {

void ResetTimerState() {
    for (const QPointer<QTimer>& timer : std::as_const(timers)) delete timer.data();
    timers.clear();
}

}  // namespace tk::detail
