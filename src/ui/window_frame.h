#pragma once

// The frame every administration window is opened in: owner 0 means the
// owner of the last opening; an existing window is re-attached to a new
// owner and only refilled; a new one is created hidden at its size with its
// header and, for list and settings windows, the strip of icon buttons
// (33 points high, along the bottom edge of the header's layout). The caller
// adds its controls, fills the window, then shows it with ShowFramedWindow.

#include <QString>
#include <QtGlobal>

#include "toolkit/controls.h"

namespace qm {

enum class FramedKind { List, Resizable, Dialog };

struct FramedWindow {
    int window = 0;
    int width = 0;
    int height = 0;
    FramedKind kind = FramedKind::List;
    qint32 icon = 0;  // header icon code
    QString title;    // header title
};

inline constexpr int kButtonStripHeight = 33;
inline constexpr int kStripButtonPitch = 94;

// Returns true when the window was created by this call (its controls are
// still to be added), false when it existed. Stores the owner in the
// window's data slot and as the last owner.
bool OpenFramedWindow(const FramedWindow& frame, int owner);

// Place of the strip's button `index` (0 = "Help" at x 4, then steps of 94).
tk::Place StripButtonPlace(int window, int index);
// Place of the window's main control below the header, the window wide.
tk::Place ContentPlace(int window, int height);
// Makes `control` the part of the window that the header layout sizes.
void SetFramedContent(int window, int control);

// Repaints the header and shows the window.
void ShowFramedWindow(int window);

}  // namespace qm
