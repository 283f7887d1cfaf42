/*
 * Keeps the main window up to date between events: page items, the editor's scroll, the toolbar,
 * the word count, the Update blink and a warning about a changed appearance. RedrawDue, ToolbarDue
 * and StatusDue tell whether timers 0 to 2 have work; WakeMainWindowTimersWithWork wakes a timer
 * when its test holds, and the tick rests it once nothing is left. timerWorkState and caretScroll
 * carry what was last shown or still waits, so a tick must record what it wrote or its timer is
 * woken again for the same work.
 */
#include "app/slate_window.h"
#include "app/main_window_timers.h"

#include "app/app_state.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/page_drawing.h"
#include "model/page_items_state.h"
#include "layout/custom_surface_editor.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "net/update_check.h"
#include "render/editor_overlay_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/slate.h"
#include "toolkit/status_bar.h"
#include "toolkit/system.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/toolbars.h"
#include "ui/tutorial.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr qint32 kMainReportTextType = 6;
constexpr int kCustomSurfaceZoom = 695;

void CloseSlate() { ShowSlate(0, kMainWindow); }

bool UpdateWaiting() { return NewerVersionListed(); }

// Each status tick swaps the picture, so with kStatusTimerMs at 1000 a full blink takes two ticks,
// about 2 seconds.
void BlinkUpdateButton() {
    if (!UpdateWaiting()) return;
    TimerWorkState& t = timerWorkState;
    t.updateBlinkOn = t.updateBlinkOn == 0 ? 1 : 0;
    UpdateMainToolbarButton(QStringLiteral("Update"),
                            t.updateBlinkOn != 0 ? UpdateHighlightImage() : kDownloadImage, -1);
}

// `shown` is true when the status bar already holds these numbers under the present setting, so
// that nothing needs writing.
struct WordCount {
    qint64 total = 0;
    qint64 current = 0;
    bool shown = false;
};

WordCount CountWords() {
    WordCount count;
    for (const PageItem& item : pageItemList) {
        if (item.type != kMainReportTextType || item.suppressed != 0) continue;
        count.total += item.words;
        // With no active text item this stays 0; were several active, the last in the list would
        // count.
        if (item.active != 0) count.current = item.words;
    }
    const TimerWorkState& t = timerWorkState;
    // The setting is compared along with the numbers because it changes the form of the text even
    // when both counts stay the same.
    count.shown = userSettings.WordCount == t.shownWordCountSetting && count.total == t.shownWordTotal &&
                  count.current == t.shownCurrentWords;
    return count;
}

void WriteWordCount() {
    const WordCount count = CountWords();
    // Without the window nothing is recorded as shown, so StatusDue still holds and the count is
    // written at a later tick.
    if (count.shown || !tk::WindowExists(kMainWindow)) return;
    TimerWorkState& t = timerWorkState;
    t.shownWordCountSetting = userSettings.WordCount;
    t.shownWordTotal = count.total;
    t.shownCurrentWords = count.current;
    tk::SetStatusText(kMainStatusBar, 0, WordCountText(t.shownWordCountSetting, count.total, count.current));
}

bool RedrawDue() { return caretScroll.targetWaiting || PageDrawingWaiting() || DrawingAfterTheTextWaiting(); }

// The zoom is compared with the value last previewed; while its control does not exist, the
// toolbar alone decides.
bool ToolbarDue() {
    if (MainToolbarOutOfDate()) return true;
    return tk::ControlExists(kCustomSurfaceZoom) &&
           tk::GetState(kCustomSurfaceZoom) != timerWorkState.shownCustomSurfaceZoom;
}

// The Slate and the blink go on by the second; a word count is written once.
bool StatusTicksGoOn() { return loginState.slateVisible != 0 || UpdateWaiting(); }

// The pass over the page is made only when neither the Slate nor a waiting update has settled the
// answer.
bool StatusDue() { return StatusTicksGoOn() || !CountWords().shown; }

}  // namespace

void InstallMainWindowTimerWork() {
    SetTimerWork(kRedrawTimer, RedrawTimerTick);
    SetTimerWork(kToolbarTimer, ToolbarTimerTick);
    SetTimerWork(kStatusTimer, StatusTimerTick);
    SetTimerWork(kAppearanceTimer, AppearanceTimerTick);
    SetTimerWork(kTipTimer, TipTimerTick);
}

void StartMainWindowTimers() {
    tk::AddTimer(kMainWindow, kRedrawTimer, int(userSettings.RenderUpdateTime), tk::TimerRun::WhileWoken);
    tk::AddTimer(kMainWindow, kToolbarTimer, int(userSettings.ToolbarUpdateTime), tk::TimerRun::WhileWoken);
    tk::AddTimer(kMainWindow, kStatusTimer, kStatusTimerMs, tk::TimerRun::WhileWoken);
    tk::AddTimer(kMainWindow, kAppearanceTimer, kAppearanceTimerMs, tk::TimerRun::OnAppearanceChange);
}

void WakeMainWindowTimersWithWork() {
    if (RedrawDue()) tk::WakeTimer(kMainWindow, kRedrawTimer);
    if (ToolbarDue()) tk::WakeTimer(kMainWindow, kToolbarTimer);
    if (StatusDue()) tk::WakeTimer(kMainWindow, kStatusTimer);
}

namespace {

// Draws one batch and then chooses how soon the next comes. Right after an event, the drawing that
// waits after the text is left out; RedrawDue still counts it, so the timer stays awake and its
// tick does that part.
void Redraw(bool afterEvent) {
    if (!afterEvent) DrawWhatWaitsAfterTheText();
    // Counted before drawing so that progress shows afterwards: 12 waiting before and 8 after asks
    // for a tick at once, while 12 and still 12 waits for the interval, which keeps a stuck batch
    // from looping without pause.
    const int waiting = PageItemsWaiting();
    DrawPageItems();
    // If the page area does not exist yet, targetWaiting stays set, which keeps RedrawDue true and
    // the scroll position for a later tick.
    if (caretScroll.targetWaiting && tk::ControlExists(kReportPageArea)) {
        tk::SetState(kReportPageArea, caretScroll.editorScrollTarget);
        caretScroll.targetWaiting = false;
    }
    if (!RedrawDue())
        tk::RestTimer(kMainWindow, kRedrawTimer);
    else if (PageDrawingWaiting() && PageItemsWaiting() < waiting)
        // A page still being drawn goes on with its next few items at once,
        // events between: at the timer's pace a new pupil's page waited four
        // intervals. A tick that drew nothing waits for the interval.
        tk::TickSoon(kMainWindow, kRedrawTimer);
    else
        tk::WakeTimer(kMainWindow, kRedrawTimer);
}

}  // namespace

void DrawAfterEvent(int eventKind) {
    if (eventKind == tk::kEventNone || eventKind == tk::kEventTimer) return;
    // An event that left nothing to draw must not reach Redraw, which would run a drawing pass and
    // reset the timer for no reason.
    if (RedrawDue()) Redraw(true);
}

void RedrawTimerTick() { Redraw(false); }

void ToolbarTimerTick() {
    DrawMainToolbar(-1, 0);
    // One tick brings the toolbar up to date; the next change wakes it again.
    tk::RestTimer(kMainWindow, kToolbarTimer);
    if (!tk::ControlExists(kCustomSurfaceZoom)) return;
    TimerWorkState& t = timerWorkState;
    t.customSurfaceZoom = tk::GetState(kCustomSurfaceZoom);
    if (t.customSurfaceZoom == t.shownCustomSurfaceZoom) return;
    // Recorded so that ToolbarDue stops reporting this zoom; otherwise the timer would be woken
    // again for a preview already refreshed.
    t.shownCustomSurfaceZoom = t.customSurfaceZoom;
    RefreshCustomSurfacePreview();
}

void StatusTimerTick() {
    if (loginState.slateFrameCount > kSlateFrameLimit && loginState.slateVisible != 0) CloseSlate();
    // Restarting at each tick makes the count a rate: 80 frames within one tick are allowed, the
    // 81st closes a visible Slate.
    loginState.slateFrameCount = 0;
    BlinkUpdateButton();
    WriteWordCount();
    // The word count has no part in this test, as WriteWordCount has just dealt with it; a later
    // change of the text needs a new wake.
    if (!StatusTicksGoOn()) tk::RestTimer(kMainWindow, kStatusTimer);
}

// Warns once for each departure from the appearance in firstValues. Started light and turned dark,
// it warns at one tick and is silent at the next; back to light clears the flag, so turning dark
// again warns again.
void AppearanceTimerTick() {
    const int dark = tk::IsDarkMode() ? 1 : 0;
    if (dark == firstValues.darkMode) {
        loginState.appearanceWarned = 0;
        return;
    }
    if (loginState.appearanceWarned != 0) return;
    // Set before the message opens, because modal loops run timer ticks too and a second tick
    // would put up another warning.
    loginState.appearanceWarned = 1;
    ShowWarningMessage(QStringLiteral("Light/Dark mode has changed") + QChar(kHeadlineSeparator) +
                       QStringLiteral("You should save your work then close and restart ") +
                       programIdentity.programTitle +
                       QStringLiteral(" because your computer has changed from either light to dark mode or dark to "
                                      "light mode (or change it back!)."));
}

void TipTimerTick() {
    if (timerWorkState.tutorialActive != 0) ShowTutorialStep(-1, 1);
}

// The total alone chooses the singular, so a total of 1 with no current item reads "0/1 word", and
// an empty page reads "0 words".
QString WordCountText(qint64 wordCountSetting, qint64 total, qint64 current) {
    if (wordCountSetting != 0) {
        if (total == 1) return FormatThousands(current) + QStringLiteral("/1 word");
        return FormatThousands(current) + QLatin1Char('/') + FormatThousands(total) + QStringLiteral(" words");
    }
    if (total == 1) return QStringLiteral("1 word");
    return FormatThousands(total) + QStringLiteral(" words");
}

}  // namespace qm
