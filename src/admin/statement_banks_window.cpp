/*
 * Changes the school's bank setting, schoolDetails.banks, in place and refills the lists after a
 * change that succeeded. RunStatementBanksCommand is the way in: it takes the copy that Ok
 * compares with and Cancel restores, while OpenStatementBanksWindow alone takes none. Rows of the
 * included list carry an index into bankLists.subjectBankLinks, which is how a deletion finds its
 * bank. Ok and Cancel both finish in EndBanksEdit, which closes the edit so that the next command
 * takes a new copy.
 */
#include "admin/statement_banks_window.h"

#include "admin/settings_copies_state.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "layout/layout_lists.h"
#include "model/bank_setting_edits.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/statement_banks_state.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/bank_combos.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kBanksWidth = 944;
constexpr int kBanksHeight = 553;
// The width of 936 is the window's 944 less 4 on either side.
const tk::Place kSplitterPlace{kStatementBanksWindow, 4, 60, 936, 460};

// The lists get no place or size of their own because they belong to the splitter, which therefore
// has to be created before them.
void AddBankList(int list, const QString& title, int width, bool multiSelect) {
    tk::AddMultiList(list, tk::Place{kStatementBanksWindow, 0, 0, 0, 0, kBanksWindowSplitter}, {title}, {width},
                     multiSelect ? tk::kMultiSelect : 0);
    tk::SetTooltip(list, QStringLiteral("Click 'Refresh' to see more accurate data."));
    UseAlternatingRows(list);
}

void BuildStatementBanksWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kBanksHelpButton, "Help"}, {kBanksRefreshButton, "Refresh"}, {kBanksAddButton, "Add"},
                   {kBanksDeleteButton, "Delete"}};
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kStatementBanksWindow, index++),
                         QLatin1String(button.caption));
    CreateIconButton(kBanksOkButton, StripEndButtonPlace(kStatementBanksWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kBanksCancelButton, StripEndButtonPlace(kStatementBanksWindow, 0), QStringLiteral("Cancel"));
    tk::AddSplitter(kBanksWindowSplitter, kSplitterPlace);
    AddBankList(kIncludedBanksList, QStringLiteral("Included"), 253, false);
    AddBankList(kAvailableBanksList, QStringLiteral("Available"), 441, true);
    // Filled once: a later opening shows the banks the window first knew.
    for (const QString& name : std::as_const(bankLists.bankNameList)) {
        AddListRow(kAvailableBanksList, tk::ItemCount(kAvailableBanksList), name);
    }
}

// The list's current row, or the warning when there is none.
int CurrentRow(int list, const QString& warning) {
    const int row = tk::GetState(list);
    // Covers both a negative state, for no row, and a number past the end of the list.
    if (row < 0 || row >= tk::ItemCount(list)) {
        ShowWarningMessage(warning);
        return -1;
    }
    return row;
}

void DeleteIncludedBank() {
    const int row = CurrentRow(kIncludedBanksList, QStringLiteral("Please select an included statement bank to delete."));
    if (row < 0) return;
    // The row's data, not its number, is the index into subjectBankLinks. It is checked against
    // the list's size: with 5 links, 0 to 4 pass and 5 is ignored.
    const qint64 link = tk::ItemData(kIncludedBanksList, row);
    const QList<SubjectBankLink>& links = bankLists.subjectBankLinks;
    if (link < 0 || link >= links.size()) return;
    if (DeleteBankFromSetting(schoolDetails.banks, links[qsizetype(link)])) FillStatementBankLists();
}

void AddAvailableBank(bool doubleClick) {
    const int row = CurrentRow(kAvailableBanksList, QStringLiteral("Please select an available statement bank to add."));
    if (row < 0) return;
    const QString name = tk::CellText(kAvailableBanksList, row, 0);
    if (name.isEmpty()) return;
    // The lists are refilled only when the setting took the bank.
    if (AddBankToSetting(schoolDetails.banks, name, doubleClick)) FillStatementBankLists();
}

// Refills the lists and the bank combos, so schoolDetails.banks must hold its final value before
// this is called.
void EndBanksEdit() {
    banksEdit.banksEditOpen = 0;
    FillStatementBankLists();
    FillBankCombos(QString(), -1);
    HideDialogWindow(kStatementBanksWindow);
}

// A refused setting keeps the window and the edit, so that Ok can be tried
// again or Cancel put the old setting back.
void SaveBanks() {
    // An unchanged setting makes no request and simply closes the window.
    if (schoolDetails.banks != banksEdit.savedBanks) {
        const RequestResult saved = UploadBanks(signedIn.credentials, kTransferStatusBar);
        if (!saved) {
            ShowErrorTextMessage(QStringLiteral("Unable to save statement banks."), saved);
            return;
        }
    }
    EndBanksEdit();
}

void CancelBanks() {
    // Put back before EndBanksEdit, which would otherwise refill the lists with the abandoned
    // setting.
    schoolDetails.banks = banksEdit.savedBanks;
    EndBanksEdit();
}

}  // namespace

void OpenStatementBanksWindow(int owner) {
    const FramedWindow frame{kStatementBanksWindow, kBanksWidth, kBanksHeight, FramedKind::Resizable, kBanksIcon,
                             QStringLiteral("Statement Banks")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildStatementBanksWindow(); break;
    }
    FillStatementBankLists();
    ShowFramedWindow(kStatementBanksWindow);
}

void RunStatementBanksCommand() {
    if (signedIn.isAdministrator == 0) return;
    QueueChangedParagraphs();
    // Running the command again during an edit keeps the first copy. If the setting was A and is
    // now B, savedBanks is still A, and Cancel returns to A.
    if (banksEdit.banksEditOpen == 0) {
        banksEdit.banksEditOpen = 1;
        banksEdit.savedBanks = schoolDetails.banks;
    }
    OpenStatementBanksWindow(kMainWindow);
}

void HandleStatementBanksControl(const tk::Event& event) {
    // The two lists are dealt with first: a double click deletes an included bank or adds an
    // available one, and other list events are ignored.
    if (event.control == kIncludedBanksList || event.control == kAvailableBanksList) {
        if (event.subtype != tk::kSubDoubleClick) return;
        if (event.control == kIncludedBanksList) DeleteIncludedBank();
        else AddAvailableBank(true);
        return;
    }
    switch (event.control) {
    case kBanksHelpButton: OpenHelpTopic(QString()); break;
    case kBanksAddButton: AddAvailableBank(false); break;
    case kBanksDeleteButton: DeleteIncludedBank(); break;
    case kBanksOkButton: SaveBanks(); break;
    case kBanksCancelButton: CancelBanks(); break;
    default: break;  // Refresh: nothing settled to reload
    }
}

}  // namespace qm
