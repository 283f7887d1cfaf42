#include "app/statement_area_hooks.h"

#include "app/batchscribe.h"
#include "app/support_links.h"
#include "handlers/statement_area_state.h"

namespace qm {

// Exit Batchscribe asks before a text not yet added to any pupil is lost.
// The Add buttons stay greyed until applying a group text is built.
void InstallStatementAreaHooks() {
    statementAreaHooks.leaveBatchscribe = [] { LeaveBatchscribeAsking(); };
    statementAreaHooks.openHelpTopic = [](const QString& topic) { OpenHelpTopic(topic); };
}

}  // namespace qm
