// The pupil overview of 600 listed pupils scrolled half-way down: a pointer
// move on canvas 15, from Qt's event through the event queue to the redrawn
// overview with its new hover. Goal: under 4 ms. A scroll step, which draws
// every row on screen again, for comparison; and the open pupil's report
// turning between not started and written (each key into an empty box),
// drawn and painted: its row alone.

#include "bench_support.h"
#include "editor/pupil_overview_drawing.h"
#include "editor/pupil_overview_state.h"
#include "editor/status_icons_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPupilOverviewPupils = 600;
constexpr int kCanvasWidth = 780;
constexpr int kCanvasHeight = 900;

void ListPupils() {
    qm::schoolRecords.reset();
    qm::schoolDetails.reset();
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 5;
    for (int p = 0; p < kPupilOverviewPupils; ++p) {
        qm::StudentRecord& row = qm::schoolRecords.studentRows[size_t(p)];
        row = qm::StudentRecord();
        row.id = p + 1;
        row.displayName = QStringLiteral("Pupil Number %1 Longsurname").arg(p + 1);
        row.effectiveFormId = p % 7;  // some without a form
        row.formName = QStringLiteral("Form %1").arg(p % 7);
        row.profileName = QStringLiteral("Juniors layout");
        row.gender = p % 3;
        row.dob = 1420070400 + p * 86400;
        row.documentState = p % 5;
        row.attended = 300 + p % 40;
        row.total = 380;
        row.unauthorised = p % 9;
        row.late = p % 4;
        row.selected = p % 11 == 0 ? 1 : 0;
    }
    qm::schoolRecords.studentRowCount = kPupilOverviewPupils;
    qm::reportPage.currentStudentId = 320;
}

QWidget* OpenOverview() {
    bench::EnsureApplication();
    if (!tk::WindowExists(qm::kMainWindow)) {
        qm::LoadInterfaceFonts();
        for (int state = 0; state < 5; ++state) {
            auto icon = std::make_shared<QImage>(20, 20, QImage::Format_ARGB32);
            icon->fill(QColor(40 * state, 120, 200));
            qm::stateIconSet.stateIcons[size_t(state)] = icon;
        }
        tk::OpenWindow(qm::kMainWindow, kCanvasWidth + 25, kCanvasHeight, QStringLiteral("Quillmark"), 0);
        tk::AddContainer(qm::kPupilGridFrame, tk::Place{qm::kMainWindow, 0, 0, kCanvasWidth + 25, kCanvasHeight});
        tk::AddCanvas(qm::kPupilGrid,
                      tk::Place{qm::kMainWindow, 0, 0, kCanvasWidth, kCanvasHeight, qm::kPupilGridFrame});
        tk::AddTextField(qm::kGridCellField, tk::Place{qm::kMainWindow, 100, 100, 60, 27, qm::kPupilGrid},
                         QString());
        tk::AddScrollBar(qm::kPupilGridScroll,
                         tk::Place{qm::kMainWindow, kCanvasWidth, 0, 25, kCanvasHeight, qm::kPupilGridFrame});
        tk::SetRange(qm::kPupilGridScroll, 0, kPupilOverviewPupils - 1);
        tk::ShowWindow(qm::kMainWindow);
    }
    ListPupils();
    tk::SetState(qm::kPupilGridScroll, 300);
    return tk::detail::ControlWidget(qm::kPupilGrid);
}

// The main loop's part: the canvas's move event to the overview.
void DeliverMoves() {
    for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
        if (event.kind == tk::kEventControl && event.subtype == tk::kSubMouseMove)
            qm::OverviewMouseMoved(event.x, event.y);
}

void BM_OverviewPointerMove(benchmark::State& state) {
    QWidget* canvas = OpenOverview();
    qm::pupilOverview.attendanceEditing = int(state.range(0));
    int move = 0;
    for (auto _ : state) {
        const QPointF at(190 + (move * 37) % 580, 110 + (move * 53) % 780);
        ++move;
        QMouseEvent event(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
        DeliverMoves();
        benchmark::DoNotOptimize(qm::pupilOverview.hoveredStudentId);
    }
    qm::pupilOverview.reset();
}
// 0: plain hover; 1: attendance editing, the field following the pointer.
BENCHMARK(BM_OverviewPointerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For comparison: a scroll step, after which every row on screen is drawn again.
void BM_OverviewScrollStep(benchmark::State& state) {
    OpenOverview();
    int step = 0;
    for (auto _ : state) {
        tk::SetState(qm::kPupilGridScroll, 300 + step++ % 2);
        qm::DrawPupilOverview();
    }
    qm::pupilOverview.reset();
}
BENCHMARK(BM_OverviewScrollStep)->Unit(benchmark::kMillisecond);

// A key into the open pupil's empty box turns its row; the next takes it back.
void BM_OverviewOpenPupilTurns(benchmark::State& state) {
    QWidget* canvas = OpenOverview();
    qm::DrawPupilOverview();
    qm::StudentRecord& open = qm::schoolRecords.studentRows[size_t(qm::reportPage.currentStudentId - 1)];
    QEvent paintNow(QEvent::UpdateRequest);
    for (auto _ : state) {
        open.documentState = open.documentState == 1 ? 2 : 1;
        qm::DrawPupilOverview();
        QApplication::sendEvent(canvas->window(), &paintNow);
    }
    qm::pupilOverview.reset();
}
BENCHMARK(BM_OverviewOpenPupilTurns)->Unit(benchmark::kMillisecond);

}  // namespace
