#include "app/paragraph_saving_hooks.h"

namespace qm {

void InstallParagraphSavingHooks() {}

}  // namespace qm
