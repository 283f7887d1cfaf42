#include "admin/attendance_import.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include "admin/import_files.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/attendance_import_rows.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "sync/document_downloads.h"
#include "sync/record_writes.h"
#include "ui/documents_list.h"

namespace qm {

namespace {

const QString kAttendanceHeadline = QStringLiteral("Import Attendance CSV.");

bool AskAttendanceFileReady() {
    const QString body =
        QStringLiteral("Your CSV file should contain headers for: ~small \r\r") +
        QStringLiteral("UPN, Present AEA or (if not available) Attended, Late (optional), Unauthorised, and "
                       "Total/possible sessions.\r\r") +
        QStringLiteral("The 'Authorised' value will be calculated from the other values. ~red \r\r") +
        QStringLiteral("Re-importing will update the existing data. ~black ~normal \r\r") +
        QStringLiteral("Do you have this ready?");
    return AskYesNo(Headlined(kAttendanceHeadline, body)) == kAnswerYes;
}

struct UploadOutcome {
    int updated = 0;
    int failed = 0;
    QString reason;  // the service's last refusal
};

// The row's figures over the document's: an empty cell keeps its figure.
// The document takes them only once the service has them.
void SendRow(const AttendanceRow& row, DocumentRecord& document, UploadOutcome& outcome) {
    const qint32 attended = row.attended.value_or(document.attended);
    const qint32 late = row.late.value_or(document.late);
    const qint32 unauthorised = row.unauthorised.value_or(document.unauthorised);
    const qint32 total = row.total.value_or(document.total);
    const RequestResult sent =
        UploadAttendance(signedIn.credentials,
                         {.documentId = document.id, .reportId = document.report_id, .attended = attended,
                          .late = late, .unauthorised = unauthorised, .total = total},
                         kTransferStatusBar);
    if (!sent) {
        ++outcome.failed;
        outcome.reason = sent.reason;
        return;
    }
    document.attended = attended;
    document.late = late;
    document.unauthorised = unauthorised;
    document.total = total;
    ++outcome.updated;
}

// The file's rows sent as they are read again, so that they are never held
// all at once.
UploadOutcome SendRows(const QByteArray& bytes, ScopedTransferProgress& progress) {
    UploadOutcome outcome;
    const qint32 reportId = schoolRecords.currentReportId;
    const QHash<QString, qint32> pupils = StudentIdsByUpn();
    ReadAttendanceFile(
        bytes,
        [&](const AttendanceRow& row) {
            const qint32 studentId = pupils.value(row.upn);
            if (studentId == 0) return true;
            DocumentRecord* document = FindStudentDocument(reportId, studentId);
            if (document == nullptr) return true;
            progress.Show(QStringLiteral("Updating Document: ") + row.upn);
            // Cancel ends the import before the next row; what was sent stays.
            if (TransferCancelled()) return false;
            SendRow(row, *document, outcome);
            return !TransferCancelled();
        },
        0);
    return outcome;
}

QString OutcomeText(const UploadOutcome& outcome) {
    QString text = QStringLiteral("Completed!\r\rUpdated ") + QString::number(outcome.updated) +
                   QStringLiteral(" [student]s.");
    if (outcome.failed == 0) return text;
    text += QStringLiteral("\r\r") + QString::number(outcome.failed) + QStringLiteral(" [student]s could not be updated.");
    if (!outcome.reason.isEmpty()) text += QStringLiteral("\r\r") + outcome.reason;
    return text;
}

}  // namespace

void ImportAttendanceCsv() {
    if (!AskAttendanceFileReady()) return;
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return;
    // Every value is checked before anything is sent: a first reading.
    const AttendancePass check = ReadAttendanceFile(bytes, [](const AttendanceRow&) { return true; }, kShownBadImportValues);
    if (!check.found) return;
    if (!check.bad.empty()) {
        ShowWarningMessage(Headlined(kAttendanceHeadline,
                                     QStringLiteral("Nothing was imported. These values are not whole numbers of "
                                                    "sessions (0 to 99999):\r\r") +
                                         ListBadImportValues(check.bad, kShownBadImportValues, check.moreBad)));
        return;
    }
    UploadOutcome outcome;
    {
        ScopedTransferProgress progress(QStringLiteral("Processing data."), check.lines + 1, 1);
        outcome = SendRows(bytes, progress);
        bytes = QByteArray();
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kTransferStatusBar, .force = true});
    }
    FillDocumentsList();
    ShowInfoMessage(Headlined(QStringLiteral("Attendance CSV import:"), OutcomeText(outcome)));
}

}  // namespace qm
