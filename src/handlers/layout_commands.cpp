// The administrator's layout commands of the pupil overview's menu.

#include "handlers/layout_commands.h"

#include <QList>
#include <QSet>
#include <QString>

#include "admin/email_documents_window.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "handlers/layout_commands_state.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/document_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/events.h"

namespace qm {

namespace {

bool PastSetShown() { return schoolRecords.currentReportId != schoolDetails.report; }

// The selected rows and the open pupil, in row order, each once.
QList<qint32> ChosenPupils() {
    QList<qint32> chosen;
    QSet<qint32> seen;
    for (const StudentRecord& row : ListedStudentRows()) {
        if (row.selected == 0 && row.id != reportPage.currentStudentId) continue;
        if (row.id == 0 || seen.contains(row.id)) continue;
        seen.insert(row.id);
        chosen.append(row.id);
    }
    return chosen;
}

void ChooseLayout(int menu) {
    layoutChoice.chosenProfileId = 0;
    layoutChoice.chosenLayoutName = QStringLiteral("[form]");
    if (const ProfileRecord* profile = ProfileOfLayoutItem(menu)) {
        layoutChoice.chosenProfileId = profile->id;
        layoutChoice.chosenLayoutName = profile->name;
    }
}

// One upload per pupil, stopping at the first the service refuses: that
// pupil's name (taken before the reload, which may drop the pupil) and the
// service's reason.
struct Refusal {
    bool refused = false;
    QString name;
    RequestResult result;
};

template <typename Upload>
Refusal UploadEach(const QList<qint32>& pupils, Upload upload) {
    for (const qint32 id : pupils) {
        const RequestResult sent = upload(id);
        if (!sent) return {true, GetStudentNameById(id), sent};
    }
    return {};
}

// The lists follow what the service now holds, whatever was sent; a refusal
// is told afterwards, so that its reason is the one the upload got.
void ShowReloaded(const Refusal& refusal, ScopedTransferProgress& progress) {
    progress.Hide();
    RefreshStudentList(signedIn.credentials);
    FillEmailRecipientList();
    OpenStudentDocument(signedIn.credentials, 1);
    if (!refusal.refused) return;
    ShowErrorTextMessage(QStringLiteral("Unable to change the layout of ") + refusal.name + QStringLiteral("."),
                         refusal.result);
}

void SetPupilLayouts(int menu) {
    ChooseLayout(menu);
    if (ConfirmAction(QStringLiteral("set the [student](s) to the ") + layoutChoice.chosenLayoutName +
                      QStringLiteral(" layout")) != 1)
        return;
    QueueChangedParagraphs();
    ScopedTransferProgress progress(QStringLiteral("Updating [student](s) online"), 1);
    const Refusal refusal = UploadEach(ChosenPupils(), [&](qint32 id) {
        return UploadStudentProfile(signedIn.credentials, id, layoutChoice.chosenProfileId, kTransferStatusBar);
    });
    DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    ShowReloaded(refusal, progress);
}

// Only pupils with a document in the shown report set have one to change.
void ForceOldDocumentLayouts(int menu) {
    ChooseLayout(menu);
    if (ConfirmAction(QStringLiteral("set the old [student] report to the ") + layoutChoice.chosenLayoutName +
                      QStringLiteral(" layout")) != 1)
        return;
    const qint32 reportId = schoolRecords.currentReportId;
    QList<qint32> withDocuments;
    for (const qint32 id : ChosenPupils())
        if (reportContent.documentMap.value(DocumentKey(reportId, id)).id > 0) withDocuments.append(id);
    ScopedTransferProgress progress(QStringLiteral("Updating [student](s) online"), 1);
    const Refusal refusal = UploadEach(withDocuments, [&](qint32 id) {
        const qint32 documentId = reportContent.documentMap.value(DocumentKey(reportId, id)).id;
        return UploadDocumentProfile(signedIn.credentials, documentId, reportId, layoutChoice.chosenProfileId,
                                     kTransferStatusBar);
    });
    DownloadDocuments(signedIn.accountCode, signedIn.credentials, reportId,
                      {.statusBar = kTransferStatusBar, .force = true});
    ShowReloaded(refusal, progress);
}

bool Visible(const ProfileRecord& profile) { return !profile.name.startsWith(u'!'); }

}  // namespace

const ProfileRecord* ProfileOfLayoutItem(int menu) {
    const bool pupilItem = menu >= kFirstPupilLayoutMenu && menu < kFirstPupilLayoutMenu + kLayoutMenuItems;
    const bool documentItem =
        menu >= kFirstOldDocumentLayoutMenu && menu < kFirstOldDocumentLayoutMenu + kLayoutMenuItems;
    if (!pupilItem && !documentItem) return nullptr;
    int position = menu - (pupilItem ? kFirstPupilLayoutMenu : kFirstOldDocumentLayoutMenu);
    for (const ProfileRecord& profile : schoolRecords.profileList) {
        if (pupilItem && !Visible(profile)) continue;
        if (position-- == 0) return &profile;
    }
    return nullptr;
}

// The items exist only in the administrator's menu, and each only while its
// kind of report set is shown: the same number from anywhere else does nothing.
void HandleLayoutCommand(const tk::Event& event) {
    if (signedIn.isAdministrator == 0) return;
    const int menu = event.menu;
    if (menu == kFormLayoutSettingMenu || (menu >= kFirstPupilLayoutMenu && menu < kFormLayoutSettingMenu)) {
        if (!PastSetShown()) SetPupilLayouts(menu);
    } else if (menu >= kFirstOldDocumentLayoutMenu && menu < kFirstPupilLayoutMenu) {
        if (PastSetShown()) ForceOldDocumentLayouts(menu);
    }
}

}  // namespace qm
