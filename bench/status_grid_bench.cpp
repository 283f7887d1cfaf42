// The status grid of 600 listed pupils in 20 forms, each form's layout
// writing about 15 subjects, every cell known to the status list, the
// paragraph map and, for some, the queue of unsent edits. Building it goal:
// under 20 ms; a full painting, as on every mouse move, goal: under 8 ms.

#include "bench_support.h"
#include "editor/grid_state.h"
#include "editor/status_grids.h"
#include "editor/status_icons_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_state.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr qint32 kStatusSchoolSet = 5;
constexpr int kStatusForms = 20;
constexpr int kStatusPupils = 600;
constexpr int kStatusSubjects = 15;

// Fills the global records from nothing: first subjects, forms and their profiles, then the pupils
// with three sources of cell state. The values come from the pupil and subject numbers by
// remainders, so each run draws the same grid.
void StatusBuildSchool() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    // Both ids must equal the report_id given to the statuses and paragraphs below, so that these
    // belong to the report now open.
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = kStatusSchoolSet;
    for (int s = 1; s <= kStatusSubjects; ++s) {
        qm::SubjectRecord subject;
        subject.id = s;
        subject.name = QStringLiteral("Group %1>Subject %2 [KS2]").arg(s % 4).arg(s);
        qm::schoolRecords.subjectList.append(subject);
    }
    for (int f = 1; f <= kStatusForms; ++f) {
        qm::FormRecord form;
        form.id = f;
        // Ties form f to the profile appended below with the same id: form 3 uses profile 103.
        form.profile_id = 100 + f;
        qm::schoolRecords.formList.append(form);
        qm::ProfileRecord profile;
        profile.id = 100 + f;
        profile.advanced = 1;
        QStringList records = {QStringLiteral("0,0,0,Title"), QStringLiteral("1,0,0")};
        // Four records for each subject, so with the two before and the one after a layout has 2 +
        // 15 * 4 + 1 = 63 records, joined by colons.
        for (int s = 1; s <= kStatusSubjects; ++s)
            records << QStringLiteral("3,0,%1").arg(s) << QStringLiteral("6,0,%1,0,0,-12").arg(s)
                    << QStringLiteral("7,0,%1").arg(s) << QStringLiteral("4,0,0");
        records << QStringLiteral("2,0,0");
        profile.sectionlist = records.join(u':');
        qm::schoolRecords.profileList.append(profile);
    }
    qint32 paragraphId = 1;
    for (int p = 1; p <= kStatusPupils; ++p) {
        // Pupil ids start at 1 but the rows at 0, so pupil 1 sits in row 0. The row is overwritten
        // whole, so nothing from an earlier use stays in it.
        qm::StudentRecord& row = qm::schoolRecords.studentRows[size_t(p - 1)];
        row = qm::StudentRecord();
        row.id = p;
        // Deals the pupils round the forms, 30 to each: pupil 1 goes to form 2, pupil 19 to form
        // 20 and pupil 20 to form 1.
        row.form_id = 1 + p % kStatusForms;
        row.displayName = QStringLiteral("Pupil Number %1").arg(p);
        for (int s = 1; s <= kStatusSubjects; ++s) {
            qm::StatusRecord status;
            status.report_id = kStatusSchoolSet;
            status.student_id = p;
            status.subject_id = s;
            // States run from 0 to 3 and change from cell to cell; pupil 1 in subject 3 gets 4 % 4
            // = 0.
            status.state = (p + s) % 4;
            status.words = (p * s) % 120;
            // A third of the cells only the paragraph map knows.
            if ((p + s) % 3 != 0) qm::reportContent.reportStatusList.append(status);
            qm::ParagraphRecord paragraph;
            paragraph.report_id = kStatusSchoolSet;
            paragraph.student_id = p;
            paragraph.subject_id = s;
            paragraph.state = 2;
            paragraph.words = 40;
            // The running number keeps the keys unique, so all 600 * 15 = 9,000 paragraphs stay in
            // the map.
            qm::reportContent.paragraphMap.insert(QString::number(paragraphId++), paragraph);
            // Puts 307 of the 9,000 cells in the queue, for example pupil 14 in subject 15 (14 +
            // 15 = 29). Their state 3 and 80 words differ from the 2 and 40 of the paragraph map.
            if ((p + s) % 29 == 0) {
                qm::PendingParagraph pending;
                pending.report = kStatusSchoolSet;
                pending.student = p;
                pending.subject = s;
                pending.state = 3;
                pending.words = 80;
                qm::reportContent.pendingParagraphList.append(pending);
            }
        }
    }
    // The rows were written by index, which does not count them, so the number in use has to be
    // set here.
    qm::schoolRecords.studentRowCount = kStatusPupils;
    qm::reportPage.currentStudentId = 7;
}

// Shared by both benchmarks. The window stays open after the first call, so later calls return
// early and reuse the same window, icons and school.
void OpenGridWindow() {
    bench::EnsureApplication();
    if (tk::WindowExists(56)) return;
    qm::LoadInterfaceFonts();
    // Plain coloured squares take the place of the state icons, one for each of the five slots,
    // with red rising from 0 to 160.
    for (int state = 0; state < 5; ++state) {
        auto icon = std::make_shared<QImage>(20, 20, QImage::Format_ARGB32);
        icon->fill(QColor(40 * state, 120, 200));
        qm::stateIconSet.stateIcons[size_t(state)] = icon;
    }
    tk::OpenWindow(56, 850, 600, QStringLiteral("Grid"), 0);
    tk::AddContainer(qm::kStatusGridContainer, tk::Place{56, 0, 56, 850, 511});
    // The canvas leaves 25 points at the right and the bottom of the container for the two scroll
    // bars: 850 - 25 = 825 and 511 - 25 = 486.
    tk::AddCanvas(qm::kStatusGridCanvas, tk::Place{56, 0, 0, 825, 486, qm::kStatusGridContainer});
    tk::AddScrollBar(qm::kStatusGridRowBar, tk::Place{56, 825, 0, 25, 486, qm::kStatusGridContainer}, tk::kVertical);
    tk::AddScrollBar(qm::kStatusGridColumnBar, tk::Place{56, 0, 486, 825, 25, qm::kStatusGridContainer}, 0);
    tk::ShowWindow(56);
    qm::dialogFlags.statusGridShown = 1;
    StatusBuildSchool();
}

void BM_BuildStatusGrid(benchmark::State& state) {
    OpenGridWindow();
    for (auto _ : state) qm::BuildStatusGrid(-1);
    // Takes the cell count of the first row for all the rows; the rows are filled only by
    // BuildStatusGrid, so this is read after the loop.
    state.counters["cells"] = double(qm::schoolRecords.studentRows[0].statusCells.size() * kStatusPupils);
}
BENCHMARK(BM_BuildStatusGrid)->Unit(benchmark::kMillisecond);

void BM_DrawStatusGrid(benchmark::State& state) {
    OpenGridWindow();
    // Built once before the clock starts, so that only the painting is timed.
    qm::BuildStatusGrid(-1);
    int move = 0;
    for (auto _ : state) {
        // Moves the mouse position before each painting, so that no two in a row have the same
        // one. x runs from 160 to 559 and y from 180 to 479, each starting over on its own.
        qm::gridState.status.mouseX = 160 + (move % 400);
        qm::gridState.status.mouseY = 180 + (move % 300);
        ++move;
        qm::DrawStatusGrid(-1);
    }
}
BENCHMARK(BM_DrawStatusGrid)->Unit(benchmark::kMillisecond);

}  // namespace
