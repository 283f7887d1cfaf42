// Local backups before a save: 100 queued entries (five subjects of each of
// 20 pupils), each changed since its last backup, every subject already at
// its full 21 versions. Goal: under 200 ms for the 100.

#include "bench_support.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "sync/paragraph_backups.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<qm::PendingParagraph> QueueOfHundred() {
    std::vector<qm::PendingParagraph> queue;
    for (int pupil = 1; pupil <= 20; ++pupil)
        for (int subject = -5; subject < 0; ++subject) {
            qm::PendingParagraph entry;
            entry.report = 41;
            entry.student = pupil;
            entry.subject = subject;
            entry.state = 2;
            entry.assessment = 2;
            entry.assesstext = QStringLiteral("At");
            entry.grade = QStringLiteral("EXS");
            entry.words = 60;
            queue.push_back(entry);
        }
    return queue;
}

void BM_BackUpHundredEntries(benchmark::State& state) {
    bench::EnsureApplication();
    QTemporaryDir dir;
    qm::dataFolders.userFolder = dir.path() + QStringLiteral("/jpatel/");
    std::vector<qm::PendingParagraph> queue = QueueOfHundred();
    const QString text = QStringLiteral("[Forename] reads fluently and with expression, and [his/her] spelling is "
                                        "improving week by week. Version ");
    int version = 0;
    const auto backUpAll = [&] {
        ++version;
        for (qm::PendingParagraph& entry : queue) {
            entry.text = text + QString::number(version);
            qm::BackupParagraph(entry);
        }
    };
    for (int i = 0; i < 21; ++i) backUpAll();  // every subject at its 21 versions
    for (auto _ : state) backUpAll();
    qm::dataFolders.reset();
}
BENCHMARK(BM_BackUpHundredEntries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
