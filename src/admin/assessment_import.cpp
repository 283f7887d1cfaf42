#include "admin/assessment_import.h"

#include <QHash>
#include <QString>

#include <vector>

#include "admin/import_files.h"
#include "core/csv_import.h"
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

bool MayImportAssessments() {
    if (signedIn.isAdministrator == 0) return false;
    if (reportPage.batchscribeMode != 0) {
        ShowWarningMessage(Headlined(QStringLiteral("Batchscribe restriction:"),
                                     QStringLiteral("You cannot import assessments whilst in Batchscribe.")));
        return false;
    }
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

const QString& ImportUser() { return signedIn.credentials.user; }
const QString& ImportPassword() { return signedIn.credentials.password; }

// The open page's subject texts and grids take the row's values; the parts
// pagination split off carry no values of their own.
void ApplyToOpenPage(const AssessmentRow& row) {
    for (qsizetype i = 0; i < pageItemList.Count(); ++i) {
        PageItem* item = pageItemList.At(i);
        if (item->type != kReportTextSection && item->type != kGridSection) continue;
        if (item->paginationAdded != 0) continue;
        ApplyAssessment(row, GetSubjectNameById(item->subjectId, 1), *item);
    }
}

void ImportForPupil(const AssessmentRow& row, qint32 studentId) {
    reportPage.currentStudentId = studentId;
    OpenStudentDocument(ImportUser(), ImportPassword(), 0);
    PaginatePageItems();
    ApplyToOpenPage(row);
    ArrangeEditorArea(1);
    DrawAllPageItems();
    QueueChangedParagraphs();
    BuildAssessmentGrid(-1);
}

void ImportRows(const AssessmentFile& file) {
    // Every listed pupil of each UPN, in list order; ids taken first, as
    // opening a page may rebuild the rows.
    QHash<QString, std::vector<qint32>> pupilsByUpn;
    for (const StudentRecord& pupil : ListedStudentRows())
        pupilsByUpn[pupil.upn.trimmed().toUpper()].push_back(pupil.id);
    for (const AssessmentRow& row : file.rows)
        for (const qint32 id : pupilsByUpn.value(row.upn)) ImportForPupil(row, id);
}

}  // namespace

void ImportAssessmentCsv() {
    if (!MayImportAssessments()) return;
    if (!AskAssessmentFileReady()) return;
    CsvTable table;
    if (!ChooseCsvImportFile(table)) return;
    const AssessmentFile file = ReadAssessmentRows(table);
    if (!file.bad.empty()) {
        ShowWarningMessage(Headlined(kAssessmentHeadline,
                                     QStringLiteral("Nothing was imported. These judgements are none of Below, At, "
                                                    "Above and NULL:\r\r") +
                                         ListBadImportValues(file.bad)));
        return;
    }
    const qint32 remembered = reportPage.currentStudentId;
    QueueChangedParagraphs();
    ImportRows(file);
    reportPage.currentStudentId = remembered;
    reportPage.screenRendering = 1;
    OpenStudentDocument(ImportUser(), ImportPassword(), 0);
    MarkPageItemsForRedraw();
    SaveParagraphs(ImportUser(), ImportPassword(), 0);
    BuildStatusGrid(-1);
    BuildAssessmentGrid(-1);
    ShowInfoMessage(Headlined(QStringLiteral("CSV import:"), QStringLiteral("Completed!")));
}

}  // namespace qm
