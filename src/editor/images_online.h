#pragma once

// Pictures dropped from the desktop, uploaded as school images in one go.

#include <QString>
#include "core/credentials.h"

namespace qm {

// What a drop is for, by the control it landed on.
enum ImageDropTarget : int {
    kDropOnOpenPupil = 0,   // control 18: the open pupil's portrait
    kDropOnImagesList = 1,  // 489
    kDropOnSignature = 2,   // 530
    kDropOnPortraitBox = 3, // 792
    kDropOnSchoolLogo = 4,  // 285
    kDropOnFormPhoto = 5,   // 559
};

// Uploads the pictures among `files` (full paths, one a line): a file whose
// name (any case) and content the image table already holds is not sent, one
// whose name it holds is sent as a replacement, any other as a new image.
// A teacher who is not the administrator never replaces another teacher's
// image: that file is not sent, and the drop says so. Then the image list is
// downloaded again and the image named like the first picture is attached
// to what `target` shows. Refused, with a warning, in a past report set and
// in Batchscribe. A failed request is reported once and attaches nothing.
// User-interface thread; waits for each request. Always 0.
int AddImagesOnline(const Credentials& credentials, const QString& files, int target);

}  // namespace qm
