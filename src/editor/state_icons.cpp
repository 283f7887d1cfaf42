// The paragraph states' icons, copied from their images when first drawn.

#include "editor/state_icons.h"

#include <QImage>

#include "editor/status_icons_state.h"
#include "model/session_state.h"
#include "toolkit/image.h"

namespace qm {

const ImageHandle& StateIcon(int state) {
    static const ImageHandle none;
    if (state < 0 || state >= kStateIconSlots) return none;
    ImageHandle& icon = stateIconSet.stateIcons[size_t(state)];
    if (!icon) {
        const int number = startupResources.stateIcons[size_t(state)];
        QImage pixels = number != 0 ? tk::ImageCopy(number) : QImage();
        if (!pixels.isNull()) icon = std::make_shared<QImage>(std::move(pixels));
    }
    return icon;
}

}  // namespace qm
