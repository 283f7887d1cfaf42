#pragma once

// Encoders for images handed over whole, as the report output's strips are:
// they read the image's own rows, one at a time, and never convert the whole
// image first. Transparent pixels are composed over white, so the files carry
// no alpha. Safe on any thread for images that thread owns or only reads.

#include <QByteArray>

class QImage;

namespace tk {

// JPEG (JFIF, 24-bit, 4:2:0) with quality 0-10 (x10 on the usual scale); the
// same bytes as EncodeJpeg gives for the same pixels. Empty when the image is
// null or the encoder failed.
QByteArray EncodeJpegRows(const QImage& image, int quality);

// PNG, 8 bits a sample, not interlaced, no row filter: a palette of the
// image's own colours (colour type 3, deflate level 1) when it has at most
// 256, else RGB (colour type 2, level 2); the same pixels either way. Empty
// when the image is null or the encoder failed.
QByteArray EncodePngRows(const QImage& image);

// PNG as RGB (colour type 2) whatever the colours, with the Up row filter,
// which suits whole pages.
QByteArray EncodePngRgbRows(const QImage& image);

}  // namespace tk
