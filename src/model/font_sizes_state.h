#pragma once

// The point size of each numbered font, recorded as ui/font_specs.cpp loads
// it and read by the renderers. User-interface thread only.

#include <vector>

namespace qm {

inline constexpr int kFontSlots = 113;  // font numbers 0..112

struct FontSizeTable {
    std::vector<double> fontSizes = std::vector<double>(kFontSlots);
    void reset() { *this = FontSizeTable(); }
};
inline FontSizeTable fontSizeTable;

}  // namespace qm
