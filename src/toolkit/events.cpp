#include "toolkit/events.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/threads.h"
#include "toolkit/timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <mutex>

namespace tk {

namespace {

std::mutex queueMutex;
std::deque<Event> queue;
QSet<quint64> pendingTimers;  // (window, timer) with a tick in the queue
QHash<int, EventCallback> controlBindings;
int actingControl = 0;  // the control whose action is running, 0 when none
QHash<int, EventCallback> windowMoveBindings;
int callbackDepth = 0;
int pumpDepth = 0;

quint64 TimerKey(int window, int timer) {
    return (quint64(quint32(window)) << 32) | quint32(timer);
}

bool IsKey(const Event& event) {
    return event.kind == kEventControl &&
           (event.subtype == kSubKeyDown || event.subtype == kSubKeyUp || event.subtype == kSubTextInput);
}

// A key held by a wait goes where the keyboard focus is now: the wait may
// have built the text the teacher was typing into. Without a canvas that
// takes keys in focus it stays where it was aimed.
void FollowFocus(Event& event) {
    if (!event.waited) return;
    event.waited = false;
    if (!IsKey(event)) return;
    const int control = detail::KeyCanvasInFocus();
    if (control < 0) return;
    event.control = control;
    event.window = ControlWindow(control);
}

bool TakeQueued(Event& out) {
    {
        std::lock_guard lock(queueMutex);
        if (queue.empty()) return false;
        out = std::move(queue.front());
        queue.pop_front();
        if (out.kind == kEventTimer) pendingTimers.remove(TimerKey(out.window, out.timer));
    }
    if (pumpDepth == 0) FollowFocus(out);
    return true;
}

bool QueueEmpty() {
    std::lock_guard lock(queueMutex);
    return queue.empty();
}

void RunCallback(const EventCallback& callback, const Event& event) {
    ++callbackDepth;
    callback(event);
    --callbackDepth;
}

// Puts back events that a pump kept, ahead of anything that came later. A
// timer with a newer tick queued meanwhile keeps only that one.
void RequeueFront(const QList<Event>& kept) {
    std::lock_guard lock(queueMutex);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (it->kind == kEventTimer) {
            const quint64 key = TimerKey(it->window, it->timer);
            if (pendingTimers.contains(key)) continue;
            pendingTimers.insert(key);
        }
        queue.push_front(*it);
    }
}

// One tick per timer among the kept events, as on the queue.
void Keep(QList<Event>& kept, Event event) {
    // A second click on the control whose action is waiting would only do it again.
    if (actingControl != 0 && event.kind == kEventControl && event.control == actingControl &&
        (event.subtype == kSubClick || event.subtype == kSubDoubleClick))
        return;
    if (event.kind == kEventTimer)
        for (const Event& held : std::as_const(kept))
            if (held.kind == kEventTimer && held.window == event.window && held.timer == event.timer) return;
    event.waited = true;
    kept.append(std::move(event));
}

// The stop of a wait that only its time or an event ends.
struct NeverStop {
    bool operator()() const { return false; }
};

// WaitForEvent that also returns once `stop` holds, looked at after everything
// Qt dispatches.
template <typename Stop>
bool WaitForEventOr(int ms, const Stop& stop) {
    AssertUiThread("tk::WaitForEvent");
    Q_ASSERT_X(!detail::InCallback(), "tk::WaitForEvent", "waiting inside a bound callback");
    if (detail::InCallback()) return false;
    detail::EnsureInstalled();
    if (!QueueEmpty()) return true;
    if (stop()) return false;
    if (ms == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !QueueEmpty();
    }

    // Each round blocks until Qt has dispatched something: an event of ours,
    // or the deadline timer, whose tick only wakes the round. No loop object
    // and no wake-up write per event, so an idle window costs little.
    static QTimer* deadline = [] {
        auto* timer = new QTimer(qApp);
        timer->setSingleShot(true);
        return timer;
    }();
    QElapsedTimer clock;
    clock.start();
    while (QueueEmpty() && !stop()) {
        if (ms > 0) {
            const qint64 left = ms - clock.elapsed();
            if (left <= 0) break;
            deadline->setTimerType(left <= 40 ? Qt::PreciseTimer : Qt::CoarseTimer);
            deadline->start(int(left));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    deadline->stop();
    return !QueueEmpty();
}

// The pumps' loop: `ms` of quiet time, at most `capMs` in all, or until `stop`
// holds; then what is pending is handled once more without waiting.
template <typename Stop>
void Pump(int ms, qint64 capMs, PumpTake take, bool busyCursor, const Stop& stop) {
    if (detail::InCallback()) return;
    QList<Event> kept;
    QElapsedTimer clock;
    clock.start();
    if (busyCursor) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    ++pumpDepth;
    int quiet = 0;
    bool stopped = stop();
    while ((stopped || quiet < ms) && clock.elapsed() < capMs) {
        Event event = PollEvent();
        if (event.kind == kEventNone && !stopped) {
            WaitForEventOr(10, stop);
            TakeQueued(event);
        }
        if (event.kind != kEventNone) {
            if (!take || !take(event)) Keep(kept, std::move(event));
            continue;
        }
        if (stopped) break;  // the pending events are handled: the wait is over
        stopped = stop();
        if (!stopped) quiet += 10;
    }
    --pumpDepth;
    if (busyCursor) QGuiApplication::restoreOverrideCursor();
    RequeueFront(kept);
}

}  // namespace

namespace detail {
bool InCallback() { return callbackDepth > 0; }
}  // namespace detail

void QueueEvent(const Event& event) {
    // Whatever the program is told may give its timers work; their own ticks do not.
    const bool wakes = event.kind != kEventTimer;
    const bool uiThread = QThread::currentThread() == qApp->thread();
    if (wakes && uiThread) detail::WakeTimersForEvent();
    if (event.kind == kEventControl || event.kind == kEventDrop) {
        auto it = controlBindings.constFind(event.control);
        if (it != controlBindings.constEnd()) {
            RunCallback(*it, event);
            return;
        }
    }
    if (event.kind == kEventMove) {
        auto it = windowMoveBindings.constFind(event.window);
        if (it != windowMoveBindings.constEnd()) {
            RunCallback(*it, event);
            return;
        }
    }
    {
        std::lock_guard lock(queueMutex);
        if (event.kind == kEventTimer) {
            // At most one pending tick per timer.
            const quint64 key = TimerKey(event.window, event.timer);
            if (pendingTimers.contains(key)) return;
            pendingTimers.insert(key);
        }
        if ((event.kind == kEventSize || event.kind == kEventMove) && !queue.empty() &&
            queue.back().kind == event.kind && queue.back().window == event.window) {
            queue.back() = event;  // only the last of a run of sizes/moves counts
        } else {
            queue.push_back(event);
        }
    }
    // A wait on the user-interface thread returns once Qt has dispatched what
    // queued this; from another thread it needs a posted event to wake it.
    if (!uiThread) QMetaObject::invokeMethod(qApp, [wakes] { if (wakes) detail::WakeTimersForEvent(); }, Qt::QueuedConnection);
}

void PostEvent(int window, int menu, int type, qint64 data) {
    Event event;
    event.kind = kEventMenu;
    event.window = window;
    event.menu = menu;
    event.type = type;
    event.data = data;
    QueueEvent(event);
}

Event PollEvent() {
    AssertUiThread("tk::PollEvent");
    detail::EnsureInstalled();
    Event event;
    if (TakeQueued(event)) return event;
    if (!detail::InCallback()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    TakeQueued(event);
    return event;
}

bool WaitForEvent(int ms) { return WaitForEventOr(ms, NeverStop{}); }

Event WaitEvent(int ms) {
    AssertUiThread("tk::WaitEvent");
    Q_ASSERT_X(!detail::InCallback(), "tk::WaitEvent", "waiting inside a bound callback");
    if (detail::InCallback()) return Event{};
    Event event = PollEvent();
    if (event.kind != kEventNone || ms == 0) return event;
    WaitForEvent(ms);
    TakeQueued(event);
    return event;
}

bool TakeAndDropEvent(int ms) {
    const Event event = WaitEvent(ms);
    if (event.kind == kEventNone) return false;
    if (event.kind == kEventClose) RequeueFront({event});
    return true;
}

void PumpEventsFor(int ms, PumpTake take, bool busyCursor) { Pump(ms, qint64(ms) * 10 + 1000, take, busyCursor, NeverStop{}); }

bool PumpEventsUntil(const std::atomic<int>& flag, int ms, PumpTake take, bool busyCursor) {
    const auto set = [&flag] { return flag.load(std::memory_order_acquire) != 0; };
    Pump(ms, qint64(ms) * 10 + 1000, take, busyCursor, set);
    return set();
}

bool PumpEventsUntilPainted(int window, int limitMs, PumpTake take) {
    QWidget* widget = detail::WindowWidget(window);
    if (widget == nullptr) return false;
    const QPointer<QWidget> guard(widget);
    const auto exposed = [&guard] {
        const QWindow* handle = guard ? guard->window()->windowHandle() : nullptr;
        return handle != nullptr && handle->isExposed();
    };
    Pump(limitMs, limitMs, take, false, exposed);
    if (!exposed()) return false;
    // Exposing painted what was there; what changed since is painted now,
    // and only that: a window told something new at every step redraws the
    // lines that changed, not itself whole.
    QCoreApplication::sendPostedEvents(guard->window(), QEvent::UpdateRequest);
    return true;
}

void WaitWithEvents(int steps, PumpTake take) {
    PumpEventsFor(steps * 10, take);
}

int PendingEvents() {
    std::lock_guard lock(queueMutex);
    return int(queue.size());
}

bool KeysSetAside::keep(const Event& event) {
    if (!IsKey(event) || event.window == window_) return false;
    Event kept = event;
    kept.waited = true;  // aimed again at the caret's text when taken
    kept_.append(std::move(kept));
    return true;
}

KeysSetAside::~KeysSetAside() {
    if (!kept_.isEmpty()) RequeueFront(kept_);
}

namespace {

// What the window system sends unasked: ticks, repaints, moves, activation,
// and a control's focus or pointer passing; never a key.
bool CarriesNoAction(const Event& event) {
    switch (event.kind) {
    case kEventTimer:
    case kEventRepaint:
    case kEventMove:
    case kEventSize:
    case kEventActivate:
    case kEventDeactivate: return true;
    case kEventControl: return !IsKey(event) && !IsControlAction(event);
    default: return false;
    }
}

}  // namespace

bool TakeKeyAtHead(Event& out) {
    {
        std::lock_guard lock(queueMutex);
        const auto first = std::find_if_not(queue.begin(), queue.end(), CarriesNoAction);
        if (first == queue.end() || !IsKey(*first)) return false;
        out = std::move(*first);
        queue.erase(first);
    }
    if (pumpDepth == 0) FollowFocus(out);
    return true;
}

void PutBackAtHead(const QList<Event>& events) { RequeueFront(events); }

int SetActingControl(int control) {
    const int previous = actingControl;
    actingControl = control;
    return previous;
}

void ClearEvents() {
    std::lock_guard lock(queueMutex);
    queue.clear();
    pendingTimers.clear();
}

void BindControl(int control, EventCallback callback) {
    if (callback) controlBindings.insert(control, std::move(callback));
    else controlBindings.remove(control);
}

void BindWindowMove(int window, EventCallback callback) {
    if (callback) windowMoveBindings.insert(window, std::move(callback));
    else windowMoveBindings.remove(window);
}

}  // namespace tk

namespace tk::detail {

void ResetEventState() {
    actingControl = 0;
    ClearEvents();
    controlBindings.clear();
    windowMoveBindings.clear();
    callbackDepth = 0;
    pumpDepth = 0;
}

}  // namespace tk::detail
