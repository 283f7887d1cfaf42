#pragma once

// What the benchmarks that run the program in a process of its own share:
// the process's own figures read from /proc (every thread's wake-ups, CPU,
// peak memory), a watch for a window's first paint, and the parent's side
// (starting a child, reading the lines it prints).

#include <malloc.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include "bench_wake.h"
#include <map>
#include <string>
#include <vector>

namespace bench {

inline qint64 MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Voluntary context switches of every thread of this process: each is a
// sleep that something ended, so their rate is the rate of wake-ups.
inline qint64 AllThreadsWakeups() {
    qint64 total = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile status(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) total += line.mid(24).trimmed().toLongLong();
    }
    return total;
}

// CPU seconds (user and system) of every thread of this process.
inline double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// "cpu <ms> <ms>": the CPU time (user and system) this thread and every
// thread of the process have used so far. Less bent by the machine's load
// than the time on the clock.
inline void PrintCpuSoFar() {
    rusage thread{}, all{};
    getrusage(RUSAGE_THREAD, &thread);
    getrusage(RUSAGE_SELF, &all);
    const auto ms = [](const rusage& u) {
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    std::printf("cpu %.3f %.3f\n", ms(thread), ms(all));
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
inline qint64 OwnStatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Where the memory in use now lies, in kB: "rss <anonymous> <file-mapped>
// <shared>" (the resident pages by kind: the heap, stacks and the like;
// libraries and other mapped files; shared memory such as window buffers),
// and "heap <in use> <held>" (what malloc has handed out, and what it holds
// from the system).
inline void PrintMemoryKinds() {
    // With QM_BENCH_MAPS naming a file, what each mapped file and the
    // anonymous memory hold, for finding where the memory goes.
    if (const QByteArray out = qgetenv("QM_BENCH_MAPS"); !out.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        std::map<std::string, long long> byName;
        if (smaps.open(QIODevice::ReadOnly)) {
            std::string name;
            for (const QByteArray& line : smaps.readAll().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
                    name = fields.size() >= 6 ? fields[5].toStdString() : "[anon]";
                else if (fields.size() >= 2 && fields[0] == "Rss:")
                    byName[name] += fields[1].toLongLong();
            }
        }
        if (FILE* f = std::fopen(out.constData(), "w")) {
            for (const auto& [name, kb] : byName)
                if (kb >= 64) std::fprintf(f, "%lld %s\n", kb, name.c_str());
            std::fclose(f);
        }
    }
    std::printf("rss %lld %lld %lld\n", static_cast<long long>(OwnStatusKb("RssAnon")),
                static_cast<long long>(OwnStatusKb("RssFile")), static_cast<long long>(OwnStatusKb("RssShmem")));
    const struct mallinfo2 heap = mallinfo2();
    std::printf("heap %lld %lld\n", static_cast<long long>((heap.uordblks + heap.hblkhd) / 1024),
                static_cast<long long>((heap.arena + heap.hblkhd) / 1024));
}

// Runs `pass` over and over for `seconds`, `endEvent` queued when the time is
// up for a loop that sleeps until an event.
template <typename Pass>
void PassFor(double seconds, Pass pass, void (*endEvent)() = nullptr) {
    const qint64 end = MonotonicNs() + qint64(seconds * 1e9);
    const WakeAtEnd waker(seconds, endEvent);
    while (MonotonicNs() < end) pass();
}

// Runs `pass` over and over for `seconds`; prints "idle <CPU % of a core>
// <wake-ups a second, all threads>". A loop that sleeps until an event
// gets one (`endEvent`, queued by a timer) when the time is up.
template <typename Pass>
void PrintIdleCost(double seconds, Pass pass, void (*endEvent)() = nullptr) {
    const double cpu = OwnCpuSeconds();
    const qint64 wakeups = AllThreadsWakeups();
    const qint64 start = MonotonicNs();
    const WakeAtEnd waker(seconds, endEvent);
    qint64 now = start;
    while (double(now - start) / 1e9 < seconds) {
        pass();
        now = MonotonicNs();
    }
    const double wall = double(now - start) / 1e9;
    std::printf("idle %.4f %.2f\n", (OwnCpuSeconds() - cpu) * 100.0 / wall,
                double(AllThreadsWakeups() - wakeups) / wall);
    std::fflush(stdout);
}

// Counts the paints of one widget and everything inside it, and notes the
// moment of the first; without a widget, the paints of any window itself.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QObject* parent = nullptr) : QObject(parent) { qApp->installEventFilter(this); }
    void Watch(QWidget* within) { within_ = within; }
    // Paints made while `complete` held are counted apart.
    void WatchFor(bool (*complete)()) { complete_ = complete; }
    int paints = 0;
    int completePaints = 0;
    qint64 firstPaintNs = 0;
    qint64 lastPaintNs = 0;
    qint64 lastCompletePaintNs = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (within_ != nullptr ? widget != within_ && !within_->isAncestorOf(widget) : !widget->isWindow())
            return false;
        ++paints;
        lastPaintNs = MonotonicNs();
        if (firstPaintNs == 0) firstPaintNs = lastPaintNs;
        if (complete_ != nullptr && complete_()) {
            ++completePaints;
            lastCompletePaintNs = lastPaintNs;
        }
        return false;
    }

private:
    QWidget* within_ = nullptr;
    bool (*complete_)() = nullptr;
};

// ---- the parent's side ----

inline QString OwnExecutable() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

// The program's own name beside this executable: start-up takes the edition
// and the data folder's name from it.
inline QString ProgramNameHere() {
    return QFileInfo(OwnExecutable()).absolutePath() + QStringLiteral("/Quillmark");
}

// The program as the process benchmarks start it (program_child.cpp), built
// beside this one.
inline QString ProgramChild() {
    return QFileInfo(OwnExecutable()).absolutePath() + QStringLiteral("/qm_program_child");
}

// The small peer program built beside this one: a bare window.
inline QString BareWindowProgram() {
    return QFileInfo(OwnExecutable()).absolutePath() + QStringLiteral("/qm_bare_window");
}

// A private X server (Xvfb) for children to show real windows on, since the
// offscreen platform spares a window the work a desktop asks of it. Started
// on the first free display from :150; stopped with the object. It never
// resets: a desktop's server always has clients, while one left by its last
// client starts over and holds the next one's connection for about 40 ms.
class PrivateXServer {
public:
    PrivateXServer() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return;
        for (int number = 150; number < 160 && display_.isEmpty(); ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) continue;
            server_.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                 QStringLiteral("-noreset")});
            if (!server_.waitForStarted(5000)) return;
            // The socket may be another server's, started for the same
            // number at the same moment (another benchmark run): that one's
            // lock names its own process, and this one is about to end.
            // Sharing it mixed both runs' windows, and its end broke this
            // run's connection.
            const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
            for (int waited = 0; waited < 10000 && server_.state() == QProcess::Running; waited += 10) {
                if (QFileInfo::exists(socket)) {
                    QFile owner(lock);
                    if (owner.open(QIODevice::ReadOnly) && owner.readAll().trimmed().toLongLong() == server_.processId())
                        display_ = QStringLiteral(":%1").arg(number);
                    break;
                }
                QThread::msleep(10);
            }
            if (display_.isEmpty()) {
                server_.kill();
                server_.waitForFinished(2000);
            }
        }
    }
    ~PrivateXServer() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty when no server could be started.
    const QString& Display() const { return display_; }

    // The platform settings of a child showing its windows on this server.
    void Use(QProcessEnvironment& environment) const {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }

private:
    QProcess server_;
    QString display_;
};

// Each line a child printed, split at spaces, by its first word (the last
// line of each word wins, and every line is kept in `all`).
struct ChildLines {
    std::map<std::string, std::vector<std::string>> last;
    std::vector<std::vector<std::string>> all;
    bool started = false;
    double Number(const std::string& word, size_t index, double fallback = 0) const {
        const auto it = last.find(word);
        if (it == last.end() || index >= it->second.size()) return fallback;
        return std::stod(it->second[index]);
    }
};

// Starts `program` and collects what it prints until it ends (or `timeoutMs`).
// `startNs` is the moment just before the start.
inline ChildLines RunChild(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, const QString& folder, int timeoutMs,
                           qint64* startNs = nullptr) {
    ChildLines lines;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    if (startNs != nullptr) *startNs = MonotonicNs();
    child.start(program, arguments);
    lines.started = child.waitForStarted(timeoutMs);
    if (!lines.started) return lines;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished(1000);
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        std::vector<std::string> words;
        for (const QByteArray& word : line.simplified().split(' '))
            if (!word.isEmpty()) words.push_back(word.toStdString());
        if (words.empty()) continue;
        lines.last[words[0]] = words;
        lines.all.push_back(words);
    }
    return lines;
}

}  // namespace bench
