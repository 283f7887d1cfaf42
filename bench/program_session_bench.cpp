// The program signed in to the stand-in's demo school in a process of its
// own, as a teacher uses it, on Qt's offscreen platform:
// - opening pupils one after the other with the Next command, each from the
//   service (not loaded before), timed until the first paint of its page
//   after every item of it is drawn; goal under 100 ms;
// - the main window with a pupil open at rest, against the bare peer window;
//   goal under 0.3 % of a core and under 10 wake-ups a second, all threads;
// - peak memory (VmHWM) signed in with a pupil open, against the peer's;
//   goal at most 1.8 times.
//
// The stand-in runs in this process; the child is this executable again,
// told by kChildVariable to run start-up with a sign-in, then the above.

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

constexpr char kChildVariable[] = "QM_BENCH_SESSION_CHILD";
constexpr char kFolderVariable[] = "QM_BENCH_SESSION_FOLDER";
constexpr char kOpeningsVariable[] = "QM_BENCH_SESSION_OPENINGS";
constexpr char kIdleVariable[] = "QM_BENCH_SESSION_IDLE";
constexpr char kChildName[] = "SignedInSessionChild";
constexpr int kNextPupilMenu = 143;
constexpr qint64 kPageLimitNs = 10'000'000'000;
constexpr qint64 kUnchangedPageMs = 300;
constexpr double kSettleSeconds = 2.0;
constexpr double kSessionIdleSeconds = 5.0;
constexpr int kOpenings = 12;
constexpr int kChildTimeoutMs = 120000;

// ---- the child ----

bool PageDrawn() {
    if (qm::pageItemList.IsEmpty()) return false;
    for (const qm::PageItem& item : qm::pageItemList) {
        const qm::PageItemWidget& widget = qm::WidgetOf(item);
        if (widget.gadget != 0 && (item.drawn != 1 || widget.busy.load() != 0)) return false;
    }
    return true;
}

qint32 leftPupil = 0;  // the pupil a Next leaves

bool NewPageComplete() { return qm::reportPage.currentStudentId != leftPupil && PageDrawn(); }

// Main loop passes until the page has been painted with the next pupil's
// items all drawn; the moment of that paint, or 0 when the limit came first.
// A page whose items all stayed as they were needs no paint: it is shown
// once drawn, when no paint follows within kUnchangedPageMs.
qint64 PassUntilPagePainted(const bench::PaintWatch& watch) {
    const qint64 limit = bench::MonotonicNs() + kPageLimitNs;
    const int before = watch.completePaints;
    qint64 drawnAt = 0;
    while (bench::MonotonicNs() < limit) {
        qm::RunMainLoopPass();
        if (watch.completePaints > before) return watch.lastCompletePaintNs;
        if (drawnAt == 0 && NewPageComplete()) drawnAt = bench::MonotonicNs();
        if (drawnAt != 0 && bench::MonotonicNs() - drawnAt > kUnchangedPageMs * 1'000'000) return drawnAt;
    }
    return 0;
}

void RunSignedInSession(benchmark::State& state) {
    for (auto _ : state) {
        qm::StartupSequence sequence = qm::DefaultStartupSequence();
        bench::PaintWatch* watch = nullptr;
        sequence.insert(sequence.begin() + 1, qm::StartupStep{QStringLiteral("WatchPaints"), [&watch] {
                                                                  watch = new bench::PaintWatch(qApp);
                                                                  return qm::StepResult::Continue;
                                                              }});
        QByteArray program = bench::ProgramNameHere().toLocal8Bit();
        QByteArray folder = qgetenv(kFolderVariable);
        QByteArray licence("-licence"), account("larkspur"), username("-username"), teacher("jpatel"), path("-path");
        char* argv[] = {program.data(), licence.data(), account.data(), username.data(),
                        teacher.data(), path.data(),    folder.data(),  nullptr};
        int argc = 7;
        const int code = qm::RunStartupSequence(sequence, argc, argv);
        QWidget* page = tk::detail::ControlWidget(qm::kReportPageArea);
        if (code != 0 || watch == nullptr || page == nullptr) {
            std::printf("failed %d\n", code);
            std::fflush(stdout);
            std::_Exit(1);
        }
        watch->Watch(page);
        watch->WatchFor(NewPageComplete);
        qm::PrepareMainLoop();
        // The school's notice waits for an answer nobody gives here.
        qm::idleWorkState.schoolAlertShown = 1;
        // Start-up's own work first: what it queued, for a moment.
        bench::PassFor(0.2, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
        const int openings = qgetenv(kOpeningsVariable).toInt();
        for (int i = 0; i < openings; ++i) {
            leftPupil = qm::reportPage.currentStudentId;
            const qint64 start = bench::MonotonicNs();
            tk::PostEvent(qm::kMainWindow, kNextPupilMenu);
            const qint64 painted = PassUntilPagePainted(*watch);
            if (painted == 0) {
                std::printf("failed opening %d\n", i);
                break;
            }
            std::printf("open %.3f %d\n", double(painted - start) / 1e6, int(qm::reportPage.currentStudentId));
            if (i == 0) std::printf("peak %lld\n", static_cast<long long>(bench::OwnStatusKb("VmHWM")));
        }
        std::fflush(stdout);
        const double idle = std::atof(qgetenv(kIdleVariable).constData());
        if (idle > 0) {
            bench::PassFor(kSettleSeconds, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
            bench::PrintIdleCost(idle, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
        }
        std::_Exit(0);
    }
}

const bool childRegistered = [] {
    if (std::getenv(kChildVariable) != nullptr)
        benchmark::RegisterBenchmark(kChildName, RunSignedInSession)->Iterations(1);
    return true;
}();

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
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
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
    bench::ChildLines Run(int openings, double idleSeconds, bool autoSave = true) {
        QDir(folder).removeRecursively();
        const QString teacher = folder + QStringLiteral("Quillmark/LARKSPUR/jpatel/");
        QDir().mkpath(teacher);
        WriteFile(folder + QStringLiteral("Quillmark/proxy.txt"), "ServerSSL=0\nUseProxy=0\n");
        WriteFile(teacher + QStringLiteral("personal.txt"), autoSave ? "[Settings]\nSeenTerms=1\nSeenNewsletter=1\n"
                                                                    : "[Settings]\nSeenTerms=1\nSeenNewsletter=1\nAutoSave=0\n");
        QProcessEnvironment child = environment;
        child.insert(QString::fromLatin1(kOpeningsVariable), QString::number(openings));
        child.insert(QString::fromLatin1(kIdleVariable), QString::number(idleSeconds));
        return bench::RunChild(bench::OwnExecutable(),
                               {QStringLiteral("--benchmark_filter=^") + QString::fromLatin1(kChildName)}, child,
                               dir.path(), kChildTimeoutMs);
    }
};

DemoSession& Session() {
    static DemoSession session;
    return session;
}

void BM_OpenPupilToFirstPaint(benchmark::State& state) {
    DemoSession& session = Session();
    if (!session.ready) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const bench::ChildLines lines = session.Run(kOpenings, 0);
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
BENCHMARK(BM_OpenPupilToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The peer's figures come from its own process in the same run. Argument 1:
// the auto-save countdown on (as a teacher starts), which changes the status
// bar every second; 0: off.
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
                            environment, session.dir.path(), kChildTimeoutMs);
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
    }
}
BENCHMARK(BM_MainWindowWithPupilAtRest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
