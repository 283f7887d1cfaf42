// The main window's place at the first start and as the teacher left it.

#include "ui/main_window_place.h"

#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "toolkit/windows.h"
#include "ui/window_state.h"

#include <QString>

#include <algorithm>

namespace qm {

namespace {

constexpr int kLeastWidth = 1020;
constexpr int kLeastHeight = 700;
constexpr int kTitleBarAllowance = 40;  // the window manager's frame above the content
constexpr int kKeptLeast = 200;         // a kept width or height below this is no place
constexpr int kReachableStrip = 100;    // this much of the top edge must lie on the screen

// Multiplying before dividing keeps the rounding loss below one pixel: 1366 gives 1229, where
// dividing first would give 1224.
int Share(int length) { return length * 9 / 10; }

// Centred on the screen; the top-left corner stays on it.
tk::Area Centred(int width, int height, const tk::Area& screen) {
    // An area larger than the screen would get a negative offset, for instance (800 - 1020) / 2 =
    // -110; the 0 keeps its corner at the screen's own corner instead.
    return tk::Area{screen.x + std::max(0, (screen.width - width) / 2),
                    screen.y + std::max(0, (screen.height - height) / 2), width, height};
}

// On a 1920 by 1080 screen at (0, 0), a window 800 wide passes with its left edge from -700 to
// 1820 and its top from 0 to 979.
bool OnScreen(const tk::Area& a, const tk::Area& screen) {
    const int left = std::max(a.x, screen.x);
    const int right = std::min(a.x + a.width, screen.x + screen.width);
    return right - left >= kReachableStrip && a.y >= screen.y && a.y < screen.y + screen.height - kReachableStrip;
}

}  // namespace

// A 1920 by 1080 screen gives 1728 by 972 at (96, 54). On 1366 by 768 the height share of 691 is
// raised to 700, giving 1229 by 700 at (68, 34).
tk::Area FirstMainWindowArea(const tk::Area& screen) {
    if (screen.width <= 0 || screen.height <= 0) return tk::Area{0, 0, kLeastWidth, kLeastHeight};
    const int width = std::max(kLeastWidth, Share(screen.width));
    const int height = std::max(kLeastHeight, std::min(Share(screen.height), screen.height - kTitleBarAllowance));
    return Centred(width, height, screen);
}

tk::Area MainWindowArea(const UserSettings& settings, const tk::Area& screen) {
    const tk::Area kept{int(settings.WindowLeft), int(settings.WindowTop), int(settings.WindowWidth),
                        int(settings.WindowHeight)};
    // Comes first, so that settings without a usable size, such as zeros, never reach the screen
    // tests.
    if (kept.width < kKeptLeast || kept.height < kKeptLeast) return FirstMainWindowArea(screen);
    // Without screen measurements the kept place can be neither checked nor shrunk, so it is used
    // as it stands.
    if (screen.width <= 0 || screen.height <= 0) return kept;
    if (!OnScreen(kept, screen)) return FirstMainWindowArea(screen);
    // Only the size is cut and the corner stays: 1700 by 900 at (10, 10) on a 1366 by 768 screen
    // becomes 1366 by 728 at (10, 10).
    tk::Area area = kept;
    area.width = std::max(kKeptLeast, std::min(area.width, screen.width));
    area.height = std::max(kKeptLeast, std::min(area.height, screen.height - kTitleBarAllowance));
    return area;
}

void PlaceMainWindow() { tk::PlaceWindow(kMainWindow, MainWindowArea(userSettings, tk::ScreenArea())); }

void MaximiseMainWindowAsLeft() {
    if (userSettings.WindowMaximised == 1) tk::MaximiseWindow(kMainWindow);
}

void StoreMainWindowPlace() {
    // Without the window there is nothing to read, and the settings keep the place stored before.
    if (!tk::WindowExists(kMainWindow)) return;
    // Taking the restored area even while the window is maximised keeps its normal size for when
    // it is next un-maximised.
    const tk::Area area = tk::RestoredArea(kMainWindow);
    userSettings.WindowLeft = area.x;
    userSettings.WindowTop = area.y;
    userSettings.WindowWidth = area.width;
    userSettings.WindowHeight = area.height;
    userSettings.WindowMaximised = tk::WindowMaximised(kMainWindow) ? 1 : 0;
    // The table copies the values as it is built, so the fields above must be set before it.
    const struct {
        const char* key;
        qint64 value;
    } keys[] = {{"WindowLeft", userSettings.WindowLeft},
                {"WindowTop", userSettings.WindowTop},
                {"WindowWidth", userSettings.WindowWidth},
                {"WindowHeight", userSettings.WindowHeight},
                {"WindowMaximised", userSettings.WindowMaximised}};
    for (const auto& k : keys) WriteStringSetting(QLatin1String(k.key), QString::number(k.value));
}

}  // namespace qm
