// Refilling an administration list of 3,000 rows, ten columns each, in the
// list window's frame and drawn once (goal: under 60 ms).

#include "bench_support.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/framed_lists.h"
#include "ui/window_frame.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <vector>

namespace {

// Times the clearing and refilling of a list whose window stays open, so building the window is
// left out of the figure. TeacherRows makes the rows before the clock starts; the benchmark then
// opens the frame, adds the list and shows it. Each timed pass empties the list, adds the rows
// again and runs pending events.
constexpr int kBenchListWindow = 23;
constexpr int kBenchList = 514;

struct Row {
    qint32 id;
    QString cells;
    bool hidden;
};

// The cells are joined by tabs in the order of the headings BM_RefillAdminList passes to
// AddFramedList, so a field added here needs a column there. For i = 50 the row has id 51, login
// teacher50, form 7C, usage 50, 1850 tokens and version 4.2.5, and is hidden, which shows it
// muted.
std::vector<Row> TeacherRows(int count) {
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString login = QStringLiteral("teacher%1").arg(i);
        rows.push_back({qint32(i + 1),
                        login + u'\t' + QStringLiteral("Teacher Number %1").arg(i) + u'\t' +
                            QStringLiteral("%1%2").arg(7 + i % 5).arg(QChar(u'A' + i % 4)) +
                            QStringLiteral("\t7A,7B,8C\t%1\t%2\t2 days ago\t4.2.%3\t1 year ago\t3 weeks ago")
                                .arg(i % 400)
                                .arg(i * 37 % 90000)
                                .arg(i % 9),
                        i % 50 == 0});
    }
    return rows;
}

void BM_RefillAdminList(benchmark::State& state) {
    bench::EnsureApplication();
    const std::vector<Row> rows = TeacherRows(int(state.range(0)));
    const qm::FramedWindow frame{kBenchListWindow, 850, 400, qm::FramedKind::List, 254, QStringLiteral("Teachers")};
    qm::OpenFramedWindow(frame, 0);
    qm::AddFramedList(kBenchList, kBenchListWindow, 311,
                      {QStringLiteral("Username"), QStringLiteral("Full Name"), QStringLiteral("[Form]"),
                       QStringLiteral("Access"), QStringLiteral("Usage"), QStringLiteral("AI Tokens used"),
                       QStringLiteral("Last logged in"), QStringLiteral("Version"), QStringLiteral("Created"),
                       QStringLiteral("Last update")},
                      {100, 200, 100, 250, 100, 150, 150, 120, 150, 150}, true);
    qm::ShowFramedWindow(kBenchListWindow);
    // Works off the events of the first showing, which would otherwise fall into the first timed
    // pass.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        tk::ClearItems(kBenchList);
        for (const Row& row : rows)
            qm::AddListRow(kBenchList, row.id, row.cells, row.hidden ? qm::RowTone::Muted : qm::RowTone::Normal);
        QCoreApplication::processEvents();  // laid out and drawn
    }
    state.counters["rows"] = tk::ItemCount(kBenchList);
    tk::CloseWindow(kBenchListWindow);
}
BENCHMARK(BM_RefillAdminList)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
