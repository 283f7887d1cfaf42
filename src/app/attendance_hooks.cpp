#include "app/attendance_hooks.h"

namespace qm {

void InstallAttendanceHooks() {}

}  // namespace qm
