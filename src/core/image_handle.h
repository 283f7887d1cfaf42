#pragma once

// A shared handle on a decoded picture. Only the pointer is declared here, so
// a record can hold pictures without pulling in Qt Gui; code that draws
// includes <QImage> itself.

#include <memory>

class QImage;

namespace qm {

using ImageHandle = std::shared_ptr<QImage>;

}  // namespace qm
