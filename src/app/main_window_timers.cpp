#include "app/main_window_timers.h"

#include "app/app_state.h"
#include "core/features_to_come.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/page_drawing.h"
#include "model/page_items_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "net/update_check.h"
#include "render/editor_overlay_state.h"
#include "toolkit/controls.h"
#include "toolkit/slate.h"
#include "toolkit/status_bar.h"
#include "toolkit/system.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr qint32 kMainReportTextType = 6;
constexpr int kCustomSurfaceZoom = 695;

void CloseSlate() {
    ReachFeatureToCome(FeatureToCome::Slate, QStringLiteral("0 %1").arg(kMainWindow));
    tk::CloseSlateScreen();
    loginState.slateVisible = 0;
}

void BlinkUpdateButton() {
    if (CompareVersions(startupResources.programVersion, signInState.newestVersion) >= 0) return;
    TimerWorkState& t = timerWorkState;
    t.updateBlinkOn = t.updateBlinkOn == 0 ? 1 : 0;
    UpdateMainToolbarButton(QStringLiteral("Update"),
                            t.updateBlinkOn != 0 ? startupResources.updateHighlightImage : kDownloadImage, -1);
}

void WriteWordCount() {
    qint64 total = 0;
    qint64 current = 0;
    for (const PageItem& item : pageItemList) {
        if (item.type != kMainReportTextType || item.suppressed != 0) continue;
        total += item.words;
        if (item.active != 0) current = item.words;
    }
    TimerWorkState& t = timerWorkState;
    const qint64 setting = userSettings.WordCount;
    if (setting == t.shownWordCountSetting && total == t.shownWordTotal && current == t.shownCurrentWords) return;
    if (!tk::WindowExists(kMainWindow)) return;
    t.shownWordCountSetting = setting;
    t.shownWordTotal = total;
    t.shownCurrentWords = current;
    tk::SetStatusText(kMainStatusBar, 0, WordCountText(setting, total, current));
}

}  // namespace

void InstallMainWindowTimerWork() {
    SetTimerWork(kRedrawTimer, RedrawTimerTick);
    SetTimerWork(kToolbarTimer, ToolbarTimerTick);
    SetTimerWork(kStatusTimer, StatusTimerTick);
    SetTimerWork(kAppearanceTimer, AppearanceTimerTick);
    SetTimerWork(kTipTimer, TipTimerTick);
}

void StartMainWindowTimers() {
    tk::AddTimer(kMainWindow, kRedrawTimer, int(userSettings.RenderUpdateTime));
    tk::AddTimer(kMainWindow, kToolbarTimer, int(userSettings.ToolbarUpdateTime));
    tk::AddTimer(kMainWindow, kStatusTimer, kStatusTimerMs);
    tk::AddTimer(kMainWindow, kAppearanceTimer, kAppearanceTimerMs);
}

void RedrawTimerTick() {
    DrawPageItems();
    if (caretScroll.targetWaiting && tk::ControlExists(kReportPageArea)) {
        tk::SetState(kReportPageArea, caretScroll.editorScrollTarget);
        caretScroll.targetWaiting = false;
    }
}

void ToolbarTimerTick() {
    DrawMainToolbar(-1, 0);
    if (!tk::ControlExists(kCustomSurfaceZoom)) return;
    TimerWorkState& t = timerWorkState;
    t.customSurfaceZoom = tk::GetState(kCustomSurfaceZoom);
    if (t.customSurfaceZoom == t.shownCustomSurfaceZoom) return;
    t.shownCustomSurfaceZoom = t.customSurfaceZoom;
    ReachFeatureToCome(FeatureToCome::CustomSurfacePreview);
}

void StatusTimerTick() {
    if (loginState.slateFrameCount > kSlateFrameLimit && loginState.slateVisible != 0) CloseSlate();
    loginState.slateFrameCount = 0;
    BlinkUpdateButton();
    WriteWordCount();
}

void AppearanceTimerTick() {
    const int dark = tk::IsDarkMode() ? 1 : 0;
    if (dark == firstValues.darkMode) {
        loginState.appearanceWarned = 0;
        return;
    }
    if (loginState.appearanceWarned != 0) return;
    loginState.appearanceWarned = 1;
    ShowWarningMessage(QStringLiteral("Light/Dark mode has changed") + QChar(kHeadlineSeparator) +
                       QStringLiteral("You should save your work then close and restart ") +
                       programIdentity.programTitle +
                       QStringLiteral(" because your computer has changed from either light to dark mode or dark to "
                                      "light mode (or change it back!)."));
}

void TipTimerTick() {
    if (timerWorkState.tutorialActive != 0) ReachFeatureToCome(FeatureToCome::TutorialStep);
}

QString WordCountText(qint64 wordCountSetting, qint64 total, qint64 current) {
    if (wordCountSetting != 0) {
        if (total == 1) return FormatThousands(current) + QStringLiteral("/1 word");
        return FormatThousands(current) + QLatin1Char('/') + FormatThousands(total) + QStringLiteral(" words");
    }
    if (total == 1) return QStringLiteral("1 word");
    return FormatThousands(total) + QStringLiteral(" words");
}

}  // namespace qm
