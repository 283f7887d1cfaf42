// FillSubjectCombos after a subject download: the subject-to-bank map
// rebuilt and the four subject choosers refilled with 400 subjects, three of
// them in the section editors and one in a plain window (goal: under 5 ms).

#include "bench_support.h"
#include "layout/section_editors.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kSubjects = 400;
constexpr int kScratchWindow = 3;

// Fills the subject list before the windows open, then opens the three editors and the plain
// window that hold the choosers.
void OpenEditors() {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    qm::schoolRecords.subjectList.clear();
    for (int i = 1; i <= kSubjects; ++i) {
        qm::SubjectRecord subject;
        // Every tenth subject has a negative id and every 25th a name starting with an exclamation
        // mark, so subject 50 has both. That makes 40 negative ids and 16 marked names among the
        // 400.
        subject.id = i % 10 == 0 ? -i : i;
        subject.name = i % 25 == 0 ? QStringLiteral("!Old %1").arg(i) : QStringLiteral("Subject %1").arg(i);
        // Shares 40 bank names among the subjects, ten subjects to each.
        subject.bank = QStringLiteral("bank %1").arg(i % 40);
        qm::schoolRecords.subjectList.append(subject);
    }
    qm::OpenTextSectionEditorWindow(qm::kReportTextSection, -1, 0);
    qm::OpenSubjectTextsWindow(qm::kTitleSection, -1, 0);
    qm::OpenSectionSubjectWindow(qm::kPreTextSection, -1, 0);
    tk::OpenWindow(kScratchWindow, 400, 60, QStringLiteral("Grid"), 0);
    tk::AddDropDown(qm::kGridSubjectCombo, tk::Place{kScratchWindow, 4, 4, 343, 25});
    // Serves the events left from opening the windows, so that the first timed pass does not pay
    // for them.
    QCoreApplication::processEvents();
}

void CloseEditors() {
    for (int w : {qm::kTextSectionEditorWindow, qm::kSubjectTextsWindow, qm::kSectionSubjectWindow, kScratchWindow})
        tk::CloseWindow(w);
    QCoreApplication::processEvents();
}

void BM_FillSubjectCombosFourChoosers(benchmark::State& state) {
    OpenEditors();
    for (auto _ : state) {
        qm::FillSubjectCombos(0, -1, 0);
        // Inside the timing on purpose: the events that the refilling posts, such as repaints,
        // count towards the result.
        QCoreApplication::processEvents();
    }
    // Must come before CloseEditors, which closes the window with this chooser.
    state.counters["items"] = tk::ItemCount(qm::kSectionSubjectCombo);
    CloseEditors();
}
BENCHMARK(BM_FillSubjectCombosFourChoosers)->Unit(benchmark::kMillisecond);

}  // namespace
