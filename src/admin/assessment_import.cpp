/*
 * Imports assessment results by reading the chosen CSV file twice. The first reading changes
 * nothing and gathers counts and bad judgements; the second opens the page of each pupil matched
 * by UPN and puts the row's values into it. Pages are opened through the shared
 * reportPage.currentStudentId, so the pupil open at the start is remembered and reopened
 * afterwards. Changes are queued pupil by pupil and saved together at the end.
 */
#include "admin/assessment_import.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

#include "admin/import_files.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/status_grids.h"
#include "model/assessment_import_rows.h"
#include "model/data_lookups.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "render/pagination.h"
#include "sync/paragraph_saving.h"

namespace qm {

namespace {

const QString kAssessmentHeadline = QStringLiteral("Import CSV.");

// Anyone but an administrator is turned away without a message; the other two refusals say why.
bool MayImportAssessments() {
    if (signedIn.isAdministrator == 0) return false;
    if (reportPage.batchscribeMode != 0) {
        ShowWarningMessage(Headlined(QStringLiteral("Batchscribe restriction:"),
                                     QStringLiteral("You cannot import assessments whilst in Batchscribe.")));
        return false;
    }
    // Only the report set named in the school's details may be written to, so the set on show must
    // be that one.
    if (schoolRecords.currentReportId != schoolDetails.report) {
        ShowWarningMessage(QStringLiteral("You can't use assessment with past reports."));
        return false;
    }
    return true;
}

bool AskAssessmentFileReady() {
    const QString& title = programIdentity.programTitle;
    const QString body =
        QStringLiteral("Your CSV file should contain headers for: ~small \r\r") +
        QStringLiteral("UPN, Results and Judgements for each subject.  ") +
        QStringLiteral("The UPN is used to match the assessment data with [student]s. ~red \r\r") +
        QStringLiteral("Important: Make sure all teachers writing reports for these [students] have saved and exited ") +
        title + QStringLiteral(" before importing assessment data. ~black ~normal \r\r") +
        QStringLiteral("Do you have this ready and have the teachers exited ") + title + QStringLiteral("?");
    return AskYesNo(Headlined(kAssessmentHeadline, body)) == kAnswerYes;
}


// The open page's subject texts and grids take the row's values; the parts
// pagination split off carry no values of their own.
void ApplyToOpenPage(const AssessmentRow& row) {
    for (qsizetype i = 0; i < pageItemList.Count(); ++i) {
        PageItem* item = pageItemList.At(i);
        if (item->type != kReportTextSection && item->type != kGridSection) continue;
        if (item->paginationAdded != 0) continue;
        // The item is linked to the row by its subject's name, not its id, and is changed in
        // place.
        ApplyAssessment(row, GetSubjectNameById(item->subjectId, 1), *item);
    }
}

void ImportForPupil(const AssessmentRow& row, qint32 studentId) {
    // Set first, because OpenStudentDocument is given no pupil id.
    reportPage.currentStudentId = studentId;
    OpenStudentDocument(signedIn.credentials, 0);
    PaginatePageItems();
    // Applied after pagination, so that the parts it split off are already marked and can be
    // skipped.
    ApplyToOpenPage(row);
    ArrangeEditorArea(1);
    DrawAllPageItems();
    // The page items are one shared list, so this pupil's changes must be queued before the next
    // call opens another document.
    QueueChangedParagraphs();
    BuildAssessmentGrid(-1);
}

struct AssessmentTally {
    int read = 0;       // rows of the file with anything in them
    // Counts pupils, not rows: one row whose UPN two listed pupils share adds 2, so this can
    // exceed the rows read.
    int written = 0;    // pupils whose page took a row
    int noUpn = 0;      // rows without a UPN
    int noPupil = 0;    // rows whose UPN no listed pupil has
};

// The file's rows taken as they are read again, so that they are never
// held all at once.
AssessmentTally ImportRows(const QByteArray& bytes, const AssessmentPass& check) {
    AssessmentTally tally;
    // These two counts come from the first reading: 30 rows with 28 UPNs give a noUpn of 2. The
    // second reading adds only written and noPupil.
    tally.read = check.read;
    tally.noUpn = check.read - check.withUpn;
    // Every listed pupil of each UPN, in list order; ids taken first, as
    // opening a page may rebuild the rows.
    QHash<QString, std::vector<qint32>> pupilsByUpn;
    // The row's UPN is looked up as it comes, so this trimmed, upper-case key must match the form
    // the reader gives it.
    for (const StudentRecord& pupil : ListedStudentRows())
        pupilsByUpn[pupil.upn.trimmed().toUpper()].push_back(pupil.id);
    ReadAssessmentFile(
        bytes,
        [&](const AssessmentRow& row) {
            // An unknown UPN yields an empty list, which counts the row under noPupil and adds
            // nothing to written.
            const std::vector<qint32> ids = pupilsByUpn.value(row.upn);
            if (ids.empty()) ++tally.noPupil;
            for (const qint32 id : ids) ImportForPupil(row, id);
            tally.written += int(ids.size());
            return true;
        },
        0);
    return tally;
}

QString Counted(int count, const QString& word) {
    // Only a count of exactly 1 drops the "s": "0 rows", "1 row", "2 rows".
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

QString AssessmentSummary(const AssessmentTally& t) {
    // The skipped figure is the sum of both reasons, which are then told apart: 2 rows without a
    // UPN and 3 unmatched ones read "Skipped 5 rows", followed by a line for each reason.
    QString text = QStringLiteral("Completed!\r\rRead ") + Counted(t.read, QStringLiteral("row")) +
                   QStringLiteral(".\r\rWritten to ") + Counted(t.written, QStringLiteral("[student]")) +
                   QStringLiteral(".\r\rSkipped ") + Counted(t.noUpn + t.noPupil, QStringLiteral("row")) +
                   QLatin1Char('.');
    if (t.noUpn > 0) text += QStringLiteral("\r\r") + Counted(t.noUpn, QStringLiteral("row")) + QStringLiteral(" without a UPN.");
    if (t.noPupil > 0)
        text += QStringLiteral("\r\r") + Counted(t.noPupil, QStringLiteral("row")) +
                QStringLiteral(" with a UPN that no [student] in the list has.");
    return text;
}

}  // namespace

void ImportAssessmentCsv() {
    if (!MayImportAssessments()) return;
    if (!AskAssessmentFileReady()) return;
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return;
    // Every judgement is checked before any page changes: a first reading.
    const AssessmentPass check = ReadAssessmentFile(bytes, [](const AssessmentRow&) { return true; }, kShownBadImportValues);
    if (!check.found) return;
    // A single bad judgement ends the import here, before any page is opened.
    if (!check.bad.empty()) {
        ShowWarningMessage(Headlined(kAssessmentHeadline,
                                     QStringLiteral("Nothing was imported. These judgements are none of Below, At, "
                                                    "Above and NULL:\r\r") +
                                         ListBadImportValues(check.bad, kShownBadImportValues, check.moreBad)));
        return;
    }
    // ImportForPupil overwrites the current pupil for each match, so the id has to be saved before
    // the rows are imported.
    const qint32 remembered = reportPage.currentStudentId;
    // Edits already made on the open page are queued now, because the import is about to replace
    // that page with other pupils' documents.
    QueueChangedParagraphs();
    const AssessmentTally tally = ImportRows(bytes, check);
    // Releases the file's contents, which are not needed once both readings are done.
    bytes = QByteArray();
    // Must precede OpenStudentDocument, which would otherwise reopen the last imported pupil.
    reportPage.currentStudentId = remembered;
    reportPage.screenRendering = 1;
    OpenStudentDocument(signedIn.credentials, 0);
    MarkPageItemsForRedraw();
    // One save covers the paragraphs queued for all the pupils.
    SaveParagraphs(signedIn.credentials, 0);
    BuildStatusGrid(-1);
    BuildAssessmentGrid(-1);
    ShowInfoMessage(Headlined(QStringLiteral("CSV import:"), AssessmentSummary(tally)));
}

}  // namespace qm
