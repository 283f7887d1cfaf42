#pragma once

// Font specs ("name,size,styles,#colour") turned into the numbered fonts.

#include <QString>

namespace qm {

// Report text fonts come in runs of 16: the first number plus a variant index
// whose bits add bold (1), italic (2), underline (4) and strike-through (8).
inline constexpr int kPlainVariant = 0;
inline constexpr int kAllVariants = 15;

// The parts of a spec: name ("Arial" when empty), size (10 when empty, not a
// number or 0) and the style letters of field 3 in lower case.
struct FontSpecParts {
    QString name;
    double size = 10;
    QString letters;
};
FontSpecParts ReadFontSpec(const QString& spec);

// The FontStyle bits of variant i of a spec with these letters. Strike-through
// is kept apart (bit 8) because it is drawn by the renderers, not the loader.
int FontVariantStyle(int variant, const QString& letters);

// Shows a font substitution's message (title, text).
using FontAlert = void (*)(const QString& title, const QString& text);

// Loads fonts first .. first + lastVariant from the font spec text, at 4 times its size
// when scaled, and records each size in fontSizes. A font that cannot be
// loaded is replaced (a "script" font silently, any other with a message
// through `alert`, the platform's alert when null) and finally by "Arial";
// when even that fails the program ends. Returns 0.
int LoadFontSpec(int first, const QString& spec, int lastVariant, int scaled, FontAlert alert = nullptr);

// The font numbers a school font slot (SchoolFontSlot) is loaded into: the
// first, and the last variant index (15 where the style variants follow).
struct SchoolFontNumbers {
    int first = 0;
    int lastVariant = kPlainVariant;
};
SchoolFontNumbers SchoolFontNumbersOf(int slot);
// Loads the school font slot's spec from schoolDetails into its numbers,
// scaled for the report page.
void LoadSchoolFont(int slot);

// The fixed interface fonts 100-111 of start-up.
void LoadInterfaceFonts(FontAlert alert = nullptr);

}  // namespace qm
