#include <QString>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "model/containers_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/page_measure.h"
#include "render/pagination.h"
#include "render/report_page.h"
#include "render/section_rendering_state.h"

namespace {

constexpr int kSubjects = 20;

// A pupil whose normal layout boxes 20 subjects, each with a paragraph of
// about 1,200 characters: some six pages at the stand-in's 48 per line.
void SetUpPupil() {
    bench::EnsureApplication();
    qm::globalContainers.pageItemList.TakeAll();
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::reportPage.reset();
    qm::sectionRendering.reset();
    qm::sectionRendering.measure = [](qm::PageItem& item) {  // the pagination alone, without fonts
        return qm::MeasureInFixedLines(item, qm::sectionRendering.standInLineHeight,
                                       qm::sectionRendering.standInLineLength);
    };
    qm::schoolDetails.report = 5;
    qm::schoolRecords.currentReportId = 5;

    QString layout = QStringLiteral("1");
    const QString sentence = QStringLiteral("[Forename] has worked with real care this term and reads widely. ");
    QString paragraphText;
    while (paragraphText.size() < 1200) paragraphText += sentence;
    for (int id = 1; id <= kSubjects; ++id) {
        qm::SubjectRecord subject;
        subject.id = id;
        subject.name = QStringLiteral("Subject %1").arg(id);
        qm::schoolRecords.subjectList.append(subject);
        layout += QStringLiteral("%1S,%2,,,,0,0,0,0").arg(id == 1 ? QString() : QStringLiteral(":")).arg(id);

        qm::ParagraphRecord paragraph;
        paragraph.report_id = 5;
        paragraph.student_id = 100;
        paragraph.subject_id = id;
        paragraph.body = paragraphText;
        qm::reportContent.paragraphMap.insert(QString::number(1000 + id), paragraph);
    }
    qm::ProfileRecord profile;
    profile.id = 20;
    profile.advanced = 0;
    profile.sectionlist = layout;
    qm::schoolRecords.profileList.append(profile);

    qm::StudentRecord pupil;
    pupil.id = 100;
    pupil.profile_id = 20;
    qm::schoolRecords.studentList.append(pupil);
    qm::reportPage.currentStudentId = 100;
    qm::reportPage.screenRendering = 0;
}

void BM_BuildReportPage(benchmark::State& state) {
    SetUpPupil();
    for (auto _ : state) qm::BuildReportPage();
    state.counters["items"] = double(qm::globalContainers.pageItemList.Count());
}
BENCHMARK(BM_BuildReportPage)->Unit(benchmark::kMicrosecond);

void BM_PaginateSixPages(benchmark::State& state) {
    SetUpPupil();
    qm::BuildReportPage();
    for (auto _ : state) qm::PaginatePageItems();
    int pages = 1;
    for (const qm::PageItem& item : qm::globalContainers.pageItemList) pages += item.type == 8 ? 1 : 0;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateSixPages)->Unit(benchmark::kMicrosecond);

}  // namespace
