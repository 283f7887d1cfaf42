// The offline sign-in verifier is meant to be slow on purpose: about 100 ms
// to make or check one record at the program's setting, so that a copied
// settings file gives no fast way to try passwords.

#include "core/offline_verifier.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MakeOfflineVerifier(benchmark::State& state) {
    qm::offlineVerifierSettings.reset();
    const QString digest = QStringLiteral("3583317d82fe7ef2e41759c21168ca2e3d6e2def");
    for (auto _ : state) benchmark::DoNotOptimize(qm::MakeOfflineVerifier(digest));
}
BENCHMARK(BM_MakeOfflineVerifier)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
