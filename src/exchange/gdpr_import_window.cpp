/*
 * Takes one import from the choice of a file to the closing message, with a single ImportWindowRun
 * shared by the event loop, the Load action and the log list. The step number in that run is the
 * switch: -1 means idle, Load sets it to 0 once the archive has passed its checks, the loop then
 * runs steps until kGdprImportDone, and closing the archive puts it back to -1. A refused archive
 * leaves the loop waiting for another file, while a completed import ends it. The window is hidden
 * rather than destroyed, so every opening has to reset its controls.
 */
#include "exchange/gdpr_import_window.h"

#include <QFileInfo>

#include <memory>

#include "core/archive_reader.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "exchange/archive_window_events.h"
#include "model/gdpr_import_check.h"
#include "model/session_state.h"
#include "net/help_pages.h"
#include "sync/gdpr_import.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/timer_dispatch.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kImportTickIcon = kTickIcons + 2;
constexpr int kImportCrossIcon = kCrossIcons + 4;

// Holds the state of one opening of the window. `shown` must equal the number of rows in the list,
// because row positions are worked out from it, and setting `running` to false ends the loop after
// the current pass.
struct ImportWindowRun {
    GdprImportRun import;
    QString archivePath;
    int shown = 0;  // log lines on screen
    bool running = true;
};

// ---- the log: newest line at the top ----

void ShowImportMark(int row, int mark) {
    // A positive mark gives a tick and a negative one a cross; 0, or an icon that could not be
    // had, sets an empty image, which clears the row's icon.
    const ImageHandle icon = mark == 0 ? ImageHandle() : GetSmallIcon(mark > 0 ? kImportTickIcon : kImportCrossIcon);
    tk::SetItemIcon(kGdprImportLog, row, icon ? *icon : QImage());
}

// Brings the list up to the run's log: new lines on top, changed marks redrawn.
void ShowImportLog(ImportWindowRun& run) {
    const QList<GdprImportLine>& log = run.import.log;
    // Rows run opposite to the log: with 5 lines shown, entry 3 sits in row 5 - 1 - 3 = 1. Changed
    // marks are redrawn before new lines go in, because each insertion at the top moves the older
    // rows down and this sum would no longer fit.
    for (int i = run.import.firstChanged; i < run.shown; ++i) ShowImportMark(run.shown - 1 - i, log[i].mark);
    for (int i = run.shown; i < log.size(); ++i) {
        tk::InsertItemAtTop(kGdprImportLog, ApplyTerminology(log[i].text));
        ShowImportMark(0, log[i].mark);
    }
    run.shown = int(log.size());
    // Sets the mark of pending changes level with the lines shown, so the first loop has nothing
    // to redraw until a step lowers it again.
    run.import.firstChanged = run.shown;
}

void EnableImportLoad(bool on) { tk::EnableControl(kGdprImportLoadButton, on); }

void BuildImportControls() {
    const int w = kGdprImportWindow;
    CreateIconButton(kGdprImportHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kGdprImportLoadButton, StripButtonPlace(w, 1), QStringLiteral("Load"));
    CreateIconButton(kGdprImportCancelButton, StripEndButtonPlace(w, 0), QStringLiteral("Cancel"));
    tk::AddList(kGdprImportLog, tk::Place{w, 4, kHeaderHeight + 2, 654, 286});
    UseAlternatingRows(kGdprImportLog);
    tk::AddProgressBar(kGdprImportProgress, tk::Place{w, 4, kHeaderHeight + 292, 654, 21});
    tk::SetRange(kGdprImportProgress, 0, 100);
    SetFramedContent(w, kGdprImportLog);
}

// The suffix test ignores letter case: "a.GDPR" stays as it is, while "a.zip" becomes
// "a.zip.gdpr".
QString ImportArchivePath(const QString& chosen) {
    if (QFileInfo(chosen).suffix().toLower() == QLatin1String("gdpr")) return chosen;
    return chosen + QStringLiteral(".gdpr");
}

// Returns the run to idle. The log and the count of failed writes are left alone, and
// CompleteImport relies on that when it reads the count afterwards.
void CloseImportArchive(ImportWindowRun& run) {
    run.import.reader = ArchiveReader();
    run.import.archive = CheckedGdprArchive();
    run.import.step = -1;
}

// An archive refused says why, in the log and in a message, and Load is
// offered again.
void RefuseArchive(ImportWindowRun& run, const QString& reason) {
    run.import.Line(reason, -1);
    ShowImportLog(run);
    CloseImportArchive(run);
    EnableImportLoad(true);
    ShowWarningMessage(reason);
}

void LoadImportArchive(ImportWindowRun& run) {
    // Any step other than -1 means an archive is being worked through; replacing the reader now
    // would pull it from under the running steps.
    if (run.import.step != -1) {
        ShowWarningMessage(QStringLiteral("Already uploading GDPR data file."));
        return;
    }
    const QString chosen =
        tk::ChooseOpenFile(QStringLiteral("GDPR Import"), QStringLiteral("GDPR (*.gdpr)|*.gdpr"), run.archivePath);
    if (chosen.isEmpty()) return;
    run.archivePath = ImportArchivePath(chosen);
    // Opened into a local reader, which is moved into the run only on success, so the three
    // failing cases never put a half-opened archive there.
    ArchiveReader reader;
    switch (OpenArchiveReader(run.archivePath, reader)) {
    case ArchiveOpen::kOpened: break;
    case ArchiveOpen::kUnreadable:
        RefuseArchive(run, QStringLiteral("This file is not a GDPR archive that can be imported."));
        return;
    case ArchiveOpen::kRefused:
        RefuseArchive(run, QStringLiteral("This archive holds an entry whose name could lead outside its folder, so "
                                          "nothing was imported."));
        return;
    case ArchiveOpen::kDamaged:
        RefuseArchive(run, QStringLiteral("The archive's list of entries cannot be read: it was cut short or is "
                                          "broken.\r\rNothing was imported: the archive is damaged."));
        return;
    }
    GdprImportRun& import = run.import;
    import.reader = std::move(reader);
    import.archiveName = QFileInfo(run.archivePath).completeBaseName().trimmed().toLower();
    // The archive's "~" texts were enciphered with its own school's key,
    // which sign-in makes from the account code the archive is named after.
    SetArchiveKey(import.archiveName);
    import.archive = CheckGdprArchive(import.reader, import.archiveName);
    // Damage found inside an archive that did open is reported in the log alone, without a
    // message. Load needs no enabling on this path, as it is switched off only further down.
    if (!import.archive.damage.isEmpty()) {
        import.Line(import.archive.damage, -1);
        import.Line(QStringLiteral("Nothing was imported: the archive is damaged."), -1);
        ShowImportLog(run);
        CloseImportArchive(run);
        return;
    }
    // From here the event loop does the work: step 0 makes its next pass without an event run the
    // first step. The flag and the count are cleared because an earlier archive in the same
    // opening may have set them.
    EnableImportLoad(false);
    import.step = 0;
    import.stopped = false;
    import.failedWrites = 0;
}

void CompleteImport(ImportWindowRun& run) {
    run.import.Line(QStringLiteral("Completed importing GDPR data."), 1);
    ShowImportLog(run);
    CloseImportArchive(run);
    EnableImportLoad(true);
    const QString restart =
        QStringLiteral("You should now restart ") + programIdentity.programTitle + QStringLiteral(" as soon as possible.");
    // Failed writes do not stop an import; they only change the wording of the closing message.
    const int failed = run.import.failedWrites;
    ShowInfoMessage(failed == 0 ? QStringLiteral("Completed importing GDPR data.\r\r") + restart
                                : QStringLiteral("Completed importing GDPR data.\r\r") + QString::number(failed) +
                                      QStringLiteral(" record(s) could not be written: see the crosses in the log.\r\r") +
                                      restart);
    run.running = false;
}

void RunImportStep(ImportWindowRun& run) {
    // The done step is tested before a step is run, so completion takes a pass of its own, after
    // the last step's lines have been shown.
    if (run.import.step == kGdprImportDone) {
        CompleteImport(run);
        return;
    }
    RunGdprImportStep(run.import);
    ShowImportLog(run);
    // A refusal stays on screen with its reason, the window open for another file.
    if (run.import.stopped)
        RefuseArchive(run, QStringLiteral("Unable to find admin user '") + run.import.archiveName +
                               QStringLiteral("': nothing was imported. The archive's file name must be the user name "
                                              "of an administrator, as the export proposes it."));
}

// Returns false when the event ends the loop.
bool HandleImportEvent(ImportWindowRun& run, const tk::Event& event) {
    static constexpr ArchiveWindowControls kControls{kGdprImportWindow, kGdprImportCancelButton,
                                                     kGdprImportHelpButton, kGdprImportLoadButton};
    // The lambda captures nothing and gets the run back through the context pointer, so the
    // pointer passed here must be an ImportWindowRun.
    return HandleArchiveWindowEvent(
        kControls, event, [](void* context) { LoadImportArchive(*static_cast<ImportWindowRun*>(context)); }, &run);
}

}  // namespace

int ImportGdprData(const QString& accountCode, const Credentials& credentials, int owner) {
    const FramedWindow frame{kGdprImportWindow, 662,          400, FramedKind::Settings, kGdprBackupIcon,
                             QStringLiteral("GDPR Data Import")};
    if (OpenFramedWindow(frame, owner) == FramedOpening::Created) BuildImportControls();
    // The owner is read back from the window, since the argument may be 0; the same number is used
    // to disable it and to enable it again.
    const int shownOver = int(tk::WindowData(kGdprImportWindow));
    // The list may still hold lines of an earlier opening. It has to be empty here, because the
    // new run starts with `shown` at 0.
    tk::ClearItems(kGdprImportLog);
    tk::SetState(kGdprImportProgress, 0);
    EnableImportLoad(true);

    // The run is large (the archive's lists): kept off the stack.
    const auto run = std::make_unique<ImportWindowRun>();
    run->import.accountCode = accountCode;
    run->import.credentials = credentials;
    // Asked before the window is shown. A refusal (0) skips the loop but still passes through the
    // closing lines, so the owner is enabled again.
    run->running = ConfirmLoss(QStringLiteral("upload data (no undo, will destroy existing data)")) != 0;
    SetWindowDisabled(shownOver, 1);
    ShowFramedWindow(kGdprImportWindow);
    tk::SetKeepAbove(kGdprImportWindow, true);

    while (run->running) {
        const tk::Event event = tk::WaitEvent(10);
        // An event uses up the whole pass, so clicks such as Cancel are dealt with between steps
        // and never in the middle of one.
        if (event.kind != tk::kEventNone) {
            if (!HandleImportEvent(*run, event)) run->running = false;
            continue;
        }
        if (run->import.step != -1) RunImportStep(*run);
    }

    // When an event ended the loop between two steps the archive is still held, so it is dropped
    // here; after a completed import this only repeats the reset.
    CloseImportArchive(*run);
    tk::SetKeepAbove(kGdprImportWindow, false);
    tk::HideWindow(kGdprImportWindow);
    SetWindowDisabled(shownOver, 0);
    return 0;
}

}  // namespace qm
