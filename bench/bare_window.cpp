// The peer the program's launch, memory and rest are measured against: a
// bare Qt application showing one empty window. It prints "at loaded <ns>"
// when its libraries are loaded, "painted <monotonic ns> <VmHWM kB>" at its
// first paint; with "--idle SECONDS" it then rests that long and prints what
// resting cost ("idle <CPU %> <wake-ups a second>").

#include "bench_process.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {
// The moment the dynamic loader handed over (constructors of a numbered
// priority run before the others).
qint64 loadedNs = 0;
__attribute__((constructor(101))) void MarkLoaded() { loadedNs = bench::MonotonicNs(); }
}  // namespace

int main(int argc, char** argv) {
    std::printf("at loaded %lld\n", static_cast<long long>(loadedNs));
    double idleSeconds = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle") == 0) idleSeconds = std::atof(argv[i + 1]);
    QApplication app(argc, argv);
    bench::PaintWatch watch;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Peer"));
    window.resize(582, 300);
    watch.Watch(&window);
    window.show();
    while (watch.firstPaintNs == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench::PrintCpuSoFar();
    bench::PrintMemoryKinds();
    std::printf("painted %lld %lld\n", static_cast<long long>(watch.firstPaintNs),
                static_cast<long long>(bench::OwnStatusKb("VmHWM")));
    std::fflush(stdout);
    if (idleSeconds > 0) {
        // An event of no meaning wakes the last wait when the time is up.
        bench::PrintIdleCost(
            idleSeconds, [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); },
            [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::User)); });
    }
    std::_Exit(0);
}
