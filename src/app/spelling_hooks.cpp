#include "app/spelling_hooks.h"

namespace qm {

void InstallSpellingHooks() {}

}  // namespace qm
