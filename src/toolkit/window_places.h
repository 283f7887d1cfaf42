#pragma once

// The room the screen gives windows, and a window's restored place and
// maximised state, so that the program can keep them between runs.

namespace tk {

// A rectangle in screen coordinates; empty when width or height is 0.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

// The primary screen's area less the desktop's panels; empty without a screen.
Area ScreenArea();

// Window n's content area as it is when neither maximised nor full screen
// (the place it goes back to); empty for a missing window.
Area RestoredArea(int n);
// Puts window n's content at `area` (restoring it first when maximised).
void PlaceWindow(int n, const Area& area);
bool WindowMaximised(int n);

}  // namespace tk
