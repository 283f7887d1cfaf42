/*
 * Shows the paragraphs waiting to be saved as rows of a list and lets the user save or delete
 * them. FillSaveList rebuilds the rows from the pending list and stores each entry's key as its
 * row's data. HandleSaveListControl answers the list and the buttons; a right click opens the menu
 * whose Delete entry belongs to DeleteSelectedQueueEntries. That function uses the stored keys to
 * find the entries again, so rows and queue need not share the same order.
 */
#include "editor/save_list_window.h"

#include <QStringList>

#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue_state.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/edit_queue_file.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/theme.h"
#include "net/help_pages.h"
#include "net/request_envelope.h"
#include "sync/paragraph_saving.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"

namespace qm {

namespace {


void BuildSaveListControls() {
    const int w = kSaveListWindow;
    CreateIconButton(kSaveListHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kSaveListSaveButton, StripButtonPlace(w, 1), QStringLiteral("Save"), {.icon = kSaveIcon});
    // Titles, widths and the cells of RowText go together by position, eleven of each. A column
    // added or moved in one has to be added or moved in all three.
    const QStringList titles = {QStringLiteral("User"),       QStringLiteral("report"),
                                ApplyTerminology(QStringLiteral("[student]")),
                                QStringLiteral("subject"),    QStringLiteral("state"),
                                QStringLiteral("assessment"), QStringLiteral("assesstext"),
                                QStringLiteral("words"),      QStringLiteral("date"),
                                QStringLiteral("status"),     QStringLiteral("updated")};
    tk::AddMultiList(kSaveList, ContentPlace(w, 211), titles, {100, 150, 130, 110, 100, 120, 120, 100, 200, 100, 200},
                     tk::kMultiSelect);
    UseAlternatingRows(kSaveList);
    SetFramedContent(w, kSaveList);
}

QString RowText(const PendingParagraph& entry) {
    const QStringList cells = {GetUserLoginById(entry.user),
                               GetReportNameById(entry.report),
                               GetStudentNameById(entry.student),
                               GetMarkedSubjectName(entry.subject),
                               GetStateName(entry.state),
                               GetAssessmentName(entry.assessment),
                               EscapeJsonValue(entry.assesstext, true),
                               QString::number(entry.words),
                               FormatRelativeTime(entry.date),
                               GetSaveStatusName(entry.status),
                               FormatStampRelativeTime(entry.updated)};
    // Tabs divide the columns, so a tab inside a value would push the cells after it one column to
    // the right.
    return cells.join(QLatin1Char('\t'));
}

void ShowDeletePopup() {
    // The old popup is freed first, so repeated right clicks do not pile up Delete entries in one
    // menu.
    tk::FreePopup(kSaveListPopup);
    tk::CreatePopup(kSaveListPopup);
    AddMenuItem(kSaveListPopup, kDeleteQueueEntriesMenu, QStringLiteral("Delete"));
    tk::ShowPopupAtMouse(kSaveListPopup, kSaveListWindow);
}

void SaveQueue() {
    // Checked before anything is sent: in this mode the queue stays as it is and the user gets a
    // warning.
    if (reportPage.batchscribeMode != 0) {
        ShowWarningMessage(QStringLiteral("Batchscribe restriction:") + QChar(kHeadlineSeparator) +
                           QStringLiteral("You cannot save whilst in Batchscribe."));
        return;
    }
    SaveParagraphs(signedIn.credentials, 1);
}

}  // namespace

int OpenSaveListWindow(int owner) {
    const FramedWindow frame{kSaveListWindow, 900, 300, FramedKind::List, kStackIcon, QStringLiteral("Save list")};
    // Controls are made only for a newly created window; one that is already there keeps its own
    // and just gets fresh rows, filled in before it is shown.
    if (OpenFramedWindow(frame, owner) == FramedOpening::Created) BuildSaveListControls();
    FillSaveList();
    ShowFramedWindow(kSaveListWindow);
    return 0;
}

void FillSaveList() {
    // Without the list control there is nothing to fill, so a call while the window does not exist
    // is harmless.
    if (!tk::ControlExists(kSaveList)) return;
    tk::ClearItems(kSaveList);
    const quint32 colour = Themed(ThemeColour::Navy);
    int row = 0;
    for (PendingParagraph& entry : reportContent.pendingParagraphList) {
        // The key travels with the row as its item data, which is how a deletion later finds the
        // entry.
        tk::AddItem(kSaveList, RowText(entry), QueueEntryKey(entry));
        tk::SetRowColour(kSaveList, row++, colour);
    }
}

bool HandleSaveListControl(const tk::Event& event) {
    switch (event.control) {
    case kSaveList:
        if (event.subtype == tk::kSubRightClick) ShowDeletePopup();
        // True for any event of this window's own controls, even one that led to no action; false
        // leaves the event to the caller.
        return true;
    case kSaveListHelpButton:
        OpenHelpTopic(QString());
        return true;
    case kSaveListSaveButton:
        SaveQueue();
        return true;
    default: return false;
    }
}

// Rows go by their entry's key, never by paragraph id (0 for every new
// paragraph), and the file follows at once so a crash cannot bring them back.
void DeleteSelectedQueueEntries(const tk::Event&) {
    // With nothing selected the user is not asked to confirm.
    if (tk::SelectedCount(kSaveList) == 0) return;
    if (ConfirmLoss(QStringLiteral("delete the selected items (no undo)")) == 0) return;
    bool removed = false;
    // Runs from the last row up because a removal shifts the rows below it: taking out row 2 of 0
    // to 4 turns 3 and 4 into 2 and 3, which have been visited already. Going down the list would
    // skip the row that moved up.
    for (int row = tk::ItemCount(kSaveList) - 1; row >= 0; --row) {
        if ((tk::ItemState(kSaveList, row) & tk::kRowSelected) == 0) continue;
        // When no queue entry goes by this key, the row stays and does not count as a removal.
        if (!RemoveQueueEntryByKey(qint32(tk::ItemData(kSaveList, row)))) continue;
        tk::RemoveItem(kSaveList, row);
        removed = true;
    }
    // Written once after the loop, however many rows went, and not at all when none did.
    if (removed) WriteIstackFile();
}

}  // namespace qm
