#pragma once

// Buttons whose faces the program draws (an icon picked from the caption word
// and the caption), the cache of 16 by 16 icons for menus and lists, and small
// helpers for list items, menu items and the release text.

#include "core/image_handle.h"
#include "toolkit/button_faces.h"
#include "toolkit/controls.h"

#include <QString>

namespace qm {

inline constexpr int kButtonFont = 106;       // Lucida Grande 12 bold
inline constexpr int kLargeButtonFont = 107;  // Lucida Grande 14 bold
inline constexpr int kSecondLineFont = 104;   // Lucida Grande 10 bold, after ESC
inline constexpr quint32 kPressedTextColour = 0x0000A0;

// The icon image for a caption that is exactly one of the known words (any
// case); 0 for any other caption.
int IconForCaption(const QString& caption);

// How a button's face is drawn; its text is always opaque.
struct FaceStyle {
    // The icon opaque; otherwise an icon without text at alpha 180.
    bool full = true;
    bool large = false;  // the large button font
};

// Draws the face of a button into image (icon code 0: no icon). Returns 0.
int DrawButtonFace(int image, const QString& text, qint32 code, quint32 colour, FaceStyle style = {});

// How a button made by CreateIconButton looks and acts.
struct IconButtonLook {
    int flags = 0;    // tk button flags; tk::kButtonToggle makes a toggle
    qint32 icon = 0;  // 0: the icon the caption names
    quint32 textColour = 0;
    qint32 pressedIcon = 0;  // a toggle's pressed face; 0: icon
    QString pressedCaption = {};  // a toggle's pressed face; empty: the caption
    bool large = false;
};

// Creates a button with drawn faces at `place`: control -1 picks a free
// number. Falls back to a plain text button when no face image can be made.
// Returns the control number, 0 on failure.
int CreateIconButton(int control, const tk::Place& place, const QString& caption, const IconButtonLook& look = {});

// Draws the pressed faces that CreateIconButton's push buttons wait with;
// installed by the wiring (tk::InstallPressedFaceArtist).
tk::PressedFaceArtist& PushButtonPressedFaces();

// A 16 by 16 copy of image n, made on first request and kept; null for
// n < 1, beyond the cache or a missing image.
ImageHandle GetSmallIcon(int n);


// Rows of the list drawn in alternating colours.
void UseAlternatingRows(int control);

// Where a list item goes and how it looks.
struct ListItemLook {
    bool atTop = false;  // false: at the end
    int position = -1;   // 0 or more: before this row (past the end: at the end)
    int image = 0;       // a small icon; 0 none
    int itemFlags = 0;   // non-zero: the row's state
};

// Adds a list item with terminology applied.
void AddTermListItem(int control, const QString& text, ListItemLook look = {});

// A menu item's small icon and tick.
struct MenuItemLook {
    int image = 0;        // 0: none
    int checkState = -1;  // -1 leaves it uncheckable-looking, 0 or 1 sets its tick
};

// Adds item `number` to popup `menu` with terminology applied.
void AddMenuItem(int menu, int number, const QString& text, MenuItemLook look = {});

// Opens a submenu of popup `menu` with terminology applied and a small icon.
void AddSubMenu(int menu, const QString& text, int image);

}  // namespace qm
