#include "app/edit_queue_hooks.h"

#include "app/main_window_calls.h"
#include "app/support_links.h"
#include "editor/edit_queue.h"
#include "editor/edit_queue_state.h"
#include "model/report_data_folders.h"
#include "sync/state.h"

namespace qm {

void InstallEditQueueHooks() {
    // Reached from the start of RefreshPageItemTexts through the editor's hook.
    mainWindowCalls.queueChangedParagraphs = [] { QueueChangedParagraphs(); };

    // Saving is a stand-in until paragraph saving lands in the call table.
    editQueueHooks.saveParagraphs = [](const QString& login, const QString& password, int noMessage) {
        CallIfSet(mainWindowCalls.saveParagraphs, login, password, noMessage);
    };
    editQueueHooks.openHelpTopic = [](const QString& topic) { OpenHelpTopic(topic); };

    // The report-set download runs at every sign-in and after each refresh.
    downloadHooks.createReportDataFolders = [] { CreateReportDataFolders(); };
    // The Save list's and Local restore's controls and menu 201 are rows of
    // the dispatcher's table.
}

}  // namespace qm
