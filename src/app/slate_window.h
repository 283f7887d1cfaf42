#pragma once

// The Slate (window 8): an optional screen of its own, maximised over its
// owner, on which the loops' idle parts draw. Whether it is open is kept in
// the connection setting "RenderSlate", so that it comes back next time.

namespace qm {

// show 1: opens the Slate over `parent` (the main window when `parent` does
// not exist) unless it is open, then shows it; show 0: closes it when open.
// Opening and closing write "RenderSlate"; showing and hiding do not.
// Returns 0. User-interface thread only.
int ShowSlate(int show, int parent);

}  // namespace qm
