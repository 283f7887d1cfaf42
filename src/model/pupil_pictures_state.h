#pragma once

// The pictures of the open pupil's report that the renderers draw: the
// portrait, the form photo and the signatures. Set when a pupil's report is
// opened; a null handle is none. The renderers only read them.

#include <QList>

#include "core/image_handle.h"

namespace qm {

struct PupilPictures {
    ImageHandle currentPortraitImage;
    ImageHandle currentFormPhotoImage;
    ImageHandle headSignatureImage;
    ImageHandle deputySignatureImage;
    QList<ImageHandle> teacherSignatureImages;  // of the pupil's teachers, in order
    void reset() { *this = PupilPictures(); }
};
inline PupilPictures pupilPictures;

}  // namespace qm
