/*
 * Selects a standard PDF font for the text that follows. PdfSetFont brings family and style into
 * one form, looks the pair up by key among the document's fonts and has PdfAddCoreFont add a
 * record if it is new. Font numbers start at 1 and 0 means none, so a record sits at its number
 * minus one.
 */
#include "pdf/pdf_fonts.h"

#include "pdf/pdf_output.h"
#include "pdf/pdf_standard_font_widths.h"

namespace qm {

namespace {

// The fourteen standard fonts by upper-cased family and style.
struct StandardFontRow {
    const char* familyAndStyle;
    const char* name;
};
constexpr StandardFontRow kStandardFonts[] = {
    {"COURIER", "Courier"},
    {"COURIERB", "Courier-Bold"},
    {"COURIERI", "Courier-Oblique"},
    {"COURIERBI", "Courier-BoldOblique"},
    {"HELVETICA", "Helvetica"},
    {"HELVETICAB", "Helvetica-Bold"},
    {"HELVETICAI", "Helvetica-Oblique"},
    {"HELVETICABI", "Helvetica-BoldOblique"},
    {"TIMES", "Times-Roman"},
    {"TIMESB", "Times-Bold"},
    {"TIMESI", "Times-Italic"},
    {"TIMESBI", "Times-BoldItalic"},
    {"SYMBOL", "Symbol"},
    {"ZAPFDINGBATS", "ZapfDingbats"},
};
constexpr const char* kFallbackFont = "Courier";
constexpr qint16 kCourierWidth = 600;

// The match is exact, so a style that the table does not list gives plain Courier, even for a
// known family.
QLatin1String StandardFontName(const QString& familyAndStyle) {
    for (const StandardFontRow& font : kStandardFonts)
        if (familyAndStyle == QLatin1String(font.familyAndStyle))
            return QLatin1String(font.name);
    return QLatin1String(kFallbackFont);
}

// The published widths of the font; the Courier fonts (and names outside the
// table) are 600 for every code.
void FillWidths(std::array<qint16, 256>& widths, QLatin1String name) {
    for (const PdfStandardFontWidths& table : pdfStandardFontWidths) {
        if (name == QLatin1String(table.name)) {
            widths = table.widths;
            return;
        }
    }
    widths.fill(kCourierWidth);
}

// The style right-aligned in three characters filled with "_", then "+" and
// the family, upper-cased: "_BI+HELVETICA".
QString FontKey(const QString& family, const QString& style) {
    return (style.left(3).rightJustified(3, QLatin1Char('_')) + QLatin1Char('+') + family).toUpper();
}

int FindFont(PdfDocument& doc, const QString& key) {
    for (size_t i = 0; i < doc.fonts.size(); ++i)
        if (doc.fonts[i].key == key)
            return int(i) + 1;
    return 0;
}

}  // namespace

PdfFont* PdfCurrentFont(PdfDocument& doc) {
    const int current = doc.currentFont;
    if (current < 1 || size_t(current) > doc.fonts.size())
        return nullptr;
    return &doc.fonts[size_t(current - 1)];
}

void PdfAddCoreFont(PdfDocument& doc, const QString& family, const QString& style, const QString& key) {
    doc.fonts.emplace_back();
    PdfFont& font = doc.fonts.back();
    // Read after the append, so the first font gets 1. FindFont returns place plus one as the
    // number, so records must not be removed or reordered.
    font.index = int(doc.fonts.size());
    font.key = key;
    font.style = style;
    const QLatin1String name = StandardFontName(family.toUpper() + style.toUpper());
    font.name = name;
    FillWidths(font.widths, name);
    font.type = 0;
    doc.currentFont = font.index;
}

int PdfSetFont(PdfDocument& w, const QString& family, const QString& style, int size) {
    // The names that change the choice are matched untrimmed: " Arial" is not Arial.
    const QString givenFamily = family.toUpper();
    QString theFamily = family.trimmed();
    if (theFamily.isEmpty())
        theFamily = w.fontFamily;
    QString theStyle = style.toUpper().trimmed();
    // The two symbol families have no styles. Theirs is cleared before "U" is looked for, so
    // choosing one also turns underline off.
    if (givenFamily == QLatin1String("ARIAL"))
        theFamily = QStringLiteral("HELVETICA");
    else if (givenFamily == QLatin1String("SYMBOL") || givenFamily == QLatin1String("ZAPFDINGBATS"))
        theStyle.clear();

    // Underline is a flag and not part of the font, so "BU" and "B" share one record.
    if (theStyle.contains(QLatin1Char('U'))) {
        w.underline = 1;
        theStyle.remove(QLatin1Char('U'));
    } else {
        w.underline = 0;
    }
    // The table and the keys know only bold before italic; "IB" would miss its row and come out as
    // Courier.
    if (theStyle == QLatin1String("IB"))
        theStyle = QStringLiteral("BI");
    if (size == 0)
        size = w.fontSizePt;

    // The underline flag is already set here, so a change of underline alone takes effect although
    // nothing is written.
    if (w.fontFamily.toUpper() == theFamily.toUpper() && w.fontStyle == theStyle && w.fontSizePt == size)
        return 0;

    const QString key = FontKey(theFamily, theStyle);
    const int found = FindFont(w, key);
    if (found == 0)
        PdfAddCoreFont(w, theFamily, theStyle, key);
    else
        w.currentFont = found;

    w.fontFamily = theFamily;
    w.fontStyle = theStyle;
    w.fontSizePt = size;
    // The size in user units: 12 points at 2.835 points per millimetre are about 4.23. A scale
    // that is not positive gives 0 instead of a division by zero.
    w.fontSize = w.scale > 0 ? float(double(size) / double(w.scale)) : 0.0f;
    // Before the first page the choice is only remembered; PdfAddPage selects it again on the page
    // it begins.
    if (w.currentPage > 0)
        PdfOut(w, QLatin1String("BT /F") + QString::number(PdfCurrentFont(w)->index) + QLatin1Char(' ') +
               PdfNumber(2, float(size)) + QLatin1String(" Tf ET"));
    return 0;
}

}  // namespace qm
