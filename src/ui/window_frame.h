#pragma once

// The frame every administration window is opened in: owner 0 means the
// owner of the last opening; an edit dialog opened again over an owner while
// it is in use is refused, else it disables that owner; an existing window
// is re-attached to a new owner and only refilled; a new one is created
// hidden at its size with its header and, for list and settings windows, the
// strip of icon buttons (33 points high, along the bottom edge of the
// header's layout). The caller adds its controls, fills the window, then
// shows it with ShowFramedWindow.

#include <QString>
#include <QtGlobal>

#include "toolkit/controls.h"

namespace qm {

// Settings: a fixed dialog with the strip of a list window. Editor: a
// dialog with a close box that its caller lets grow, buttons its own.
// GrowingDialog: a dialog without a close box that the user may resize.
enum class FramedKind { List, Resizable, Dialog, Settings, Editor, GrowingDialog };

// List and settings windows are shared: any opening reuses them and leaves
// the owner usable. An edit dialog (and the pupil wizard) is exclusive: it
// holds one record's inputs, so a second use is refused while it is open,
// and its owner waits, disabled, until it closes.
enum class FramedUse { Shared, Exclusive };

struct FramedWindow {
    int window = 0;
    int width = 0;
    int height = 0;
    FramedKind kind = FramedKind::List;
    qint32 icon = 0;  // header icon code
    QString title;    // header title
    FramedUse use = FramedUse::Shared;
    // Height limits while the user resizes a resizable window; 0 = none.
    int minHeight = 0;
    int maxHeight = 0;
    // The strip's height where it holds more than one row of buttons; 0 = 33.
    int stripHeight = 0;
};

enum class FramedOpening {
    Refused,   // in use: the message was shown and nothing changed
    Reopened,  // it existed: its controls stay, to be refilled
    Created,   // its controls are still to be added
};

inline constexpr int kButtonStripHeight = 33;
inline constexpr int kStripButtonPitch = 94;

// Stores the owner in the window's data slot and as the last owner, unless
// refused. The refusal is an information message, for the teacher dialog
// (window 24) a warning; the caller then returns at once, leaving the open
// dialog's inputs as they are.
FramedOpening OpenFramedWindow(const FramedWindow& frame, int owner);

// Place of the strip's button `index` (0 = "Help" at x 4, then steps of 94).
tk::Place StripButtonPlace(int window, int index);
// Place of "Ok" (fromRight 1, at width - 188) or "Cancel" (0, at width - 94)
// in the strip; in a dialog without one, at y 4 of the window (the caller
// moves its row).
tk::Place StripEndButtonPlace(int window, int fromRight);
// Place of the strip's status text: at y 8, from after the first
// `buttonsLeft` buttons to before the last `buttonsRight`.
tk::Place StripTextPlace(int window, int buttonsLeft, int buttonsRight);
// Place of the window's main control below the header, the window wide.
tk::Place ContentPlace(int window, int height);
// Makes `control` the part of the window that the header layout sizes.
void SetFramedContent(int window, int control);

// Repaints the header and shows the window.
void ShowFramedWindow(int window);

}  // namespace qm
