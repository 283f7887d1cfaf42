#pragma once

namespace qm {

// Every global of this folder back to its start value.
void ResetAdminState();

}  // namespace qm
