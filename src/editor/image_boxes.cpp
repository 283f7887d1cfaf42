/*
 * Fills the picture boxes of the edit dialogs and runs the trim canvas of the image dialog. A box
 * gets a downloaded picture or a built-in one, fitted by FitImageIntoBox into the box's own image
 * and then shown in its control. The trim functions form a chain: SizeTrimCanvas sets size and
 * kind, ResetTrimView and FitTrimZoom set the zoom, DrawTrimCanvas paints. They share
 * trimCanvas.trimZoom and the kind stored as the canvas's control data.
 */
#include "editor/image_boxes.h"

#include <QImage>

#include "core/credentials.h"
#include "core/image_handle.h"
#include "render/image_fitting.h"
#include "render/photo_state.h"
#include "render/photos.h"
#include "sync/image_download.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"

namespace qm {

namespace {

// `image` is the number of the picture drawn for the box, `control` the control that shows it, and
// `builtIn` the picture used when no other is to be had.
struct PictureBox {
    int control;
    int image;
    int width, height;
    int style;
    int builtIn;
};

constexpr PictureBox kSignatureBoxSpec{kSignatureBox, kSignatureBoxImage, 466, 228, kSignatureLineBox,
                                       kSampleSignatureImage};
constexpr PictureBox kPortraitBoxSpec{kPortraitBox, kPortraitBoxImage, 115, 141, kBackdropBox, kFirstFigureImage + 3};
constexpr PictureBox kFormPhotoBoxSpec{kFormPhotoBox, kFormPhotoBoxImage, 278, 141, kPlainBox,
                                       kFormPhotoPlaceholderImage};
constexpr PictureBox kSchoolLogoBoxSpec{kSchoolLogoBox, kSchoolLogoBoxImage, 278, 257, kPlainBox,
                                        kLogoPlaceholderImage};
constexpr int kFigureShift = 25;

void FillBox(const PictureBox& box, const QImage* picture, int shift) {
    // On 0 nothing is set, so the control keeps the picture it had.
    if (FitImageIntoBox(picture, box.image, box.width, box.height, box.style, shift, true) == 0) return;
    if (const QImage* shown = tk::ImageObject(box.image)) tk::SetPicture(box.control, *shown);
}

int ShowBox(const PictureBox& box, const Credentials& credentials, qint32 imageId) {
    if (!tk::ControlExists(box.control)) return 0;
    ImageHandle picture;
    if (imageId != 0) picture = DownloadImage(credentials, imageId, 0, 0);
    // The handle is empty for id 0 and after a download that gave no picture; both fall back to
    // the built-in one.
    FillBox(box, picture ? picture.get() : tk::ImageObject(box.builtIn), 0);
    return 0;
}

QSize TrimPictureSize() { return QSize(tk::ImageWidth(kTrimImage), tk::ImageHeight(kTrimImage)); }

}  // namespace

int ShowSignatureImage(const Credentials& credentials, qint32 imageId) {
    return ShowBox(kSignatureBoxSpec, credentials, imageId);
}

int ShowFormPhotoImage(const Credentials& credentials, qint32 imageId) {
    return ShowBox(kFormPhotoBoxSpec, credentials, imageId);
}

int ShowSchoolLogoImage(const Credentials& credentials, qint32 imageId) {
    return ShowBox(kSchoolLogoBoxSpec, credentials, imageId);
}

int ShowPortraitImage(const Credentials& credentials, qint32 imageId, int genderChoice,
                      const QString& upn) {
    if (!tk::ControlExists(kPortraitBox)) return 0;
    // Declared at this level because `picture` may point into it until FillBox has drawn it.
    ImageHandle portrait;
    if (imageId != 0) portrait = DownloadImage(credentials, imageId, 0, 0);
    const QImage* picture = portrait.get();
    if (!upn.isEmpty() && LoadPhoto(upn)) picture = tk::ImageObject(kPhotoImage);
    if (picture != nullptr) {
        FillBox(kPortraitBoxSpec, picture, 0);
        return 0;
    }
    // Choice 2 gives kFirstFigureImage + 1; a choice outside 1 to 3, such as 0, gives
    // kFirstFigureImage + 3.
    const int figure = genderChoice >= 1 && genderChoice <= 3 ? kFirstFigureImage + genderChoice - 1
                                                              : kPortraitBoxSpec.builtIn;
    FillBox(kPortraitBoxSpec, tk::ImageObject(figure), kFigureShift);
    return 0;
}

int SizeTrimCanvas() {
    if (!tk::ControlExists(kTrimCanvas)) return 0;
    const int kind = tk::GetState(kTrimKindList);
    const QSize picture = TrimPictureSize();
    tk::SetText(kTrimWidthLabel, QStringLiteral("Image Width:") + QString::number(picture.width()));
    tk::SetText(kTrimHeightLabel, QStringLiteral("Image Height:") + QString::number(picture.height()));
    // With no kind chosen the labels are already up to date, but the canvas keeps its size, kind
    // and zoom.
    if (kind < 0) return 0;
    const QSize canvas = TrimCanvasSize(kind, picture);
    tk::MoveControl(kTrimCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, canvas.width(), canvas.height());
    tk::SetInnerSizeIfChanged(kTrimScrollArea, canvas.width(), canvas.height());
    // Stored before the view is reset, because FitTrimZoom and DrawTrimCanvas read the kind from
    // here and not from the list.
    tk::SetControlData(kTrimCanvas, kind);
    return ResetTrimView();
}

int ResetTrimView() {
    if (tk::ImageExists(kTrimImage)) trimCanvas.trimZoom = 1.0;
    return FitTrimZoom();
}

int FitTrimZoom() {
    if (tk::ControlExists(kTrimCanvas) && tk::ImageExists(kTrimImage)) {
        const QSize canvas(tk::ControlWidth(kTrimCanvas), tk::ControlHeight(kTrimCanvas));
        trimCanvas.trimZoom = TrimZoomFor(int(tk::ControlData(kTrimCanvas)), canvas, TrimPictureSize());
    }
    // Drawn even when there is no picture to fit; the zoom then stays as it was.
    return DrawTrimCanvas(1);
}

int DrawTrimCanvas(int guide) {
    QImage* store = tk::CanvasBackStore(kTrimCanvas);
    if (store == nullptr) return 0;
    DrawTrimCanvasInto(*store, tk::ImageObject(kTrimImage), trimCanvas.trimZoom,
                       guide != 0 && tk::ControlData(kTrimCanvas) == 2);
    tk::CanvasUpdated(kTrimCanvas);
    return 0;
}

QString CaptureCanvasImage() {
    if (!tk::ControlExists(kTrimCanvas)) return QString();
    const int kind = tk::GetState(kTrimKindList);
    const QSize canvas(tk::ControlWidth(kTrimCanvas), tk::ControlHeight(kTrimCanvas));
    const QString text = CaptureTrimPicture(kTrimImage, kind, canvas, trimCanvas.trimZoom);
    // The capture works with the current zoom, so the reset for this kind has to come after it.
    if (kind == 3) trimCanvas.trimZoom = 1.0;
    return text;
}

}  // namespace qm
