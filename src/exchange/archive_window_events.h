#pragma once

// The event rule the GDPR export and import windows share while their own
// loops run: Cancel or closing the window ends the loop, Help opens the help
// home page, the window keeps the front when moved or restored, and timers
// go on being served.

#include "toolkit/events.h"

namespace qm {

struct ArchiveWindowControls {
    int window;
    int cancelButton;
    int helpButton;
    int actionButton;  // Save or Load
};

// False when the event ends the loop. `act` is called for the action button.
bool HandleArchiveWindowEvent(const ArchiveWindowControls& controls, const tk::Event& event, void (*act)(void*),
                              void* context);

}  // namespace qm
