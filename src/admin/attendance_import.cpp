/*
 * Sends attendance figures from a chosen CSV file to the documents of the shown report set,
 * reading the same bytes twice. The first reading sends nothing: it collects bad values, rows
 * whose figures do not fit together, unknown UPNs and pupils without a document. Bad values or
 * unfit rows stop the import, while the other two are only told in the closing message. The second
 * reading uploads row by row, after which the documents are downloaded again and their list
 * refilled.
 */
#include "admin/attendance_import.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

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

// The four session counts a row can set. The authorised figure is not among them, as it is worked
// out from the others.
struct Figures {
    qint32 attended = 0, late = 0, unauthorised = 0, total = 0;
};

// The row's figures over the document's: an empty cell keeps its figure.
Figures RowFigures(const AttendanceRow& row, const DocumentRecord& document) {
    // The values are matched to the fields of Figures by position, so both must keep the same
    // order. A row with attended 180 and an empty late cell, over a document with 170 and 5, gives
    // 180 and 5.
    return {row.attended.value_or(document.attended), row.late.value_or(document.late),
            row.unauthorised.value_or(document.unauthorised), row.total.value_or(document.total)};
}

// Used by both the check and the upload, so the two readings judge a row by the same rule.
bool Fit(const Figures& f) { return AttendanceFiguresFit(f.attended, f.late, f.unauthorised, f.total); }

// A few of a kind named, the rest counted.
struct NamedFew {
    QStringList named;
    int count = 0;
    void Add(const QString& text) {
        // The count goes on rising after the names stop, which lets Listed work out the rest: were
        // the limit 10, 12 additions would give 10 names and "... and 2 more."
        if (count++ < kShownBadImportValues) named << text;
    }
    QString Listed() const {
        QString text = named.join(QLatin1Char('\r'));
        if (count > named.size()) text += QStringLiteral("\r... and %1 more.").arg(count - named.size());
        return text;
    }
};

// What the first reading finds besides bad values: rows whose figures cannot
// all be true, UPNs no pupil has, pupils without a document in the report set.
struct AttendanceCheck {
    AttendancePass pass;
    NamedFew unfit, unknownUpns, withoutDocument;
};

AttendanceCheck CheckRows(const QByteArray& bytes) {
    AttendanceCheck check;
    const qint32 reportId = schoolRecords.currentReportId;
    const QHash<QString, qint32> pupils = StudentIdsByUpn();
    check.pass = ReadAttendanceFile(
        bytes,
        [&](const AttendanceRow& row) {
            // A UPN missing from the map gives 0, which is taken here to mean that no pupil has
            // it.
            const qint32 studentId = pupils.value(row.upn);
            const DocumentRecord* document = studentId == 0 ? nullptr : FindStudentDocument(reportId, studentId);
            // The order matters: an unknown pupil has a null document too and must be counted as
            // unknown only. Figures are judged last because empty cells are filled from the
            // document, so a row lands under one heading at most.
            if (studentId == 0) check.unknownUpns.Add(row.upn);
            else if (document == nullptr) check.withoutDocument.Add(row.upn);
            else if (const Figures f = RowFigures(row, *document); !Fit(f))
                check.unfit.Add(QStringLiteral("Line %1, %2: attended %3, late %4, unauthorised %5 of %6")
                                    .arg(row.fileLine)
                                    .arg(row.upn)
                                    .arg(f.attended)
                                    .arg(f.late)
                                    .arg(f.unauthorised)
                                    .arg(f.total));
            // Goes on after a problem, so that one message can cover the whole file.
            return true;
        },
        kShownBadImportValues);
    return check;
}

struct UploadOutcome {
    int updated = 0;
    int failed = 0;
    QString reason;  // the service's last refusal
};

// The document takes the figures only once the service has them.
void SendRow(const AttendanceRow& row, DocumentRecord& document, UploadOutcome& outcome) {
    // Worked out afresh from the document as it is now, which an earlier row may have changed
    // since the check. With 100 attended of 200 stored, one row setting only the total to 120 and
    // another setting only attended to 150 both pass the check, but on sending the second comes to
    // 150 of 120.
    const Figures f = RowFigures(row, document);
    // A UPN named twice meets the figures its first row sent.
    if (!Fit(f)) {
        ++outcome.failed;
        outcome.reason = QStringLiteral("Line %1: the figures do not add up.").arg(row.fileLine);
        return;
    }
    const RequestResult sent =
        UploadAttendance(signedIn.credentials,
                         {.documentId = document.id, .reportId = document.report_id, .attended = f.attended,
                          .late = f.late, .unauthorised = f.unauthorised, .total = f.total},
                         kTransferStatusBar);
    if (!sent) {
        ++outcome.failed;
        // Replaces any earlier reason, so the closing message gives only the last failure; the
        // document keeps its old figures.
        outcome.reason = sent.reason;
        return;
    }
    // Stored in the record itself, so a later row for the same UPN fills its empty cells from
    // these figures.
    document.attended = f.attended;
    document.late = f.late;
    document.unauthorised = f.unauthorised;
    document.total = f.total;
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
            // This row and one without a document are passed over silently, as the first reading
            // has already counted them for the closing message.
            if (studentId == 0) return true;
            DocumentRecord* document = FindStudentDocument(reportId, studentId);
            if (document == nullptr) return true;
            progress.Show(QStringLiteral("Updating Document: ") + row.upn);
            // Cancel ends the import before the next row; what was sent stays.
            if (TransferCancelled()) return false;
            SendRow(row, *document, outcome);
            // Tested again after the upload, so that a cancel made while sending stops the reading
            // without going on to another row.
            return !TransferCancelled();
        },
        0);
    return outcome;
}

QString Pupils(int count) { return QString::number(count) + (count == 1 ? QStringLiteral(" [student]") : QStringLiteral(" [student]s")); }

QString OutcomeText(const UploadOutcome& outcome, const AttendanceCheck& check) {
    // The updated and failed figures count rows, so a pupil named twice counts twice. The unknown
    // UPNs and missing documents come from the first reading and so cover the whole file, even
    // when the upload was cancelled partway.
    QString text = QStringLiteral("Completed!\r\rUpdated ") + Pupils(outcome.updated) + u'.';
    if (check.unknownUpns.count > 0)
        text += QStringLiteral("\r\r") +
                (check.unknownUpns.count == 1 ? QStringLiteral("1 row names a UPN")
                                              : QString::number(check.unknownUpns.count) + QStringLiteral(" rows name a UPN")) +
                QStringLiteral(" that no [student] has:\r") + check.unknownUpns.Listed();
    if (check.withoutDocument.count > 0)
        text += QStringLiteral("\r\r") + Pupils(check.withoutDocument.count) +
                QStringLiteral(" of the file ") + (check.withoutDocument.count == 1 ? QStringLiteral("has") : QStringLiteral("have")) +
                QStringLiteral(" no document in this report set:\r") + check.withoutDocument.Listed();
    // A reason is only set along with a failure, so there is nothing more to tell without one.
    if (outcome.failed == 0) return text;
    text += QStringLiteral("\r\r") + Pupils(outcome.failed) + QStringLiteral(" could not be updated.");
    if (!outcome.reason.isEmpty()) text += QStringLiteral("\r\r") + outcome.reason;
    return text;
}

}  // namespace

void ImportAttendanceCsv() {
    if (!AskAttendanceFileReady()) return;
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return;
    // Every value is checked before anything is sent: a first reading.
    const AttendanceCheck check = CheckRows(bytes);
    if (!check.pass.found) return;
    // Unreadable values are reported before unfit rows; a file with both shows only this message,
    // and the second appears on the next try.
    if (!check.pass.bad.empty()) {
        ShowWarningMessage(Headlined(kAttendanceHeadline,
                                     QStringLiteral("Nothing was imported. These values are not whole numbers of "
                                                    "sessions (0 to 99999):\r\r") +
                                         ListBadImportValues(check.pass.bad, kShownBadImportValues, check.pass.moreBad)));
        return;
    }
    if (check.unfit.count > 0) {
        ShowWarningMessage(Headlined(kAttendanceHeadline,
                                     QStringLiteral("Nothing was imported. In these rows the sessions attended and "
                                                    "missed without leave, or the late marks, come to more than the "
                                                    "total:\r\r") +
                                         check.unfit.Listed()));
        return;
    }
    // Declared outside the block because the closing message needs it after the progress display
    // has ended.
    UploadOutcome outcome;
    {
        ScopedTransferProgress progress(QStringLiteral("Processing data."), check.pass.lines + 1, 1);
        outcome = SendRows(bytes, progress);
        // Releases the file's contents before the download, as both readings are done.
        bytes = QByteArray();
        // Runs after a cancel or failed rows as well, so that the local documents are fetched anew
        // whatever part of the file was sent.
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kTransferStatusBar, .force = true});
    }
    // Filled only after the download, so that the list shows the documents just fetched.
    FillDocumentsList();
    ShowInfoMessage(Headlined(QStringLiteral("Attendance CSV import:"), OutcomeText(outcome, check)));
}

}  // namespace qm
