// The pupil list rebuilt for 600 pupils in 20 forms, each with a document in
// the school's report set, "All [forms]" chosen by a teacher who may see the
// forms through an access list, the open pupil still listed. Goal: under
// 5 ms.

#include "bench_support.h"
#include "editor/pupil_list.h"
#include "editor/editor_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"

#include <benchmark/benchmark.h>

namespace {

// Fills the global school state with forms, layouts, pupils and documents, then times rebuilding
// the pupil list from it. The window and its controls are created first, then the records, and
// only the refresh itself is in the timed loop. The refresh leaves its result in the global row
// count, which is checked once after the loop before the state is reset.
constexpr int kWindow = 7;
constexpr qint32 kSchoolSet = 5;
constexpr int kForms = 20;
constexpr int kPupilPupils = 600;

void BuildSchool() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::schoolDetails.report = kSchoolSet;
    qm::schoolRecords.currentReportId = kSchoolSet;
    qm::ReportRecord report;
    report.id = kSchoolSet;
    report.name = QStringLiteral("Summer 2025");
    qm::schoolRecords.reportList = {report};
    QString access;
    for (int f = 1; f <= kForms; ++f) {
        qm::FormRecord form;
        form.id = f;
        form.name = QStringLiteral("Form %1").arg(f);
        // The same 100 + f is used as the id of the profile added below, which ties each form to
        // its own layout.
        form.profile_id = 100 + f;
        qm::schoolRecords.formList.append(form);
        qm::ProfileRecord profile;
        profile.id = 100 + f;
        profile.name = QStringLiteral("Layout %1").arg(f);
        qm::schoolRecords.profileList.append(profile);
        // The list ends up as "Form 1,Form 2," and so on to "Form 20,", with a comma after the
        // last name too.
        access += form.name + u',';
    }
    for (int p = 1; p <= kPupilPupils; ++p) {
        qm::StudentRecord pupil;
        pupil.id = p;
        pupil.knownas = QStringLiteral("Pupil");
        pupil.surname = QStringLiteral("Number %1").arg(p);
        // Spreads the pupils evenly, 30 to a form: pupil 19 goes to form 20 and pupil 20 to form
        // 1.
        pupil.form_id = 1 + p % kForms;
        qm::schoolRecords.studentList.append(pupil);
        // The key pairs the report set with the pupil's id, not the document's own id. Indexing
        // creates the entry, and the reference is used only until the next pass inserts another.
        qm::DocumentRecord& document = qm::reportContent.documentMap[qm::DocumentKey(kSchoolSet, p)];
        document.id = 9000 + p;
        document.report_id = kSchoolSet;
        document.form_id = pupil.form_id;
        document.attended = 150;
        document.total = 160;
    }
    qm::reportPage.currentStudentId = kPupilPupils / 2;
    qm::signedIn.reset();
    // Set after the reset, which would otherwise wipe the user and the access list.
    qm::signedIn.currentUserId = 40;
    qm::signedIn.userAccess = access;
}

void BM_RefreshStudentList600(benchmark::State& state) {
    bench::EnsureApplication();
    tk::OpenWindow(kWindow, 400, 300, QStringLiteral("Pupils"), 0);
    tk::AddDropDown(qm::kFormCombo, tk::Place{kWindow, 4, 4, 160, 26});
    tk::AddItem(qm::kFormCombo, QStringLiteral("All Forms"), 0);
    tk::SetState(qm::kFormCombo, 0);
    tk::AddScrollBar(qm::kPupilGridScroll, tk::Place{kWindow, 170, 4, 20, 200}, tk::kVertical);
    BuildSchool();
    for (auto _ : state) {
        qm::RefreshStudentList(qm::Credentials{});
        benchmark::DoNotOptimize(qm::schoolRecords.studentRowCount);
    }
    // A refresh that filtered pupils out would look faster, so a count other than 600 turns the
    // result into an error.
    if (qm::schoolRecords.studentRowCount != kPupilPupils) state.SkipWithError("not every pupil was listed");
    tk::CloseWindow(kWindow);
    // These globals outlive the function, so they are reset to keep this school out of whatever
    // runs next in the process.
    qm::pupilListHooks.reset();
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::reportPage.reset();
}
BENCHMARK(BM_RefreshStudentList600)->Unit(benchmark::kMillisecond);

}  // namespace
