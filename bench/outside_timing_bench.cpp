// The real program (the Quillmark executable, as a teacher starts it) timed
// from outside, on a private X server, by the server's own reports of drawing
// into windows (XDamage) and with input made by the server (XTest): what a
// teacher sees, not what the program says of itself.
//
// - BM_LaunchToLoginWindowByDamage: from the start of the process to the
//   first drawing into the login window, beside two peers started the same
//   way in the same rounds, interleaved: a bare window with a label and two
//   fields (goal: at most 1.2 times its launch) and an empty window; then
//   the login window left alone, CPU and wake-ups of every thread beside the
//   window with two fields (goals: under 0.1 % of a core, under 1 a second).
// - BM_SignedInByDamage: signed in to the stand-in's demo school: a keystroke
//   at the end of a written report box (Ctrl+End, where a teacher goes on
//   writing) to the first drawing after it (goal: median under 10 ms), the
//   same for the first letter into an empty report, each against a bare
//   QLineEdit typed the same way in the same session (at the end of a written
//   text, and empty; goal: at most 1.2 times), each key once the window is
//   still; reopening a pupil already open once, by a click on its name, to
//   the last drawing before a pause of three frames (goal: median under
//   16 ms); the main window at rest with auto-save on, CPU and wake-ups of
//   every thread from /proc (goals: under 0.1 % of a core, under 2 a
//   second); peak memory (VmHWM) against an empty window of the main
//   window's size (goal: at most 2 times), and how much of that is the
//   executable's own code.
//
// Built outside the unity batches: the X headers' macros would reach the
// files after it.

#include <benchmark/benchmark.h>

#include <poll.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_hub.h"
#include "bench_process.h"
#include "bench_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace {

constexpr qint64 kMs = 1'000'000;
constexpr qint64 kPollMs = 2;
constexpr int kLaunchRounds = 15;  // launches are short and the machine may be busy
constexpr int kSessionRounds = 2;
constexpr int kKeystrokes = 20;
// A key comes once the window has drawn nothing for this long: longer than
// the program's redraw and toolbar timers (16 and 40 ms) and the caret's
// showing again after a key.
constexpr qint64 kSettleMs = 150;
constexpr int kReopenings = 8;
constexpr double kRestSeconds = 10.0;
// A pause this long ends the drawing that answers an input (three frames).
constexpr qint64 kBurstGapMs = 50;
// Drawing no wider than this (pixels) is a caret's, not an answer.
constexpr int kCaretWidth = 12;

// Where a teacher clicks in the main window at its first size (1440x900):
// the pupil list's names, a row apart, and two report boxes on the page.
constexpr int kSessionWindowWidth = 1440;
constexpr int kPupilNameX = 80;
constexpr int kFirstPupilY = 248;
constexpr int kPupilRowHeight = 28;
constexpr int kReportBoxX = 1072;
constexpr int kReportBoxY = 215;      // the second box of the second pupil (written)
constexpr int kEmptyReportBoxY = 165;  // a box of the first pupil (empty) once the second was typed in

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window gone meanwhile

// The program beside this executable, or QM_BENCH_PROGRAM: another build of
// it, for a before and after in one run of the peers.
QString RealProgram() {
    const QString other = qEnvironmentVariable("QM_BENCH_PROGRAM");
    return other.isEmpty() ? bench::ProgramNameHere() : other;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the letters (parity 0) or of the BackSpaces (1) of keys typed
// in turn by TypeKeys, over sessions of an even number of keys each.
double KeyMedian(const std::vector<double>& ms, size_t parity) {
    std::vector<double> kind;
    for (size_t i = parity; i < ms.size(); i += 2) kind.push_back(ms[i]);
    return Median(kind);
}

double LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

// ---- another process's figures, from /proc ----

qint64 ProcessStatusKb(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// What each mapping of the process holds now, in kB, with the file it maps
// ("[anon]" for none) and its permissions ("r-xp"); nothing when the process
// has ended.
struct Mapped {
    QByteArray file, permissions;
    long long kb = 0;
};
std::vector<Mapped> MappedKb(qint64 pid) {
    std::vector<Mapped> mapped;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) return mapped;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':'))
            mapped.push_back({fields.size() >= 6 ? fields[5] : QByteArray("[anon]"), fields[1]});
        else if (!mapped.empty() && fields.size() >= 2 && fields[0] == "Rss:")
            mapped.back().kb += fields[1].toLongLong();
    }
    return mapped;
}

// With the variable `fileVariable` naming a file (QM_BENCH_PROGRAM_MAPS for the
// program, QM_BENCH_PEER_MAPS for its empty peer), what each mapped file and
// the anonymous memory of the process hold now, in kB, for finding where the
// memory goes.
void WriteMappedKb(qint64 pid, const char* fileVariable) {
    const QByteArray out = qgetenv(fileVariable);
    if (out.isEmpty()) return;
    std::map<std::string, long long> byName;
    for (const Mapped& mapping : MappedKb(pid))
        byName[(mapping.file + ' ' + mapping.permissions).toStdString()] += mapping.kb;
    if (FILE* f = std::fopen(out.constData(), "w")) {
        std::fprintf(f, "%lld VmHWM\n%lld VmRSS\n", static_cast<long long>(ProcessStatusKb(pid, "VmHWM")),
                     static_cast<long long>(ProcessStatusKb(pid, "VmRSS")));
        for (const auto& [mapped, kb] : byName)
            if (kb >= 64) std::fprintf(f, "%lld %s\n", kb, mapped.c_str());
        std::fclose(f);
    }
}

// What of the process's own executable's code is in memory, in kB: the
// pages its run has touched and the 64 kB the kernel maps around each. It
// grows when src/function_order.txt no longer names what a session runs
// (scripts/order_functions.sh writes it again).
qint64 ExecutableCodeKb(qint64 pid) {
    const QByteArray executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).toUtf8();
    qint64 kb = 0;
    for (const Mapped& mapping : MappedKb(pid))
        if (mapping.file == executable && mapping.permissions.contains('x')) kb += mapping.kb;
    return kb;
}

// CPU nanoseconds and sleeps ended (voluntary switches) of every thread.
struct ThreadsUse {
    qint64 runNs = 0;
    qint64 wakeups = 0;
};

ThreadsUse ProcessThreadsUse(qint64 pid) {
    ThreadsUse use;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The run time in nanoseconds, from schedstat where the kernel keeps
        // it, else from the scheduler's own figures (milliseconds, to the ns).
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        QFile sched(tasks + QLatin1Char('/') + task + QStringLiteral("/sched"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            use.runNs += schedstat.readAll().split(' ').value(0).toLongLong();
        } else if (sched.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : sched.readAll().split('\n'))
                if (line.startsWith("se.sum_exec_runtime"))
                    use.runNs += qint64(line.mid(line.indexOf(':') + 1).trimmed().toDouble() * 1e6);
        }
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) use.wakeups += line.mid(24).trimmed().toLongLong();
    }
    return use;
}

// ---- the server's side ----

// A connection to the private server that notes each top-level window shown
// and every drawing into one, with the moment this process read the report.
//
// The drawing is watched on the root window, from before any child starts:
// it reports what is drawn into every window under it. A watch made on a
// window when its map was read reports the whole window at once, so the
// window's "first drawing" was the moment this process got round to it, not
// the window's: early when read at once, late by however long a busy machine
// kept this process waiting. Each drawing goes to the top-level window under
// its middle, the one shown last where windows overlap (no window manager
// restacks them here).
class Screen {
public:
    struct Top {
        int x = 0, y = 0, width = 0, height = 0;
        bool mapped = false;
        qint64 mappedNs = 0;  // the last time it was shown
        quint64 order = 0;    // shown after every window of a lower order
        qint64 firstDamageNs = 0;  // since it was last shown
    };
    // Where the window was drawn into, in its own coordinates.
    struct Drawing {
        Window window;
        qint64 ns;
        int x, y, width, height;
    };

    explicit Screen(const QString& display) {
        XSetErrorHandler(IgnoreXError);
        display_ = XOpenDisplay(display.toLocal8Bit().constData());
        if (display_ == nullptr) return;
        int damageError = 0, testEvent = 0, testError = 0, major = 0, minor = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &damageError) ||
            !XTestQueryExtension(display_, &testEvent, &testError, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
        XSync(display_, False);
    }
    ~Screen() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool Ready() const { return display_ != nullptr; }
    const Top* TopOf(Window window) const {
        const auto it = tops_.find(window);
        return it == tops_.end() ? nullptr : &it->second;
    }
    // With QM_BENCH_DAMAGE_LOG set, each measure's drawings go to standard
    // error before they are forgotten, for finding what a measure waited for.
    void ForgetDrawings() {
        static const bool log = qEnvironmentVariableIsSet("QM_BENCH_DAMAGE_LOG");
        if (log && !drawings_.empty()) {
            for (const Drawing& d : drawings_)
                std::fprintf(stderr, "  +%.2f ms window %lx %dx%d+%d+%d\n", double(d.ns - drawings_.front().ns) / 1e6,
                             static_cast<unsigned long>(d.window), d.width, d.height, d.x, d.y);
            std::fprintf(stderr, "--\n");
        }
        drawings_.clear();
    }

    // Reads the server's reports until `done()` holds (true) or the time is
    // up (false). Each report is stamped when it is read, just after the wait
    // for it ended: nothing between asks the server and waits for an answer,
    // which would read reports early and stamp them late.
    template <typename Done>
    bool PumpUntil(qint64 deadlineNs, Done done) {
        for (;;) {
            const qint64 now = bench::MonotonicNs();
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                Handle(event, now);
            }
            if (done()) return true;
            if (now >= deadlineNs) return false;
            // A few milliseconds at most: `done` may turn on the clock alone.
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, int(std::min<qint64>(kPollMs, (deadlineNs - now + kMs - 1) / kMs)));
        }
    }
    void PumpFor(qint64 ns) {
        PumpUntil(bench::MonotonicNs() + ns, [] { return false; });
    }

    // The first window at least `minWidth` wide shown at or after `shownNs`
    // and drawn into since, or 0. Window ids are used again by the next
    // client, so a window is told from an earlier one of the same id by when
    // it was shown.
    Window FirstDrawnWindow(int minWidth, qint64 shownNs, Window other = 0) const {
        Window best = 0;
        qint64 bestNs = 0;
        for (const auto& [window, top] : tops_) {
            if (!top.mapped || top.mappedNs < shownNs || top.firstDamageNs == 0 || top.width < minWidth) continue;
            if (window == other) continue;
            if (best == 0 || top.firstDamageNs < bestNs) best = window, bestNs = top.firstDamageNs;
        }
        return best;
    }
    Window WaitForDrawnWindow(int minWidth, qint64 shownNs, qint64 deadlineNs, Window other = 0) {
        Window found = 0;
        PumpUntil(deadlineNs, [&] { return (found = FirstDrawnWindow(minWidth, shownNs, other)) != 0; });
        return found;
    }

    // The moment of the first drawing into `window` at or after `fromNs`, or 0.
    qint64 FirstDrawingAfter(Window window, qint64 fromNs, qint64 deadlineNs) {
        qint64 at = 0;
        PumpUntil(deadlineNs, [&] {
            for (const Drawing& d : drawings_)
                if (d.window == window && d.ns >= fromNs && !IsCaret(d)) return (at = d.ns) != 0;
            return false;
        });
        return at;
    }

    // The moment of the last drawing larger than the caret into `window`
    // after `fromNs`, once none has followed for `quietNs`; 0 when there was
    // none before `deadlineNs`. With `burstGapNs`, the last drawing before the
    // first pause that long: what follows it is later work of its own (the
    // status bar's counts, a timer's), not the answer to the input.
    qint64 LastDrawingAfter(Window window, qint64 fromNs, qint64 quietNs, qint64 deadlineNs, qint64 burstGapNs = 0) {
        qint64 last = 0;
        PumpUntil(deadlineNs, [&] {
            for (const Drawing& d : drawings_)
                if (d.window == window && d.ns >= fromNs && !IsCaret(d)) last = std::max(last, d.ns);
            return last != 0 && bench::MonotonicNs() - last >= quietNs;
        });
        if (burstGapNs <= 0 || last == 0) return last;
        qint64 burstEnd = 0;
        for (const Drawing& d : drawings_) {
            if (d.window != window || d.ns < fromNs || IsCaret(d)) continue;
            if (burstEnd != 0 && d.ns - burstEnd >= burstGapNs) break;
            burstEnd = d.ns;
        }
        return burstEnd;
    }

    // Waits until nothing larger than the caret has been drawn into `window`
    // for `quietNs`, counted from its last such drawing not yet forgotten:
    // what the last input drew, and its timers after it, has come. False
    // when the window was never that still before `deadlineNs`.
    bool Settle(Window window, qint64 quietNs, qint64 deadlineNs) {
        qint64 since = 0;
        for (const Drawing& d : drawings_)
            if (d.window == window && !IsCaret(d)) since = std::max(since, d.ns);
        if (since == 0) since = bench::MonotonicNs();
        size_t seen = drawings_.size();
        return PumpUntil(deadlineNs, [&] {
            for (; seen < drawings_.size(); ++seen)
                if (drawings_[seen].window == window && !IsCaret(drawings_[seen])) since = drawings_[seen].ns;
            return bench::MonotonicNs() - since >= quietNs;
        });
    }

    // Input as a desktop's devices give it; each returns the moment just
    // before the server was handed the press.
    qint64 Click(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        const qint64 at = bench::MonotonicNs();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        return at;
    }
    qint64 Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const qint64 at = bench::MonotonicNs();
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        return at;
    }
    // A key with Control held.
    qint64 ControlKey(KeySym symbol) {
        const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
        XTestFakeKeyEvent(display_, control, True, CurrentTime);
        const qint64 at = Key(symbol);
        XTestFakeKeyEvent(display_, control, False, CurrentTime);
        XFlush(display_);
        return at;
    }
    // What a window manager does for the window a teacher works in.
    void Focus(Window window) {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }

private:
    // A caret's blink or its showing again after a key: a bar a few pixels
    // wide (a line edit's is 8-10 by 15), never the answer to an input.
    static bool IsCaret(const Drawing& d) { return d.width <= kCaretWidth; }

    void Handle(const XEvent& event, qint64 now) {
        if (event.type == CreateNotify) {
            Top& top = tops_[event.xcreatewindow.window];
            top.x = event.xcreatewindow.x, top.y = event.xcreatewindow.y;
            top.width = event.xcreatewindow.width, top.height = event.xcreatewindow.height;
        } else if (event.type == MapNotify) {
            const bool created = tops_.count(event.xmap.window) != 0;
            Top& top = tops_[event.xmap.window];
            // Made before this connection listened: ask (only then, as it
            // reads reports that come meanwhile).
            XWindowAttributes attributes{};
            if (!created && XGetWindowAttributes(display_, event.xmap.window, &attributes)) {
                top.x = attributes.x, top.y = attributes.y;
                top.width = attributes.width, top.height = attributes.height;
            }
            top.mapped = true;
            top.mappedNs = now;
            top.order = ++shown_;
            top.firstDamageNs = 0;  // drawn since shown
        } else if (event.type == UnmapNotify) {
            if (auto it = tops_.find(event.xunmap.window); it != tops_.end()) it->second.mapped = false;
        } else if (event.type == ConfigureNotify) {
            if (auto it = tops_.find(event.xconfigure.window); it != tops_.end()) {
                it->second.x = event.xconfigure.x, it->second.y = event.xconfigure.y;
                it->second.width = event.xconfigure.width, it->second.height = event.xconfigure.height;
            }
        } else if (event.type == DestroyNotify) {
            tops_.erase(event.xdestroywindow.window);
        } else if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const int midX = damage.area.x + damage.area.width / 2, midY = damage.area.y + damage.area.height / 2;
            Window under = 0;
            Top* top = nullptr;
            for (auto& [window, candidate] : tops_) {
                if (!candidate.mapped || midX < candidate.x || midY < candidate.y ||
                    midX >= candidate.x + candidate.width || midY >= candidate.y + candidate.height)
                    continue;
                if (top == nullptr || candidate.order > top->order) under = window, top = &candidate;
            }
            if (top == nullptr) return;  // the background
            if (top->firstDamageNs == 0) top->firstDamageNs = now;
            drawings_.push_back({under, now, damage.area.x - top->x, damage.area.y - top->y, damage.area.width,
                                 damage.area.height});
        }
    }

    Display* display_ = nullptr;
    int damageEvent_ = 0;
    quint64 shown_ = 0;
    std::map<Window, Top> tops_;
    std::vector<Drawing> drawings_;
};

// A child process ended when the object goes.
struct Child {
    QProcess process;
    ~Child() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
    qint64 Pid() const { return process.processId(); }
};

// Starts `program` and waits for its first window at least `minWidth` wide
// to be drawn into: milliseconds from the start, or 0.
double LaunchToFirstDrawing(Screen& screen, Child& child, const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& environment, const QString& folder, int minWidth,
                            Window* window = nullptr) {
    child.process.setProcessEnvironment(environment);
    child.process.setWorkingDirectory(folder);
    child.process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = bench::MonotonicNs();
    child.process.start(program, arguments);
    if (!child.process.waitForStarted(10000)) return 0;
    const Window found = screen.WaitForDrawnWindow(minWidth, start, start + 60'000 * kMs);
    if (window != nullptr) *window = found;
    return found == 0 ? 0 : double(screen.TopOf(found)->firstDamageNs - start) / 1e6;
}

QProcessEnvironment OnServer(const bench::PrivateXServer& x, const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    x.Use(environment);
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("QUILLMARK_SIGNIN_PASSWORD"));
    environment.remove(QStringLiteral("QUILLMARK_SMOKE"));
    return environment;
}

// What a process left alone costs: after a moment for what its start
// queued, every thread's CPU and wake-ups over kRestSeconds.
struct Rest {
    double cpuPercent = 0, wakeupsPerSecond = 0;
};

Rest RestOf(Screen& screen, qint64 pid) {
    screen.PumpFor(2000 * kMs);
    const ThreadsUse before = ProcessThreadsUse(pid);
    const qint64 start = bench::MonotonicNs();
    screen.PumpFor(qint64(kRestSeconds * 1e9));
    const ThreadsUse after = ProcessThreadsUse(pid);
    const double wall = double(bench::MonotonicNs() - start) / 1e9;
    if (qEnvironmentVariableIsSet("QM_BENCH_DAMAGE_LOG"))
        std::fprintf(stderr, "rest of %lld: run %lld -> %lld ns, wake-ups %lld -> %lld\n", static_cast<long long>(pid),
                     static_cast<long long>(before.runNs), static_cast<long long>(after.runNs),
                     static_cast<long long>(before.wakeups), static_cast<long long>(after.wakeups));
    return {double(after.runNs - before.runNs) / 1e9 / wall * 100.0, double(after.wakeups - before.wakeups) / wall};
}

void BM_LaunchToLoginWindowByDamage(benchmark::State& state) {
    bench::EnsureApplication();
    const bench::PrivateXServer x;
    if (x.Display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    Screen screen(x.Display());
    if (!screen.Ready()) {
        state.SkipWithError("the X server has no XDamage or XTest");
        return;
    }
    enum { kProgram, kFields, kEmpty, kKinds };
    std::vector<double> ms[kKinds];
    Rest rest[kKinds];
    for (auto _ : state) {
        for (int round = 0; round < kLaunchRounds; ++round) {
            // A new, empty home each time: the program starts as on a new
            // computer; the order turns so that no launch always comes first.
            for (int step = 0; step < kKinds; ++step) {
                const int kind = (round + step) % kKinds;
                QTemporaryDir home;
                Child child;
                const QProcessEnvironment environment = OnServer(x, home.path());
                double launch = 0;
                if (kind == kProgram)
                    launch = LaunchToFirstDrawing(screen, child, RealProgram(), {}, environment, home.path(), 200);
                else
                    launch = LaunchToFirstDrawing(screen, child, bench::BareWindowProgram(),
                                                  kind == kFields ? QStringList{QStringLiteral("--fields"), QStringLiteral("--stay")}
                                                                  : QStringList{QStringLiteral("--stay")},
                                                  environment, home.path(), 200);
                if (launch <= 0) {
                    state.SkipWithError(kind == kProgram ? "the login window was not drawn" : "a peer was not drawn");
                    return;
                }
                ms[kind].push_back(launch);
                if (round == 0 && kind != kEmpty) rest[kind] = RestOf(screen, child.Pid());
                child.process.kill();
                child.process.waitForFinished(5000);
                screen.PumpFor(100 * kMs);
            }
        }
        state.SetIterationTime(Median(ms[kProgram]) / 1000.0);
    }
    state.counters["login_ms"] = Median(ms[kProgram]);
    state.counters["fields_peer_ms"] = Median(ms[kFields]);
    state.counters["empty_peer_ms"] = Median(ms[kEmpty]);
    state.counters["ratio_to_fields"] = Median(ms[kProgram]) / Median(ms[kFields]);
    state.counters["ratio_to_empty"] = Median(ms[kProgram]) / Median(ms[kEmpty]);
    state.counters["login_fastest_ms"] = *std::min_element(ms[kProgram].begin(), ms[kProgram].end());
    state.counters["fields_fastest_ms"] = *std::min_element(ms[kFields].begin(), ms[kFields].end());
    state.counters["login_rest_cpu_percent"] = rest[kProgram].cpuPercent;
    state.counters["login_rest_wakeups_per_s"] = rest[kProgram].wakeupsPerSecond;
    state.counters["fields_rest_cpu_percent"] = rest[kFields].cpuPercent;
    state.counters["fields_rest_wakeups_per_s"] = rest[kFields].wakeupsPerSecond;
    state.counters["load_1min"] = LoadAverage();
}
BENCHMARK(BM_LaunchToLoginWindowByDamage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- signed in ----

// The demo school on an in-process stand-in and a data folder whose teacher
// has seen the first-run notices.
struct SignedInSchool : bench::BenchHub {
    bool ready = false;
    QString folder;

    SignedInSchool() {
        bench::EnsureApplication();
        QFile fixture(QString::fromStdString(localhub::DemoFixturePath()));
        if (!fixture.open(QIODevice::ReadOnly) || !StartHub(fixture.readAll().toStdString())) {
            if (error.empty()) error = "the demo school's fixture cannot be read";
            return;
        }
        folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        ready = true;
    }

    static void WriteFile(const QString& name, const char* text) {
        QFile file(name);
        if (file.open(QIODevice::WriteOnly)) file.write(text);
    }

    // A fresh data folder, and the program's settings for signing in to it.
    QProcessEnvironment Prepare(const bench::PrivateXServer& x) {
        QDir(folder).removeRecursively();
        const QString teacher = folder + QStringLiteral("Quillmark/LARKSPUR/jpatel/");
        QDir().mkpath(teacher);
        WriteFile(folder + QStringLiteral("Quillmark/proxy.txt"), "ServerSSL=0\nUseProxy=0\n");
        WriteFile(teacher + QStringLiteral("personal.txt"), "[Settings]\nSeenTerms=1\nSeenNewsletter=1\n");
        QProcessEnvironment environment = OnServer(x, dir.path());
        environment.insert(QStringLiteral("QUILLMARK_SIGNIN_PASSWORD"), QStringLiteral("Bluebell2024"));
        environment.insert(QStringLiteral("QUILLMARK_HOSTS"),
                           qm::serverHosts.mainPrimary + QLatin1Char(',') + qm::serverHosts.mainSecondary);
        return environment;
    }
    QStringList Arguments() const {
        return {QStringLiteral("-licence"), QStringLiteral("larkspur"), QStringLiteral("-username"),
                QStringLiteral("jpatel"),   QStringLiteral("-path"),    folder};
    }
};

// kKeystrokes keys into the field that has the focus in `window`: a letter,
// then taken back, and so on. Each key comes once the window has been still
// for kSettleMs, so that nothing the last key set going is taken for this
// key's answer; its time runs from just before the press to the first
// drawing into the window that is not a caret's. An error, or empty.
std::string TypeKeys(Screen& screen, Window window, std::vector<double>& ms) {
    for (int i = 0; i < kKeystrokes; ++i) {
        if (!screen.Settle(window, kSettleMs * kMs, bench::MonotonicNs() + 5000 * kMs))
            return "the window was never still before a key";
        screen.ForgetDrawings();
        const qint64 at = screen.Key(i % 2 == 0 ? XK_x : XK_BackSpace);
        const qint64 drawn = screen.FirstDrawingAfter(window, at, at + 2000 * kMs);
        if (drawn == 0) return "a keystroke was not drawn";
        ms.push_back(double(drawn - at) / 1e6);
    }
    return {};
}

// The bare window's first field (a QLineEdit, which has the focus when it is
// shown), typed into as the program's box is: at the end of a written text
// (End first), or empty.
std::string LineEditKeys(Screen& screen, const bench::PrivateXServer& x, const QString& folder, bool written,
                         std::vector<double>& ms) {
    Child child;
    Window window = 0;
    QStringList arguments = {QStringLiteral("--fields"), QStringLiteral("--stay")};
    if (written) arguments << QStringLiteral("--written");
    if (LaunchToFirstDrawing(screen, child, bench::BareWindowProgram(), arguments, OnServer(x, folder), folder, 200,
                             &window) <= 0)
        return "the bare line edit was not drawn";
    screen.Focus(window);
    if (written) screen.Key(XK_End);
    return TypeKeys(screen, window, ms);
}

struct SessionFigures {
    std::vector<double> keystrokeMs, firstLetterMs, writtenLineEditMs, emptyLineEditMs, reopenMs;
    double cpuPercent = 0, wakeupsPerSecond = 0;
    qint64 peakKb = 0, codeKb = 0;
    int width = 0, height = 0;
    std::string error;
};

// One session of the real program: signed in, the school's notice answered,
// keystrokes in the first report box, pupils reopened, then at rest.
SessionFigures RunSession(Screen& screen, SignedInSchool& school, const bench::PrivateXServer& x) {
    SessionFigures figures;
    Child child;
    Window main = 0;
    if (LaunchToFirstDrawing(screen, child, RealProgram(), school.Arguments(), school.Prepare(x),
                             school.dir.path(), 1000, &main) <= 0) {
        figures.error = "the main window was not drawn";
        return figures;
    }
    // The school's notice comes over the main window; Return answers it.
    if (const Window notice =
            screen.WaitForDrawnWindow(100, screen.TopOf(main)->mappedNs, bench::MonotonicNs() + 5000 * kMs, main);
        notice != 0) {
        screen.Focus(notice);
        screen.Key(XK_Return);
        screen.PumpUntil(bench::MonotonicNs() + 5000 * kMs, [&] {
            const Screen::Top* shown = screen.TopOf(notice);
            return shown == nullptr || !shown->mapped;
        });
    }
    const Screen::Top top = *screen.TopOf(main);
    figures.width = top.width;
    figures.height = top.height;
    if (top.width != kSessionWindowWidth) {
        figures.error = "the main window is not at its first size";
        return figures;
    }
    screen.Focus(main);
    const auto pupilY = [&](int row) { return top.y + kFirstPupilY + row * kPupilRowHeight; };

    // Reopening: the second pupil is opened from the service once, then the
    // first and the second in turn, both held.
    screen.ForgetDrawings();
    qint64 at = screen.Click(top.x + kPupilNameX, pupilY(1));
    if (screen.LastDrawingAfter(main, at, 500 * kMs, at + 15'000 * kMs) == 0) {
        figures.error = "the second pupil did not open";
        return figures;
    }
    for (int i = 0; i < kReopenings; ++i) {
        screen.ForgetDrawings();
        at = screen.Click(top.x + kPupilNameX, pupilY(i % 2 == 0 ? 0 : 1));
        const qint64 last = screen.LastDrawingAfter(main, at, 300 * kMs, at + 5000 * kMs, kBurstGapMs * kMs);
        if (last == 0) {
            figures.error = "a held pupil was not drawn";
            return figures;
        }
        figures.reopenMs.push_back(double(last - at) / 1e6);
    }

    // Keystrokes: a letter at the end of the second pupil's written box
    // (Ctrl+End after the click), then taken back. Then the first letter of
    // the first pupil's report,
    // into an empty box, and taken back: each key turns the pupil from not
    // started to written or back, so the list's row, the box's marks and the
    // statement panel are drawn too; where a teacher starts.
    screen.ForgetDrawings();
    at = screen.Click(top.x + kReportBoxX, top.y + kReportBoxY);
    screen.LastDrawingAfter(main, at, 300 * kMs, at + 3000 * kMs);
    screen.ControlKey(XK_End);
    if (figures.error = TypeKeys(screen, main, figures.keystrokeMs); !figures.error.empty()) return figures;
    screen.ForgetDrawings();
    at = screen.Click(top.x + kPupilNameX, pupilY(0));
    screen.LastDrawingAfter(main, at, 300 * kMs, at + 5000 * kMs);
    screen.ForgetDrawings();
    at = screen.Click(top.x + kReportBoxX, top.y + kEmptyReportBoxY);
    screen.LastDrawingAfter(main, at, 300 * kMs, at + 3000 * kMs);
    if (figures.error = TypeKeys(screen, main, figures.firstLetterMs); !figures.error.empty()) return figures;
    // The same keys into a bare line edit, beside: what any Qt program takes.
    for (const bool written : {true, false}) {
        figures.error = LineEditKeys(screen, x, school.dir.path(), written,
                                     written ? figures.writtenLineEditMs : figures.emptyLineEditMs);
        if (!figures.error.empty()) return figures;
    }

    WriteMappedKb(child.Pid(), "QM_BENCH_PROGRAM_MAPS");
    figures.codeKb = ExecutableCodeKb(child.Pid());

    // At rest, auto-save on as a teacher starts: after a moment for what the
    // session queued, every thread's CPU and wake-ups.
    const Rest rest = RestOf(screen, child.Pid());
    figures.cpuPercent = rest.cpuPercent;
    figures.wakeupsPerSecond = rest.wakeupsPerSecond;
    figures.peakKb = ProcessStatusKb(child.Pid(), "VmHWM");
    return figures;
}

// The empty window of the main window's size: its peak once drawn.
qint64 PeerPeakKb(Screen& screen, const bench::PrivateXServer& x, const QString& folder, int width, int height) {
    Child child;
    const double ms = LaunchToFirstDrawing(screen, child, bench::BareWindowProgram(),
                                           {QStringLiteral("--stay"), QStringLiteral("--size"),
                                            QStringLiteral("%1x%2").arg(width).arg(height)},
                                           OnServer(x, folder), folder, 200);
    if (ms <= 0) return 0;
    screen.PumpFor(500 * kMs);
    WriteMappedKb(child.Pid(), "QM_BENCH_PEER_MAPS");
    return ProcessStatusKb(child.Pid(), "VmHWM");
}

void BM_SignedInByDamage(benchmark::State& state) {
    static SignedInSchool school;
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    const bench::PrivateXServer x;
    if (x.Display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    Screen screen(x.Display());
    if (!screen.Ready()) {
        state.SkipWithError("the X server has no XDamage or XTest");
        return;
    }
    std::vector<double> keystrokes, firstLetters, writtenLineEdit, emptyLineEdit, reopenings, cpu, wakeups, peaks,
        peerPeaks, codeKbs;
    const double loadBefore = LoadAverage();
    for (auto _ : state) {
        for (int round = 0; round < kSessionRounds; ++round) {
            const SessionFigures figures = RunSession(screen, school, x);
            if (!figures.error.empty()) {
                state.SkipWithError(figures.error.c_str());
                return;
            }
            keystrokes.insert(keystrokes.end(), figures.keystrokeMs.begin(), figures.keystrokeMs.end());
            firstLetters.insert(firstLetters.end(), figures.firstLetterMs.begin(), figures.firstLetterMs.end());
            writtenLineEdit.insert(writtenLineEdit.end(), figures.writtenLineEditMs.begin(),
                                   figures.writtenLineEditMs.end());
            emptyLineEdit.insert(emptyLineEdit.end(), figures.emptyLineEditMs.begin(), figures.emptyLineEditMs.end());
            reopenings.insert(reopenings.end(), figures.reopenMs.begin(), figures.reopenMs.end());
            cpu.push_back(figures.cpuPercent);
            wakeups.push_back(figures.wakeupsPerSecond);
            peaks.push_back(double(figures.peakKb));
            codeKbs.push_back(double(figures.codeKb));
            peerPeaks.push_back(double(PeerPeakKb(screen, x, school.dir.path(), figures.width, figures.height)));
            screen.PumpFor(200 * kMs);
        }
    }
    state.counters["keystroke_median_ms"] = Median(keystrokes);
    state.counters["keystroke_slowest_ms"] = *std::max_element(keystrokes.begin(), keystrokes.end());
    state.counters["keystroke_letter_median_ms"] = KeyMedian(keystrokes, 0);
    state.counters["keystroke_backspace_median_ms"] = KeyMedian(keystrokes, 1);
    state.counters["first_letter_median_ms"] = Median(firstLetters);
    state.counters["first_letter_letter_median_ms"] = KeyMedian(firstLetters, 0);
    state.counters["first_letter_backspace_median_ms"] = KeyMedian(firstLetters, 1);
    state.counters["first_letter_slowest_ms"] = *std::max_element(firstLetters.begin(), firstLetters.end());
    state.counters["line_edit_written_median_ms"] = Median(writtenLineEdit);
    state.counters["line_edit_written_slowest_ms"] = *std::max_element(writtenLineEdit.begin(), writtenLineEdit.end());
    state.counters["line_edit_empty_median_ms"] = Median(emptyLineEdit);
    state.counters["line_edit_empty_slowest_ms"] = *std::max_element(emptyLineEdit.begin(), emptyLineEdit.end());
    // The program against the line edit typed the same way, written and empty.
    state.counters["keystroke_to_line_edit"] = Median(keystrokes) / Median(writtenLineEdit);
    state.counters["first_letter_to_line_edit"] = Median(firstLetters) / Median(emptyLineEdit);
    state.counters["reopen_median_ms"] = Median(reopenings);
    state.counters["reopen_slowest_ms"] = *std::max_element(reopenings.begin(), reopenings.end());
    state.counters["rest_cpu_percent"] = Median(cpu);
    state.counters["rest_wakeups_per_s"] = Median(wakeups);
    state.counters["peak_kb"] = Median(peaks);
    state.counters["program_code_kb"] = Median(codeKbs);
    state.counters["empty_peer_peak_kb"] = Median(peerPeaks);
    state.counters["peak_ratio"] = Median(peaks) / std::max(1.0, Median(peerPeaks));
    state.counters["load_1min"] = (loadBefore + LoadAverage()) / 2;
}
BENCHMARK(BM_SignedInByDamage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
