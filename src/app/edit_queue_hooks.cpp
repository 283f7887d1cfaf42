#include "app/edit_queue_hooks.h"

namespace qm {

void InstallEditQueueHooks() {}

}  // namespace qm
