#include "toolkit/button_faces.h"

#include <utility>

#include "toolkit/controls.h"
#include "toolkit/registry.h"

namespace tk {

void SetButtonFacesLater(int n, QSize size, std::function<QImage()> makeFace, std::function<QImage()> makePressedFace,
                         bool pressedWithFace) {
    SetButtonFaces(n, QImage());
    const detail::ControlRecord* record = detail::FindControl(n);
    if (record == nullptr || record->kind != kImageButton) return;
    auto* button = static_cast<detail::ImageButton*>(record->widget.data());
    button->faceSize = size;
    button->makeFace = std::move(makeFace);
    button->makePressedFace = std::move(makePressedFace);
    button->pressedWithFace = pressedWithFace;
}

}  // namespace tk
