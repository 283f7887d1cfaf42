// The peer the program's launch, memory and rest are measured against: a
// bare Qt application showing one empty window. It prints "at loaded <ns>"
// when its libraries are loaded, "painted <monotonic ns> <VmHWM kB>" at its
// first paint; with "--idle SECONDS" it then rests that long and prints what
// resting cost ("idle <CPU %> <wake-ups a second>"). "--fields" puts a label
// and two fields in the window, the least a login window shows, and
// "--written" a written sentence in the first of them; "--size WxH" sizes it (582x300 unless given); "--stay" keeps it open until it is ended.

#include "bench_process.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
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
    bool fields = false, stay = false, written = false;
    int width = 582, height = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fields") == 0) fields = true;
        if (std::strcmp(argv[i], "--stay") == 0) stay = true;
        if (std::strcmp(argv[i], "--written") == 0) written = true;
        if (i + 1 >= argc) continue;
        if (std::strcmp(argv[i], "--idle") == 0) idleSeconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    }
    QApplication app(argc, argv);
    bench::PaintWatch watch;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Peer"));
    if (fields) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Sign in with your school's licence")));
        auto* form = new QFormLayout;
        auto* first = new QLineEdit;
        // As long as a report box's line: the field scrolls, as a box wraps.
        if (written)
            first->setText(QStringLiteral("Sam has worked hard this term and reads with growing confidence and "
                                          "expression; his written work shows care"));
        form->addRow(QStringLiteral("User name"), first);
        auto* password = new QLineEdit;
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Password"), password);
        layout->addLayout(form);
    }
    window.resize(width, height);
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
    if (stay) return app.exec();
    std::_Exit(0);
}
