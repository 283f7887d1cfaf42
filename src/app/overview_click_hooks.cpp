#include "app/overview_click_hooks.h"

namespace qm {

void InstallOverviewClickHooks() {}

}  // namespace qm
