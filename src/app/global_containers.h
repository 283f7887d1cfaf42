#pragma once

// The containers of every folder, made empty at their capacities at start-up.

#include <QtGlobal>

namespace qm {

// Empties every container at its capacity and sets the first values (the
// inactivity deadline from `nowMs` on the program's elapsed-time clock, the
// favourites bank, the globals' first values).
void CreateGlobalContainers(qint64 nowMs);

}  // namespace qm
