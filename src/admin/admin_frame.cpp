/*
 * Runs the refresh, add, edit and delete flows shared by the administration's list windows, each
 * steered by the AdminList it is handed. The list control is the source of the selection: its rows
 * carry record ids as item data, and edit and delete read them from there. A delete or hide ends
 * by downloading and filling the list again, and the refreshed rows then decide whether a delete
 * with a lost reply failed. A callback left null is skipped, so a window sets only those it
 * offers.
 */
#include "admin/admin_frame.h"

#include <vector>

#include "admin/layouts_window.h"
#include "admin/pupils_window.h"
#include "admin/teachers_window.h"
#include "admin/reports_window.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "layout/layout_lists.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
#include "ui/images_list.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

namespace qm {

std::vector<qint32> SelectedRecordIds(int list) {
    std::vector<qint32> ids;
    const int rows = tk::ItemCount(list);
    for (int row = 0; row < rows; ++row)
        if (tk::ItemState(list, row) & tk::kRowSelected) ids.push_back(qint32(tk::ItemData(list, row)));
    return ids;
}

namespace {

// The count and the word are joined without a space, so the word must bring its own: 3 with "
// teacher" and an empty recordWords gives "delete 3 teachers", followed by the warning.
QString DeletePhrase(const AdminList& admin, size_t count) {
    QString word = admin.recordWord;
    if (count != 1) word = admin.recordWords.isEmpty() ? admin.recordWord + QStringLiteral("s") : admin.recordWords;
    return QStringLiteral("delete ") + QString::number(count) + word + admin.deleteWarning;
}

// The list downloaded again after its records were hidden or deleted.
void RenewAdminList(const AdminList& admin) {
    // A copy, since the caller's AdminList is const and only the progress text differs for this
    // one refresh.
    AdminList renew = admin;
    if (!admin.renewText.isEmpty()) renew.downloadText = admin.renewText;
    RefreshAdminList(renew);
}

// Looks through all rows, selected or not, because a refill need not keep the selection.
bool Listed(int list, qint32 id) {
    const int rows = tk::ItemCount(list);
    for (int row = 0; row < rows; ++row)
        if (qint32(tk::ItemData(list, row)) == id) return true;
    return false;
}

// A delete whose reply was lost, and the service's text of the moment.
struct UnclearDelete {
    qint32 id;
    // Kept because the message can only be shown, or dropped, once the list has been renewed.
    RequestResult result;
};

// The list windows in the order their lists are downloaded. Each list
// window adds its filler here: teachers, forms, layouts, pupils, subjects,
// images, report sets, documents.
struct ListWindowFiller {
    int window;
    void (*fill)();
};
// RefillListWindows follows the order of this table. The images entry is wrapped in a lambda
// because its filler takes an argument and the table holds functions without any.
constexpr ListWindowFiller kListWindowFillers[] = {
    {kTeachersWindow, FillTeachersList},
    {kFormsWindow, FillFormsList},
    {kLayoutsWindow, FillLayoutsList},
    {kStudentsWindow, FillStudentsList},
    {kSubjectsWindow, FillSubjectsList},
    {kImagesWindow, [] { FillImagesList(kRepeatImagesFilter); }},
    {kReportsWindow, FillReportsList},
    {kDocumentsWindow, FillDocumentsList},
};

}  // namespace

void RefreshAdminList(const AdminList& admin) {
    {
        // The inner block ends the progress object before the list is filled.
        const ScopedTransferProgress progress(admin.downloadText);
        if (admin.download != nullptr) admin.download(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    }
    if (admin.fill != nullptr) admin.fill();
}

void AddAdminRecord(const AdminList& admin) {
    if (admin.openEditor != nullptr) admin.openEditor(-1, admin.window);
}

void EditAdminRecord(const AdminList& admin) {
    const std::vector<qint32> ids = SelectedRecordIds(admin.list);
    if (ids.empty()) {
        ShowSelectionTipWarning(0);
        return;
    }
    // With several rows selected, only the topmost one is edited.
    if (admin.openEditor != nullptr) admin.openEditor(ids.front(), admin.window);
}

void DeleteAdminRecords(const AdminList& admin) {
    // The ids are taken before the first write: a write pumps events, and
    // the list may be refilled meanwhile.
    const std::vector<qint32> ids = SelectedRecordIds(admin.list);
    if (ids.empty()) {
        ShowSelectionTipWarning(1);
        return;
    }
    if (admin.hideRecords != nullptr) {
        const QString body = ids.size() == 1 ? admin.hideQuestion : admin.hideQuestionMany;
        switch (AskYesNoCancel(Headlined(QStringLiteral("Important"), body))) {
        case kAnswerYes:
            admin.hideRecords(ids);
            RenewAdminList(admin);
            if (admin.afterRenew != nullptr) admin.afterRenew(ids, true);
            return;
        // No leads on to the delete question below; any answer but Yes and No leaves the records
        // as they are.
        case kAnswerNo: break;
        default: return;
        }
    }
    if (ConfirmLoss(DeletePhrase(admin, ids.size()), admin.deleteIcon) == 0) return;
    std::vector<UnclearDelete> unclear;
    for (const qint32 id : ids) {
        if (admin.deleteRecord == nullptr) break;
        // A kept record is passed over without a request, yet its id still reaches afterRenew.
        if (admin.keepRecord != nullptr && admin.keepRecord(id)) continue;
        const RequestResult deleted = admin.deleteRecord(signedIn.credentials, id);
        if (deleted) continue;
        // The service may have deleted it all the same: the list says.
        if (deleted.unclear) unclear.push_back({id, deleted});
        else ShowErrorTextMessage(admin.deleteFailure, deleted);
    }
    RenewAdminList(admin);
    for (const UnclearDelete& lost : unclear) {
        // A record gone from the renewed list counts as deleted, so its lost reply is not
        // reported.
        if (!Listed(admin.list, lost.id)) continue;
        ShowErrorTextMessage(admin.deleteFailure, lost.result);
    }
    // The ids are the whole selection as it was at the start, including records that were kept or
    // refused.
    if (admin.afterRenew != nullptr) admin.afterRenew(ids, false);
}

bool HandleAdminListEvent(const AdminList& admin, const tk::Event& event) {
    if (event.control != admin.list) return false;
    if (event.subtype == tk::kSubDoubleClick) EditAdminRecord(admin);
    // True for any event of this list, even one that does nothing here.
    return true;
}

// Row 0 starts 4 below the header; with a pitch of 30, row 2 starts at kHeaderHeight + 64.
DialogRows::DialogRows(int window, int height, int pitch)
    : window_(window), height_(height), pitch_(pitch), firstRowY_(kHeaderHeight + 4) {}

tk::Place DialogRows::Bottom(tk::Place strip) const {
    // Only y is replaced; the strip's window, x and size stay as given.
    strip.y = height_ - kButtonStripHeight + 4;
    return strip;
}

void RefillListWindows() {
    for (const ListWindowFiller& filler : kListWindowFillers)
        if (tk::WindowExists(filler.window)) filler.fill();
}

}  // namespace qm
