/*
 * Does the work of a main loop pass that has no event to handle. RunIdlePass runs the steps,
 * checks the inactivity limit, wakes the window timers and then sleeps until an event or the next
 * due time. The steps share no queue: they compare control states, flags and clocks with values
 * remembered from earlier passes, and act on a difference. Some steps feed others, through the
 * spelling redraw flag and the connection index, so their order decides whether a change shows in
 * the same pass or the next.
 */
#include "app/idle_work.h"

#include "app/inactivity_state.h"
#include "app/main_loop.h"
#include "app/main_window_timers.h"
#include "app/app_state.h"
#include "core/clock.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/status_grids.h"
#include "model/auto_save.h"
#include "model/auto_save_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "layout/grid_layout_editor.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "sync/paragraph_saving.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/slate.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

#include <QDateTime>

#include <cmath>
#include <iterator>
#include <limits>

namespace qm {

namespace {

// The Grid Layout editor's spins, in the order they are looked at.
constexpr int kGridSpins[] = {723, 727, 724, 725, 726};

// School Details: "Local" and "Server" encryption; Fonts and Colours: the
// border of page 0 and of the pages after it.
constexpr int kLocalEncryptionBox = 288;
constexpr int kServerEncryptionBox = 289;
constexpr int kFirstPageBorderBox = 451;
constexpr int kLaterPagesBorderBox = 452;

constexpr int kAutoSaveField = 3;
constexpr int kConnectionIconField = 4;
constexpr int kConnectionTextField = 5;

constexpr int kMessagesImage = 80;
constexpr int kMarkerSprite = 0;  // drawn by the login loop's Slate
constexpr int kSlateMargin = 64;
constexpr quint32 kWhite = 0xFFFFFF;

const QString kNotRecommended = QStringLiteral("Not recommended.");

// Takes the box's state into `field` when they differ; true when it did.
bool FollowBox(int control, qint32& field) {
    // A box that does not exist leaves the field as it was, and counts as no change.
    if (!tk::ControlExists(control)) return false;
    const qint32 state = tk::GetState(control);
    if (state == field) return false;
    // Storing the state makes the next pass see no difference, so the caller reacts once to each
    // change.
    field = state;
    return true;
}

bool WindowWatched(int flag, int window) { return flag != 0 && tk::WindowVisible(window); }

// The countdown shows whole minutes, rounded up: by the second, it woke the
// program and repainted the status bar every second of the day.
qint64 MinutesShown(qint64 secondsLeft) { return (secondsLeft + 59) / 60; }

}  // namespace

void RedrawAfterSpellingChange() {
    if (spellingFlags.spellingRedrawPending.load(std::memory_order_acquire) == 0) return;
    // Cleared before the marking, so that a request raised meanwhile stays pending for the next
    // pass instead of being wiped out.
    spellingFlags.spellingRedrawPending.store(0, std::memory_order_release);
    MarkReportTextItemsForRedraw();
}

void WatchGridLayoutSpins() {
    // Entries pair with kGridSpins by position, so reordering the spins changes which remembered
    // state each is compared with.
    auto& memory = idleWorkState.gridSpinMemory;
    for (size_t i = 0; i < std::size(kGridSpins); ++i) {
        if (!tk::ControlExists(kGridSpins[i])) continue;
        const qint32 state = tk::GetState(kGridSpins[i]);
        if (state == memory[i]) continue;
        // Two spins changed within one pass refresh the preview twice, once for each.
        memory[i] = state;
        PreviewGridSection({.measure = true});
        RefreshGridPreview();
    }
}

void WatchSettingsOptions() {
    // A window hidden by Ok keeps its flag (and its old control states) while
    // later downloads change the details: only a shown window is followed.
    if (WindowWatched(dialogFlags.schoolDetailsWindowOpen, kSchoolDetailsWindow)) {
        // FollowBox stands first in the condition because it also stores the new state: going from
        // 0 to 1 stores and warns, while going from 1 to 0 stores without a warning.
        if (FollowBox(kLocalEncryptionBox, schoolDetails.encrypt) && schoolDetails.encrypt != 0)
            ShowWarningMessage(Headlined(
                kNotRecommended,
                QStringLiteral("Report information is usually encypted when stored locally on your computer.\r\r"
                               "This option increases the strength of this encryption to AES-256 (very strong).\r\r"
                               "Our support staff will not be able to help recover information if this is enabled.")));
        // The other way round from the local box: here turning the option off brings the warning.
        if (FollowBox(kServerEncryptionBox, schoolDetails.encrypt2) && schoolDetails.encrypt2 == 0)
            ShowWarningMessage(Headlined(
                kNotRecommended,
                QStringLiteral("When report information is sent to our servers it is usually pre-encrypted with "
                               "AES-256.\r\r"
                               "It remains encrypted on our servers and is decrypted on your computer when it is sent "
                               "back.\r\r"
                               "Normally you would only turn this feature off if your country bans information being "
                               "encrypted.")));
    }
    if (WindowWatched(dialogFlags.fontsAndColoursWindowOpen, kFontsColoursWindow)) {
        if (FollowBox(kFirstPageBorderBox, schoolDetails.border0)) MarkPageItemsForRedraw();
        if (FollowBox(kLaterPagesBorderBox, schoolDetails.border1)) MarkPageItemsForRedraw();
    }
}

void ShowSchoolAlertOnce() {
    if (idleWorkState.schoolAlertShown != 0) return;
    // Set first: the notice's own loop runs timers, never this pass again.
    idleWorkState.schoolAlertShown = 1;
    // The mark is already set at this point, so the first pass decides, whether or not there is an
    // alert to show.
    if (schoolDetails.alert.isEmpty()) return;
    ShowInfoMessage(Headlined(QStringLiteral("Important administration message:"), schoolDetails.alert),
                    IconCode(kMessagesImage, kOverlayError));
}

void AddOwnWordsWhenReady() {
    if (!DictionaryIsReady() || spellingFlags.userWordsAdded.load(std::memory_order_acquire) != 0) return;
    AddDictionaryWords(spellingState.userSpelling);
    // RedrawAfterSpellingChange has already run in this pass, so the page is marked on the next
    // one.
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
}

// Rebuilds the whole picture on each pass while the Slate is open, stacking the items' images
// downwards in list order. The flip comes first, so what is drawn here waits for the flip of the
// next pass.
void MirrorPageOnSlate() {
    if (loginState.slateVisible == 0 || !tk::SlateScreenOpen()) return;
    tk::FlipSlateScreen();
    ++loginState.slateFrameCount;
    tk::ClearSlateScreen(kWhite);
    tk::SetSpriteQuality(true);
    const int drawWidth = tk::SlateScreenWidth() - 2 * kSlateMargin;
    const int slateHeight = tk::SlateScreenHeight();
    const double pageWidth = reportPage.lastPageOrientation != 0 ? 2970.0 : 2100.0;
    // With a screen 1178 wide, drawWidth is 1050 and a page width of 2100 gives a scale of 0.5; an
    // image 301 high then comes to 150.5, which rounds to 150.
    const double scale = double(drawWidth) / pageWidth;
    int y = 0;
    for (PageItem& item : pageItemList) {
        // The last pass's sprite goes before a new one is made, or sprites would pile up with each
        // pass. In slateSprite 0 means none, which is free to use because sprite 0 is the marker.
        if (item.slateSprite != 0 && tk::SpriteExists(int(item.slateSprite))) tk::FreeSprite(int(item.slateSprite));
        item.slateSprite = 0;
        if (item.image && !item.image->isNull()) {
            const int sprite = tk::CreateSprite(tk::kNewSprite, item.image->width(), item.image->height());
            if (sprite >= 0 && tk::StartDrawingSprite(sprite)) {
                tk::DrawImageObjectScaled(*item.image, 0, 0, item.image->width(), item.image->height());
                tk::StopDrawing();
            }
            if (sprite >= 0) item.slateSprite = sprite;
        }
        if (item.slateSprite != 0 && item.image && !item.image->isNull()) {
            // Halves go to the even neighbour, as the platform's rounding does.
            const int h = int(std::nearbyint(double(item.image->height()) * scale));
            // The width is the same for each item, whatever its image's own width; only the height
            // follows the scale.
            tk::ZoomSprite(int(item.slateSprite), drawWidth, h);
            tk::DisplaySprite(int(item.slateSprite), kSlateMargin, y);
            y += h;
        }
        // Items beyond the bottom edge are not reached, and keep the sprite they had from an
        // earlier pass.
        if (y > slateHeight) break;
    }
    // Drawn last, so that it lies over the top of the page, as high as the main toolbar.
    if (tk::SpriteExists(kMarkerSprite)) {
        tk::ZoomSprite(kMarkerSprite, tk::SlateScreenWidth(), tk::ControlHeight(kMainToolbarCanvas));
        tk::DisplaySprite(kMarkerSprite, 0, 0);
    }
}

void MarkOfflineConnection() {
    // A negative index is what ConnectionIndicatorFor turns into "Offline"; as this step runs
    // before the indicator's, the same pass shows it.
    if (signInState.connectionFailed != 0 || startupState.loginMode != 0) connectionSettings.UsingServer.store(-1);
}

void UpdateAutoSaveCountdown() {
    IdleWorkState& s = idleWorkState;
    QString text;
    if (AutoSaveMinutes(userSettings.AutoSave) > 0) {
        s.autoSaveSecondsLeft = autoSaveState.nextAutoSaveTime - NowSeconds();
        text = AutoSaveCountdownText(s.autoSaveSecondsLeft);
    } else {
        // Off, and so is any value the menu cannot set.
        text = QStringLiteral("Off");
        // Zero and not a negative number, as the test below takes anything under zero as a save
        // that is due.
        s.autoSaveSecondsLeft = 0;
    }
    if (text != s.shownAutoSaveText) {
        tk::SetStatusText(kMainStatusBar, kAutoSaveField, QStringLiteral("Auto save: ") + text);
        s.shownAutoSaveText = text;
    }
    // At 0 the text already says "Now...", but the save starts only below zero. With another
    // window active, or in batchscribe mode, it is put off and tried again on later passes, since
    // the time left stays negative.
    if (s.autoSaveSecondsLeft >= 0 || tk::ActiveWindow() != kMainWindow || reportPage.batchscribeMode != 0) return;
    // Nothing in this step moves nextAutoSaveTime; for as long as it lies in the past, each pass
    // that gets here saves again.
    SaveParagraphs(signedIn.credentials, 0);
    BuildStatusGrid(-1);
    BuildAssessmentGrid(-1);
}

QString AutoSaveCountdownText(qint64 secondsLeft) {
    if (secondsLeft < 1) return QStringLiteral("Now...");
    // 61 seconds give 120 / 60 = 2 mins, and 60 seconds give 119 / 60, cut to 1 min.
    const qint64 minutes = MinutesShown(secondsLeft);
    return QString::number(minutes) + (minutes == 1 ? QStringLiteral(" min") : QStringLiteral(" mins"));
}

// The wait ends just after a turn of the clock's second. With 30 seconds to go and the clock 400
// ms into a second, it is 29000 + 600 + 5 = 29605 ms.
qint64 AutoSaveCountdownWaitMs() {
    if (AutoSaveMinutes(userSettings.AutoSave) <= 0) return std::numeric_limits<qint64>::max();
    const qint64 left = autoSaveState.nextAutoSaveTime - NowSeconds();
    // Seconds until the text changes: the next minute down, then "Now...",
    // then the save; past that a save waits for the main window, by the second.
    qint64 seconds = 1;
    // With 150 seconds left the text says 3 mins, so it next changes after 150 - 60 * 2 = 30
    // seconds, when 120 are left.
    if (left > 60) seconds = left - 60 * (MinutesShown(left) - 1);
    else if (left > 0) seconds = left;
    // A little past the second, so that the countdown has moved on when read.
    return (seconds - 1) * 1000 + (1000 - QDateTime::currentMSecsSinceEpoch() % 1000) + 5;
}

ConnectionIndicator ConnectionIndicatorFor(int serverIndex) {
    if (serverIndex < 0) return {QStringLiteral("Offline"), 55};
    static const int kTransportImages[] = {57, 56, 58};
    // Pairs of indexes share a transport: 2 and 3 both give 1, so image 56. From 5 up the result
    // is held at 2, which keeps it inside the table of three.
    const int transport = serverIndex >= 5 ? 2 : serverIndex >> 1;
    // Index 4 is still "Server 1"; from 5 up it is "Server 2" for even numbers too.
    const bool second = serverIndex >= 5 || (serverIndex & 1) != 0;
    return {second ? QStringLiteral("Server 2") : QStringLiteral("Server 1"), kTransportImages[transport]};
}

void UpdateConnectionIndicator() {
    const int index = int(connectionSettings.UsingServer.load());
    if (index == firstValues.shownConnectionIndex) return;
    // Remembered before the icon is fetched, so an icon that cannot be had leaves the old image in
    // place and is not asked for again until the index changes.
    firstValues.shownConnectionIndex = index;
    const ConnectionIndicator shown = ConnectionIndicatorFor(index);
    tk::SetStatusText(kMainStatusBar, kConnectionTextField, shown.text);
    if (const ImageHandle icon = GetSmallIcon(shown.image))
        tk::SetStatusImage(kMainStatusBar, kConnectionIconField, *icon);
}

void CheckInactivityLimit() {
    // Only raises the request to quit; the pass itself still runs to its end.
    if (ElapsedMilliseconds() > inactivityState.inactivityDeadline) startupState.quitRequested = 1;
}

void RunIdleSteps() {
    RedrawAfterSpellingChange();
    WatchGridLayoutSpins();
    WatchSettingsOptions();
    ShowSchoolAlertOnce();
    AddOwnWordsWhenReady();
    MirrorPageOnSlate();
    MarkOfflineConnection();
    // Another teacher's text that a download brought for the open pupil.
    TakeServiceTextsOntoPage();
    UpdateAutoSaveCountdown();
    UpdateConnectionIndicator();
}

void RunIdleWork() {
    RunIdleSteps();
    CheckInactivityLimit();
}

void RunIdlePass() {
    RunIdleWork();
    WakeMainWindowTimersWithWork();
    // The wait is worked out after the steps, so it starts from the state they left, such as an
    // auto-save time that has moved on.
    tk::WaitForEvent(MainLoopIdleWaitMs());
}

}  // namespace qm
