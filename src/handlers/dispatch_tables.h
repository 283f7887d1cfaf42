#pragma once

// The dispatcher's tables: for each menu number, control number and drop
// control, the handler that serves it. The tables start with the rows of the
// handlers below the app; the app and later parts set rows of their own at
// start-up. A number without a row, or with the shared no-op row of a handler
// still to come, does nothing.

#include <functional>

namespace tk {
struct Event;
}

namespace qm {

using DispatchHandler = std::function<void(const tk::Event&)>;
// Serves the event and returns true, or returns false to let the next try.
using DispatchRoute = std::function<bool(const tk::Event&)>;

// Numbers from 0 below this limit can have rows (menu numbers of posted
// toolbar commands stay below 4096).
inline constexpr int kDispatchNumberLimit = 4096;

// Points the numbers first to last (inclusive) at `handler`; a later row
// replaces an earlier one for the numbers they share. An empty handler points
// them back at the shared no-op. Numbers outside the limit are ignored.
void SetMenuRow(int first, int last, DispatchHandler handler);
void SetDropRow(int first, int last, DispatchHandler handler);

// What a control's handler is given. Every control's own action reaches it
// (tk::IsControlAction); focus moves and the pointer's entry, leave and moves
// only where its row asks, since a window manager sends those unasked.
enum ControlEvents : unsigned {
    kActionOnly = 0,
    kWithFocus = 1,    // got and lost focus: fields that take their text when left
    kWithPointer = 2,  // enter, leave and move: canvases that track the pointer
};
// A row for the controls first to last; a later row replaces an earlier one,
// what it asks included.
void SetControlRow(int first, int last, DispatchHandler handler, unsigned events = kActionOnly);
// Asks the events for some controls of a row already set.
void AskControlEvents(int first, int last, unsigned events);

// True when the dispatcher hands `event` to its control's handler: an action,
// or an event its row asked for.
bool ControlRowTakes(const tk::Event& event);

// Routes tried, in the order added, for a control event whose number has no
// row or only the no-op row: windows wired before their block has its row.
void AddControlFallback(DispatchRoute route);

// The handler of a number: null when the number has no row or only the no-op.
// O(1).
const DispatchHandler* MenuHandlerOf(int menu);
const DispatchHandler* ControlHandlerOf(int control);
const DispatchHandler* DropHandlerOf(int control);
// True when the number has a row at all, the no-op included.
bool HasMenuRow(int menu);
bool HasControlRow(int control);

// The fallback routes in order; true when one served the event.
bool RunControlFallbacks(const tk::Event& event);

// Back to the built-in rows, dropping every row and route set since (tests).
void ResetDispatchTables();

}  // namespace qm
