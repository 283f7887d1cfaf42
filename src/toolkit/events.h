#pragma once

// The program's event model: one FIFO of plain records, filled from Qt's
// signals and events, read by polling. Waits sleep in Qt's dispatcher.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace tk {

enum EventKind : int {
    kEventNone = 0,
    kEventMenu = 1,
    kEventClose = 2,
    kEventControl = 3,
    kEventRepaint = 4,
    kEventMove = 5,
    kEventSize = 6,
    kEventActivate = 7,
    kEventDeactivate = 8,
    kEventDrop = 11,
    kEventMinimise = 12,
    kEventMaximise = 13,
    kEventRestore = 14,
    kEventTimer = 15,
    kEventRightUpOnWindow = 16,
    kEventLeftUpOnWindow = 18,
};

// Sub-types of control events.
enum ControlSubtype : int {
    kSubClick = 0,
    kSubRightClick = 1,
    kSubDoubleClick = 2,
    kSubRightDoubleClick = 3,
    kSubGotFocus = 256,
    kSubLostFocus = 512,
    kSubChange = 768,
    kSubStepUp = 769,
    kSubStepDown = 770,
    kSubMouseEnter = 0x10001,
    kSubMouseLeave = 0x10002,
    kSubMouseMove = 0x10003,
    kSubLeftDown = 0x10004,
    kSubLeftUp = 0x10005,
    kSubKeyDown = 0x10006,
    kSubKeyUp = 0x10007,
    kSubTextInput = 0x10008,
    kSubWheel = 0x1000A,
};

// Modifier flags of canvas events and of posted toolbar commands.
enum ModifierFlag : int {
    kModShift = 1,
    kModOption = 2,    // Alt
    kModControl = 4,   // Meta, or Ctrl+Alt
    kModCommand = 8,   // Ctrl
};

// Key codes of canvas key events that are not characters.
enum KeyCode : int {
    kKeyHome = 1,
    kKeyEnd = 4,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyPageUp = 11,
    kKeyPageDown = 12,
    kKeyReturn = 13,   // Return and keypad Enter
    kKeyEscape = 27,
    kKeyLeft = 28,
    kKeyRight = 29,
    kKeyUp = 30,
    kKeyDown = 31,
    kKeyDelete = 127,  // forward delete
};

struct Event {
    int kind = kEventNone;
    int window = -1;
    int control = 0;
    int subtype = 0;
    int menu = 0;
    int type = 0;          // posted events: the poster's type word
    int timer = 0;
    qint64 data = 0;
    int x = 0, y = 0;      // control-relative
    int buttons = 0;       // 1 left, 2 right
    int modifiers = 0;     // ModifierFlag bits
    int keyCode = 0;       // KeyCode or the character's code
    char16_t character = 0;
    int wheel = 0;         // whole notches, positive = towards the top
    QString dropText;      // LF-joined local paths
    int dropRow = -1;      // private drags: insert before this row
    bool waited = false;   // kept through a wait (a key then goes to the focus of its delivery)
};

// Waits up to `ms` (negative = no limit) for an event and takes it; kind 0 when
// the time ran out. Sleeps while nothing happens. Must not be called from a
// bound callback.
Event WaitEvent(int ms);

// Takes the next event without waiting (after handling what Qt has pending).
Event PollEvent();

// Sleeps in Qt's dispatcher until an event is queued or `ms` passed (negative
// = no limit); takes nothing, so the next poll gets the event. True when one
// is queued. Must not be called from a bound callback.
bool WaitForEvent(int ms);

// Waits up to `ms` for one event and drops it; close requests are kept.
// Returns true when an event was dropped.
bool TakeAndDropEvent(int ms);

// What a pump's caller acts on while it waits: true takes the event. A plain
// function, passed per call: the pump keeps no slot.
using PumpTake = bool (*)(const Event&);

// Runs the event loop for `ms` of quiet time in 10 ms waits: only waits that end
// without an event count. Bound callbacks run and `take` sees every event;
// each one it does not take is kept and queued again when the pump ends,
// ahead of anything that came later, in the order it came: no key or click
// that reaches the program while it waits is lost. A key kept so goes, when
// it is taken after the wait, to the canvas that has the keyboard focus then,
// as the window system would deliver a key it held. The whole pump never
// exceeds 10 times `ms` plus one second, so a stream of events cannot hold it
// forever. `busyCursor` shows the busy pointer meanwhile.
void PumpEventsFor(int ms, PumpTake take = nullptr, bool busyCursor = true);

// The pump of PumpEventsFor that also ends as soon as `flag` is nonzero (its
// setter calls WakeEventWait); true when it was. A flag set already still
// lets what Qt has pending be handled once, so a wait always keeps the
// interface alive.
bool PumpEventsUntil(const std::atomic<int>& flag, int ms, PumpTake take = nullptr, bool busyCursor = true);

// Pumps, with PumpEventsFor's rules, until `window` is on screen, then paints
// it at once; at most `limitMs`. False when the limit came first or there is
// no such window. An exposed window is painted without waiting.
bool PumpEventsUntilPainted(int window, int limitMs, PumpTake take = nullptr);

// `steps` pumps of one 10 ms wait each, with the pump's rules.
void WaitWithEvents(int steps, PumpTake take = nullptr);

// Queues a menu event (kind 1) for `window`.
void PostEvent(int window, int menu, int type = 0, qint64 data = 0);

// Queues any record; used by the layer itself and by tests.
void QueueEvent(const Event& event);

// While a control's action runs (it may wait for a request), clicks on that
// same control that come meanwhile are dropped by the waits instead of kept:
// a second Ok while the first is in flight does nothing. 0 for none; returns
// the control set before, to be put back when the action ends.
int SetActingControl(int control);

// A dialog's own loop serves only what is aimed at it. A key aimed at
// another window in its queue was typed before it showed (a wait held it):
// the loop sets it aside here, and it goes back to the head of the queue
// when the dialog's loop ends, to the text that had the caret then.
class KeysSetAside {
public:
    explicit KeysSetAside(int window) : window_(window) {}
    ~KeysSetAside();
    KeysSetAside(const KeysSetAside&) = delete;
    KeysSetAside& operator=(const KeysSetAside&) = delete;
    // True when `event` is such a key: it is kept, and the loop ignores it.
    bool keep(const Event& event);

private:
    int window_;
    QList<Event> kept_;
};

// The first key of the queue when only events that carry no one's action
// (timer ticks, repaints, moves, sizes, activation, a control's focus or
// pointer passing) stand before it: taken,
// and aimed as its delivery would aim it (a key a wait held follows the
// keyboard focus). False, taking nothing, when anything else comes first.
// For what a wait held for a window before another shows over it.
bool TakeKeyAtHead(Event& out);

// Puts events back at the head of the queue in their order, as a wait does
// with what it kept.
void PutBackAtHead(const QList<Event>& events);

// Number of queued events, and dropping all of them (tests, shutdown).
int PendingEvents();
void ClearEvents();

using EventCallback = std::function<void(const Event&)>;

// Every event of `control` goes to `callback` at once, inside whatever loop is
// running, and is never queued. An empty callback removes the binding. The
// callback must not wait for events.
void BindControl(int control, EventCallback callback);

// Move events of `window` go to `callback` instead of the queue.
void BindWindowMove(int window, EventCallback callback);

}  // namespace tk
