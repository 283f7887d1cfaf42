// The statement-bank catalogue built from the program's pack and a folder of
// own banks (goal: under 20 ms), and reading the largest built-in bank (goal:
// under 2 ms) on its first use.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/resource_pack.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "text/statement_bank_reader.h"

namespace {

constexpr int kOwnBanks = 50;

void BM_BuildCataloguesWithOwnBanks(benchmark::State& state) {
    QTemporaryDir folder;
    // A UTF-8 byte order mark, then lines of a letter, a tab and a text. The last hex escape ends
    // at the T because T is no hex digit; a letter from A to F there would be read as part of the
    // escape.
    const QByteArray bank = "\xEF\xBB\xBFT\tHeading\r\nL\tGroup\r\nS\t[He/She] can count to ten.\r\n";
    for (int i = 0; i < kOwnBanks; ++i) {
        QFile file(folder.filePath(QStringLiteral("Own bank %1.txt").arg(i)));
        // A short write counts as a failure too. Each file is flushed and closed as it leaves
        // scope, before the catalogue is built.
        if (!file.open(QIODevice::WriteOnly) || file.write(bank) != bank.size()) {
            state.SkipWithError("cannot write the own banks");
            return;
        }
    }
    const qm::BankSources sources{qm::ProgramPack(), folder.path() + u'/', 1};
    for (auto _ : state) {
        // Every pass starts from the favourites entry alone, so entries of earlier passes do not
        // pile up.
        qm::bankLists.statementBankList = {qm::FavouritesBankEntry()};
        qm::BuildCatalogues(sources);
        benchmark::DoNotOptimize(qm::bankLists.statementBankList.size());
    }
    state.SetLabel(std::to_string(qm::bankLists.statementBankList.size()) + " banks");
    qm::bankLists.reset();
}
BENCHMARK(BM_BuildCataloguesWithOwnBanks)->Unit(benchmark::kMillisecond);

void BM_ReadLargestBuiltInBank(benchmark::State& state) {
    const qm::ResourcePack pack = qm::ProgramPack();
    QByteArray largest;
    QString name;
    // Entries are numbered from 1, and the last number is included.
    for (qint64 n = 1; n <= qm::CountPackEntries(pack); ++n) {
        const QString entry = qm::GetPackEntryName(pack, n);
        if (!entry.startsWith(QStringLiteral("subjects/"), Qt::CaseInsensitive)) continue;
        const QByteArray bytes = qm::LoadPackEntry(pack, entry);
        // Compares unpacked sizes; the first of equals is kept, and an empty entry is never
        // chosen. The search runs before the timed loop.
        if (bytes.size() > largest.size()) {
            largest = bytes;
            name = entry;
        }
    }
    if (largest.isEmpty()) {
        state.SkipWithError("the pack holds no banks");
        return;
    }
    // First use: unpacked from the pack, then read.
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::ReadStatementBank(qm::LoadPackEntry(pack, name), false).lines.size());
    state.SetLabel(name.toStdString());
}
BENCHMARK(BM_ReadLargestBuiltInBank)->Unit(benchmark::kMicrosecond);

}  // namespace
