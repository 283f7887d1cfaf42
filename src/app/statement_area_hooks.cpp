#include "app/statement_area_hooks.h"

#include "app/batchscribe.h"
#include "app/support_links.h"
#include "handlers/statement_area_state.h"

namespace qm {

// ApplyBatchscribeText belongs to a later part, which sets its hook; until
// then the Batchscribe "Add" buttons do nothing.
void InstallStatementAreaHooks() {
    statementAreaHooks.leaveBatchscribe = [] { LeaveBatchscribe(); };
    statementAreaHooks.openHelpTopic = [](const QString& topic) { OpenHelpTopic(topic); };
}

}  // namespace qm
