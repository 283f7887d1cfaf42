#include "app/text_editing_hooks.h"

namespace qm {

void InstallTextEditingHooks() {}

}  // namespace qm
