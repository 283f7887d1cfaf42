/*
 * Fills the hook tables through which paragraph saving, the local backups, the edit queue and the
 * main window reach editor windows and dialogs without naming them. Control then runs both ways: a
 * save started from the main window or the save list enters SaveParagraphs, and the saving hooks
 * lead back to the queue, the conflict dialog and the status bar.
 */
#include "app/paragraph_saving_hooks.h"

#include "app/main_window_calls.h"
#include "editor/conflict_dialog.h"
#include "editor/edit_queue.h"
#include "editor/edit_queue_state.h"
#include "editor/local_restore_window.h"
#include "editor/open_report.h"
#include "editor/save_list_window.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_state.h"
#include "toolkit/status_bar.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kSaveProgressField = 2;

// One function with the signature both call tables take, so the auto-save and the Save button run
// the same code.
void Save(const QString& login, const QString& password, int tellWhenNothing) {
    SaveParagraphs(login, password, tellWhenNothing);
}

}  // namespace

void InstallParagraphSavingHooks() {
    paragraphSavingHooks.queueChangedParagraphs = [] { QueueChangedParagraphs(); };
    paragraphSavingHooks.fillSaveList = [] { FillSaveList(); };
    paragraphSavingHooks.runConflictDialog = [](qint32 student, qint32 subject, qint32 otherUser,
                                                const QString& yours, const QString& others) {
        return RunConflictDialog(student, subject, otherUser, yours, others, 0, kMainWindow);
    };
    paragraphSavingHooks.reopenOpenPupil = [](const QString& login, const QString& password) {
        OpenStudentDocument(login, password, 1);
    };
    paragraphBackupHooks.fillLocalBackupTree = [] { FillLocalBackupTree(); };
    paragraphSavingHooks.showSaveProgress = [](int position, int length) {
        // Whole percent, rounded down: position 3 of 8 gives 37. A length of 0 or less shows 0 and
        // avoids the division by zero.
        tk::SetStatusProgress(kMainStatusBar, kSaveProgressField, length > 0 ? position * 100 / length : 0);
    };

    // The auto-save, and the save list's Save button in place of its stand-in.
    mainWindowCalls.saveParagraphs = Save;
    editQueueHooks.saveParagraphs = Save;
}

}  // namespace qm
