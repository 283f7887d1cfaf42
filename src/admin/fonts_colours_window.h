#pragma once

// The Fonts and Colours window (19): the font and colour of each of the
// school's 23 text roles, the page border, the boxes and the bullet. Every
// change goes into schoolDetails at once and shows on the report page; Ok
// sends the details, Cancel puts back the copy kept when it was opened.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFontRoles = 23;
inline constexpr int kFontsScrollArea = 374;
inline constexpr int kFirstFontPreview = 375;   // + the role's row
inline constexpr int kFirstFontButton = 398;    // + the role's row
inline constexpr int kFirstColourButton = 421;  // + the role's row
inline constexpr int kBoxWidthSpin = 444;
inline constexpr int kBoxBorderSwatch = 445;
inline constexpr int kBoxAreaSwatch = 446;
inline constexpr int kBulletCombo = 447;
inline constexpr int kBorderWidthSpin = 448;
inline constexpr int kBorderColourSwatch = 449;
inline constexpr int kBorderDistanceSpin = 450;
inline constexpr int kFirstPageBorderBox = 451;
inline constexpr int kLaterPagesBorderBox = 452;
inline constexpr int kFontsHelpButton = 453;
inline constexpr int kFontsRefreshButton = 454;
inline constexpr int kFontsOkButton = 455;
inline constexpr int kFontsCancelButton = 456;

// The school font slot (SchoolFontSlot) of the window's row.
int FontSlotOfRole(int row);

// Keeps the 23 specs and the border, box and bullet values for Cancel.
void KeepFontsForCancel();
// Builds window 19 over `owner` once, fills it and shows it.
void OpenFontsAndColoursWindow(int owner);
// The fonts loaded and the controls set from schoolDetails; nothing when the
// window was never built.
void FillFontsColoursGadgets();
void HandleFontsColoursControl(const tk::Event& event);

}  // namespace qm
