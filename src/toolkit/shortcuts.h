#pragma once

// Per-window keyboard shortcuts with exact modifiers. A matching key press
// posts a menu event to its window and never reaches the focused control.
//
// Without a shortcut of its own for the key, every window answers the
// desktop's dialog keys: Return clicks the focused push button, else, once the focused control has passed it on, the window's default
// button (kButtonDefault) or else its shown "Ok" button; Escape clicks the window's shown "Cancel" button,
// else asks a window with an owner to close, as its close box does. Controls
// that use these keys themselves (text editors, canvases that take keys,
// open popups) keep them.

namespace tk {

// Modifier bits of a shortcut code; the low 16 bits are the key.
inline constexpr int kShortcutShift = 0x10000;
inline constexpr int kShortcutControl = 0x20000;  // Meta, or Ctrl+Alt
inline constexpr int kShortcutOption = 0x40000;   // Alt
inline constexpr int kShortcutCommand = 0x80000;  // Ctrl

// Keys of shortcut codes: letters by their lower-case code, Return 13, Escape 27, and:
inline constexpr int kShortcutF1 = 0x17A, kShortcutF2 = 0x178, kShortcutF3 = 0x163, kShortcutF4 = 0x176,
                     kShortcutF5 = 0x160, kShortcutF6 = 0x161, kShortcutF7 = 0x162, kShortcutF8 = 0x164,
                     kShortcutF9 = 0x165, kShortcutF10 = 0x16D, kShortcutF11 = 0x167, kShortcutF12 = 0x16F;
inline constexpr int kShortcutEscape = 27;
inline constexpr int kShortcutLeft = 0x17B, kShortcutRight = 0x17C, kShortcutDown = 0x17D, kShortcutUp = 0x17E;

// Adds or replaces (same code) a shortcut of `window` that posts `menu`. With
// onlyWhileFocused >= 0 it acts only while that control has the focus.
void AddShortcut(int window, int code, int menu, int onlyWhileFocused = -1);
void RemoveShortcut(int window, int code);
void RemoveAllShortcuts(int window);

// F11 without modifiers takes `window` to full screen and back while on
// (the zoom button's full-screen mode of other platforms); it reaches no
// control then.
void SetFullScreenKey(int window, bool on);

}  // namespace tk
