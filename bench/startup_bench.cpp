// From launch to the login window's first paint, and the login window at
// rest, each against the bare peer window (qm_bare_window) measured in the
// same run: the program's start-up runs in a new process on Qt's offscreen
// platform. Goals: the launch within 1.3 times the peer's; at rest (once the
// licence field's caret stopped blinking, tk::kCaretRestMs after the window
// came) under 0.1 % of a core and under 1 wake-up a second on all threads.
//
// The new process is the program linked as it is (qm_program_child, mode
// "login"): start-up up to ShowLoginWindow in an empty home folder, marks on
// standard output when its libraries are loaded, at main and at the window's
// first paint, then (when asked) the login
// loop at rest, and an immediate end.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench_process.h"
#include "bench_support.h"

namespace {

constexpr char kStartupIdleVariable[] = "QM_BENCH_IDLE_SECONDS";
constexpr int kStartupChildTimeoutMs = 30000;
constexpr double kIdleSeconds = 5.0;

// The children's platform: offscreen, or the X server when one is given.
void UsePlatform(QProcessEnvironment& environment, const bench::PrivateXServer* x) {
    if (x != nullptr)
        x->Use(environment);
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

QProcessEnvironment ChildEnvironment(const QString& home, double idleSeconds, const bench::PrivateXServer* x) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    UsePlatform(environment, x);
    environment.insert(QString::fromLatin1(kStartupIdleVariable), QString::number(idleSeconds));
    environment.remove(QStringLiteral("QUILLMARK_SIGNIN_PASSWORD"));
    return environment;
}

// One launch of the program to its login window's first paint, or of the peer
// to its first paint: milliseconds from the start, and the child's lines.
struct Launch {
    double ms = 0;
    double loadedMs = 0;  // the dynamic loader's hand-over
    double mainMs = 0;    // main, after the global objects are made
    bench::ChildLines lines;
};

// Milliseconds from `startNs` to the child's mark "at <name> <ns>".
double MarkMs(const bench::ChildLines& lines, const std::string& name, qint64 startNs) {
    for (const auto& words : lines.all)
        if (words.size() == 3 && words[0] == "at" && words[1] == name) return (std::stod(words[2]) - double(startNs)) / 1e6;
    return 0;
}

Launch LaunchLoginWindow(const QString& home, double idleSeconds, const bench::PrivateXServer* x) {
    Launch launch;
    qint64 start = 0;
    launch.lines = bench::RunChild(bench::ProgramChild(), {QStringLiteral("login")},
                                   ChildEnvironment(home, idleSeconds, x), home, kStartupChildTimeoutMs, &start);
    if (launch.lines.Number("painted", 3, -1) != 0) return {};
    launch.ms = (launch.lines.Number("painted", 1) - double(start)) / 1e6;
    launch.loadedMs = MarkMs(launch.lines, "loaded", start);
    launch.mainMs = MarkMs(launch.lines, "main", start);
    return launch;
}

Launch LaunchBareWindow(const QString& home, double idleSeconds, const bench::PrivateXServer* x) {
    Launch launch;
    qint64 start = 0;
    QStringList arguments;
    if (idleSeconds > 0) arguments << QStringLiteral("--idle") << QString::number(idleSeconds);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    UsePlatform(environment, x);
    launch.lines = bench::RunChild(bench::BareWindowProgram(), arguments, environment, home, kStartupChildTimeoutMs, &start);
    if (launch.lines.Number("painted", 1) == 0) return {};
    launch.ms = (launch.lines.Number("painted", 1) - double(start)) / 1e6;
    launch.loadedMs = MarkMs(launch.lines, "loaded", start);
    return launch;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each round launches the peer, then the program: both under the same load.
// With an X server, both show real windows on a private Xvfb, as on a desktop.
void MeasureLaunches(benchmark::State& state, const bench::PrivateXServer* x) {
    QTemporaryDir home;
    std::vector<double> program, bare, programKb, bareKb, loaded, bareLoaded, globals;
    std::map<std::string, std::vector<double>> steps;
    for (auto _ : state) {
        const Launch peer = LaunchBareWindow(home.path(), 0, x);
        const Launch login = LaunchLoginWindow(home.path(), 0, x);
        if (peer.ms <= 0 || login.ms <= 0) {
            state.SkipWithError(peer.ms <= 0 ? "the bare window did not paint" : "start-up did not paint the login window");
            return;
        }
        state.SetIterationTime(login.ms / 1000.0);
        program.push_back(login.ms);
        bare.push_back(peer.ms);
        loaded.push_back(login.loadedMs);
        bareLoaded.push_back(peer.loadedMs);
        globals.push_back(login.mainMs - login.loadedMs);
        programKb.push_back(login.lines.Number("painted", 2));
        for (const auto& words : login.lines.all)
            if (words.size() == 3 && words[0] == "step") steps[words[1]].push_back(std::stod(words[2]));
        bareKb.push_back(peer.lines.Number("painted", 2));
    }
    state.counters["login_ms"] = Median(program);
    state.counters["bare_ms"] = Median(bare);
    state.counters["ratio"] = Median(program) / Median(bare);
    state.counters["login_peak_kb"] = Median(programKb);
    state.counters["bare_peak_kb"] = Median(bareKb);
    // Before main: the process started and its libraries loaded, then the
    // program's global objects made.
    state.counters["loaded_ms"] = Median(loaded);
    state.counters["bare_loaded_ms"] = Median(bareLoaded);
    state.counters["ms_GlobalObjects"] = Median(globals);
    // The steps that take a millisecond or more, by their median.
    for (const auto& [name, ms] : steps)
        if (Median(ms) >= 1) state.counters["ms_" + name] = Median(ms);
}

void BM_LaunchToLoginWindow(benchmark::State& state) {
    bench::EnsureApplication();
    MeasureLaunches(state, nullptr);
}
BENCHMARK(BM_LaunchToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaunchToLoginWindowOnX(benchmark::State& state) {
    bench::EnsureApplication();
    const bench::PrivateXServer x;
    if (x.Display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    MeasureLaunches(state, &x);
}
BENCHMARK(BM_LaunchToLoginWindowOnX)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoginWindowAtRest(benchmark::State& state) {
    bench::EnsureApplication();
    QTemporaryDir home;
    for (auto _ : state) {
        const Launch peer = LaunchBareWindow(home.path(), kIdleSeconds, nullptr);
        const Launch login = LaunchLoginWindow(home.path(), kIdleSeconds, nullptr);
        if (login.lines.last.count("idle") == 0 || peer.lines.last.count("idle") == 0) {
            state.SkipWithError("a child did not report its rest");
            return;
        }
        state.counters["cpu_percent"] = login.lines.Number("idle", 1);
        state.counters["wakeups_per_s"] = login.lines.Number("idle", 2);
        state.counters["bare_cpu_percent"] = peer.lines.Number("idle", 1);
        state.counters["bare_wakeups_per_s"] = peer.lines.Number("idle", 2);
        state.counters["caret_resting_ms"] = login.lines.Number("resting", 1);
    }
}
BENCHMARK(BM_LoginWindowAtRest)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
