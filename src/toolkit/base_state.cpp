// The start values of the window-free toolkit's settings and test records.
#include "toolkit/base_state.h"

#include "toolkit/image_decode.h"
#include "toolkit/system.h"

namespace tk {

void ResetToolkitBaseState() {
    SetMaxDecodedPixels(kShownPixels);
    systemOpenRecord.reset();
    detail::ResetFontState();
    detail::ResetImageState();
}

}  // namespace tk
