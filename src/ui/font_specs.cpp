/*
 * Turns font specs into loaded font slots. ReadFontSpec splits a spec, FontVariantStyle gives the
 * style of each variant, and LoadFontSpec loads the variants into consecutive slots, falling back
 * to other fonts through LoadWithSubstitutes. School fonts take their spec from the school details
 * and are scaled for the display, while interface fonts use fixed specs at their plain size. The
 * size of each font is also noted in the shared fontSizeTable.
 */
#include "ui/font_specs.h"

#include "core/program_end.h"
#include "model/display_scale.h"
#include "model/font_sizes_state.h"
#include "model/school_details.h"
#include "toolkit/font.h"
#include "toolkit/system.h"
#include "toolkit/system_alert.h"
#include "ui/ui_state.h"

#include <QStringList>

#include <cmath>

namespace qm {

namespace {

const QString kFallbackFont = QStringLiteral("Arial");

// The leading decimal number of a field ("12.5pt" gives 12.5); 0 when none.
double LeadingNumber(const QString& field) {
    // Scans an optional sign, digits and one point, and stops at the first other character:
    // "12.5.1" gives 12.5, ".5" gives 0.5, and a lone "-" or "." gives 0.
    const QString text = field.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('+') || text[end] == QLatin1Char('-'))) ++end;
    bool digits = false, point = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c.isDigit() && c.unicode() < 128) digits = true;
        else if (c == QLatin1Char('.') && !point) point = true;
        else break;
    }
    if (!digits) return 0;
    return text.left(end).toDouble();
}

bool TryLoad(int font, const QString& name, double size, int style) {
    // Strike-out is not passed to the loader, so variant 8 loads the same style as variant 0. The
    // size is rounded here only: 12.5 loads as 13.
    const int loaderStyle = style & (tk::kFontBold | tk::kFontItalic | tk::kFontUnderline);
    return tk::LoadFont(font, name, int(std::lround(size)), loaderStyle) && tk::FontLoaded(font);
}

// Loads one font, substituting in the documented order; `name` keeps the
// substitute for the later variants of the same spec. False when the program
// was asked to end.
bool LoadWithSubstitutes(int font, QString& name, double size, int style, FontAlert alert) {
    if (TryLoad(font, name, size, style)) return true;
    // This one name has its own substitute and changes over without an alert. Any other name that
    // fails, the fallback included, is reported and replaced by the fallback at once.
    if (name.toLower() == QLatin1String("script")) {
        name = QStringLiteral("Brush Script MT Italic");
    } else {
        alert(QStringLiteral("Please contact support!!!"),
              QStringLiteral("The '") + name +
                  QStringLiteral("' is unavailable.  Please contact support with the name of this font and the name "
                                 "of it's substitute on this system.\r\rFor now, '") +
                  kFallbackFont + QStringLiteral("' will be used as a substitute."));
        name = kFallbackFont;
    }
    if (TryLoad(font, name, size, style)) return true;
    // Reached with another name only when the "script" substitute failed too; it then gets its own
    // alert and gives way to the fallback.
    if (name != kFallbackFont) {
        alert(QStringLiteral("Please contact support!!!"),
              QStringLiteral("The '") + name +
                  QStringLiteral("' is unavailable.  Please contact support with the name of this font because it "
                                 "has been added as a substitute in error by another school.\r\rFor now, '") +
                  kFallbackFont + QStringLiteral("' will be used as a substitute."));
        name = kFallbackFont;
    }
    // When the name was already the fallback, this repeats the load that has just failed before
    // giving up.
    if (TryLoad(font, name, size, style)) return true;
    alert(QStringLiteral("Font error"),
          QStringLiteral("Unable to load the '") + kFallbackFont +
              QStringLiteral("' font.  Please make sure you have this font installed on your computer!"));
    RequestProgramEnd(1);
    return false;
}

}  // namespace

// Missing fields are allowed: "Arial" alone gives size 10 and no letters, and an empty spec gives
// the fallback font at size 10. The letters are lowered because FontVariantStyle looks for
// lower-case ones.
FontSpecParts ReadFontSpec(const QString& spec) {
    const QStringList fields = spec.split(QLatin1Char(','));
    FontSpecParts parts;
    parts.name = fields.value(0);
    if (parts.name.isEmpty()) parts.name = kFallbackFont;
    parts.size = LeadingNumber(fields.value(1));
    if (parts.size == 0) parts.size = 10;
    parts.letters = fields.value(2).toLower();
    return parts;
}

// The variant's bits are added to the spec's letters and never take a style away: variant 1 with
// letters "i" is bold italic, and variant 0 with "b" is still bold.
int FontVariantStyle(int variant, const QString& letters) {
    int style = 0;
    if ((variant & 1) || letters.contains(QLatin1Char('b'))) style |= tk::kFontBold;
    if ((variant & 2) || letters.contains(QLatin1Char('i'))) style |= tk::kFontItalic;
    if ((variant & 4) || letters.contains(QLatin1Char('u'))) style |= tk::kFontUnderline;
    if ((variant & 8) || letters.contains(QLatin1Char('s'))) style |= tk::kFontStrikeOut;
    return style;
}

int LoadFontSpec(int first, const QString& spec, int lastVariant, int scaled, FontAlert alert) {
    if (alert == nullptr) alert = tk::ShowSystemAlert;
    FontSpecParts parts = ReadFontSpec(spec);
    // A scaled font passes four times its size to ApplyDisplayScale, so size 10 goes in as 40; an
    // unscaled one keeps 10.
    const double size = scaled != 0 ? ApplyDisplayScale(4 * parts.size) : parts.size;
    std::vector<double>& sizes = fontSizeTable.fontSizes;
    for (int i = 0; i <= lastVariant; ++i) {
        const int font = first + i;
        // Slots outside the table are skipped, not treated as an error. The test for negative
        // numbers must also come before the conversion to size_t below.
        if (font < 0 || font >= tk::kFontSlots) continue;
        // The size is noted before loading and without rounding, and only where the table already
        // has an entry; the table is not grown here.
        if (size_t(font) < sizes.size()) sizes[size_t(font)] = size;
        // parts.name is passed by reference, so after a substitution the later variants start with
        // the substitute and the same alert does not come up once per variant. Stopping on false
        // avoids more alerts once the program has been asked to end.
        if (!LoadWithSubstitutes(font, parts.name, size, FontVariantStyle(i, parts.letters), alert)) return 0;
    }
    return 0;
}

SchoolFontNumbers SchoolFontNumbersOf(int slot) {
    static constexpr SchoolFontNumbers kNumbers[kSchoolFontSlots] = {
        {17, kAllVariants}, {97, kPlainVariant}, {98, kPlainVariant}, {49, kAllVariants}, {1, kAllVariants},
        {65, kAllVariants}, {33, kAllVariants}, {81, kPlainVariant}, {82, kPlainVariant}, {83, kPlainVariant},
        {84, kPlainVariant}, {85, kPlainVariant}, {87, kPlainVariant}, {88, kPlainVariant}, {89, kPlainVariant},
        {90, kPlainVariant}, {91, kPlainVariant}, {92, kPlainVariant}, {93, kPlainVariant}, {94, kPlainVariant},
        {95, kPlainVariant}, {96, kPlainVariant}, {86, kPlainVariant},
    };
    // The rows are found by position, so a slot inserted in the middle would shift the numbers of
    // those after it. As it stands, slot 12 gives font 87 and slot 22 gives font 86.
    static_assert(kCustomFont0 == 12 && kSignatureFont == 22, "the table follows the slot order");
    return slot >= 0 && slot < kSchoolFontSlots ? kNumbers[slot] : SchoolFontNumbers{};
}

void LoadSchoolFont(int slot) {
    if (slot < 0 || slot >= kSchoolFontSlots) return;
    const SchoolFontNumbers numbers = SchoolFontNumbersOf(slot);
    // The slot has been checked above, so it is a valid index here; the final 1 asks for display
    // scaling.
    LoadFontSpec(numbers.first, schoolDetails.fonts[size_t(slot)].spec, numbers.lastVariant, 1);
}

void LoadInterfaceFonts(FontAlert alert) {
    struct Fixed {
        int font;
        const char* spec;
    };
    static const Fixed kFonts[] = {
        {100, "Lucida Grande,13"},   {102, "Lucida Grande,15,b"}, {103, "Lucida Grande,12,b"},
        {104, "Lucida Grande,10,b"}, {105, "Lucida Grande,8,b"},  {106, "Lucida Grande,12,b"},
        {107, "Lucida Grande,14,b"}, {108, "Menlo,10"},           {109, "Lucida Grande,80,b"},
        {110, "Lucida Grande,20,b"}, {111, "Lucida Grande,10"},
    };
    // Each spec starts again from its own name, so a substitute found for one font does not carry
    // over to the next.
    for (const Fixed& f : kFonts) LoadFontSpec(f.font, QString::fromLatin1(f.spec), kPlainVariant, 0, alert);
    // Rounds 22.4 to 22, so the spec reads "Lucida Grande,22,b".
    const QString headerSize = QString::number(std::lround(22.4));
    LoadFontSpec(101, QStringLiteral("Lucida Grande,") + headerSize + QStringLiteral(",b"), kPlainVariant, 0, alert);
}

}  // namespace qm
