// The start-up catalogues built from the program's own pack, the eleven
// built-in layouts unpacked among them (goal for the layouts: under 10 ms).

#include "core/resource_pack.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CataloguesWithBuiltInLayouts(benchmark::State& state) {
    const qm::BankSources sources{qm::ProgramPack(), QString(), 0};
    for (auto _ : state) {
        qm::BuildCatalogues(sources);
        benchmark::DoNotOptimize(qm::bankLists.predefinedLayoutList.size());
    }
    if (qm::bankLists.predefinedLayoutList.size() != 11) state.SkipWithError("the pack lacks its layouts");
}
BENCHMARK(BM_CataloguesWithBuiltInLayouts)->Unit(benchmark::kMillisecond);

}  // namespace
