// The advanced layout editor's section list of a 300-record layout over 100
// subjects, in its window and drawn once: rebuilt, refreshed in place, and
// Up then Down with 100 rows selected (goal: under 5 ms each).

#include "bench_support.h"
#include "handlers/layout_editor_controls.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

// Times the advanced layout window's section list on a synthetic layout. Each benchmark opens the
// window over a freshly filled subject list, loops on a fill or on button events, then closes it,
// so the shared school records and the one window must be set up before the loop and released
// after it. Events are processed inside the timed loops, so the cost of handling what a fill or a
// move posts counts too.
constexpr int kRecords = 300;

// Boxes of five sections: Start, Title, Report Text, Grid, End.
QString LargeLayout() {
    QStringList records;
    // Each pass adds five records, so the size is tested only between boxes: 300 takes 60 passes,
    // naming subjects 1 to 60. A kRecords that is not a multiple of five would overshoot (302
    // gives 305) and no longer match the length of the row masks.
    for (int i = 0; records.size() < kRecords; ++i) {
        const QString subject = QString::number(i % 100 + 1);
        records << QStringLiteral("3,1") << QStringLiteral("0,1,") + subject
                << QStringLiteral("6,1,") + subject + QStringLiteral(",-4,300,,40,100")
                << QStringLiteral("12,1,") + subject + QStringLiteral(",400,,") << QStringLiteral("*7,1");
    }
    return records.join(QLatin1Char(':'));
}

void OpenLargeLayout() {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    qm::schoolRecords.subjectList.clear();
    for (int i = 1; i <= 100; ++i) {
        qm::SubjectRecord subject;
        subject.id = i;
        // Every seventh name holds a ">", as in "Area 7>Part 7", so the list meets both forms of
        // name.
        subject.name = i % 7 == 0 ? QStringLiteral("Area %1>Part %1").arg(i) : QStringLiteral("Subject %1").arg(i);
        qm::schoolRecords.subjectList.append(subject);
    }
    qm::OpenAdvancedLayoutWindow(qm::Credentials{}, -1, false, 0, LargeLayout(), QStringLiteral("Large"), 0,
                                 false);
    // Handles the events of opening here, outside the timed loop.
    QCoreApplication::processEvents();
}

void CloseLargeLayout() {
    tk::CloseWindow(qm::kAdvancedLayoutWindow);
    QCoreApplication::processEvents();
}

QString EveryThirdRow() {
    QString mask(kRecords, QLatin1Char(' '));
    // Marks rows 0, 3 and so on to 297, 100 of the 300; the other rows keep a space.
    for (int row = 0; row < kRecords; row += 3) mask[row] = u'.';
    return mask;
}

void BM_FillAdvancedSectionListRebuilt(benchmark::State& state) {
    OpenLargeLayout();
    for (auto _ : state) {
        qm::FillAdvancedSectionList(QString());
        QCoreApplication::processEvents();
    }
    // Read before the window, and the list in it, is closed.
    state.counters["rows"] = tk::ItemCount(qm::kAdvancedSectionList);
    CloseLargeLayout();
}
BENCHMARK(BM_FillAdvancedSectionListRebuilt)->Unit(benchmark::kMillisecond);

void BM_FillAdvancedSectionListInPlace(benchmark::State& state) {
    OpenLargeLayout();
    const QString mask = EveryThirdRow();
    for (auto _ : state) {
        qm::FillAdvancedSectionList(mask);
        QCoreApplication::processEvents();
    }
    CloseLargeLayout();
}
BENCHMARK(BM_FillAdvancedSectionListInPlace)->Unit(benchmark::kMillisecond);

// One iteration is an Up and a Down, so the layout comes back each time.
void BM_UpThenDownWith100RowsSelected(benchmark::State& state) {
    OpenLargeLayout();
    QString mask(kRecords, QLatin1Char(' '));
    // Rows 100 to 199 leave 100 rows free on either side, so the block can move both ways.
    for (int row = 100; row < 200; ++row) mask[row] = u'.';
    qm::FillAdvancedSectionList(mask);
    tk::Event up;
    up.kind = tk::kEventControl;
    up.control = qm::kAdvancedUpButton;
    tk::Event down = up;
    down.control = qm::kAdvancedDownButton;
    for (auto _ : state) {
        // The event goes straight to the handler, so the time leaves out the main loop's dispatch.
        qm::HandleLayoutEditorControl(up);
        QCoreApplication::processEvents();
        qm::HandleLayoutEditorControl(down);
        QCoreApplication::processEvents();
    }
    CloseLargeLayout();
}
BENCHMARK(BM_UpThenDownWith100RowsSelected)->Unit(benchmark::kMillisecond);

}  // namespace
