#pragma once

// Decoding a picture from bytes, without the numbered images or any window:
// safe on any thread.

#include <QtGlobal>

class QByteArray;
class QImage;
class QSize;

namespace tk {

// Pictures whose header claims more than this are refused before their
// pixels are allocated.
constexpr int kMaxDecodeSide = 16384;
constexpr qint64 kMaxDecodePixels = 100'000'000;

// What the program can show: a full page at its finest output, 508 dpi,
// about 25 million pixels. A larger picture is decoded down to this many.
constexpr qint64 kShownPixels = 4200 * 5940;

// The cap on a decoded picture's pixels, a setting (kShownPixels at start);
// any thread may read it.
qint64 MaxDecodedPixels();
void SetMaxDecodedPixels(qint64 pixels);

// PNG, JPEG or BMP, told by content, as 32 bits (alpha premultiplied) at 72
// dpi; a null image for anything else, a damaged file or one over the limits.
// A picture of more than MaxDecodedPixels() is decoded at the largest size
// within the cap, its proportions kept, where its decoder can scale while it
// reads (JPEG, PNG that is not interlaced); any other such picture is refused,
// so a few bytes never ask for more than the cap. Never applies an Exif
// orientation.
QImage DecodeImageBytes(const QByteArray& data);

// The size a PNG, JPEG or BMP states in its header, read without decoding
// its pixels; an invalid size for anything else or a header cut short.
QSize ImageBytesSize(const QByteArray& data);

}  // namespace tk
