#pragma once

// Pictures fitted into fixed boxes: the picture boxes of the edit dialogs and
// the image dialog's trim canvas. Pure drawing on images; the controls that
// show them are the callers' business.

#include <QSize>
#include <QString>

class QImage;

namespace qm {

// Numbered images the boxes and the trim canvas draw into or read.
inline constexpr int kSignatureBoxImage = 269;
inline constexpr int kPortraitBoxImage = 270;
inline constexpr int kFormPhotoBoxImage = 271;
inline constexpr int kSchoolLogoBoxImage = 272;
inline constexpr int kTrimImage = 274;  // the picture being added or edited
// Built-in pictures.
inline constexpr int kSampleSignatureImage = 106;
inline constexpr int kPortraitBackdropImage = 107;
inline constexpr int kFormPhotoPlaceholderImage = 108;
inline constexpr int kLogoPlaceholderImage = 123;
inline constexpr int kFirstFigureImage = 209;  // 209 he, 210 she, 211 they, 212 unknown

enum BoxStyle : int { kPlainBox = 0, kSignatureLineBox = 1, kBackdropBox = 2 };

// The y of the 2-pixel signature line in a box or canvas `height` high.
constexpr int SignatureLineY(int height) { return height * 11 / 20; }

// `source` scaled by the smaller side ratio (up or down) to whole pixels,
// halves to even.
QSize FittedSize(QSize source, QSize box);

// Makes numbered image `target` (tk::kNewImage: a new one) `width` x
// `height`, 32-bit and white, and draws `source` fitted and centred into it,
// `shift` pixels lower; style kBackdropBox draws the backdrop picture under
// it, kSignatureLineBox the signature line over it. `frame` outlines the box
// in the appearance's grey. A null source leaves the box white and unframed.
// Returns the image number, 0 when the image could not be made.
int FitImageIntoBox(const QImage* source, int target, int width, int height, int style, int shift, bool frame);

// ---- the image dialog's trim canvas ----

// The canvas for picture kind `kind` (0 none, 1 logo, 2 signature, 3
// portrait): kind 0 takes the picture's own size, shrunk by steps of 1.1
// while it holds 786,432 pixels or more (500 x 400 without a picture).
QSize TrimCanvasSize(int kind, QSize picture);
// The scale from picture to canvas: the whole picture fits, except that a
// portrait always fills the canvas's height (cut or bordered at the sides).
// 1.0 without a picture.
double TrimZoomFor(int kind, QSize canvas, QSize picture);
// Draws the canvas: white, the picture at `zoom` centred, and with `guide`
// the signature line.
void DrawTrimCanvasInto(QImage& canvas, const QImage* picture, double zoom, bool guide);
// The upload text of numbered image `picture` as the canvas shows it: a
// portrait is the whole canvas (drawn again, not grabbed), any other kind the
// picture resized by `zoom`. Frees the numbered image. Empty without a
// picture.
QString CaptureTrimPicture(int picture, int kind, QSize canvas, double zoom);
// Decodes file `path` into numbered image `number` (tk::kNewImage: a new
// one); fully transparent black pixels become transparent white, so that
// scaling leaves no dark fringes. Returns the number, 0 when the file is
// empty, unreadable or not a picture (the image is then left as it was).
int LoadImageWithAlpha(int number, const QString& path);

}  // namespace qm
