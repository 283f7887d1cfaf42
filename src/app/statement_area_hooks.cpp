#include "app/statement_area_hooks.h"

namespace qm {

void InstallStatementAreaHooks() {}

}  // namespace qm
