/*
 * Downloads the school's lists one after another under a single progress window, then redraws what
 * shows them. The downloads share one status bar and run in a fixed order, with the documents
 * last. Only after them are the list windows refilled, the pupil list rebuilt and the open page
 * made again, so that these show the new records.
 */
#include "admin/refresh_lists.h"

#include "admin/admin_frame.h"
#include "core/sinks.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "model/records_state.h"
#include "model/signed_in.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"

#include <utility>

namespace qm {

namespace {

// The length of the progress sequence, which has to grow when a download is added below.
constexpr int kRefreshSteps = 10;
constexpr int kProgressBar = 8;

// Every list downloaded again under the progress window, and the list
// windows refilled before it goes.
void DownloadEveryList() {
    const QString& account = signedIn.accountCode;
    ScopedTransferProgress progress(QStringLiteral("Refreshing."), kRefreshSteps);
    progress.Show(QStringLiteral("Downloading latest school details list"));
    // The last argument 1 forces this download; the lists below pass 0 and go by their change
    // stamps.
    DownloadDetails(account, signedIn.credentials, kProgressBar, 1);

    using Download = int (*)(const QString&, const Credentials&, int, int);
    // These downloaders share one signature, so a table can drive them. Their results are not
    // looked at, which lets the rest run after one fails.
    static const std::pair<const char*, Download> kLists[] = {
        {"Downloading latest teacher list", DownloadUsers},
        {"Downloading latest [form] list", DownloadForms},
        {"Downloading latest layouts list", DownloadProfiles},
        {"Downloading latest [student] list", DownloadStudents},
        {"Downloading latest subject list", DownloadSubjects},
        {"Downloading latest reports list", DownloadReports},
        {"Downloading latest image list and images", DownloadImages},
    };
    for (const auto& [text, download] : kLists) {
        progress.Show(QString::fromLatin1(text));
        download(account, signedIn.credentials, kProgressBar, 0);
    }
    progress.Show(QStringLiteral("Downloading latest documents list"));
    // Outside the table because it takes a report set as well. The set's id is read here, after
    // the report sets themselves were downloaded.
    DownloadDocuments(account, signedIn.credentials, schoolRecords.currentReportId, {.statusBar = kProgressBar});
    RefillListWindows();
}

}  // namespace

int RefreshAllLists() {
    DownloadEveryList();
    RefreshStudentList(signedIn.credentials);
    OpenStudentDocument(signedIn.credentials, 1);
    return 0;
}

}  // namespace qm
