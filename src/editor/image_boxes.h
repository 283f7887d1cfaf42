#pragma once

// The picture boxes of the edit dialogs and the image dialog's trim canvas:
// what they show, drawn by render/image_fitting.h.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace qm {

// Box controls, and the controls whose data holds each dialog's chosen image.
inline constexpr int kSignatureBox = 530;
inline constexpr int kSignatureChoice = 529;
inline constexpr int kPortraitBox = 792;
inline constexpr int kPortraitChoice = 791;
inline constexpr int kStudentUpnField = 780;
inline constexpr int kSchoolLogoBox = 285;
inline constexpr int kSchoolLogoChoice = 284;
inline constexpr int kFormPhotoBox = 559;
inline constexpr int kFormPhotoChoice = 558;

// Each fills its box with image `imageId` (fetched with DownloadImage),
// fitted and framed, or with a built-in picture when there is none. Nothing
// happens when the box control does not exist. Always 0.
int ShowSignatureImage(const Credentials& credentials, qint32 imageId);
int ShowFormPhotoImage(const Credentials& credentials, qint32 imageId);
int ShowSchoolLogoImage(const Credentials& credentials, qint32 imageId);
// The pupil's local photo (by `upn`) wins over the uploaded portrait; without
// either, the figure for `genderChoice` (1 male, 2 female, 3 they, else
// unknown), 25 pixels below centre. All over the portrait backdrop.
int ShowPortraitImage(const Credentials& credentials, qint32 imageId, int genderChoice,
                      const QString& upn);

// ---- the image dialog's trim canvas (window 22) ----
inline constexpr int kTrimScrollArea = 498;
inline constexpr int kTrimCanvas = 499;
inline constexpr int kTrimKindList = 501;
inline constexpr int kTrimWidthLabel = 506;
inline constexpr int kTrimHeightLabel = 507;

struct TrimCanvasState {
    double trimZoom = 1.0;  // picture pixels to canvas pixels
    void reset() { *this = TrimCanvasState(); }
};
inline TrimCanvasState trimCanvas;

// Shows the picture's size in the labels, sizes the canvas for the chosen
// kind and resets the view. Nothing without the canvas. Always 0.
int SizeTrimCanvas();
// Scale back to 1.0, then fitted again. Always 0.
int ResetTrimView();
// The scale for the canvas and the picture, then drawn with its guide.
int FitTrimZoom();
// Draws the canvas; `guide` 1 shows the signature line on a signature canvas.
int DrawTrimCanvas(int guide);
// The picture as the canvas frames it, as upload text; frees the picture.
// Empty without the canvas or a picture.
QString CaptureCanvasImage();

}  // namespace qm
