// Saving a queue of 100 edited paragraphs (one per pupil) to an in-process
// stand-in on loopback: backups, one request each, the maps updated and the
// queue file written. Goal: under 0.4 s. Without an interface installed the
// wait for each request polls its end; interface_waits_bench.cpp runs the
// same road with the program's pump. "ui_cpu_s" is the user-interface
// thread's own work, "cpu_s" that of the whole process, the stand-in's
// included.

#include "bench_saving_school.h"
#include "sync/paragraph_saving.h"

#include <benchmark/benchmark.h>

#include <ctime>


namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_SaveHundredQueuedParagraphs(benchmark::State& state) {
    static bench::SavingSchool saving;
    if (!saving.ready) {
        state.SkipWithError(saving.error.c_str());
        return;
    }
    int round = 0;
    double cpu = 0;
    double uiCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        saving.QueueEdits(QStringLiteral("[Forename] reads with growing confidence, round %1."), ++round);
        state.ResumeTiming();
        const double before = bench::ProcessCpuSeconds();
        const double uiBefore = ThreadCpuSeconds();
        qm::SaveParagraphs(qm::Credentials{saving.login, saving.password}, 0);
        uiCpu += ThreadCpuSeconds() - uiBefore;
        cpu += bench::ProcessCpuSeconds() - before;
        if (!qm::reportContent.pendingParagraphList.isEmpty()) {
            state.SkipWithError("not every paragraph was saved");
            return;
        }
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu / double(round));
    state.counters["ui_cpu_s"] = benchmark::Counter(uiCpu / double(round));
}
BENCHMARK(BM_SaveHundredQueuedParagraphs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
