#pragma once

#include <QtGlobal>

namespace qm {

// The orientation recorded in the Exif block of a JPEG file held in memory:
// the low byte of the Orientation entry (1-8 as Exif defines them, up to 255
// when a file says so), 0 when there is none. Only the first APP1 segment
// before the start of scan is looked at, and in it the TIFF data from offset
// 4 to 1,027; the last match there wins. Never reads outside data[0, size).
// Linear in the markers walked, at most 1,024 steps in the segment.
int ReadExifOrientation(const char* data, qint64 size);

}  // namespace qm
