#pragma once

// The image dialog (window 22, "Add Image" and "Edit Image"): a picture
// loaded from a file or dropped on the canvas, its kind, name, display size
// and offset, trimmed on the canvas of editor/image_boxes.h and sent to the
// service.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kImageNameField = 500;  // its data: the image's id, 0 when adding
inline constexpr int kImageResizeWField = 502;
inline constexpr int kImageResizeHField = 503;
inline constexpr int kImageOffsetXField = 504;
inline constexpr int kImageOffsetYField = 505;
inline constexpr int kImageLoadButton = 510;
inline constexpr int kImageHelpButton = 511;
inline constexpr int kImageOkButton = 512;  // its data: 1 once the name, kind or picture changed
inline constexpr int kImageCancelButton = 513;

// Opens the dialog over `owner` for image `imageId` (edit) or for a new
// image when no slot holds that id (add). A second opening over an owner
// while it is open is refused; owner 0 refills the open dialog and keeps
// its owner disabled ("add another").
void OpenImageEditWindow(const Credentials& credentials, qint32 imageId, int owner);

// The dialog's fields and buttons (kind and name changes, Load, Ok, Cancel,
// Help).
void HandleImageDialogControl(const tk::Event& event);

// Files dropped on the trim canvas: the first is loaded as the picture, the
// name field shows its file name and the dialog counts as changed.
void HandleImageCanvasDrop(const tk::Event& event);

}  // namespace qm
