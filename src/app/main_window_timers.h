#pragma once

// The work of the main window's timers, which OnTimer runs for each tick the
// main loop (or a modal loop) takes: 0 draws waiting page items and applies
// the editor's scroll position, 1 redraws the main toolbar and follows the
// custom surface zoom, 2 guards the Slate, blinks the Update button and
// writes the word count, 3 warns once about a changed appearance, 4 moves the
// tutorial on.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr int kStatusTimerMs = 1000;
inline constexpr int kAppearanceTimerMs = 2000;
// Slate frames in one status tick beyond which the Slate is closed.
inline constexpr int kSlateFrameLimit = 80;
inline constexpr int kDownloadImage = 47;

// Gives OnTimer the work of timers 0 to 4.
void InstallMainWindowTimerWork();
// Adds timers 0 to 3 of window 7 with the teacher's intervals. None of them
// ticks in a window at rest: 0 to 2 run while woken and rest once their
// work is done, 3 ticks after an appearance change.
void StartMainWindowTimers();
// Wakes each of timers 0 to 2 that has work waiting: items to draw or a
// scroll to apply; the toolbar out of date; the Slate, the Update button's
// blink or a word count to write. For work that no event brought (the idle
// work's, start-up's); events wake the timers themselves. Cheap: one pass
// over the page.
void WakeMainWindowTimersWithWork();

// After the main loop handled what the teacher did (a key, a click, a menu
// command, a drop, a size): draws at once the first batch of what it changed,
// which otherwise waited for the redraw timer's interval; the timer goes on
// with whatever is left. Nothing after a timer tick or an empty pass.
void DrawAfterEvent(int eventKind);

void RedrawTimerTick();
void ToolbarTimerTick();
void StatusTimerTick();
void AppearanceTimerTick();
void TipTimerTick();

// The status bar's word count: "12/1,234 words" with "WordCount" on (the
// current item's words first), "1,234 words" with it off; one word is "1 word".
QString WordCountText(qint64 wordCountSetting, qint64 total, qint64 current);

}  // namespace qm
