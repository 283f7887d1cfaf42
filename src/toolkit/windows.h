#pragma once

// Windows by number (0..68). Every call on a missing window does nothing and
// returns 0, "" or -1.

#include <QString>
#include <QtGlobal>

namespace tk {

inline constexpr int kLeaveUnchanged = -65535;

enum WindowFlag : int {
    kWindowTitleOnly = 1,       // title bar with no close, minimise or resize box
    kWindowCloseBox = 2,        // close box; resizable too
    kWindowResizable = 4,       // resizable with minimise and zoom (maximise, full screen)
    kWindowBorderless = 8,
    kWindowNonOpaque = 16,      // with kWindowBorderless: translucent background
    kWindowFixedDialog = 32,    // fixed size, title only
    kWindowCentred = 64,        // centred on the screen
    kWindowCentredOnOwner = 128,
    kWindowInsideOwner = 256,   // drawn inside the owner's content area, without a frame;
                                // positions are then relative to that area
    kWindowNoActivate = 512,    // shown without taking the keyboard from the active window
};

// Creates window n hidden with the inner size and title, or refills an existing
// one (new size, title and flags; its controls stay). `owner` (-1 none) keeps
// the window above that window. Returns false for a number out of range.
bool OpenWindow(int n, int width, int height, const QString& title, int flags, int owner = -1);
bool WindowExists(int n);
void ShowWindow(int n);   // shows, centring first when asked at opening
void HideWindow(int n);
bool WindowVisible(int n);
// Frees the window and every control in it.
void CloseWindow(int n);
// Every open window, highest number first (owned windows before owners).
void CloseAllWindows();

void SetWindowTitle(int n, const QString& title);
QString WindowTitle(int n);

// Inner (content) size; kLeaveUnchanged keeps a value; negatives clamp to 0.
void SetInnerSize(int n, int width, int height);
void SetInnerHeight(int n, int height);
int InnerWidth(int n);
int InnerHeight(int n);
// Limits of the inner size while the user resizes; 0 = no limit.
void SetInnerSizeLimits(int n, int minWidth, int minHeight, int maxWidth, int maxHeight);

// Frame geometry on the screen (without a window manager frame = inner).
void MoveWindow(int n, int x, int y);
int FrameX(int n);
int FrameY(int n);
int FrameWidth(int n);
int FrameHeight(int n);
int ContentX(int n);   // screen position of the content area
int ContentY(int n);
int TitleBarHeight(int n);

void ActivateWindow(int n);
// Un-minimises the program's windows and raises and activates the one that
// holds the keyboard (else the first shown): what a second start of the
// program on the same data folder asks of this one.
void BringProgramForward();
// The tk window that holds the keyboard: the active one, or while none is
// active (a file dialog just closed) the one that last held it; -1 when none.
int ActiveWindow();
void MinimiseWindow(int n);
void MaximiseWindow(int n);
void RestoreWindow(int n);
void SetFullScreen(int n, bool on);

// Keeps window n above `owner` (transient parent); -1 detaches.
void SetParentWindow(int n, int owner);
// Stays above all windows; re-creating the native window keeps geometry,
// visibility and the focused control.
void SetKeepAbove(int n, bool on);
bool KeepAbove(int n);

// Disables or enables all input to the window.
void SetWindowEnabled(int n, bool enabled);
bool WindowEnabled(int n);
// Counted disabling, for a window shown over its owner: each disable adds
// one, each enable takes one away (never below 0), and the window takes
// input again only once the count is back at 0 and it was enabled before the
// first counted disable.
void DisableWindowCounted(int n);
void EnableWindowCounted(int n);
int WindowDisableCount(int n);

// One int64 per window for the program (0 = free).
void SetWindowData(int n, qint64 value);
qint64 WindowData(int n);

void SetWindowBackground(int n, quint32 bgr);
// The background is numbered image `image` (copied), repeated from the
// top-left corner; in a non-opaque window its transparent pixels are
// see-through. A missing image gives the plain background back.
void SetWindowBackgroundImage(int n, int image);
// A soft shadow under what the window draws, its see-through parts casting
// none (windows inside their owner).
void SetWindowShadow(int n, bool on);

}  // namespace tk
