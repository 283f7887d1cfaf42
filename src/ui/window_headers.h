#pragma once

// The header strip across the top of every window but the main window: a
// gradient from black to the icon's colour, the icon and the title. Also the
// composition of badged icons from an icon code.

#include <QtGlobal>

class QString;

namespace qm {

inline constexpr int kHeaderHeight = 56;
inline constexpr int kHeaderIconSize = 48;  // 56 - 8, at (4, 4)
inline constexpr int kHeaderTitleX = 60;
inline constexpr int kHeaderTitleFont = 101;
inline constexpr int kStatusBarHeight = 24;
inline constexpr qint32 kGreyHeaderColour = 0x808080;

// Image numbers of the icon list that the helpers name.
inline constexpr int kShadedImage = 0;
inline constexpr int kCommentImage = 76;

// Overlay pairs: pair k is mask image 2k-1 and badge image 2k.
enum OverlayPair : int {
    kOverlayBrowse = 1, kOverlayAdd = 2, kOverlayOk = 3, kOverlayEdit = 4, kOverlayDelete = 5,
    kOverlayError = 6, kOverlayWarning = 7, kOverlayInformation = 8, kOverlayQuestion = 9,
    kOverlayAlert = 10,
};

// An icon code: the low 12 bits an image number, the bits above an overlay pair.
constexpr qint32 IconCode(int image, int pair) { return qint32((pair << 12) | image); }
constexpr int IconImage(qint32 code) { return code & 0xFFF; }
constexpr int IconOverlay(qint32 code) { return code >> 12; }

// A new 32-bit image (the caller frees it), or 0 when the base image does not
// exist. With useOverlay the code's pair cuts the mask's pixels out of the
// base and draws the badge over it; without, the whole code is the image.
int ComposeIconImage(qint32 code, int useOverlay);

// The Update button's badged icon (kUpdateHighlightCode composed), made the
// first time it is asked for and kept in startupResources.updateHighlightImage.
int UpdateHighlightImage();

// The gradient colour of an icon image: the first colour that forms eleven-
// pixel runs at twelve successive run positions of a scan from the right
// column leftwards, bottom up; failing that the first coloured pixel; failing
// that grey. Up to width x height x 11 pixel reads.
qint32 ScanHeaderColour(int image);

// Lays out and repaints the header of a window (windowHeaders[window]): the
// button bar to the bottom edge, the content control between, the strip at
// the top. Nothing when its icon is 0 or the window is not built yet.
// Returns 0.
int DrawWindowHeader(int window);

// The title and icon the window's header shows from its next drawing.
void SetWindowHeader(int window, qint32 icon, const QString& title);
// The same, drawn at once.
void SetAndDrawWindowHeader(int window, qint32 icon, const QString& title);

// Frees the header's canvas, content, button bar and status bar and clears
// the record, keeping its colour. Returns 0.
int ResetWindowHeader(int window);

}  // namespace qm
