#pragma once

// What a click on a toolbar item does with the item's command number: a menu
// command posts its menu event to the main window, anything else opens the
// popup menu of that number under the item.

#include <QtGlobal>

namespace qm {

// The event type that marks a menu event posted by the editor toolbar; its
// data are the modifier keys held during the click.
inline constexpr int kEditorToolbarEventType = 0x40000;

enum class ToolbarKind { Main, Editor, Student };

// A click on an enabled item with `command`: a command with the 0x1000 bit
// posts menu event (command AND 0xFFF) of window 7 (from the editor toolbar
// with kEditorToolbarEventType and `modifiers`); any other command of 0 or
// more opens that popup menu at the screen point (popupX, popupY); a negative
// command does nothing.
void PostToolbarCommand(qint32 command, ToolbarKind toolbar, int modifiers, int popupX, int popupY);

}  // namespace qm
