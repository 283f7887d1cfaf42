/*
 * Checks at start-up where the program runs from and offers to copy it out of a passing place such
 * as a downloads folder, a read-only volume or a welcome pack. CheckRunLocation leads:
 * RunLocationCaption gives the heading, or nothing when no offer is due, RunLocationDialog turns
 * the heading into an answer, and CopyProgramBundle writes the copy and starts it. TurnOfferOff
 * records in the connection settings that the question is not to come again. CheckOperatingSystem
 * stands apart and only warns.
 */
#include "app/run_location.h"

#include "app/data_folders.h"
#include "core/file_writer.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "core/program_end.h"
#include "model/session_state.h"
#include "net/help_pages.h"
#include "sync/program_update.h"
#include "sync/sync_state.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/ui_state.h"
#include "ui/window_frame.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

namespace {

constexpr int kOldestSupportedSystem = 10060;

constexpr int kRunLocationWidth = 474;
constexpr int kRunLocationHeight = 437;
constexpr int kApplicationsButton = 117;
constexpr int kDesktopButton = 116;
constexpr int kBrowseButton = 118;
constexpr int kContinueButton = 119;
constexpr int kRunHelpButton = 120;
constexpr int kRunEmailButton = 121;
constexpr int kRunMessageButton = 122;

// The results of RunLocationDialog. kClosed stands for a program asked to end while the window was
// open; the window's own close box gives kStayHere.
enum RunLocationAnswer { kClosed = 0, kToDesktop = 1, kToApplications = 2, kToChosenFolder = 3, kStayHere = 4 };

bool ContainsAnyCase(const QString& text, const char* part) {
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Keeps the trailing slash, which the search for "/downloads/" needs:
// "/Users/x/Downloads/Quillmark" gives "/Users/x/Downloads/". A path without a slash gives an
// empty text.
QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The welcome pack's "ReadMe.txt" names the program on its first line.
bool IsWelcomePack(const QString& volumeRoot) {
    QFile readMe(volumeRoot + QStringLiteral("ReadMe.txt"));
    // An empty root would look for the file in the working folder, so it is refused; a missing or
    // empty file fails on its size.
    if (volumeRoot.isEmpty() || readMe.size() <= 0 || !readMe.open(QIODevice::ReadOnly)) return false;
    const QString firstLine = QString::fromUtf8(readMe.readLine()).trimmed().toLower();
    return firstLine.startsWith(QLatin1String("quillmark"));
}

// The copy is always made under the main edition's name unless the second runs.
QString CopyName() {
    return programIdentity.mainEditionFlag == 1 ? QStringLiteral("Quillmark") : QStringLiteral("Tandaro");
}

// The offer is switched off for good; the file is written after the login loop.
void TurnOfferOff() {
    connectionSettings.MoveProgram = 0;
    // The raised count marks the settings as changed, for WriteConnectionSettings to write them
    // once the login window has left.
    ++connectionSettingsState.connectionSettingsChanged;
}

// Takes the strip's own height and vertical position and replaces only the horizontal ones. The
// bar's buttons are 4 apart: 4 + 90 + 4 = 98, 98 + 184 + 4 = 286, and the last ends at 470 in a
// width of 474.
tk::Place BarPlace(int x, int w) {
    tk::Place place = StripButtonPlace(kRunLocationWindow, 0);
    place.x = x;
    place.w = w;
    return place;
}

// Builds and shows the window with its four large choices and the support buttons below. The large
// buttons are 83 high and start 87 apart (60, 147, 234, 321), which leaves gaps of 4; a changed
// height or a further choice means moving the others or enlarging kRunLocationHeight.
void BuildRunLocationWindow(const QString& header) {
    const int w = kRunLocationWindow;
    tk::OpenWindow(w, kRunLocationWidth, kRunLocationHeight, programIdentity.programTitle,
                   tk::kWindowCloseBox | tk::kWindowCentred);
    SetThemedWindowBackground(w);
    WindowHeader& head = windowHeaderTable.windowHeaders[size_t(w)];
    head.icon = kDownloadIcon;
    head.title = header;
    head.buttonBar = tk::AddDynamicCanvas(
        tk::Place{w, 0, kRunLocationHeight - kButtonStripHeight, kRunLocationWidth, kButtonStripHeight});
    CreateIconButton(kRunHelpButton, BarPlace(4, 90), QStringLiteral("Help"));
    CreateIconButton(kRunEmailButton, BarPlace(98, 184), QStringLiteral("Email Support"), {.icon = kMessagesIcon});
    CreateIconButton(kRunMessageButton, BarPlace(286, 184), QStringLiteral("Message Support"), {.icon = kMessengerIcon});
    const QChar esc(kHeadlineSeparator);
    const struct {
        int control;
        int y;
        QString caption;
        int icon;
    } large[] = {
        {kApplicationsButton, 60,
         QStringLiteral("Copy to Applications.") + esc + QStringLiteral("Most users prefer to run their programs from this folder."),
         kApplicationsIcon},
        {kDesktopButton, 147, QStringLiteral("Copy to your Desktop.") + esc + QStringLiteral("A convenient alternative to 'Applications'."),
         kDesktopIcon},
        {kBrowseButton, 234,
         QStringLiteral("Browse...") + esc + QStringLiteral("Copy ") + programIdentity.programTitle +
             QStringLiteral(" to a specific folder or Network drive."),
         kNetworkIcon},
        {kContinueButton, 321, ContinueRunningCaption(header), kDownloadsIcon},
    };
    // The choices are the window's answers: the first has the keys at the
    // opening, and Escape (as its close box) stays where the program is.
    for (const auto& button : large) {
        const int flags = tk::kButtonChoice | (button.control == kContinueButton ? tk::kButtonCancel : 0);
        CreateIconButton(button.control, tk::Place{w, 4, button.y, 466, 83}, button.caption,
                         {.flags = flags, .icon = button.icon, .large = true});
    }
    ShowFramedWindow(w);
}

// A control that is no choice gives -1, which the dialog's loop takes as not yet answered; so Help
// and the two support buttons do their work with the window still open.
int AnswerOf(int control) {
    switch (control) {
    case kDesktopButton: return kToDesktop;
    case kApplicationsButton: return kToApplications;
    case kBrowseButton: return kToChosenFolder;
    case kContinueButton: return kStayHere;
    default: return -1;
    }
}

void ServeBarButton(int control) {
    if (control == kRunHelpButton) OpenHelpTopic(QStringLiteral("Run_Menu"));
    if (control == kRunEmailButton) ComposeSupportMessage(QString(), QString(), 0);
    if (control == kRunMessageButton) OpenMessagingPage();
}

}  // namespace

void CheckOperatingSystem(int osVersionCode) {
    // A system exactly at the oldest supported code passes without a warning.
    if (osVersionCode >= kOldestSupportedSystem) return;
    const QString title = programIdentity.programTitle;
    ShowWarningMessage(Headlined(
        QStringLiteral("Not supported!"),
        title + QStringLiteral(" requires Mac OS X 10.6.8 or above to work properly.\r\rPlease consider upgrading your "
                               "Operating System to a newer version...\r\rYou can still start ") +
            title + QStringLiteral(" by clicking 'Ok', but be wary of unpredictable results or loss of data.")));
    // The start goes on after the warning; this flag is what remains of it for the rest of the
    // run.
    buttonFaceState.unsupportedSystem = 1;
}

// Returns the heading for the offer, or an empty text when the program may stay where it is. A
// memory stick counts only with a welcome pack's ReadMe.txt, which is read for sticks alone.
QString RunLocationCaption(const QString& programPath, int storageType, const QString& volumeRoot) {
    const QString folder = FolderOf(programPath);
    const bool welcomePack = storageType == kStorageMemoryStick && IsWelcomePack(volumeRoot);
    // macOS runs a freshly downloaded program from a temporary "AppTranslocation" path, so that
    // folder counts as a download too.
    const bool temporary = welcomePack || ContainsAnyCase(folder, "/downloads/") ||
                           ContainsAnyCase(folder, "/apptranslocation/") || storageType == kStorageReadOnlyVolume;
    if (!temporary) return QString();
    // The kind of volume decides before the folder's name: a "/downloads/" folder on a read-only
    // volume is still called a CDROM.
    if (storageType == kStorageReadOnlyVolume) return QStringLiteral("Running from a CDROM...");
    if (storageType == kStorageMemoryStick) return QStringLiteral("Running from welcome pack...");
    return QStringLiteral("Running from download folder...");
}

// Recognises the place by words in RunLocationCaption's texts: "Running from a CDROM..." matches
// "cdrom". Reword those headings and this must follow, or the button falls back to the Downloads
// wording.
QString ContinueRunningCaption(const QString& header) {
    if (ContainsAnyCase(header, "cdrom")) return QStringLiteral("Continue running from CD-ROM...");
    if (ContainsAnyCase(header, "welcome")) return QStringLiteral("Continue running from Welcome Pack...");
    return QStringLiteral("Continue running from Downloads folder...");
}

int RunLocationDialog(const QString& header) {
    BuildRunLocationWindow(header);
    int answer = -1;
    while (answer < 0 && !ProgramEndRequested()) {
        // The limited wait lets the loop look at ProgramEndRequested even when no event arrives.
        const tk::Event e = tk::WaitEvent(1000);
        if (e.kind == tk::kEventNone || e.window != kRunLocationWindow) continue;
        if (e.kind == tk::kEventClose) answer = kStayHere;
        // Only a click answers: a focus leaving a button is none.
        if (e.kind == tk::kEventControl && tk::IsControlAction(e)) {
            answer = AnswerOf(e.control);
            ServeBarButton(e.control);
        }
        if (e.kind == tk::kEventMove || e.kind == tk::kEventRestore) tk::ActivateWindow(kRunLocationWindow);
    }
    tk::CloseWindow(kRunLocationWindow);
    // Unanswered only when the program was asked to end meanwhile.
    return answer < 0 ? kClosed : answer;
}

// Writes the running program to `target` and starts the copy. True means the copy was written and
// its start requested; false means this run goes on. `question` is the failure text that opens the
// question about trying again.
bool CopyProgramBundle(const QString& target, const QString& question) {
    const QString own = programIdentity.programPath;
    QFile source(own);
    bool copied = false;
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        // The size check refuses a partial read before anything is written. The mode keeps the
        // program's own bits and adds execution for everyone: 0644 becomes 0755.
        copied = bytes.size() == source.size() && MakePrivateFolder(FolderOf(target)) &&
                 WriteProgramFile(target, bytes, FileMode(own) | 0111);
    }
    if (copied) {
        // The copy is on its own now: whether it starts is not this run's to know.
        tk::StartProgram(target, {});
        return true;
    }
    // Only No ends the offer; with any other answer it returns at the next start.
    if (AskYesNo(question + QStringLiteral("\r\rDo you want to try again next time?")) == kAnswerNo) TurnOfferOff();
    return false;
}

// Returns true when a copy was written and started or the program was asked to end, false when
// start-up is to go on here.
bool CheckRunLocation() {
    const QString programPath = programIdentity.programPath;
    // Comes before the early return below, so a store install is noted even with the offer
    // switched off.
    if (ContainsAnyCase(FolderOf(programPath), "\\windowsapps\\")) programUpdate.storeInstall = 1;
    // The path is empty for a development run, where DetectProgramIdentityFrom clears it; such a
    // run gets no offer.
    if (connectionSettings.MoveProgram == 0 || programPath.isEmpty()) return false;
    const QString caption =
        RunLocationCaption(programPath, dataFolders.storageType, ProgramVolumeRoot(programPath));
    if (caption.isEmpty()) return false;
    const QString name = CopyName();
    switch (RunLocationDialog(caption)) {
    case kClosed: return true;
    case kToDesktop:
        return CopyProgramBundle(AddTrailingSlash(tk::DesktopFolder()) + name, QStringLiteral("Unable to copy to your Desktop."));
    case kToApplications:
        return CopyProgramBundle(AddTrailingSlash(tk::ApplicationsFolder()) + name,
                                 QStringLiteral("Unable to copy to Applications."));
    case kToChosenFolder: {
        const QString chosen =
            tk::ChooseFolder(QStringLiteral("Run ") + programIdentity.programTitle + QStringLiteral(" from..."),
                             tk::ApplicationsFolder())
                .trimmed();
        // Leaving the folder choice without a folder counts as staying: the offer is switched off
        // and this run goes on.
        if (chosen.isEmpty()) {
            TurnOfferOff();
            return false;
        }
        return CopyProgramBundle(AddTrailingSlash(chosen) + name, QStringLiteral("Unable to copy to your chosen location."));
    }
    // kStayHere ends here, whether it came from the Continue button or the close box.
    default: TurnOfferOff(); return false;
    }
}

}  // namespace qm
