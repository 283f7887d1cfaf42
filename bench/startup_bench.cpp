// From launch to the login window: the program's start-up run in a new
// process on Qt's offscreen platform, timed from the launch until its login
// window is shown. Most of it used to be the wait for the dictionary loader.
//
// The new process is this executable again, told by kChildVariable to run
// only the child below: start-up up to ShowLoginWindow in an empty home
// folder, then a mark on standard output and an immediate end.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "bench_support.h"

namespace {

constexpr char kChildVariable[] = "QM_BENCH_LOGIN_CHILD";
constexpr char kChildName[] = "LaunchToLoginWindowChild";
constexpr char kLoginMark[] = "login window shown";
constexpr int kChildTimeoutMs = 20000;

QString OwnExecutable() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

void RunStartUpToTheLoginWindow(benchmark::State& state) {
    for (auto _ : state) {
        qm::StartupSequence sequence = qm::DefaultStartupSequence();
        for (auto step = sequence.begin(); step != sequence.end(); ++step) {
            if (step->name == QLatin1String("ShowLoginWindow")) {
                sequence.erase(step + 1, sequence.end());
                break;
            }
        }
        QByteArray program = OwnExecutable().toLocal8Bit();
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        const int code = qm::RunStartupSequence(sequence, argc, argv);
        QCoreApplication::processEvents();
        std::printf("%s %d\n", kLoginMark, code);
        std::fflush(stdout);
        // The dictionary loader may still run: end without tearing anything down.
        std::_Exit(code);
    }
}

// Registered only in the child, so that ordinary runs never start it.
const bool childRegistered = [] {
    if (std::getenv(kChildVariable) != nullptr)
        benchmark::RegisterBenchmark(kChildName, RunStartUpToTheLoginWindow)->Iterations(1);
    return true;
}();

void BM_LaunchToLoginWindow(benchmark::State& state) {
    bench::EnsureApplication();
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QUILLMARK_SIGNIN_PASSWORD"));
    const QString program = OwnExecutable();
    const QStringList arguments = {QStringLiteral("--benchmark_filter=^") + QString::fromLatin1(kChildName)};
    double fastest = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(home.path());
        const auto start = std::chrono::steady_clock::now();
        child.start(program, arguments);
        QByteArray output;
        while (!output.contains(kLoginMark) && child.waitForReadyRead(kChildTimeoutMs))
            output += child.readAllStandardOutput();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        child.waitForFinished(kChildTimeoutMs);
        if (!output.contains(QByteArray(kLoginMark) + " 0")) {
            state.SkipWithError("start-up did not reach the login window");
            break;
        }
        if (fastest == 0 || ms < fastest) fastest = ms;
    }
    state.counters["fastest_ms"] = fastest;
}
BENCHMARK(BM_LaunchToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
