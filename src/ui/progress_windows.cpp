#include "ui/progress_windows.h"

#include <QList>

#include <algorithm>

#include "core/core_state.h"
#include "model/session_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kWindowWidth = 700;
// How long a progress window waits to be put on screen before its operation
// starts anyway: a window system that shows nothing must not hold the work.
constexpr int kFirstPaintLimitMs = 250;
const QString kCancelling = QStringLiteral("Cancelling, please wait...");

// The line of one step: a counter when the sequence has more than one line.
QString StepLine(const QString& text, int step, int steps) {
    const QString line = ApplyTerminology(text);
    if (steps > 1) return QString::number(step) + QLatin1Char('/') + QString::number(steps) + QStringLiteral(" - ") + line;
    return line;
}

// Window 6's bar: the share of the sequence's steps done before this one.
int StepsDonePercent() {
    const ProgressState& p = progressState;
    if (p.transferSteps <= 0) return 0;
    return std::clamp((p.transferStep - 1) * 100 / p.transferSteps, 0, 100);
}

void ShowTransferPercent(int percent) {
    progressState.transferPercent = percent;
    tk::SetStatusProgress(kTransferStatusBar, 0, percent);
}

void OnTransferCancelEvent(const tk::Event& event) {
    if (event.kind == tk::kEventControl && event.subtype == tk::kSubClick) CancelTransfer();
}

void OnPrintCancelEvent(const tk::Event& event) {
    if (event.kind == tk::kEventControl && event.subtype == tk::kSubClick) CancelPrinting();
}

// Keys typed while a request waits stay with the window they were typed in.
constexpr int kProgressWindowFlags = tk::kWindowTitleOnly | tk::kWindowCentred | tk::kWindowNoActivate;

// Window 6 with the header its sign-in step has chosen.
void BuildTransferWindow() {
    if (tk::WindowExists(kConnectionProgressWindow)) return;
    tk::OpenWindow(kConnectionProgressWindow, kWindowWidth, 89, programIdentity.programTitle, kProgressWindowFlags);
    SetThemedWindowBackground(kConnectionProgressWindow);
    tk::AddStatusBar(kTransferStatusBar, kConnectionProgressWindow, {tk::kLeaveUnchanged});
    tk::SetInnerHeight(kConnectionProgressWindow, tk::StatusBarHeight(kTransferStatusBar) + 89);
    tk::AddLabel(kTransferStatusLine, {kConnectionProgressWindow, 4, 64, 692, 25}, QStringLiteral("Internet"),
                 tk::kAlignCentre);
    tk::AddButton(kTransferCancelButton, {kConnectionProgressWindow, 602, 89, 90, 25}, QStringLiteral("Cancel"));
    tk::BindControl(kTransferCancelButton, &OnTransferCancelEvent);
    tk::ShowControl(kTransferCancelButton, false);  // until a sequence may be cancelled
    DrawWindowHeader(kConnectionProgressWindow);
}

// Window 49 with its header and a drawn Cancel that acts at once, also
// outside a pump. The Cancel lies below the built height: ShowPrintProgress
// makes room for it when an output can be cancelled.
void BuildPrintingWindow() {
    if (tk::WindowExists(kPrintingProgressWindow)) return;
    tk::OpenWindow(kPrintingProgressWindow, kWindowWidth, 118, programIdentity.programTitle, kProgressWindowFlags);
    tk::AddLabel(kPrintStatusLine, {kPrintingProgressWindow, 4, 64, 692, 25}, QStringLiteral("Printing"),
                 tk::kAlignCentre);
    tk::AddProgressBar(kPrintProgressBar, {kPrintingProgressWindow, 4, 89, 692, 25});
    tk::SetRange(kPrintProgressBar, 0, 100);
    CreateIconButton(kPrintCancelButton, {kPrintingProgressWindow, 602, 118, 90, 25}, QStringLiteral("Cancel"));
    tk::BindControl(kPrintCancelButton, &OnPrintCancelEvent);
    tk::ShowControl(kPrintCancelButton, false);
    DrawWindowHeader(kPrintingProgressWindow);
}

// True for the buttons that act while the program waits.
bool ActOnControl(const tk::Event& event) {
    if (event.kind != tk::kEventControl || event.subtype != tk::kSubClick) return false;
    switch (event.control) {
    case kGdprExportHelpButton:
        progressState.gdprExportRequests |= kGdprHelpRequest;
        return true;
    case kGdprExportCancelButton:
        progressState.gdprExportRequests |= kGdprCancelRequest;
        return true;
    case kTransferCancelButton:
        CancelTransfer();
        return true;
    case kPrintCancelButton:
        CancelPrinting();
        return true;
    default:
        return false;
    }
}

}  // namespace

void CancelPrinting() {
    progressState.printCancelled.store(1);
    tk::SetText(kPrintStatusLine, kCancelling);
    tk::EnableControl(kPrintCancelButton, false);
}

void CreateProgressWindows() {
    BuildTransferWindow();
    BuildPrintingWindow();
}

void ShowTransferWindow(const QString& text, int steps, int cancellable) {
    if (text.isEmpty()) {
        tk::HideWindow(kConnectionProgressWindow);
        if (tk::WindowExists(kLoginWindow)) tk::SetKeepAbove(kLoginWindow, true);
        return;
    }
    BuildTransferWindow();
    if (steps != 0) {
        progressState.transferCancelled.store(0);
        tk::EnableControl(kTransferCancelButton, true);
        progressState.transferStep = 1;
        progressState.transferSteps = steps;
        progressState.transferPercent = 0;
        // Without Cancel the window ends at the status line, and the button
        // goes rather than lying behind the status bar.
        tk::ShowControl(kTransferCancelButton, cancellable != 0);
        tk::SetInnerHeight(kConnectionProgressWindow,
                           tk::StatusBarHeight(kTransferStatusBar) + (cancellable ? 118 : 89));
    } else {
        ++progressState.transferStep;
    }
    ShowTransferPercent(std::max(progressState.transferPercent, StepsDonePercent()));
    tk::SetText(kTransferStatusLine,
                StepLine(text, progressState.transferStep, progressState.transferSteps) + QStringLiteral("..."));
    if (progressState.transferStep == 1) {
        if (tk::WindowExists(kLoginWindow)) tk::SetKeepAbove(kLoginWindow, false);
        tk::ShowWindow(kConnectionProgressWindow);
        tk::SetKeepAbove(kConnectionProgressWindow, true);
    }
    tk::PumpEventsUntilPainted(kConnectionProgressWindow, kFirstPaintLimitMs, &ActOnControl);
}

void ShowPrintProgress(const QString& text, int steps, int cancellable) {
    if (text.isEmpty()) {
        tk::SetKeepAbove(kPrintingProgressWindow, false);
        tk::HideWindow(kPrintingProgressWindow);
        return;
    }
    BuildPrintingWindow();
    if (steps != 0) {
        progressState.printCancelled.store(0);
        tk::EnableControl(kPrintCancelButton, true);
        progressState.printStep = 1;
        progressState.printSteps = steps;
        tk::SetState(kPrintProgressBar, 0);
        tk::ShowControl(kPrintCancelButton, cancellable != 0);
        tk::SetInnerHeight(kPrintingProgressWindow, cancellable ? 147 : 118);
    } else {
        ++progressState.printStep;
    }
    tk::SetText(kPrintStatusLine,
                StepLine(text, progressState.printStep, progressState.printSteps) + QStringLiteral("..."));
    if (progressState.printStep == 1) {
        tk::ShowWindow(kPrintingProgressWindow);
        tk::SetKeepAbove(kPrintingProgressWindow, true);
    }
    tk::PumpEventsUntilPainted(kPrintingProgressWindow, kFirstPaintLimitMs, &ActOnControl);
}

void ShowRequestProgress(int bar, int percent) {
    if (bar == 0) return;
    // A window's own progress bar, such as the data export's, also follows a wait.
    if (!tk::StatusBarExists(bar)) {
        if (tk::ControlKindOf(bar) == tk::kProgressBar) tk::SetState(bar, percent);
        return;
    }
    if (bar != kTransferStatusBar) {
        tk::SetStatusProgress(bar, 0, percent);
        return;
    }
    const ProgressState& p = progressState;
    const int from = StepsDonePercent();
    const int share = p.transferSteps > 0 && p.transferStep <= p.transferSteps ? 100 / p.transferSteps : 0;
    const int within = share * std::clamp(percent, 0, 99) / 100;
    if (from + within > p.transferPercent) ShowTransferPercent(from + within);
}

void PumpEventsFor(int ms) {
    // Everything else that comes meanwhile (keys typed into the page, clicks,
    // a window closed) is delivered once the wait is over.
    tk::PumpEventsFor(std::max(ms, 10), &ActOnControl, false);
}

void PumpEventsUntil(int ms, const std::atomic<int>* flag) {
    if (flag == nullptr) PumpEventsFor(ms);
    else tk::PumpEventsUntil(*flag, std::max(ms, 10), &ActOnControl, false);
}

void CancelTransfer() {
    progressState.transferCancelled.store(1);
    tk::SetText(kTransferStatusLine, kCancelling);
    tk::EnableControl(kTransferCancelButton, false);
}

}  // namespace qm
