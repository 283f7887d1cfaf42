#pragma once

// Pictures for the renderers' pixel tests: a plain coloured picture to draw,
// and a drawn pixel read back as the program's colours.

#include <QColor>
#include <QImage>

#include <memory>

#include "core/image_handle.h"

namespace qm::test {

// The pixel as 0xBBGGRR.
inline quint32 Pixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return quint32(qRed(p)) | (quint32(qGreen(p)) << 8) | (quint32(qBlue(p)) << 16);
}

// A picture of one colour (0xBBGGRR).
inline ImageHandle Filled(int width, int height, quint32 colour) {
    auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    picture->fill(QColor::fromRgb(qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)));
    return picture;
}

}  // namespace qm::test
