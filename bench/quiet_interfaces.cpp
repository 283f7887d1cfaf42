// The benchmarks measure the layers below the wiring: every upward call
// reaches an empty stand-in, installed before any benchmark runs.
#include "support/upward_stand_ins.h"

namespace {

const bool quietInterfacesInstalled = [] {
    qm_test::InstallQuietStatementList();
    qm_test::InstallQuietSyncViews();
    qm_test::InstallQuietDrawing();
    qm_test::InstallQuietLeaving();
    return true;
}();

}  // namespace
