#pragma once

// The program's icons under their image numbers and the interface fonts, as
// start-up loads them, for tests that build and grab its windows.

#include "app/startup_resources.h"
#include "core/resource_pack.h"
#include "toolkit/image.h"
#include "ui/font_specs.h"

namespace app_test {

// Only an icon another test freed (start-up's tests free every image) is
// decoded again; the fonts are loaded each time, as the reset before each test
// frees them.
inline void LoadIconsAndFonts() {
    for (int slot = 0; slot < qm::kIconTableSlots; ++slot)
        if (!tk::ImageExists(slot))
            tk::DecodeImage(qm::LoadPackEntry(qm::ProgramPack(), qm::IconEntries(slot).plain), slot);
    qm::LoadInterfaceFonts();
}

}  // namespace app_test
