#pragma once

// A drawn button whose pressed face waits for its first press: a window of
// many buttons shows sooner when only the faces it shows are drawn.

#include <QImage>

#include <functional>

namespace tk {

// As SetButtonFaces, with the pressed face drawn by `makePressedFace` when
// the button is first shown pressed (once). A later SetButtonFaces replaces
// both.
void SetButtonFacesPressedLater(int n, const QImage& face, std::function<QImage()> makePressedFace);

}  // namespace tk
