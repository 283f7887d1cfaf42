#pragma once

// The pictures of the image table are decoded when they are drawn and kept
// for the next drawing, up to tablePictures.keptPixelLimit pixels in all
// (picture_state.h): beyond that the least recently used picture that nothing
// else holds is let go, to be decoded again when next drawn. A picture that a
// page or a drawing still holds stays with its slot.

#include <QtGlobal>

#include "core/image_handle.h"

namespace qm {

// Keeps `picture` (null: none) of `pixels` pixels as the picture of slot
// `slot` of imageTable, used now. Cost: linear in the number of kept pictures.
void KeepTablePicture(int slot, ImageHandle picture, qint64 pixels);

// The kept picture of slot `slot`, used now; null when it has none.
ImageHandle UseTablePicture(int slot);

// Forgets which pictures were used when; for a table that was refilled.
void ForgetTablePictureUse();

}  // namespace qm
