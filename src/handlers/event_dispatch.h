#pragma once

// The one dispatcher of the main window's menu, control and drop events: number or range to handler.

namespace tk {
struct Event;
}

namespace qm {

// Hands a menu event to the handler of its number; a number without one does nothing.
void HandleMenuEvent(const tk::Event& event);
// Hands a control event to the handler of its control's block, after the focus help.
void HandleControlEvent(const tk::Event& event);
// Files dropped on image controls and sections dragged onto section lists.
void HandleDropEvent(const tk::Event& event);

}  // namespace qm
