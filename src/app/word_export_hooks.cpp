#include "app/word_export_hooks.h"

namespace qm {

void InstallWordExportHooks() {}

}  // namespace qm
