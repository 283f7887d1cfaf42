#include <QString>
#include <benchmark/benchmark.h>

#include "bench_loaded_reports.h"
#include "bench_pupil.h"
#include "bench_support.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

constexpr int kOpenSubjects = 20;
constexpr qint32 kPupil = 100;

// A pupil of the school's report set whose document and 20 paragraphs of
// about 1,200 characters this run has loaded already: some six pages.
void SetUpLoadedPupil() {
    bench::ResetLoadedReports(5);

    qm::StudentRecord& added = bench::AddPupilWithParagraphs(kOpenSubjects, kPupil);
    added.forename = QStringLiteral("Ada");
    const qm::StudentRecord pupil = added;
    qm::schoolRecords.studentRows[0] = pupil;
    qm::schoolRecords.studentRowCount = 1;
    qm::DocumentRecord document;
    document.id = 500;
    document.student_id = kPupil;
    document.report_id = 5;
    document.paragraphsLoadedAt = 1;
    qm::reportContent.documentMap.insert(qm::DocumentKey(5, kPupil), document);
    qm::reportPage.currentStudentId = kPupil;
    bench::OpenEditorSide();
}

// The items whose canvases start within the first screen, and how many of
// them are drawn.
struct FirstScreen {
    int items = 0;
    int drawn = 0;
};
FirstScreen FirstScreenItems() {
    FirstScreen first;
    const int screen = tk::ControlHeight(qm::kReportPageArea);
    for (const qm::PageItem& item : qm::pageItemList) {
        if (item.canvasY >= screen || WidgetOf(item).gadget == 0) continue;
        ++first.items;
        first.drawn += item.drawn != 0 ? 1 : 0;
    }
    return first;
}

// Opening, built, arranged and drawn as far as the first screen shows: what
// the teacher waits for after choosing the pupil. Goal: under 100 ms.
void BM_OpenLoadedPupil(benchmark::State& state) {
    SetUpLoadedPupil();
    int ticks = 0;
    for (auto _ : state) {
        qm::openReport.openedStudentId = 0;
        qm::OpenStudentDocument(QStringLiteral("t"), QStringLiteral("p"), 0);
        for (ticks = 0; ticks < 1000; ++ticks) {
            const FirstScreen first = FirstScreenItems();
            if (first.drawn == first.items) break;
            qm::DrawPageItems();
        }
    }
    state.counters["items"] = double(qm::pageItemList.Count());
    state.counters["firstScreen"] = FirstScreenItems().items;
    state.counters["timerTicks"] = ticks;
    qm::ClearPageItems(0);
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_OpenLoadedPupil)->Unit(benchmark::kMillisecond);

}  // namespace
