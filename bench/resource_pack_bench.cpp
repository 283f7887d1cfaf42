/*
 * Times two reads of the program's resource pack: finding an entry by name and loading a
 * compressed icon. Each checks its entry before the timed loop and skips with an error if it does
 * not fit.
 */
#include "core/core_state.h"
#include "core/resource_pack.h"

#include <benchmark/benchmark.h>

namespace {

// The walk runs from the pack end, so the entry just above the empty first one
// is the slowest to find.
void BM_FindFarthestPackEntry(benchmark::State& state) {
    const qm::ResourcePack pack = qm::ProgramPack();
    const QString name = qm::GetPackEntryName(pack, qm::CountPackEntries(pack) - 1);
    if (name.isEmpty()) {
        state.SkipWithError("pack has no named entries");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::FindPackEntry(pack, name));
    state.SetLabel(name.toStdString());
}
BENCHMARK(BM_FindFarthestPackEntry);

void BM_LoadLzmaIcon(benchmark::State& state) {
    const qm::ResourcePack pack = qm::ProgramPack();
    const QString name = QStringLiteral("icons\\logo.png");
    const unsigned char* content = qm::FindPackEntry(pack, name);
    // The lookup has to run first, as packLastFound describes the entry it found. The null test
    // guards the read of the four bytes, and the explicit length stops QByteArray searching for a
    // terminator.
    if (!content || qm::packLastFound.packEntryPackedSize == 0 ||
        QByteArray(reinterpret_cast<const char*>(content), 4) != "LZMA") {
        state.SkipWithError("icons\\logo.png is not an LZMA entry");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::LoadPackEntry(pack, name));
}
BENCHMARK(BM_LoadLzmaIcon);

}  // namespace
