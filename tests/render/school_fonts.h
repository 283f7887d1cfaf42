#pragma once

#include <utility>

// The school's report fonts loaded for tests of page composition, which links
// no windows and so not the interface's font loader: a spec "name,size,styles"
// at four times its size through the display scale, each variant's size
// recorded in fontSizes, as start-up loads them. Only installed families.

#include <QString>
#include <QStringList>

#include <cmath>

#include "model/display_scale.h"
#include "model/font_sizes_state.h"
#include "toolkit/font.h"

namespace qm::test {

inline constexpr int kOneVariant = 0;
inline constexpr int kSixteenVariants = 15;  // bold 1, italic 2, underline 4, strike-through 8

// Fonts first .. first + lastVariant; false when one could not be loaded.
inline bool LoadSchoolFonts(int first, const QString& spec, int lastVariant) {
    const QStringList fields = spec.split(u',');
    const double size = ApplyDisplayScale(4 * fields.value(1).toDouble());
    const QString letters = fields.value(2).toLower();
    bool loaded = true;
    for (int variant = 0; variant <= lastVariant; ++variant) {
        int style = 0;
        if ((variant & 1) || letters.contains(u'b')) style |= tk::kFontBold;
        if ((variant & 2) || letters.contains(u'i')) style |= tk::kFontItalic;
        if ((variant & 4) || letters.contains(u'u')) style |= tk::kFontUnderline;
        fontSizeTable.fontSizes[size_t(first + variant)] = size;
        loaded = tk::LoadFont(first + variant, fields.value(0), int(std::lround(size)), style) && loaded;
    }
    return loaded;
}

// The six text fonts of a page in their sixteen variants, and its two title
// fonts as `titleSpec` gives them; false when one could not be loaded.
inline bool LoadPageFonts(const QString& titleSpec) {
    bool loaded = true;
    for (const auto& [slot, spec] :
         {std::pair{1, QStringLiteral("Arial,12")}, {17, QStringLiteral("Arial,10")}, {33, QStringLiteral("Arial,10")},
          {49, QStringLiteral("Arial,12")}, {65, QStringLiteral("Arial,12")}, {81, QStringLiteral("Arial,10")}})
        loaded = LoadSchoolFonts(slot, spec, kSixteenVariants) && loaded;
    for (const int slot : {97, 98}) loaded = LoadSchoolFonts(slot, titleSpec, kOneVariant) && loaded;
    return loaded;
}

}  // namespace qm::test
