/*
 * Builds and runs an administrator's list of documents with a strip of buttons above it. Opening
 * creates the controls the first time, then refills the list and shows the window on first and
 * later openings alike. Control events reach one switch, which passes each button on to help, a
 * forced download or the attendance import. The list is filled by FillDocumentsList from data held
 * elsewhere, so a download changes nothing on screen until that call follows it.
 */
#include "admin/documents_window.h"

#include <QString>

#include "admin/attendance_import.h"
#include "core/icon_numbers.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "model/records_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "sync/document_downloads.h"
#include "toolkit/events.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kDocumentsWidth = 860;
constexpr int kWideButtonExtra = 30;
constexpr int kDocumentsHeight = 400;

void BuildDocumentsWindow() {
    const struct {
        int control;
        const char* caption;
        int icon;  // 0: the one the caption names
    } buttons[] = {{kDocumentsHelpButton, "Help", 0},
                   {kDocumentsRefreshButton, "Refresh", 0},
                   {kDocumentsAttendanceButton, "Attendance", kAttendanceIcon},
                   {kDocumentsEditButton, "Edit", 0},
                   {kDocumentsDeleteButton, "Delete", 0}};
    // "Attendance" with its icon needs more than a strip button's width.
    int index = 0;
    // Carries the extra width over to the later buttons. Help and Refresh keep their strip places,
    // Attendance grows by 30, and Edit and Delete move 30 to the right so that they don't overlap
    // it.
    int widened = 0;
    for (const auto& button : buttons) {
        IconButtonLook look;
        look.icon = button.icon;
        tk::Place place = StripButtonPlace(kDocumentsWindow, index++);
        place.x += widened;
        if (button.control == kDocumentsAttendanceButton) {
            place.w += kWideButtonExtra;
            widened += kWideButtonExtra;
        }
        CreateIconButton(button.control, place, QLatin1String(button.caption), look);
    }
    // Captions and widths pair up by position, thirteen of each, so a new column needs an entry in
    // both. The widths add up to 1700 in a window 860 wide, so the later columns start beyond its
    // right edge.
    AddFramedList(kDocumentsList, kDocumentsWindow, kDocumentsHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("[Student]"), QStringLiteral("Attended"), QStringLiteral("Late"),
                   QStringLiteral("Unauthorised"), QStringLiteral("Authorised"), QStringLiteral("Total"),
                   QStringLiteral("[Form]"), QStringLiteral("Report"), QStringLiteral("Layout"),
                   QStringLiteral("Created by"), QStringLiteral("Created"), QStringLiteral("Last update"),
                   QStringLiteral("Updated")},
                  {220, 100, 60, 120, 100, 70, 70, 130, 130, 130, 190, 190, 190}, false);
}

void RefreshDocuments() {
    {
        // The inner block ends the progress display before the list is refilled.
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest documents list"), 1);
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kTransferStatusBar, .force = true});
    }
    FillDocumentsList();
}

}  // namespace

void OpenDocumentsWindow(int owner) {
    const FramedWindow frame{kDocumentsWindow, kDocumentsWidth, kDocumentsHeight, FramedKind::List, kDocumentsIcon,
                             QStringLiteral("Documents")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildDocumentsWindow(); break;
    }
    // Runs for a reopened window as well, so it never comes back with the rows of its last
    // showing.
    FillDocumentsList();
    ShowFramedWindow(kDocumentsWindow);
}

void RunDocumentsCommand() {
    // The check comes first, so for anyone else the command neither queues paragraphs nor opens
    // the window.
    if (signedIn.isAdministrator == 0) return;
    QueueChangedParagraphs();
    OpenDocumentsWindow(kMainWindow);
}

void HandleDocumentsWindowControl(const tk::Event& event) {
    switch (event.control) {
    case kDocumentsHelpButton: OpenHelpTopic(QString()); break;
    case kDocumentsRefreshButton: RefreshDocuments(); break;
    case kDocumentsAttendanceButton: ImportAttendanceCsv(); break;
    default: break;  // Edit and Delete have nothing to do yet
    }
}

}  // namespace qm
