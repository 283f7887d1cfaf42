#pragma once

// Decoding a picture from bytes, without the numbered images or any window:
// safe on any thread.

#include <QtGlobal>

class QByteArray;
class QImage;

namespace tk {

// Pictures larger than this are refused before their pixels are allocated.
constexpr int kMaxDecodeSide = 16384;
constexpr qint64 kMaxDecodePixels = 100'000'000;

// PNG, JPEG or BMP, told by content, as 32 bits (alpha premultiplied) at 72
// dpi; a null image for anything else, a damaged file or one over the limits.
// Never applies an Exif orientation.
QImage DecodeImageBytes(const QByteArray& data);

}  // namespace tk
