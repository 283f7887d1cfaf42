#pragma once

// The one call that puts the state of the renderers back to where it
// starts; each global itself lives in the header of its topic.

namespace qm {

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetRenderState();

}  // namespace qm
