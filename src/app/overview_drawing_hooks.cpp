#include "app/overview_drawing_hooks.h"

namespace qm {

void InstallOverviewDrawingHooks() {}

}  // namespace qm
