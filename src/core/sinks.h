#pragma once

// How the logic below the windows reaches the teacher. It never opens a
// window itself: it hands a notice, a question or a long request's progress
// to the sinks, which the user interface installs at start-up and tests
// replace with recording ones.

#include <QString>
#include <QtGlobal>

#include "core/wired.h"

#include <atomic>
#include <functional>

namespace qm {

// Style flags: bits 0-1 choose the buttons, 16/32/48 the kind, 256 makes No
// the default answer, 16384 Help.
enum MessageStyle : int {
    kMessageOk = 0,
    kMessageYesNo = 1,
    kMessageYesNoCancel = 2,
    kMessageError = 16,
    kMessageQuestion = 32,
    kMessageWarning = 48,
    kMessageInformation = 64,
    // A question whose Yes deletes, drops text, adds a twin or spends an
    // allowance: Return, and the focus the question opens with, answer No.
    kMessageNoByDefault = 256,
    kMessageHelp = 16384,
};

// Answers; kAnswerDontShowAgain is added when the ticked check box was offered.
enum MessageAnswer : int {
    kAnswerOk = 0,
    kAnswerHelp = 1,
    kAnswerCancel = 2,  // also: the window was closed, or nobody could be asked
    kAnswerYes = 6,
    kAnswerNo = 7,
    kAnswerDontShowAgain = 32768,
};

inline constexpr char16_t kHeadlineSeparator = 27;  // ESC between headline and body

// The connection progress window's status bar, which requests made while it
// is shown name for their ticks.
inline constexpr int kTransferStatusBar = 8;

// One message: an optional headline before ESC, then the body; the style's
// buttons and kind; a header icon (0 takes the style's).
struct Notice {
    QString text;
    int style = kMessageOk;
    qint32 headerIcon = 0;
};

struct Sinks {
    // A problem or notice to show; returns the answer (Ok, or Help).
    std::function<int(const Notice&)> show;
    // A question to ask; returns the answer the program acts on.
    std::function<int(const Notice&)> ask;
    // A status line of a long operation; an empty text hides it. steps != 0
    // starts a new sequence of that many lines, 0 continues it.
    std::function<void(const QString& text, int steps, int cancellable)> progress;
    // A request started: its Cancel button is offered from now on.
    std::function<void()> requestStarted;
    // The request is still running, `percent` of the way (a running count
    // modulo 100 when the end is unknown), shown on status bar `bar` (0 none).
    std::function<void(int bar, int percent)> requestTick;
    void reset() { *this = Sinks(); }
};
inline Sinks sinks;

// What a wait below the windows asks of them: keep the interface alive for
// about `ms`, or until `until` (when given) is nonzero; only Cancel buttons
// act. Without one installed the waiting thread just sleeps.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void Pump(int ms, const std::atomic<int>* until) = 0;
};
inline Wired<EventPump> eventPump;

// Through the sinks. Without a show sink a notice is written to the log and
// answered Ok; without an ask sink a question is answered Cancel.
int ShowNotice(const QString& text, int style, qint32 headerIcon = 0);
int AskQuestion(const QString& text, int style, qint32 headerIcon = 0);
void ShowTransferProgress(const QString& text, int steps, int cancellable);

// A progress line for as long as the guard lives: shown when it is made,
// hidden when it goes, on an early return too. Hide() hides it sooner, as
// before a message; Show() puts up the next line of the same sequence.
class ScopedTransferProgress {
public:
    explicit ScopedTransferProgress(const QString& text, int steps = 0, int cancellable = 0);
    ~ScopedTransferProgress() { Hide(); }
    ScopedTransferProgress(const ScopedTransferProgress&) = delete;
    ScopedTransferProgress& operator=(const ScopedTransferProgress&) = delete;
    void Show(const QString& text);
    void Hide();

private:
    bool shown_ = true;
};
void ReportRequestStarted();
void ReportRequestTick(int bar, int percent);
// Processes window events for `ms` (or sleeps when no pump is installed). Returns 0.
int WaitWithEvents(int ms);
// The same, ending as soon as `flag` is nonzero: its setter, on another
// thread, wakes the wait (tk::WakeEventWait) instead of leaving it to find
// out at the slice's end. True when the flag is set.
bool WaitWithEventsUntil(const std::atomic<int>& flag, int ms);

// The Cancel button of the connection progress window was pressed since the
// current request started. Safe on any thread.
bool TransferCancelled();

}  // namespace qm
