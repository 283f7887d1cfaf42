// A sort order chosen from the Sort menu for 3,000 pupils in 30 forms, each
// with a document holding its assessments: the setting written, every sort
// key computed, the list sorted, the pupil list rebuilt and the overview
// redrawn. Each pass takes the next of the fourteen orders. Goal: under 30 ms.

#include "bench_support.h"
#include "editor/editor_state.h"
#include "editor/status_icons_state.h"
#include "handlers/view_commands.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint32 kSortSet = 5;
constexpr int kSortForms = 30;
constexpr int kSortPupils = 3000;

const QString kAssessments[] = {QStringLiteral("Below"), QStringLiteral("At"), QStringLiteral("Above")};

// The benchmark library may call the benchmark function several times while it settles on an
// iteration count, so the records, documents and details are emptied first and the same school is
// built each time. One report id ties the details, the record list and every document key
// together.
void BuildSortSchool() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::schoolDetails.report = kSortSet;
    qm::schoolRecords.currentReportId = kSortSet;
    qm::ReportRecord report;
    report.id = kSortSet;
    report.name = QStringLiteral("Summer 2026");
    qm::schoolRecords.reportList = {report};
    for (int f = 1; f <= kSortForms; ++f) {
        qm::FormRecord form;
        form.id = f;
        form.name = QStringLiteral("Form %1").arg(f);
        qm::schoolRecords.formList.append(form);
    }
    for (int p = 1; p <= kSortPupils; ++p) {
        qm::StudentRecord pupil;
        pupil.id = p;
        // Neither multiplier shares a factor with 3000, so each number from 0 to 2999 comes up
        // once in the forenames and once in the surnames, in a scattered order: pupil 1 is
        // Forename1919 Surname2729, pupil 2 is Forename838 Surname2458. The products stay below
        // the limit of a 32-bit int.
        pupil.forename = QStringLiteral("Forename%1").arg((p * 7919) % kSortPupils);
        pupil.surname = QStringLiteral("Surname%1").arg((p * 104729) % kSortPupils);
        // Forms run from 1 to 30 with 100 pupils each, and years from 4 to 9. As 30 is a multiple
        // of 6, a form's pupils all share one year: form 8 holds pupils 7, 37, 67 and so on, all
        // in year 5.
        pupil.form_id = 1 + p % kSortForms;
        pupil.year_id = 4 + p % 6;
        qm::schoolRecords.studentList.append(pupil);
        qm::DocumentRecord& document = qm::reportContent.documentMap[qm::DocumentKey(kSortSet, p)];
        document.id = 90000 + p;
        document.report_id = kSortSet;
        document.student_id = p;
        document.form_id = pupil.form_id;
        // The four assessments are the base-3 digits of the pupil's number, lowest first: pupil 47
        // (1202 in base 3) gets Above, Below, Above, At. The pattern repeats every 81 pupils, so
        // sorting by assessment meets many ties.
        document.app1 = kAssessments[p % 3];
        document.app2 = kAssessments[(p / 3) % 3];
        document.app3 = kAssessments[(p / 9) % 3];
        document.app4 = kAssessments[(p / 27) % 3];
    }
    qm::reportPage.currentStudentId = kSortPupils / 2;
    qm::signedIn.reset();
    qm::signedIn.isAdministrator = 1;
}

// Window 7 with the form combo ("All Forms") and the overview beside it.
void OpenSortWindow() {
    qm::LoadInterfaceFonts();
    for (int state = 0; state < 5; ++state) {
        auto icon = std::make_shared<QImage>(20, 20, QImage::Format_ARGB32);
        icon->fill(QColor(40 * state, 120, 200));
        qm::stateIconSet.stateIcons[size_t(state)] = icon;
    }
    tk::OpenWindow(qm::kMainWindow, 805, 900, QStringLiteral("Quillmark"), 0);
    tk::AddDropDown(qm::kFormCombo, tk::Place{qm::kMainWindow, 4, 4, 160, 26});
    tk::AddItem(qm::kFormCombo, QStringLiteral("All Forms"), 0);
    tk::SetState(qm::kFormCombo, 0);
    // The frame is added before the canvas and the scroll bar that are placed in it, and the
    // canvas before its cell field.
    tk::AddContainer(qm::kPupilGridFrame, tk::Place{qm::kMainWindow, 0, 40, 805, 860});
    tk::AddCanvas(qm::kPupilGrid, tk::Place{qm::kMainWindow, 0, 0, 780, 860, qm::kPupilGridFrame});
    tk::AddTextField(qm::kGridCellField, tk::Place{qm::kMainWindow, 100, 100, 60, 27, qm::kPupilGrid}, QString());
    tk::AddScrollBar(qm::kPupilGridScroll, tk::Place{qm::kMainWindow, 780, 0, 25, 860, qm::kPupilGridFrame},
                     tk::kVertical);
    tk::ShowWindow(qm::kMainWindow);
}

void BM_SortOrderChange3000(benchmark::State& state) {
    bench::EnsureApplication();
    QTemporaryDir folder;
    // Set before any command runs, so that the setting written by each choice lands in a temporary
    // folder, which is deleted when the function returns.
    qm::dataFolders.userFolder = folder.path() + QLatin1Char('/');
    OpenSortWindow();
    BuildSortSchool();
    tk::Event event;
    event.kind = tk::kEventMenu;
    event.window = qm::kMainWindow;
    int order = 0;
    for (auto _ : state) {
        event.menu = qm::kFirstSortMenu + order;
        // Wraps from 13 to 0, so two passes in a row never choose the same order. The reported
        // time is a mean over the orders, evenly weighted when the iteration count is a multiple
        // of 14.
        order = (order + 1) % 14;
        qm::HandleViewCommand(event);
        benchmark::DoNotOptimize(qm::schoolRecords.studentRowCount);
    }
    // Checks the row count left by the last pass; a shorter list would make the timing look better
    // than it is.
    if (qm::schoolRecords.studentRowCount != kSortPupils) state.SkipWithError("not every pupil was listed");
    tk::CloseWindow(qm::kMainWindow);
    qm::pupilListHooks.reset();
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::reportPage.reset();
    qm::userSettings = qm::UserSettings();
    qm::dataFolders.userFolder.clear();
}
BENCHMARK(BM_SortOrderChange3000)->Unit(benchmark::kMillisecond);

}  // namespace
