/*
 * Writes numbers in Roman digits, greys colours and switches the text output's font when slot or
 * scaler differs from the pair the caller last applied. The caller holds that pair, so no state is
 * kept here between calls.
 */
#include "render/render_utilities.h"

#include <vector>

#include "model/data_lookups.h"
#include "model/font_sizes_state.h"
#include "model/page_items.h"
#include "render/text_output.h"

namespace qm {

namespace {

constexpr const char* kRomanUnits[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
constexpr const char* kRomanTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
constexpr const char* kRomanHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
constexpr const char* kRomanThousands[] = {"", "M", "MM", "MMM"};

// Exactly 1.333, not 4/3: line breaks depend on it.
constexpr double kRenderVectorFontScale = 1.333;

}  // namespace

QString ToRomanNumerals(int number) {
    if (number <= 0) return {};
    const int thousands = (number / 1000) % 10;
    QString roman;
    // The thousands table ends at 3, so the test keeps a larger digit from reading past it: 4012
    // gives "XII".
    if (thousands <= 3) roman += QLatin1String(kRomanThousands[thousands]);
    roman += QLatin1String(kRomanHundreds[(number / 100) % 10]);
    roman += QLatin1String(kRomanTens[(number / 10) % 10]);
    roman += QLatin1String(kRomanUnits[number % 10]);
    return roman;
}

quint32 GreyColour(quint32 colour) {
    // Pure red 0x0000FF gives 255 / 3 = 85, so 0x555555.
    const quint32 grey = ((colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF)) / 3;
    return grey | (grey << 8) | (grey << 16);
}

int ApplyVectorFont(int slot, int scaler, int lastSlot, int lastScaler) {
    if (slot == lastSlot && scaler == lastScaler) return lastSlot;
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    // Size 12 with scaler 25 selects 1.333 x 12 + 0.5 = 16.496.
    if (slot >= 0 && size_t(slot) < sizes.size())
        CurrentTextOutput().SelectFont(slot, kRenderVectorFontScale * sizes[size_t(slot)] + scaler / 50.0);
    return slot;
}

void ApplyVectorFont(AppliedFont& applied, int slot, int scaler) {
    // The old scaler must be compared before it is overwritten, or a change of scaler alone would
    // go unnoticed.
    applied.slot = ApplyVectorFont(slot, scaler, applied.slot, applied.scaler);
    applied.scaler = scaler;
}

QString PageItemSubjectName(const PageItem& item) { return GetSubjectNameById(item.subjectId, 1); }

}  // namespace qm
