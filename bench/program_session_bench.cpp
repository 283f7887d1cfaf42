// The program signed in to the stand-in's demo school in a process of its
// own, as a teacher uses it, on Qt's offscreen platform:
// - opening pupils one after the other with the Next command, each from the
//   service (not loaded before), timed until the first paint of its page
//   after every item of it is drawn; goal under 100 ms;
// - the main window with a pupil open at rest, against the bare peer window;
//   goal under 0.3 % of a core and under 10 wake-ups a second, all threads;
// - peak memory (VmHWM) signed in with a pupil open, against the peer's;
//   goal at most 1.8 times; and by kind (anonymous, file-mapped, shared,
//   malloc's heap), each beside the peer's.
//
// The stand-in runs in this process; the child is the program linked as it
// is (qm_program_child, mode "session"): start-up with a sign-in, then the
// above.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "bench_hub.h"
#include "bench_loop.h"
#include "bench_process.h"
#include "bench_support.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "render/page_item_widgets.h"
#include "ui/window_numbers.h"

namespace {

constexpr char kFolderVariable[] = "QM_BENCH_SESSION_FOLDER";
constexpr char kOpeningsVariable[] = "QM_BENCH_SESSION_OPENINGS";
constexpr char kSessionIdleVariable[] = "QM_BENCH_SESSION_IDLE";
constexpr double kSessionIdleSeconds = 5.0;
constexpr int kOpenings = 12;
constexpr int kSessionChildTimeoutMs = 120000;

// ---- the parent ----

// The demo school on an in-process stand-in, and a data folder whose teacher
// has seen the first-run notices already.
struct DemoSession : bench::BenchHub {
    bool ready = false;
    QString folder;
    QProcessEnvironment environment;

    DemoSession() {
        bench::EnsureApplication();
        QFile fixture(QString::fromStdString(localhub::DemoFixturePath()));
        if (!fixture.open(QIODevice::ReadOnly) || !StartHub(fixture.readAll().toStdString())) {
            if (error.empty()) error = "the demo school's fixture cannot be read";
            return;
        }
        folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFolderVariable), folder);
        environment.insert(QStringLiteral("HOME"), dir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QUILLMARK_SMOKE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QUILLMARK_SIGNIN_PASSWORD"), QStringLiteral("Bluebell2024"));
        environment.insert(QStringLiteral("QUILLMARK_HOSTS"), qm::serverHosts.mainPrimary + QLatin1Char(',') +
                                                                  qm::serverHosts.mainSecondary);
        ready = true;
    }

    static void WriteFile(const QString& name, const char* text) {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }

    // A session of its own (the pupils' documents not loaded), with
    // `openings` pupils opened and `idleSeconds` at rest.
    // `x`: on that X server rather than offscreen.
    bench::ChildLines Run(int openings, double idleSeconds, bool autoSave = true,
                          const bench::PrivateXServer* x = nullptr) {
        QDir(folder).removeRecursively();
        const QString teacher = folder + QStringLiteral("Quillmark/LARKSPUR/jpatel/");
        QDir().mkpath(teacher);
        WriteFile(folder + QStringLiteral("Quillmark/proxy.txt"), "ServerSSL=0\nUseProxy=0\n");
        WriteFile(teacher + QStringLiteral("personal.txt"), autoSave ? "[Settings]\nSeenTerms=1\nSeenNewsletter=1\n"
                                                                    : "[Settings]\nSeenTerms=1\nSeenNewsletter=1\nAutoSave=0\n");
        QProcessEnvironment child = environment;
        child.insert(QString::fromLatin1(kOpeningsVariable), QString::number(openings));
        child.insert(QString::fromLatin1(kSessionIdleVariable), QString::number(idleSeconds));
        if (x != nullptr) x->Use(child);
        return bench::RunChild(bench::ProgramChild(), {QStringLiteral("session")}, child, dir.path(),
                               kSessionChildTimeoutMs);
    }
};

DemoSession& Session() {
    static DemoSession session;
    return session;
}

// `x`: on that X server, where showing, raising and keeping windows above
// cost what they cost on a desktop; offscreen when null.
void MeasureOpenings(benchmark::State& state, const bench::PrivateXServer* x) {
    DemoSession& session = Session();
    if (!session.ready) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const bench::ChildLines lines = session.Run(kOpenings, 0, true, x);
        for (const auto& words : lines.all)
            if (words[0] == "open" && words.size() > 1) ms.push_back(std::stod(words[1]));
        if (ms.empty()) {
            state.SkipWithError("no pupil was opened");
            return;
        }
        state.SetIterationTime(ms.back() / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    state.counters["openings"] = double(ms.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["mean_ms"] = sum / double(ms.size());
    state.counters["slowest_ms"] = ms.back();
}

void BM_OpenPupilToFirstPaint(benchmark::State& state) { MeasureOpenings(state, nullptr); }
BENCHMARK(BM_OpenPupilToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenPupilToFirstPaintOnX(benchmark::State& state) {
    const bench::PrivateXServer x;
    if (x.Display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    MeasureOpenings(state, &x);
}
BENCHMARK(BM_OpenPupilToFirstPaintOnX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The peer's figures come from its own process in the same run. Argument 1:
// the auto-save countdown on (as a teacher starts), which counts down by the
// minute; 0: off.
void BM_MainWindowWithPupilAtRest(benchmark::State& state) {
    DemoSession& session = Session();
    if (!session.ready) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    for (auto _ : state) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const bench::ChildLines peer =
            bench::RunChild(bench::BareWindowProgram(), {QStringLiteral("--idle"), QString::number(kSessionIdleSeconds)},
                            environment, session.dir.path(), kSessionChildTimeoutMs);
        const bench::ChildLines lines = session.Run(1, kSessionIdleSeconds, state.range(0) != 0);
        if (lines.last.count("idle") == 0 || peer.last.count("idle") == 0) {
            state.SkipWithError("a child did not report its rest");
            return;
        }
        state.counters["cpu_percent"] = lines.Number("idle", 1);
        state.counters["wakeups_per_s"] = lines.Number("idle", 2);
        state.counters["peak_kb"] = lines.Number("peak", 1);
        state.counters["bare_cpu_percent"] = peer.Number("idle", 1);
        state.counters["bare_wakeups_per_s"] = peer.Number("idle", 2);
        state.counters["bare_peak_kb"] = peer.Number("painted", 2);
        state.counters["peak_ratio"] = lines.Number("peak", 1) / peer.Number("painted", 2, 1);
        // The peak by kind: the heap can be compared with the peer's heap,
        // while the mapped libraries are what the program links.
        state.counters["anon_kb"] = lines.Number("rss", 1);
        state.counters["file_kb"] = lines.Number("rss", 2);
        state.counters["shmem_kb"] = lines.Number("rss", 3);
        state.counters["heap_kb"] = lines.Number("heap", 1);
        state.counters["bare_anon_kb"] = peer.Number("rss", 1);
        state.counters["bare_file_kb"] = peer.Number("rss", 2);
        state.counters["bare_shmem_kb"] = peer.Number("rss", 3);
        state.counters["bare_heap_kb"] = peer.Number("heap", 1);
        state.counters["heap_ratio"] = lines.Number("heap", 1) / peer.Number("heap", 1, 1);
        state.counters["anon_ratio"] = lines.Number("rss", 1) / peer.Number("rss", 1, 1);
    }
}
BENCHMARK(BM_MainWindowWithPupilAtRest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Peak memory signed in with a pupil open, both processes showing real
// windows on a private X server, as on a desktop.
void BM_PeakMemoryWithPupilOnX(benchmark::State& state) {
    DemoSession& session = Session();
    const bench::PrivateXServer x;
    if (!session.ready || x.Display().isEmpty()) {
        state.SkipWithError(!session.ready ? session.error.c_str() : "no X server (Xvfb) could be started");
        return;
    }
    for (auto _ : state) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        x.Use(environment);
        const bench::ChildLines peer = bench::RunChild(bench::BareWindowProgram(), {}, environment,
                                                       session.dir.path(), kSessionChildTimeoutMs);
        const bench::ChildLines lines = session.Run(1, 0, true, &x);
        if (lines.Number("peak", 1) <= 0 || peer.Number("painted", 2) <= 0) {
            state.SkipWithError("a child did not report its peak");
            return;
        }
        state.counters["peak_kb"] = lines.Number("peak", 1);
        state.counters["bare_peak_kb"] = peer.Number("painted", 2);
        state.counters["peak_ratio"] = lines.Number("peak", 1) / peer.Number("painted", 2, 1);
        state.counters["file_kb"] = lines.Number("rss", 2);
        state.counters["bare_file_kb"] = peer.Number("rss", 2);
        state.counters["heap_kb"] = lines.Number("heap", 1);
        state.counters["bare_heap_kb"] = peer.Number("heap", 1);
    }
}
BENCHMARK(BM_PeakMemoryWithPupilOnX)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
