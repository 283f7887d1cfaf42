#pragma once

// Drawn buttons whose faces wait until they are seen: a window of many
// buttons, some of them hidden until asked for, shows sooner when only the
// faces it shows are drawn.

#include <QImage>
#include <QSize>

#include <functional>

namespace tk {

// As SetButtonFaces, with the faces drawn when needed, each once: the face
// (of `size`) when the button is first shown, the pressed face when it is
// first shown pressed, or together with the face when `pressedWithFace` (a
// toggle, whose other state must be ready at its first click). A later
// SetButtonFaces replaces both.
void SetButtonFacesLater(int n, QSize size, std::function<QImage()> makeFace, std::function<QImage()> makePressedFace,
                         bool pressedWithFace);

}  // namespace tk
