/*
 * Decides which pupils the main window lists and keeps each row's state in step with the report's
 * texts. A refresh empties the rows, fills them through a filter built from the form chooser and
 * the teacher's access, opens another pupil if the open one dropped out, and only then draws the
 * list and the grids. Two lighter updates change states without a rebuild: one judges the open
 * pupil from the items on the page, the other judges the remaining rows from the saved statuses.
 * Both store a row's state one higher than the document's.
 */
#include "editor/pupil_list.h"

#include "core/credentials.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/editor_state.h"
#include "editor/status_grids.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/form_access.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/toolbars.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <span>

namespace qm {

namespace {

// Report sets whose name begins with "!" do not count. When there are no others, the pupil list
// stays empty.
bool AnyVisibleReportSet() {
    const QList<ReportRecord>& reports = schoolRecords.reportList;
    return std::any_of(reports.cbegin(), reports.cend(),
                       [](const ReportRecord& report) { return !report.name.startsWith(u'!'); });
}

// The form chooser's entry: `index` -1 when none is chosen, 0 for "All
// [forms]"; `formId` 0 for "All [forms]" and for the no-form entry.
struct FormChoice {
    int index = -1;
    qint32 formId = 0;
    bool NoForm() const { return index > 0 && formId == 0; }
    bool AllForms() const { return index == 0; }
};

// Without a chooser, or with nothing chosen, the index is -1 or lower than any entry and formId
// stays 0. No positive form id equals 0, so PupilFilter then lists nobody.
FormChoice ChosenForm() {
    FormChoice choice;
    if (!tk::ControlExists(kFormCombo)) return choice;
    choice.index = tk::GetState(kFormCombo);
    if (choice.index > 0) choice.formId = qint32(tk::ItemData(kFormCombo, choice.index));
    return choice;
}

// Decides who is listed; remembers each form's access answer for one rebuild.
class PupilFilter {
public:
    PupilFilter(const FormChoice& choice, bool schoolSet)
        : choice_(choice),
          schoolSet_(schoolSet),
          teacher_(SignedInFormAccess()) {}

    bool Listed(const StudentRecord& pupil) {
        // The no-form entry is settled first, so neither a document nor access to a form is asked
        // for.
        if (choice_.NoForm()) return pupil.form_id == 0;
        const auto found = reportContent.documentMap.constFind(DocumentKey(schoolRecords.currentReportId, pupil.id));
        const bool hasDocument = found != reportContent.documentMap.cend();
        // For a set other than the school's own, only pupils who have a document in it are listed.
        if (!hasDocument && !schoolSet_) return false;
        // The school's set files a pupil under his own form; a past one under the document's.
        const qint32 form = hasDocument && !schoolSet_ && found->form_id != 0 ? found->form_id : pupil.form_id;
        // A pupil now in form 7 whose document in a past set names form 4 is found there under 4,
        // not under 7. If the document names no form, his present one decides.
        if (form <= 0 || (!choice_.AllForms() && form != choice_.formId)) return false;
        return MaySee(form);
    }

private:
    bool MaySee(qint32 form) {
        auto known = access_.constFind(form);
        // Access is worked out once for each form: 200 pupils in 8 forms cost at most 8 checks.
        // The answers hold only as long as the filter, so a change of rights shows at the next
        // rebuild.
        if (known == access_.cend()) known = access_.insert(form, CanAccessForm(GetFormNameById(form), teacher_) != 0);
        return known.value();
    }

    FormChoice choice_;
    bool schoolSet_;
    FormAccess teacher_;
    QHash<qint32, bool> access_;
};

bool Listed(qint32 studentId) {
    const auto rows = ListedStudentRows();
    return std::any_of(rows.begin(), rows.end(), [studentId](const StudentRecord& row) { return row.id == studentId; });
}

void OpenFirstListedPupil(const Credentials& credentials) {
    // The id is set before the opening call. With no rows it becomes 0, and the call is still
    // made, with no pupil current.
    reportPage.currentStudentId = schoolRecords.studentRowCount > 0 ? schoolRecords.studentRows[0].id : 0;
    if (pupilListHooks.openStudentDocument) pupilListHooks.openStudentDocument(credentials, 0);
    else OpenStudentDocument(credentials, 0);
}

}  // namespace

int RefreshStudentList(const Credentials& credentials) {
    // Emptied before the test, so that rows of an earlier set do not remain when no report set is
    // visible.
    schoolRecords.studentRowCount = 0;
    if (AnyVisibleReportSet()) {
        StudentRowContext context;
        context.currentReportId = schoolRecords.currentReportId;
        context.currentSeason = schoolRecords.currentSeason;
        // True when the set shown is the school's current one; the filter uses the same answer as
        // the row context.
        context.schoolCurrentReport = schoolRecords.currentReportId == schoolDetails.report;
        context.formatDisplayName = FormatDisplayName;
        PupilFilter filter(ChosenForm(), context.schoolCurrentReport);
        FillStudentRows([&filter](const StudentRecord& pupil) { return filter.Listed(pupil); }, context);
    }
    // Needs the finished rows. It may change currentStudentId, which is why the id for the grids
    // is read only further down.
    if (!Listed(reportPage.currentStudentId)) OpenFirstListedPupil(credentials);
    // The scroll bar counts row indexes: 25 rows give 0 to 24, and an empty list gives 0 to 0
    // rather than a maximum of -1.
    if (tk::ControlExists(kPupilGridScroll))
        tk::SetRange(kPupilGridScroll, 0, int(std::max<qint64>(schoolRecords.studentRowCount - 1, 0)));
    DrawStudentOverviewGrid();
    const qint32 student = reportPage.currentStudentId;
    if (student > 0) {
        BuildStatusGrid(student);
        BuildAssessmentGrid(student);
    }
    return 0;
}

int UpdateStudentDocumentIds() {
    const qint32 reportId = schoolRecords.currentReportId;
    const auto& documents = reportContent.documentMap;
    for (StudentRecord& pupil : schoolRecords.studentList) {
        // Cleared first, so a pupil whose document is gone does not keep the old id.
        pupil.documentId = 0;
        if (reportId == 0) continue;
        const auto found = documents.constFind(DocumentKey(reportId, pupil.id));
        if (found != documents.cend()) pupil.documentId = found->id;
    }
    return 0;
}

int DisableToolbarButtons(int disable) {
    for (const char* name : {"manager", "assessment", "save", "print", "backups", "admin"})
        UpdateMainToolbarButton(QString::fromLatin1(name), -1, disable);
    for (const char* name : {"previous", "next", "add", "edit", "sort"})
        UpdateStudentToolbarButton(QString::fromLatin1(name), -1, disable);
    return 0;
}

void FollowOpenPupilState() {
    if (reportPage.batchscribeMode != 0 || reportPage.currentStudentId == 0) return;
    if (reportPage.unfetchedStudentId == reportPage.currentStudentId ||
        reportPage.unseenOfflineStudentId == reportPage.currentStudentId)
        return;
    bool anyItem = false, anyText = false, allFinished = true, noneStarted = true;
    for (const PageItem& item : pageItemList) {
        if (item.type != kReportTextSection || item.paginationAdded != 0) continue;
        anyItem = true;
        // A text still equal to its default fill counts as no text.
        anyText = anyText || (!item.text.isEmpty() && item.text != item.defaultFill);
        allFinished = allFinished && item.state == 3;
        noneStarted = noneStarted && item.state <= 1;
    }
    if (!anyItem) return;
    // The order of the tests matters: items all in state 3 but without text give 0, not 3. With
    // text, states 3 and 3 give 3, 0 and 1 give 1, and 1 and 3 give 2.
    const qint32 state = !anyText ? 0 : allFinished ? 3 : noneStarted ? 1 : 2;
    for (StudentRecord& row : ListedStudentRows()) {
        // With state 2 the row must hold 3. A row that already does is left alone and causes no
        // redraw.
        if (row.id != reportPage.currentStudentId || row.documentState == state + 1) continue;
        row.documentState = state + 1;
        const auto document =
            reportContent.documentMap.find(DocumentKey(schoolRecords.currentReportId, row.id));
        if (document != reportContent.documentMap.end()) document->state_id = state;
        DrawAfterTheText(AfterTheText::PupilList);
    }
}

void FollowSavedPupilStates() {
    struct Judged {
        // The two "all" answers start true and are only ever turned false, so one differing status
        // settles them whatever the order.
        bool anyText = false, allFinished = true, noneStarted = true;
    };
    const qint32 report = schoolRecords.currentReportId;
    QHash<qint32, Judged> pupils;
    // Read as const so that the loop does not make the shared Qt list copy itself.
    for (const StatusRecord& status : std::as_const(reportContent.reportStatusList)) {
        if (status.report_id != report) continue;
        // The first status met for a pupil creates his entry with the starting values; pupils
        // without one have no entry and are passed over below.
        Judged& judged = pupils[status.student_id];
        judged.anyText = judged.anyText || !status.text.isEmpty() || status.words > 0;
        judged.allFinished = judged.allFinished && status.state == 3;
        judged.noneStarted = judged.noneStarted && status.state <= 1;
    }
    bool changed = false;
    for (StudentRecord& row : ListedStudentRows()) {
        // The open pupil's row follows the page.
        if (row.id == reportPage.currentStudentId) continue;
        const auto judged = pupils.constFind(row.id);
        if (judged == pupils.cend()) continue;
        const auto document = reportContent.documentMap.find(DocumentKey(report, row.id));
        if (document == reportContent.documentMap.end()) continue;
        const qint32 state = !judged->anyText ? 0 : judged->allFinished ? 3 : judged->noneStarted ? 1 : 2;
        // Written before the row is compared, so the document is brought up to date even when its
        // row already shows the state.
        document->state_id = state;
        if (row.documentState == state + 1) continue;
        row.documentState = state + 1;
        changed = true;
    }
    // One drawing after the loop serves all changed rows.
    if (changed) DrawStudentOverviewGrid();
}

}  // namespace qm
