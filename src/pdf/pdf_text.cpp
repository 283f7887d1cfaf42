/*
 * Measures text and builds the content operators that draw it, with its colour and underline.
 * PdfText wraps the encoded text in a prefix and a suffix and sends the line out whole; the
 * underline takes its length from PdfGetStringWidth. Setting a colour writes nothing by itself: it
 * only changes the state that PdfText reads. Callers count y from the top of the page, so it is
 * subtracted from pageHeight before scaling to points.
 */
#include "pdf/pdf_text.h"

#include "pdf/pdf_fonts.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_text_encoding.h"

namespace qm {

namespace {

// Width of a code without a glyph: above 255 in a symbol font, or missing
// from an embedded font's glyph table.
constexpr qint64 kWideCodeWidth = 600;
constexpr qint64 kMissingGlyphWidth = 1000;

QString PdfTextN2(double value) {
    return PdfNumber(2, float(value));
}

QString N3(double value) {
    return PdfNumber(3, float(value));
}

qint64 PdfTextGlyphWidth(const PdfFont& font, char16_t code) {
    // Each code has two bytes, high byte first: code 65 is read at 130 and 131, and the bytes 1
    // and 2 give glyph 258. Glyph 0 and numbers beyond the glyph list count as missing.
    const qint64 at = 2 * qint64(code);
    if (at + 1 >= font.charToGlyph.length)
        return kMissingGlyphWidth;
    const unsigned char* entry = font.charToGlyph.data + at;
    const size_t glyph = size_t(entry[0]) << 8 | entry[1];
    if (glyph == 0 || glyph >= font.glyphs.size())
        return kMissingGlyphWidth;
    return font.glyphs[glyph].width;
}

}  // namespace

int PdfSetTextColor(PdfDocument& w, float r, float g, float b) {
    // Black and grey need only the one-number "g" operator; a grey of 51 becomes 51 / 255 = 0.2.
    if ((r == 0 && g == 0 && b == 0) || g == -1)
        w.textColor = N3(double(r) / 255) + QLatin1String(" g");
    else
        w.textColor = N3(double(r) / 255) + QLatin1Char(' ') + N3(double(g) / 255) + QLatin1Char(' ') +
                      N3(double(b) / 255) + QLatin1String(" rg");
    if (w.textColor != w.fillColor)
        w.colorFlag = 1;
    return 0;
}

double PdfGetStringWidth(PdfDocument& doc, const QString& text, int scaled) {
    const PdfFont* font = PdfCurrentFont(doc);
    if (!font)
        return 0;
    qint64 width = 0;
    const QString codes = PdfOneCodePerCharacter(text);
    if (font->charToGlyph.data) {
        for (const QChar ch : codes)
            width += PdfTextGlyphWidth(*font, ch.unicode());
    } else {
        const bool winAnsi = PdfCurrentFontIsWinAnsi(doc);
        for (const QChar ch : codes) {
            const char16_t c = ch.unicode();
            if (winAnsi)
                width += font->widths[PdfWinAnsiCode(c)];
            else
                width += c > 255 ? kWideCodeWidth : font->widths[c];
        }
    }
    if (scaled == 0)
        return double(width);
    // Widths are thousandths of the font size: a sum of 2500 at fontSize 5 gives 12.5 user units.
    return double(width) * double(doc.fontSize) / 1000;
}

QString PdfUnderlineRect(PdfDocument& w, const QString& text, float x, float y) {
    const double scale = w.scale;
    // The string width leaves word spacing out, so it is added once for each space.
    const double width = PdfGetStringWidth(w, text, 1) + double(w.wordSpacing) * text.count(QLatin1Char(' '));
    // Negative, so that the rectangle grows downwards from its y. It is already in points and is
    // not scaled: 12 pt text gives -0.6, bold -1.2.
    const double thickness =
        -0.05 * w.fontSizePt * (w.fontStyle.contains(QLatin1Char('B')) ? 2 : 1);
    return PdfTextN2(double(x) * scale) + QLatin1Char(' ') +
           PdfTextN2((double(w.pageHeight) - double(y) - 0.1 * double(w.fontSize)) * scale) + QLatin1Char(' ') +
           PdfTextN2(width * scale) + QLatin1Char(' ') + PdfTextN2(thickness) + QLatin1String(" re f");
}

int PdfText(PdfDocument& w, const QString& text, float x, float y) {
    // A text operator without a selected font would make the page invalid.
    if (text.isEmpty() || !PdfCurrentFont(w))
        return 0;
    QString prefix;
    if (w.colorFlag == 1)
        prefix = QLatin1String("q ") + w.textColor + QLatin1Char(' ');
    prefix += QLatin1String("BT ") + PdfTextN2(double(x) * w.scale) + QLatin1Char(' ') +
              PdfTextN2((double(w.pageHeight) - double(y)) * w.scale) + QLatin1String(" Td (");
    // The underline has to come before the closing Q, because the rectangle is filled with the
    // same colour as the text. The Q is added under the same condition as the q in the prefix,
    // which keeps the two paired.
    QString suffix = QStringLiteral(") Tj ET");
    if (w.underline == 1)
        suffix += QLatin1Char(' ') + PdfUnderlineRect(w, text, x, y);
    if (w.colorFlag == 1)
        suffix += QLatin1String(" Q");
    // The line is built in its own buffer, so a failed encoding puts no half-written operator on
    // the page.
    PdfByteBuffer line;
    if (PdfEncodeTextLine(w, prefix, suffix, text, line, 0))
        PdfOutBytes(w, line);
    else
        w.status = 18;  // the page would lack this text: not to be saved
    return 0;
}

}  // namespace qm
