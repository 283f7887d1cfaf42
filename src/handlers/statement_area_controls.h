#pragma once

// The Batchscribe group bar and the statement-bank area of the main window: banks, views, headings, tabs, search and the statement list.

namespace tk {
struct Event;
}

namespace qm {

// Controls 20-39: the group bar and the Batchscribe buttons.
void HandleGroupBarControl(const tk::Event& event);
// Controls 42-75 but 41: the bank combo, view buttons, search, history, tabs, headings and the statement list.
void HandleStatementAreaControl(const tk::Event& event);

}  // namespace qm
