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

constexpr int kRefreshSteps = 10;
constexpr int kProgressBar = 8;

}  // namespace

int RefreshAllLists() {
    const QString& account = signedIn.accountCode;

    ShowTransferProgress(QStringLiteral("Refreshing."), kRefreshSteps, 0);
    ShowTransferProgress(QStringLiteral("Downloading latest school details list"), 0, 0);
    DownloadDetails(account, signedIn.credentials, kProgressBar, 1);

    using Download = int (*)(const QString&, const Credentials&, int, int);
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
        ShowTransferProgress(QString::fromLatin1(text), 0, 0);
        download(account, signedIn.credentials, kProgressBar, 0);
    }
    ShowTransferProgress(QStringLiteral("Downloading latest documents list"), 0, 0);
    DownloadDocuments(account, signedIn.credentials, schoolRecords.currentReportId, {.statusBar = kProgressBar});

    RefillListWindows();
    ShowTransferProgress(QString(), 0, 0);
    RefreshStudentList(signedIn.credentials);
    OpenStudentDocument(signedIn.credentials, 1);
    return 0;
}

}  // namespace qm
