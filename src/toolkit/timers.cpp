/*
 * Keeps repeating and one-shot timers under a pair of window and timer numbers, and turns each
 * timeout into a kEventTimer event passed to QueueEvent. AddTimer makes a QTimer owned by the
 * window's widget and records it with its run mode in the timers hash. That mode decides which
 * timers the two wake functions start again, while RestTimer stops one without forgetting it. The
 * hash has no lock: its users belong on the user-interface thread, which debug builds check in Key
 * and ForgetWindowTimers.
 */
#include "toolkit/timers.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/registry.h"
#include "toolkit/threads.h"

#include <QTimer>

#include <utility>

namespace tk {

namespace {

struct TimerRecord {
    // The window's widget owns the QTimer and may delete it first; the QPointer then turns null,
    // and the entry reads as a missing timer.
    QPointer<QTimer> timer;
    TimerRun run = TimerRun::Always;
};

QHash<quint64, TimerRecord> timers;

// Every timer function looks its timer up by key.
quint64 Key(int window, int timer) {
    AssertUiThread("tk timers");
    // Window 3 with timer 7 gives 0x0000000300000007. The quint32 casts stop a negative timer
    // number from spreading its sign bits into the window half.
    return (quint64(quint32(window)) << 32) | quint32(timer);
}

QTimer* Find(int window, int timer) {
    auto it = timers.constFind(Key(window, timer));
    return it == timers.constEnd() ? nullptr : it->timer.data();
}

void Wake(QTimer* timer) {
    // A running timer is left alone, because start() would begin its interval again and frequent
    // wakes could hold off the tick.
    if (timer != nullptr && !timer->isActive()) timer->start();
}

void QueueTick(int window, int timer) {
    Event event;
    event.kind = kEventTimer;
    event.window = window;
    event.timer = timer;
    QueueEvent(event);
}

}  // namespace

namespace detail {
void ForgetWindowTimers(int window) {
    AssertUiThread("tk::ForgetWindowTimers");
    for (auto it = timers.begin(); it != timers.end();) {
        if (int(it.key() >> 32) == window) {
            delete it->timer.data();
            // erase returns the next entry, so the iterator advances here without the increment of
            // the other branch.
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void WakeTimersForEvent() {
    for (const TimerRecord& record : std::as_const(timers))
        if (record.run == TimerRun::WhileWoken) Wake(record.timer.data());
}

void WakeAppearanceTimers() {
    for (const TimerRecord& record : std::as_const(timers))
        if (record.run == TimerRun::OnAppearanceChange) Wake(record.timer.data());
}
}  // namespace detail

bool AddTimer(int window, int timer, int intervalMs, TimerRun run) {
    QWidget* owner = detail::WindowWidget(window);
    if (owner == nullptr) return false;
    // Adding an existing pair replaces it; without this the old QTimer would tick on beside the
    // new one.
    RemoveTimer(window, timer);
    auto* qtimer = new QTimer(owner);
    qtimer->setTimerType(intervalMs <= 40 ? Qt::PreciseTimer : Qt::CoarseTimer);
    // An appearance timer stays idle until WakeAppearanceTimers or another start, then ticks once
    // per start. The other modes run from here on.
    qtimer->setSingleShot(run == TimerRun::OnAppearanceChange);
    // At least 1 ms, which also lets TimerInterval use 0 for a missing timer.
    qtimer->setInterval(qMax(1, intervalMs));
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [window, timer] { QueueTick(window, timer); });
    if (run != TimerRun::OnAppearanceChange) qtimer->start();
    timers.insert(Key(window, timer), {qtimer, run});
    return true;
}

void RemoveTimer(int window, int timer) {
    auto it = timers.find(Key(window, timer));
    if (it == timers.end()) return;
    delete it->timer.data();
    timers.erase(it);
}

bool TimerExists(int window, int timer) { return Find(window, timer) != nullptr; }

int TimerInterval(int window, int timer) {
    const QTimer* qtimer = Find(window, timer);
    return qtimer != nullptr ? qtimer->interval() : 0;
}

bool TimerRunning(int window, int timer) {
    const QTimer* qtimer = Find(window, timer);
    return qtimer != nullptr && qtimer->isActive();
}

void WakeTimer(int window, int timer) { Wake(Find(window, timer)); }

void RestTimer(int window, int timer) {
    if (QTimer* qtimer = Find(window, timer)) qtimer->stop();
}

void TickSoon(int window, int timer) {
    QTimer* qtimer = Find(window, timer);
    if (qtimer == nullptr) return;
    // Restarts the interval, so after the tick queued now the next comes a full interval later:
    // with 500 ms, at 0 and 500.
    qtimer->start();
    QueueTick(window, timer);
}

}  // namespace tk

namespace tk::detail {

void ResetTimerState() {
    for (const TimerRecord& record : std::as_const(timers)) delete record.timer.data();
    timers.clear();
}

}  // namespace tk::detail
