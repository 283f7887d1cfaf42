#include "toolkit/button_faces.h"

#include <utility>

#include "toolkit/controls.h"
#include "toolkit/registry.h"

namespace tk {

void SetButtonFacesPressedLater(int n, const QImage& face, std::function<QImage()> makePressedFace) {
    SetButtonFaces(n, face);
    const detail::ControlRecord* record = detail::FindControl(n);
    if (record == nullptr || record->kind != kImageButton) return;
    static_cast<detail::ImageButton*>(record->widget.data())->makePressedFace = std::move(makePressedFace);
}

}  // namespace tk
