// The program as the process benchmarks start it: linked as the program is
// (the application's libraries only, none of the benchmarks' own), so that
// its launch, memory and rest are the program's. Started by qm_bench with
// one of two modes:
//
//   login  start-up up to ShowLoginWindow in an empty home folder; prints
//          "step <name> <ms>" for each step and "painted <monotonic ns>
//          <VmHWM kB> <exit code>" at the login window's first paint; with
//          QM_BENCH_IDLE_SECONDS, the login loop at rest ("idle ..."), once
//          the licence field's caret stopped blinking ("resting <ms>" after
//          the paint).
//   session start-up with a sign-in (its arguments from QM_BENCH_SESSION_*),
//          then QM_BENCH_SESSION_OPENINGS pupils opened with the Next
//          command ("open <ms> <pupil>", "peak <VmHWM kB>" and the memory
//          by kind, "rss ..." and "heap ...", after the first),
//          then QM_BENCH_SESSION_IDLE seconds at rest.
//
// Both print "at loaded <ns>" (the dynamic loader's hand-over, before the
// global objects are made) and "at main <ns>" first. Each ends at once,
// tearing nothing down: the dictionary's loader may run.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "app/login_loop.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "bench_loop.h"
#include "bench_process.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "render/page_item_widgets.h"
#include "toolkit/caret_rest.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

namespace {

// The moment the dynamic loader handed over, before the program's own global
// objects are made: constructors of a numbered priority run first.
qint64 loadedNs = 0;
__attribute__((constructor(101))) void MarkLoaded() { loadedNs = bench::MonotonicNs(); }

constexpr int kNextPupilMenu = 143;
constexpr qint64 kPageLimitNs = 10'000'000'000;
constexpr qint64 kUnchangedPageMs = 300;
constexpr double kLoginSettleSeconds = 1.5;  // the dictionary's loader ends meanwhile
constexpr double kSessionSettleSeconds = 2.0;

// Runs `sequence` with a paint watch set once the application exists,
// before any window.
int RunWatched(qm::StartupSequence sequence, bench::PaintWatch*& watch, int& argc, char** argv) {
    sequence.insert(sequence.begin() + 1, qm::StartupStep{QStringLiteral("WatchPaints"), [&watch] {
                                                              watch = new bench::PaintWatch(qApp);
                                                              return qm::StepResult::Continue;
                                                          }});
    return qm::RunStartupSequence(sequence, argc, argv);
}

int Login(char* program) {
    qm::StartupSequence sequence = qm::DefaultStartupSequence();
    for (auto step = sequence.begin(); step != sequence.end(); ++step) {
        if (step->name == QLatin1String("ShowLoginWindow")) {
            sequence.erase(step + 1, sequence.end());
            break;
        }
    }
    // Each step timed, for where the launch goes.
    for (qm::StartupStep& step : sequence) {
        step.run = [name = step.name.toStdString(), run = std::move(step.run)] {
            const qint64 start = bench::MonotonicNs();
            const qm::StepResult result = run();
            std::printf("step %s %.3f\n", name.c_str(), double(bench::MonotonicNs() - start) / 1e6);
            return result;
        };
    }
    bench::PaintWatch* watch = nullptr;
    char* argv[] = {program, nullptr};
    int argc = 1;
    const int code = RunWatched(sequence, watch, argc, argv);
    while (code == 0 && watch != nullptr && watch->firstPaintNs == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench::PrintCpuSoFar();
    std::printf("painted %lld %lld %d\n", static_cast<long long>(watch ? watch->firstPaintNs : 0),
                static_cast<long long>(bench::OwnStatusKb("VmHWM")), code);
    std::fflush(stdout);
    const double idle = std::atof(qgetenv("QM_BENCH_IDLE_SECONDS").constData());
    if (code == 0 && idle > 0) {
        const auto pass = [] { qm::RunLoginLoopPass(qm::LoginLoopWaitMs()); };
        bench::PassFor(kLoginSettleSeconds, pass, bench::QueueNothingEvent<qm::kLoginWindow>);
        // A window left alone: its field's caret blinks a few seconds more.
        const qint64 restLimit = bench::MonotonicNs() + qint64(tk::kCaretRestMs + 5000) * 1'000'000;
        while (!tk::CaretsResting() && bench::MonotonicNs() < restLimit)
            bench::PassFor(0.1, pass, bench::QueueNothingEvent<qm::kLoginWindow>);
        std::printf("resting %.0f\n", double(bench::MonotonicNs() - watch->firstPaintNs) / 1e6);
        bench::PrintIdleCost(idle, pass, bench::QueueNothingEvent<qm::kLoginWindow>);
    }
    return code;
}

// ---- the signed-in session ----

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
    // The loop at rest sleeps until an event: nudged, it looks at the clock.
    const bench::WakeAtEnd nudge(kUnchangedPageMs / 1000.0, bench::QueueNothingEvent<qm::kMainWindow>,
                                 int(kUnchangedPageMs));
    while (bench::MonotonicNs() < limit) {
        qm::RunMainLoopPass();
        if (watch.completePaints > before) return watch.lastCompletePaintNs;
        if (drawnAt == 0 && NewPageComplete()) drawnAt = bench::MonotonicNs();
        if (drawnAt != 0 && bench::MonotonicNs() - drawnAt > kUnchangedPageMs * 1'000'000) return drawnAt;
    }
    return 0;
}

int Session(char* program) {
    qm::StartupSequence sequence = qm::DefaultStartupSequence();
    bench::PaintWatch* watch = nullptr;
    QByteArray folder = qgetenv("QM_BENCH_SESSION_FOLDER");
    QByteArray licence("-licence"), account("larkspur"), username("-username"), teacher("jpatel"), path("-path");
    char* argv[] = {program,      licence.data(), account.data(), username.data(),
                    teacher.data(), path.data(),  folder.data(),  nullptr};
    int argc = 7;
    const int code = RunWatched(sequence, watch, argc, argv);
    QWidget* page = tk::detail::ControlWidget(qm::kReportPageArea);
    if (code != 0 || watch == nullptr || page == nullptr) {
        std::printf("failed %d\n", code);
        return 1;
    }
    watch->Watch(page);
    watch->WatchFor(NewPageComplete);
    qm::PrepareMainLoop();
    // The school's notice waits for an answer nobody gives here.
    qm::idleWorkState.schoolAlertShown = 1;
    // Start-up's own work first: what it queued, for a moment.
    bench::PassFor(0.2, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
    const int openings = qgetenv("QM_BENCH_SESSION_OPENINGS").toInt();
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
        if (i == 0) {
            std::printf("peak %lld\n", static_cast<long long>(bench::OwnStatusKb("VmHWM")));
            bench::PrintMemoryKinds();
        }
    }
    std::fflush(stdout);
    const double idle = std::atof(qgetenv("QM_BENCH_SESSION_IDLE").constData());
    if (idle > 0) {
        bench::PassFor(kSessionSettleSeconds, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
        bench::PrintIdleCost(idle, [] { qm::RunMainLoopPass(); }, bench::QueueNothingEvent<qm::kMainWindow>);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const qint64 mainNs = bench::MonotonicNs();
    std::printf("at loaded %lld\nat main %lld\n", static_cast<long long>(loadedNs), static_cast<long long>(mainNs));
    // Start-up takes the edition and the data folder's name from the program's name.
    QByteArray program = bench::ProgramNameHere().toLocal8Bit();
    int code = 2;
    if (argc > 1 && std::strcmp(argv[1], "login") == 0) code = Login(program.data());
    else if (argc > 1 && std::strcmp(argv[1], "session") == 0) code = Session(program.data());
    std::fflush(stdout);
    std::_Exit(code);
}
