#include "app/printing_hooks.h"

namespace qm {

void InstallPrintingHooks() {}

}  // namespace qm
