// The program's own roads to the stand-in on loopback with the interface as
// the program installs it: the progress windows built, the sinks pointing at
// them, every wait pumping window events. What these measure is the waiting
// around each request, not the request. Goals: saving 100 queued paragraphs
// under 1 s; opening a pupil from the service (its progress window shown,
// the document asked for, the window hidden) well under 100 ms.

#include "bench_saving_school.h"
#include "core/sinks.h"
#include "sync/paragraph_saving.h"
#include "sync/pupil_document.h"
#include "ui/interface_sinks.h"
#include "ui/progress_windows.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWaitsStatusBar = 8;  // the progress window's, as opening a pupil names it

using WaitsSchool = bench::SavingSchool;

WaitsSchool& WaitsSchoolOnce() {
    static WaitsSchool school;
    return school;
}

// The interface's sinks for one benchmark; the others run without them.
struct InterfaceInstalled {
    InterfaceInstalled() {
        static const bool built = [] {
            qm::CreateProgressWindows();
            return true;
        }();
        (void)built;
        qm::InstallInterfaceSinks();
    }
    ~InterfaceInstalled() { qm::sinks.reset(); }
};

void BM_SaveHundredParagraphsWithInterface(benchmark::State& state) {
    WaitsSchool& school = WaitsSchoolOnce();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    const InterfaceInstalled installed;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        school.QueueEdits(QStringLiteral("[Forename] writes with care, round %1."), ++round);
        state.ResumeTiming();
        qm::SaveParagraphs(qm::Credentials{school.login, school.password}, 0);
        if (!qm::reportContent.pendingParagraphList.isEmpty()) {
            state.SkipWithError("not every paragraph was saved");
            return;
        }
    }
}
BENCHMARK(BM_SaveHundredParagraphsWithInterface)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// As opening a pupil the computer has not loaded yet asks for it: the
// progress window, the document and its paragraphs, the window hidden.
void BM_OpenPupilFromServiceWithInterface(benchmark::State& state) {
    WaitsSchool& school = WaitsSchoolOnce();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    const InterfaceInstalled installed;
    int pupil = 0;
    for (auto _ : state) {
        pupil = pupil % WaitsSchool::kPupils + 1;
        qm::ShowTransferProgress(QStringLiteral("Loading document from the Internet."), 1, 1);
        const int paragraphs = qm::DownloadDocument(qm::Credentials{school.login, school.password}, 0, 5000 + pupil, pupil, 101,
                                                    WaitsSchool::kReport, 0, 3, kWaitsStatusBar).count;
        qm::ShowTransferProgress(QString(), 0, 0);
        if (paragraphs != WaitsSchool::kSubjects) {
            state.SkipWithError("the pupil's paragraphs did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_OpenPupilFromServiceWithInterface)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
