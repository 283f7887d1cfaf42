#include "app/format_tag_hooks.h"

namespace qm {

void InstallFormatTagHooks() {}

}  // namespace qm
