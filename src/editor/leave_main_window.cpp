/*
 * Saves the teacher's work and choices after the main loop, then hands over to FinishProgram.
 * Personal lists are compared with the copies held since sign-in and sent when they differ; a copy
 * moves on when the service accepts its list. Settings are gathered from live controls, so the
 * main window must still exist when this runs. Edits go to the service before the queue is written
 * to disk, which leaves the file and the closing warning to cover what is still unsent.
 */
#include "editor/leave_main_window.h"

#include "core/file_writer.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/batchscribe.h"
#include "editor/leave_main_window_state.h"
#include "editor/statement_list.h"
#include "editor/undo_redo.h"
#include "model/edit_queue_file.h"
#include "model/favourites_cleanup.h"
#include "model/editor_choices_state.h"
#include "model/paragraph_cache.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/paragraph_saving.h"
#include "sync/program_update.h"
#include "sync/record_writes.h"
#include "sync/sync_state.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_place.h"
#include "ui/toolbars.h"

#include <QFile>
#include <QString>

#include <tuple>

namespace qm {

namespace {

// Kept locally when the service refused it: the favourites import reads it.
QString FavouritesFile() { return sessionFolders.statementsFolder + QStringLiteral("favourites.txt"); }

// One personal list sent when it changed; ok when it went (or had not changed).
template <typename Send>
RequestResult SendChangedList(const QString& text, QString& sent, const QString& progressLine, Send send) {
    // An unchanged list costs no request and counts as accepted.
    if (text == sent) return RequestResult::Ok();
    RequestResult accepted;
    {
        // The inner block ends the progress display before the caller can open a message about the
        // result.
        const ScopedTransferProgress progress(progressLine, 1);
        accepted = send(signedIn.credentials, text, kTransferStatusBar);
    }
    // The baseline moves on acceptance alone, so a refused list still differs and a later call
    // would send it again.
    if (accepted) sent = text;
    return accepted;
}

// Tidies the list in place before comparing it, then keeps favourites.txt in step with the
// outcome: removed once the service has the list, written when the request failed.
void SendFavourites() {
    TeacherLists& lists = teacherLists;
    lists.favouritesText = RemoveEmptyFavouriteHeadings(lists.favouritesText, programIdentity.favouritesHeadingBlock);
    // SendChangedList would answer Ok for an unchanged list too, and the code below would then
    // delete a favourites.txt kept from an earlier failure although nothing had been sent.
    if (lists.favouritesText == lists.favouritesAtSignIn) return;
    const RequestResult sent = SendChangedList(lists.favouritesText, lists.favouritesAtSignIn,
                                               QStringLiteral("Updating favourites online"), UpdateUserFavourites);
    if (sent) {
        QFile::remove(FavouritesFile());
        return;
    }
    WriteFileAtomically(FavouritesFile(), lists.favouritesText.toUtf8());
    // The file is written in every login mode; the message is for mode 0, the one in which opening
    // a report asks the service for documents.
    if (startupState.loginMode == 0) ShowErrorTextMessage(QStringLiteral("Unable to update favourites online."), sent);
}

// A refused upload of own words or groups is not kept: the service keeps
// the last version it accepted.
void SendOwnWordsAndGroups() {
    // Own words need both the flag and a changed text, while groups are judged by their text
    // alone. Refused words do not keep the groups from being sent.
    if (spellingFlags.userWordsAdded.load() != 0) {
        const RequestResult words = SendChangedList(spellingState.userSpelling, teacherLists.spellingAtSignIn,
                                                    QStringLiteral("Updating spellings online"), UpdateUserSpelling);
        if (!words) ShowErrorTextMessage(QStringLiteral("Unable to update spellings."), words);
    }
    const RequestResult groups = SendChangedList(teacherGroups.groupNames, teacherLists.groupsAtSignIn,
                                                 QStringLiteral("Updating groups online"), UpdateUserGroups);
    if (!groups) ShowErrorTextMessage(QStringLiteral("Unable to update groups."), groups);
}

void StoreLastChoices() {
    // An empty last subject leaves the stored one alone, whereas the bank is taken from its box as
    // it stands, even when empty.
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

// The order matters. Typed attendance is settled and Batchscribe left before SaveParagraphs runs,
// and SaveParagraphs runs before WriteLocalEditFiles, so the count in the warning describes the
// queue after the last attempt to send it.
void SaveEverything() {
    mainWindowLeaving->SettleTypedAttendance();
    // Saving does nothing while the Batchscribe page is shown.
    if (reportPage.batchscribeMode != 0) LeaveBatchscribe();
    SendFavourites();
    SendOwnWordsAndGroups();
    {
        // The choices, the window's place and the toolbar's height in one
        // rewrite of the settings file.
        const SettingsWriteBatch batch;
        StoreLastChoices();
        StoreMainWindowPlace();
        StoreToolbarHeight();
        StoreMainWindowDividers();
    }
    SaveSearchHistory();
    SaveParagraphs(signedIn.credentials, 0);
    WarnAboutUnsentEdits(WriteLocalEditFiles());
}

}  // namespace

void StoreMainWindowDividers() {
    // Each entry ties a splitter to its settings key and to the field holding the same number, so
    // memory and file change together.
    for (const auto& [splitter, key, value] :
         {std::tuple{kSideSplitter, "PupilListWidth", &UserSettings::PupilListWidth},
          std::tuple{kBankSplitter, "BankListWidth", &UserSettings::BankListWidth}}) {
        // A missing splitter has no position to read, so its stored width stays.
        if (!tk::ControlExists(splitter)) continue;
        userSettings.*value = tk::GetState(splitter);
        WriteStringSetting(QString::fromLatin1(key), QString::number(userSettings.*value));
    }
}

void LeaveMainWindow() {
    // The flag skips the settings and the window's place as well as the sending.
    if (programExit.exitWithoutSaving == 0) SaveEverything();
    FinishProgram();
}

}  // namespace qm
