#pragma once

// The connection and printing progress windows, and the event pump that keeps
// the interface alive while the user-interface thread waits.

#include <QString>

#include <atomic>

#include "core/sinks.h"
#include "ui/window_numbers.h"

namespace qm {

inline constexpr int kTransferStatusLine = 107;
inline constexpr int kTransferCancelButton = 108;
inline constexpr int kPrintStatusLine = 198;
inline constexpr int kPrintProgressBar = 199;
inline constexpr int kPrintCancelButton = 200;
inline constexpr int kGdprExportHelpButton = 135;
inline constexpr int kGdprExportCancelButton = 137;
// Bits of gdprExportRequests.
inline constexpr int kGdprHelpRequest = 1;
inline constexpr int kGdprCancelRequest = 2;

// Builds windows 6 and 49, hidden and centred, each unless it is there. The
// progress calls below build their window at its first line, so that none
// is made before it is needed; each takes the header its table entry holds.
void CreateProgressWindows();

// Shows a status line in window 6; an empty text hides it. steps != 0 starts a
// new sequence of that many lines (and reads cancellable), 0 continues it.
void ShowTransferWindow(const QString& text, int steps, int cancellable);
// The same for the printing window 49.
void ShowPrintProgress(const QString& text, int steps, int cancellable);

// A request's wait, `percent` of the way (a running count modulo 100 when
// its end is unknown), on status bar `bar` (0 none), or on the progress bar
// control of that number when there is no such status bar. Window 6's bar belongs
// to its sequence of steps: a wait moves it on within the current step's
// share and never back, so that the bar follows the steps.
void ShowRequestProgress(int bar, int percent);

// Processes events for about `ms` of quiet time. Only the Cancel buttons of
// the progress windows and the data export window's Help and Cancel act;
// every other event is kept and delivered, in order, once the wait is over.
// Bound callbacks still run.
void PumpEventsFor(int ms);
// The same, ending as soon as `flag` (when given) is nonzero; the sinks' pump.
void PumpEventsUntil(int ms, const std::atomic<int>* flag);

// The Cancel button of window 6.
void CancelTransfer();
// The Cancel button of window 49: the output stops at its next check.
void CancelPrinting();

}  // namespace qm
