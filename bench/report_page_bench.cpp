#include <QString>
#include <benchmark/benchmark.h>

#include "bench_pupil.h"
#include "bench_support.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "render/page_measure.h"
#include "render/pagination.h"
#include "render/report_page.h"
#include "render/section_rendering_state.h"

namespace {

constexpr int kReportPageSubjects = 20;

// A pupil whose normal layout boxes 20 subjects, each with a paragraph of
// about 1,200 characters: some six pages at the stand-in's 48 per line.
void ReportSetUpPupil() {
    bench::EnsureApplication();
    qm::pageItemList.TakeAll();
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::reportPage.reset();
    qm::sectionRendering.reset();
    // Must come after the reset above, which would otherwise drop it. The lambda captures nothing
    // and reads the line height and length at each call.
    qm::sectionRendering.measure = [](qm::PageItem& item) {  // the pagination alone, without fonts
        return qm::MeasureInFixedLines(item, qm::sectionRendering.standInLineHeight,
                                       qm::sectionRendering.standInLineLength);
    };
    qm::schoolDetails.report = 5;
    qm::schoolRecords.currentReportId = 5;

    bench::AddPupilWithParagraphs(kReportPageSubjects, 100);
    qm::reportPage.currentStudentId = 100;
    qm::reportPage.screenRendering = 0;
}

void BM_BuildReportPage(benchmark::State& state) {
    ReportSetUpPupil();
    for (auto _ : state) qm::BuildReportPage();
    state.counters["items"] = double(qm::pageItemList.Count());
}
BENCHMARK(BM_BuildReportPage)->Unit(benchmark::kMicrosecond);

void BM_PaginateSixPages(benchmark::State& state) {
    ReportSetUpPupil();
    qm::BuildReportPage();
    // Only the first pass works on the freshly built list; each later one paginates the list as
    // the pass before left it.
    for (auto _ : state) qm::PaginatePageItems();
    int pages = 1;
    // Items of type 8 are counted as page breaks on top of the first page, so five of them make
    // six pages.
    for (const qm::PageItem& item : qm::pageItemList) pages += item.type == 8 ? 1 : 0;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateSixPages)->Unit(benchmark::kMicrosecond);

}  // namespace
