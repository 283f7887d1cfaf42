/*
 * Carries out the menu commands that discard, restore or refresh data on this computer, and
 * answers the Update item. HandleRecoveryCommand picks the action by menu number; text restores,
 * and the opening of the data folder, are handed straight to other modules. The two clearing
 * commands run the same course: confirm, delete one folder through DeleteDataFolder, make the
 * account folders again, then load afresh. Update and ExitWithoutSaving close nothing themselves
 * but set startupState.quitRequested.
 */
#include "handlers/recovery_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "admin/refresh_lists.h"
#include "core/clock.h"
#include "core/file_writer.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/leave_main_window_state.h"
#include "editor/status_grids.h"
#include "editor/text_restores.h"
#include "handlers/session_commands_state.h"
#include "layout/section_editors.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_data_folders.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/session_folders.h"
#include "net/update_check.h"
#include "sync/document_downloads.h"
#include "sync/paragraph_saving.h"
#include "toolkit/events.h"
#include "toolkit/files.h"
#include "ui/documents_list.h"
#include "ui/toolbars.h"

namespace qm {

namespace {

enum RecoveryMenu : int {
    kExitWithoutSavingCommand = 1,
    kUpdateCommand = 139,
    kRecoverCommand = 152,
    kDownloadRestoreCommand = 153,
    kFirstLocalRestoreCommand = 154,
    kLastLocalRestoreCommand = 174,
    kResetCommand = 175,
    kOpenCacheCommand = 611,
    kClearCacheCommand = 612,
    kClearAndRefreshCommand = 613,
};

// In seconds, as NowSeconds counts: 5 * 60 = 300.
constexpr qint64 kLocalRefreshWaitSeconds = 5 * 60;
constexpr int kRecoveryTransferBar = 8;


// Deletes a folder of the data folder's own, refusing a link or anything
// outside it; a folder already gone counts as deleted.
bool DeleteDataFolder(const QString& folder) {
    // The trailing slash comes off because a path ending in one can resolve to a link's target,
    // and the test below must see the link itself.
    const QFileInfo info(folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder);
    // exists() follows links, so a link whose target is gone looks missing. The isSymLink test
    // keeps such a link from being counted as already deleted.
    if (!info.isSymLink() && !info.exists()) return true;
    return tk::DeleteFolderInside(folder, dataFolders.programDataFolder);
}

// The account's folders, before anything is downloaded or written into them.
void MakeAccountFolders() {
    // The folder paths are set for this account first, and the folders are created after that.
    SetUserFolders(signedIn.accountCode, signedIn.credentials.user);
    CreateReportDataFolders();
}

// False for a missing file, a folder or a file of zero bytes, so an empty backup is not copied
// over the queue.
bool NonEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// "2026 Edition (release 9.5.37)", as the window title names the version.
QString EditionText(const QString& version) {
    // Expects a four-character year, one separator of any kind, then the release: "2026 9.5.37"
    // gives "2026" and "9.5.37", the character at index 4 being dropped.
    return version.left(4) + QStringLiteral(" Edition (release ") + version.mid(5) + QLatin1Char(')');
}

// The check itself is silent when nothing is newer (closing the login window
// runs it too), but a teacher who clicked Update is owed an answer.
void Update() {
    switch (RunUpdateCheck()) {
    case UpdateCheckEnd::kUpToDate:
        ShowInfoMessage(Headlined(programIdentity.programTitle + QStringLiteral(" is up to date."),
                                  QStringLiteral("This is ") + EditionText(startupResources.programVersion) +
                                      QStringLiteral(", and no newer version is available.")));
        // Nothing to offer any more: the button goes, as it would at sign-in.
        SetMainToolbarButtonPressed(QStringLiteral("Update"), 0);
        break;
    case UpdateCheckEnd::kNoAnswer:
        ShowWarningMessage(Headlined(QStringLiteral("The service did not say whether a newer version is available."),
                                     QStringLiteral("Please try again later.")));
        break;
    case UpdateCheckEnd::kFailed:
    case UpdateCheckEnd::kDeclined:
    case UpdateCheckEnd::kImportantDeclined:
    case UpdateCheckEnd::kAccepted: break;
    }
    // Tested after every outcome, since the flag and not the returned value decides whether the
    // program quits.
    if (signInState.updateRequested != 0) startupState.quitRequested = 1;
}

}  // namespace

void ClearCacheData() {
    if (ConfirmLoss(QStringLiteral("clear the cache on this computer")) == 0) return;
    const QString folder = dataFolders.documentsFolder;
    // The empty test must come first: an empty path does not exist, so DeleteDataFolder would
    // report it as deleted.
    if (folder.isEmpty() || !DeleteDataFolder(folder)) {
        ShowWarningMessage(QStringLiteral("Cache not setup!"));
        return;
    }
    MakeAccountFolders();
    {
        // The inner block ends the progress object's life before the list is refilled and the
        // closing message appears.
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest documents list"), 1);
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kRecoveryTransferBar, .force = true});
    }
    FillDocumentsList();
    ShowInfoMessage(QStringLiteral("Cache cleared and reset."));
}

void ClearAndRefreshLocalData() {
    if (ConfirmLoss(QStringLiteral("clear and refresh the local settings and data on this computer")) == 0) return;
    const QString folder = dataFolders.cacheFolder;
    if (folder.isEmpty()) {
        ShowWarningMessage(QStringLiteral("Local settings not setup!"));
        return;
    }
    // Edits are queued and then saved before the folder goes, so that the pending list tested
    // below holds only what could not be saved.
    QueueChangedParagraphs();
    SaveParagraphs(signedIn.credentials, 0);
    BuildStatusGrid(-1);
    BuildAssessmentGrid(-1);
    // A second question, asked only when paragraphs are still pending. Refusing here leaves the
    // folder untouched, though the save has already run.
    if (!reportContent.pendingParagraphList.isEmpty() &&
        ConfirmLoss(QStringLiteral("do this as some report data was not saved online")) == 0)
        return;
    if (!DeleteDataFolder(folder)) {
        ShowWarningMessage(QStringLiteral("Local settings not setup!"));
        return;
    }
    MakeAccountFolders();
    // Moves the next refresh on from the present moment, so a clear at second 1000 sets it to
    // 1300.
    sessionCommands.nextRefreshTime = NowSeconds() + kLocalRefreshWaitSeconds;
    // With the cached replies gone every list is asked for again.
    RefreshAllLists();
    ShowInfoMessage(QStringLiteral("Local settings cleared and refreshed."));
}

void ExitWithoutSaving() {
    const QString question = Headlined(QStringLiteral("Exit without saving?"),
                                       QStringLiteral("Are you sure you want to exit without saving any edited "
                                                      "report text?\r\r(This will lose any report text changes "
                                                      "since you last saved)"));
    if (AskYesNo(question, 0, kMessageQuestion | kMessageNoByDefault) != kAnswerYes) return;
    // Both flags are set before the files are touched, so the exit goes ahead whatever becomes of
    // the queue file.
    startupState.quitRequested = 1;
    programExit.exitWithoutSaving = 1;
    const QString queueFile = dataFolders.userFolder + QStringLiteral("istack.txt");
    const QString previous = dataFolders.userFolder + QStringLiteral("istack.bak");
    // Written over the queue file in one rename, so a crash leaves one of the two whole.
    if (NonEmptyFile(previous)) {
        QFile file(previous);
        // Success ends here with the backup still in place; a failed open or write falls through
        // to the removal below.
        if (file.open(QIODevice::ReadOnly) && WriteFileAtomically(queueFile, file.readAll())) return;
    }
    // With no backup put back, the queue file is removed so that the abandoned edits do not stay
    // in it.
    if (NonEmptyFile(queueFile)) QFile::remove(queueFile);
}

void HandleRecoveryCommand(const tk::Event& event) {
    const int menu = event.menu;
    // The restore items are one unbroken run, handled before the switch and passed on as an index
    // from zero: 154 gives 0, 160 gives 6 and 174 gives 20.
    if (menu >= kFirstLocalRestoreCommand && menu <= kLastLocalRestoreCommand) {
        RestoreListedBackup(menu - kFirstLocalRestoreCommand);
        return;
    }
    switch (menu) {
    case kExitWithoutSavingCommand: ExitWithoutSaving(); break;
    case kUpdateCommand: Update(); break;
    case kRecoverCommand: RecoverText(); break;
    case kDownloadRestoreCommand: RestoreDownloadedText(); break;
    case kResetCommand: ResetText(); break;
    case kOpenCacheCommand: OpenWithSystem(dataFolders.programDataFolder, QString()); break;
    case kClearCacheCommand: ClearCacheData(); break;
    case kClearAndRefreshCommand: ClearAndRefreshLocalData(); break;
    default: break;
    }
}

}  // namespace qm
