#include "handlers/event_dispatch.h"

namespace qm {

void HandleMenuEvent(const tk::Event&) {}
void HandleControlEvent(const tk::Event&) {}
void HandleDropEvent(const tk::Event&) {}

}  // namespace qm
