// The school data transfer file reader on 16 MB of elements nested one in
// another: the file is refused where it nests too deep, so the memory the
// read takes (its peak above what the process held with the file, in a
// process of its own) stays far below the file's size. Its time at 1 MB and
// 16 MB of a plain file of pupils, for comparison.

#include "bench_process.h"
#include "bench_support.h"

#include "model/pupil_import.h"
#include "model/records_state.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qsizetype kTransferMegabyte = 1024 * 1024;

QByteArray DeeplyNestedTransferFile(qsizetype size) {
    QByteArray text = "<?xml version=\"1.0\"?><CTfile><CTFpupilData><Pupil>";
    text += QByteArray("<x>").repeated(size / 3);
    return text;
}

QByteArray PupilsTransferFile(qsizetype size) {
    QByteArray text = "<?xml version=\"1.0\"?><CTfile><CTFpupilData>";
    const QByteArray pupil = "<Pupil><UPN>A123456789012</UPN><Surname>Baker</Surname><Forename>Tom</Forename>"
                             "<DOB>2016-09-01</DOB><Gender>M</Gender><BasicDetails><NCyearActual>3</NCyearActual>"
                             "</BasicDetails></Pupil>\n";
    text += pupil.repeated(size / pupil.size());
    return text + "</CTFpupilData></CTfile>";
}

void BM_ReadDeeplyNestedTransferFilePeak(benchmark::State& state) {
    const qsizetype size = state.range(0) * kTransferMegabyte;
    double peakBytes = 0;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            const QByteArray file = DeeplyNestedTransferFile(size);
            const qint64 before = bench::OwnStatusKb("VmRSS");
            const qm::CtfOutcome outcome = qm::ReadCtfRows(file);
            double peak = double(bench::OwnStatusKb("VmHWM") - before) * 1024;
            if (outcome.read != qm::CtfRead::Error) peak = -1;
            _exit(write(channel[1], &peak, sizeof peak) == sizeof peak ? 0 : 1);
        }
        if (child < 0 || read(channel[0], &peakBytes, sizeof peakBytes) != sizeof peakBytes || peakBytes < 0)
            state.SkipWithError("the measuring process failed, or the file was not refused");
        close(channel[0]);
        close(channel[1]);
        if (child > 0) waitpid(child, nullptr, 0);
    }
    state.counters["peak_MB"] = peakBytes / kTransferMegabyte;
}
BENCHMARK(BM_ReadDeeplyNestedTransferFilePeak)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadTransferFilePupils(benchmark::State& state) {
    qm::schoolRecords.reset();
    const QByteArray file = PupilsTransferFile(state.range(0) * kTransferMegabyte);
    for (auto _ : state) benchmark::DoNotOptimize(qm::ReadCtfRows(file));
    state.SetBytesProcessed(qint64(state.iterations()) * file.size());
}
BENCHMARK(BM_ReadTransferFilePupils)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
