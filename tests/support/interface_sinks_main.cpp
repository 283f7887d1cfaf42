#include "support/state_reset.h"
#include "ui/interface_sinks.h"

namespace {

// Windows' tests see messages and progress as the program shows them, from
// the start of every test.
const int installed = qm_test::AfterStateReset(&qm::InstallInterfaceSinks);

}  // namespace
