/*
 * Passes notices, questions, progress lines and request ticks from the logic to the callbacks in
 * the shared sinks object, and gives a fixed answer or does nothing where a callback is empty.
 * Waits go the same way through the installed event pump and fall back to sleeping. The progress
 * guard keeps no text of its own: its constructor, Show and Hide all end in ShowTransferProgress.
 */
#include "core/sinks.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtDebug>

#include "core/core_state.h"

namespace qm {

int ShowNotice(const QString& text, int style, qint32 headerIcon) {
    if (sinks.show) return sinks.show(Notice{text, style, headerIcon});
    // Only the headline: a body may quote a reply, which is not for a log.
    qWarning("%s", qPrintable(text.section(QChar(kHeadlineSeparator), 0, 0)));
    return kAnswerOk;
}

int AskQuestion(const QString& text, int style, qint32 headerIcon) {
    if (sinks.ask) return sinks.ask(Notice{text, style, headerIcon});
    return kAnswerCancel;
}

void ShowTransferProgress(const QString& text, int steps, int cancellable) {
    if (sinks.progress) sinks.progress(text, steps, cancellable);
}

ScopedTransferProgress::ScopedTransferProgress(const QString& text, int steps, int cancellable) {
    ShowTransferProgress(text, steps, cancellable);
}

void ScopedTransferProgress::Show(const QString& text) {
    shown_ = true;
    ShowTransferProgress(text, 0, 0);
}

void ScopedTransferProgress::Hide() {
    // The destructor hides again after an explicit Hide; this test keeps it from clearing a line
    // put up by other code since.
    if (!shown_) return;
    shown_ = false;
    ShowTransferProgress(QString(), 0, 0);
}

void ReportRequestStarted() {
    if (sinks.requestStarted) sinks.requestStarted();
}

void ReportRequestTick(int bar, int percent) {
    if (sinks.requestTick) sinks.requestTick(bar, percent);
}

int WaitWithEvents(int ms) {
    if (EventPump* pump = eventPump.installed()) pump->Pump(ms, nullptr);
    else if (ms > 0) QThread::msleep(ulong(ms));
    return 0;
}

bool WaitWithEventsUntil(const std::atomic<int>& flag, int ms) {
    const auto set = [&flag] { return flag.load(std::memory_order_acquire) != 0; };
    if (EventPump* pump = eventPump.installed()) {
        pump->Pump(ms, &flag);
        // The pump may return because its time ran out, so the flag itself decides the answer.
        return set();
    }
    // No interface to keep alive: a short poll is all the waiting there is.
    QElapsedTimer clock;
    clock.start();
    while (!set() && clock.elapsed() < ms) QThread::usleep(200);
    return set();
}

bool TransferCancelled() { return progressState.transferCancelled.load() != 0; }

}  // namespace qm
