#pragma once

// The Slate screen: a software frame buffer shown over a window, with
// sprites (images that can be zoomed and drawn onto the buffer). UI thread
// only. Draw into a sprite with StartDrawingSprite and the draw.h calls.

#include <QtGlobal>

class QImage;

namespace tk {

// Starts the screen system. This software form cannot fail; the call stays
// so that callers keep their failure path.
bool InitSlateScreen();
// Opens the screen over the whole of window (stretched with it), sized to
// the window's inner size now. False when the window does not exist.
bool OpenSlateScreen(int window);
void CloseSlateScreen();
bool SlateScreenOpen();
int SlateScreenWidth();
int SlateScreenHeight();
void ClearSlateScreen(quint32 colour);
// Shows the frame drawn so far, then waits for the next 1/60 s boundary so
// that frames are paced as by a display's vertical sync.
void FlipSlateScreen();
// The last frame shown (a null image when the screen is closed).
QImage SlateFrame();

// Sprites by number; kNewSprite hands out a new number (never reused).
constexpr int kNewSprite = -1;
// Creates a w x h sprite, transparent; returns its number, -1 on failure.
int CreateSprite(int number, int width, int height);
bool SpriteExists(int number);
void FreeSprite(int number);
// A sprite the size of the image, holding a copy of it; -1 on failure.
int SpriteFromImage(int image, int number = kNewSprite);
bool StartDrawingSprite(int number);
// Linear (smooth) or nearest-pixel scaling when sprites are zoomed.
void SetSpriteQuality(bool linear);
// The size the sprite is shown at from now on.
void ZoomSprite(int number, int width, int height);
// Draws the sprite onto the screen's buffer with its top-left at (x, y).
void DisplaySprite(int number, int x, int y);

}  // namespace tk
