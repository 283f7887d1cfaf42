#pragma once

// The main loop's idle work: what a pass without an event does. It keeps the
// status bar's auto-save countdown and connection indicator current, saves
// when the auto-save time has come, follows three open editor windows'
// options at once, adds the teacher's own words once the dictionary is
// loaded, mirrors the page on the Slate, shows the school's notice once, and
// ends the program after seven days without input. A pass that changes
// nothing only compares: the status bar is written only when a shown value
// changes.

#include <QString>
#include <QtGlobal>

#include "ui/window_numbers.h"

namespace qm {

// Steps 1 to 9: redraws, watchers, the notice, own words, the Slate, the
// offline mark, the countdown and the indicator.
void RunIdleSteps();
// RunIdleSteps, then the seven-day limit.
void RunIdleWork();
// RunIdleWork, then a sleep until an event arrives or the idle work is due
// again (MainLoopIdleWaitMs).
void RunIdlePass();

// The steps one by one, in their order.
void RedrawAfterSpellingChange();
void WatchGridLayoutSpins();
void WatchSettingsOptions();
void ShowSchoolAlertOnce();
void AddOwnWordsWhenReady();
void MirrorPageOnSlate();
void MarkOfflineConnection();
void UpdateAutoSaveCountdown();
void UpdateConnectionIndicator();
void CheckInactivityLimit();

// The countdown after "Auto save: ": whole minutes rounded up ("1 min",
// "60 mins"), "Now..." from 0 seconds left.
QString AutoSaveCountdownText(qint64 secondsLeft);
// How long the main loop may sleep before the countdown's text changes or
// the save is due; the largest value when auto-save is off.
qint64 AutoSaveCountdownWaitMs();

// What status-bar fields 5 and 4 show for a transport index: "Offline" below
// 0, else the host ("Server 1" or "Server 2", by bit 0) with the transport's
// start-up image (57 the platform's, 56 libcurl's, 58 any beyond).
struct ConnectionIndicator {
    QString text;
    int image = 0;
};
ConnectionIndicator ConnectionIndicatorFor(int serverIndex);

}  // namespace qm
