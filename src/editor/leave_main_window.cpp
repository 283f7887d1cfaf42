#include "editor/leave_main_window.h"

#include "core/messages.h"
#include "editor/batchscribe.h"
#include "editor/leave_main_window_state.h"
#include "editor/statement_list.h"
#include "editor/undo_redo.h"
#include "model/edit_queue_file.h"
#include "model/editor_choices_state.h"
#include "model/paragraph_cache.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "sync/paragraph_saving.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_place.h"
#include "ui/toolbars.h"

#include <QString>

namespace qm {

namespace {

void StoreLastChoices() {
    if (!editorChoices.lastSubject.isEmpty()) {
        userSettings.LastSubject = editorChoices.lastSubject;
        WriteStringSetting(QStringLiteral("LastSubject"), userSettings.LastSubject);
    }
    userSettings.LastBank = tk::GetText(kBankCombo);
    WriteStringSetting(QStringLiteral("LastBank"), userSettings.LastBank);
}

// Returns the number of edits the service has not accepted.
int WriteLocalEditFiles() {
    SaveParagraphCache(0);
    WriteUndoFile();
    WriteRedoFile();
    return WriteIstackFile();
}

void WarnAboutUnsentEdits(int unsent) {
    if (unsent == 0) return;
    ShowWarningMessage(QStringLiteral("There are ") + QString::number(unsent) +
                       QStringLiteral(" item(s) that have not been transferred online.\r\rPlease use this computer "
                                      "next time you write reports."));
}

void StoreToolbarHeight() {
    RememberToolbarHeight();
    // An integer setting is its decimal text in group "Settings".
    WriteStringSetting(QStringLiteral("ToolbarHeight"), QString::number(userSettings.ToolbarHeight));
}

}  // namespace

void LeaveMainWindow() {
    if (programExit.exitWithoutSaving != 0) return;
    mainWindowLeaving->SettleTypedAttendance();
    // Saving does nothing while the Batchscribe page is shown.
    if (reportPage.batchscribeMode != 0) LeaveBatchscribe();
    StoreLastChoices();
    StoreMainWindowPlace();
    SaveSearchHistory();
    SaveParagraphs(signedIn.credentials.user, signedIn.credentials.password, 0);
    WarnAboutUnsentEdits(WriteLocalEditFiles());
    StoreToolbarHeight();
}

}  // namespace qm
