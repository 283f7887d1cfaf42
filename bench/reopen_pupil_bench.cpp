// Reopening a pupil whose document this run holds already, in the demo
// school: the teacher's click on a name in the pupil list, to the page built,
// arranged and every canvas drawn, as the program does before its next pass
// of the event loop. The same pupils alternate, so what a reopening may keep
// from the last time it showed the pupil is kept. Timed from outside, the
// goal is under 16 ms from the click to the drawing (outside_timing_bench).

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "bench_demo_school.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"

namespace {

struct ReopenSchool : bench::BenchHub {
    const qm::Credentials credentials{QStringLiteral("larkspur"), QStringLiteral("Bluebell2024")};
    bool ready = false;
    ReopenSchool() { ready = bench::StartDemoHub(*this) && bench::SignInDemoEditor(credentials); }
};

ReopenSchool& School() {
    static ReopenSchool school;
    return school;
}

// Draws until no canvas waits; false when a pass draws nothing more.
bool DrawWholePage() {
    int left = qm::PageItemsWaiting();
    while (qm::PageDrawingWaiting()) {
        qm::DrawPageItems();
        const int now = qm::PageItemsWaiting();
        if (now >= left && now > 0) return false;
        left = now;
    }
    return true;
}

void Open(const qm::Credentials& credentials, qint32 studentId) {
    qm::reportPage.currentStudentId = studentId;
    qm::OpenStudentDocument(credentials, 0);
}

void BM_ReopenHeldPupil(benchmark::State& state) {
    ReopenSchool& school = School();
    if (!school.ready || qm::schoolRecords.studentRowCount < 2) {
        state.SkipWithError(school.error.empty() ? "the demo school did not load" : school.error.c_str());
        return;
    }
    const qint32 pupils[2] = {qm::schoolRecords.studentRows[0].id, qm::schoolRecords.studentRows[1].id};
    // Each opened once from the service first, as the teacher did.
    for (const qint32 pupil : pupils) {
        Open(school.credentials, pupil);
        DrawWholePage();
        QCoreApplication::processEvents();
    }
    int turn = 0;
    bool drawn = true;
    double items[2] = {0, 0};
    for (auto _ : state) {
        Open(school.credentials, pupils[turn % 2]);
        drawn = DrawWholePage() && drawn;
        QCoreApplication::processEvents();  // the canvases' paint events
        items[turn++ % 2] = double(qm::pageItemList.Count());
    }
    if (!drawn) state.SkipWithError("a canvas was left undrawn");
    state.counters["first_pupil_items"] = items[0];
    state.counters["second_pupil_items"] = items[1];
}
BENCHMARK(BM_ReopenHeldPupil)->Unit(benchmark::kMillisecond);

}  // namespace
