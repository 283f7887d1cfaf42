#pragma once

// Pupils' photos from the school's local portraits folder (schoolDetails
// .lportraitsosx), one file per pupil named by the UPN, turned upright by
// their Exif orientation. The turns themselves are the toolkit's
// MirrorImage, FlipImage and RotateImage.

#include <QString>

namespace qm {

// 1 when the photo image (kPhotoImage) now holds the photo of `name` (blanks
// at the ends cut, letters compared in lower case), else 0. The same name
// again answers 1 without looking at the disk; any other name first frees
// the photo. Tries name + ".jpg", ".jpeg", ".png", ".bmp" in that order,
// the file name in any letter case, passing over empty files; only JPEG
// files are turned. A name that could reach outside the folder ("/", "\",
// "..", a control character, a leading ".") loads nothing. Reports nothing.
// A name not found exactly as asked lists the folder once.
int LoadPhoto(const QString& name);

// Replaces the content of numbered image `image` by its upright version for
// Exif orientation 2-8; any other value changes nothing. Always 0.
int ApplyExifOrientation(int orientation, int image);

}  // namespace qm
