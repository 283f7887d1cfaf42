/*
 * Writes the fonts of a finished document: first the embedded font programs, then for each font
 * its dictionary with what it needs of widths, character map and descriptor. PdfPutFonts drives
 * this and picks one of three forms: standard, Type0 for Unicode, or single-byte TrueType. The
 * programs come first because a descriptor refers to its program by the object number stored while
 * that was written. References to objects still to come are worked out by counting on from the
 * current number, so the objects of one font must follow each other without a gap.
 */
#include "pdf/pdf_font_objects.h"

#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

#include <cstring>

namespace qm {

namespace {

// Two bytes for each of the 65,536 codes.
constexpr qint64 kCharToGlyphBytes = 65536 * 2;
constexpr int kAscii85LineLength = 73;

QString PdfFontNumber(qint64 value) {
    return QString::number(value);
}

QString PdfFontRef(qint64 object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

// A copy of the first `count` bytes, with capacity and length `count`; empty
// (and status 18) when no memory can be had.
PdfByteBuffer CopyOf(PdfDocument& doc, const PdfByteBuffer& source, qint64 count) {
    PdfByteBuffer copy;
    // A `count` above the used length is cut down to it, so the copy never reads past the source;
    // a source without data gives an empty copy.
    count = source.data ? qMin(count, source.length) : 0;
    if (count <= 0)
        return copy;
    copy.data = PdfAllocate(count);
    if (!copy.data) {
        doc.status = 18;
        return copy;
    }
    std::memcpy(copy.data, source.data, size_t(count));
    copy.capacity = count;
    copy.length = count;
    return copy;
}

// The rest of a stream dictionary opened by the caller, and the stream: the
// bytes compressed when the document compresses, else in ASCII85.
void WriteBinaryStream(PdfDocument& w, const PdfByteBuffer& source, qint64 count) {
    // Compression and encoding work on this copy, so the source stays as it is until its owner
    // releases it.
    PdfByteBuffer bytes = CopyOf(w, source, count);
    // Read before any filter changes the buffer: /Length1 is the decoded size, while /Length below
    // counts the bytes as they are stored.
    const qint64 length1 = bytes.length;
    if (w.compressProcedure && bytes.data && w.compressProcedure(bytes)) {
        PdfOut(w, QStringLiteral("/Filter /FlateDecode"));
    } else if (PdfAscii85Encode(bytes, kAscii85LineLength)) {
        PdfOut(w, QStringLiteral("/Filter /ASCII85Decode"));
    } else if (bytes.length > 0) {
        // No memory for the encoding: the bytes go in unfiltered, so that no
        // filter claims what the stream does not hold; status 18 stops the save.
        w.status = 18;
    }
    PdfOut(w, QLatin1String("/Length ") + PdfFontNumber(bytes.data ? bytes.length : 0));
    PdfOut(w, QLatin1String("/Length1 ") + PdfFontNumber(length1));
    PdfOut(w, QStringLiteral(">>"));
    PdfStream(w, bytes);
}

// A glyph number beyond the table gives width 0 instead of a read past its end.
qint64 PdfFontGlyphWidth(const PdfFont& font, size_t glyph) {
    return glyph < font.glyphs.size() ? font.glyphs[glyph].width : 0;
}

// The map holds two bytes per code, high byte first. Code 65 is read from offsets 130 and 131; the
// bytes 0x01 and 0x24 there give 256 + 36 = glyph 292. The caller makes sure that the map reaches
// that far.
size_t GlyphOfCode(const PdfFont& font, int code) {
    const unsigned char* entry = font.charToGlyph.data + 2 * code;
    return size_t(entry[0]) << 8 | entry[1];
}

// "[w0 w1 ... w255 ]" by the glyph of each code; "[]" without a glyph map.
QString WidthsArray(const PdfFont& font) {
    QString line = QStringLiteral("[");
    // 256 codes of two bytes each need 512 bytes of map; a shorter one would be read past its end.
    if (font.charToGlyph.data && font.charToGlyph.length >= 512)
        for (int code = 0; code < 256; ++code)
            line += PdfFontNumber(quint16(PdfFontGlyphWidth(font, GlyphOfCode(font, code)))) + QLatin1Char(' ');
    return line + QLatin1Char(']');
}

// "/W [" + "code [width] " for every code of every glyph + "]".
QString CidWidths(const PdfFont& font) {
    QString line = QStringLiteral("/W [");
    // The count and the table may disagree, so the smaller one rules, and a negative count is
    // taken as 0.
    const size_t count = qMin(size_t(qMax(font.glyphCount, 0)), font.glyphs.size());
    // Each code gets a width list of its own: code 65 with width 667 adds "65 [667] ". The codes
    // need not be sorted or adjacent for this.
    for (size_t g = 0; g < count; ++g)
        for (const qint64 code : font.glyphs[g].codes)
            line += PdfFontNumber(quint32(code)) + QLatin1String(" [") + PdfFontNumber(quint32(font.glyphs[g].width)) +
                    QLatin1String("] ");
    return line + QLatin1Char(']');
}

// Null means that no program is held for this font; the descriptor then goes without /FontFile2.
const PdfFontFile* FontFileOf(PdfDocument& doc, const QString& fontName) {
    for (const PdfFontFile& file : doc.fontFiles)
        if (file.name.compare(fontName, Qt::CaseInsensitive) == 0)
            return &file;
    return nullptr;
}

void WriteFontFiles(PdfDocument& doc) {
    for (PdfFontFile& file : doc.fontFiles) {
        PdfNewObject(doc);
        // Kept for WriteDescriptor, which looks the file up by font name later.
        file.objectNumber = doc.objectCount;
        PdfOut(doc, QStringLiteral("<<"));
        WriteBinaryStream(doc, file.data, file.size);
        PdfOut(doc, QStringLiteral("endobj"));
        // The bytes are no longer needed once written; the name and the object number stay for
        // FontFileOf.
        file.data.reset();
    }
}

void WriteDescriptor(PdfDocument& doc, const PdfFont& font, const QString& name) {
    PdfNewObject(doc);
    PdfOut(doc, QStringLiteral("<</Type /FontDescriptor"));
    PdfOut(doc, QLatin1String("/FontName /") + name);
    PdfOut(doc, QLatin1String("/Ascent ") + PdfFontNumber(font.ascent));
    PdfOut(doc, QLatin1String("/Descent ") + PdfFontNumber(font.descent));
    PdfOut(doc, QLatin1String("/CapHeight ") + PdfFontNumber(font.capHeight));
    PdfOut(doc, QStringLiteral("/Flags 4"));
    PdfOut(doc, QLatin1String("/FontBBox [") + PdfFontNumber(font.fontBBox[0]) + QLatin1Char(' ') + PdfFontNumber(font.fontBBox[1]) +
           QLatin1Char(' ') + PdfFontNumber(font.fontBBox[2]) + QLatin1Char(' ') + PdfFontNumber(font.fontBBox[3]) +
           QLatin1Char(']'));
    PdfOut(doc, QLatin1String("/ItalicAngle ") + PdfNumber(2, float(font.italicAngle)));
    PdfOut(doc, QLatin1String("/StemV ") + PdfFontNumber(font.stemV));
    // Glyph 0 is by convention the one shown for characters that a font lacks.
    PdfOut(doc, QLatin1String("/MissingWidth ") + PdfFontNumber(PdfFontGlyphWidth(font, 0)));
    if (const PdfFontFile* file = FontFileOf(doc, font.name))
        PdfOut(doc, QLatin1String("/FontFile2 ") + PdfFontRef(file->objectNumber));
    PdfOut(doc, QStringLiteral(">>"));
    PdfOut(doc, QStringLiteral("endobj"));
}

// Map M, Type0 font M + 1, CID font M + 2, descriptor M + 3.
void WriteType0Font(PdfDocument& w, PdfFont& font, const QString& name) {
    PdfNewObject(w);
    // Remembered because the CID font, two objects further on, refers back to it. With the map as
    // object 10, the Type0 font is 11 and names 12 as its descendant; 12 names the descriptor 13
    // and the map 10.
    const int map = w.objectCount;
    PdfOut(w, QStringLiteral("<<"));
    WriteBinaryStream(w, font.charToGlyph, kCharToGlyphBytes);
    PdfOut(w, QStringLiteral("endobj"));

    PdfNewObject(w);
    const int n = w.objectCount;
    // The Type0 object stands for the whole font; the CID font is reached only through it.
    font.objectNumber = n;
    PdfOut(w, QStringLiteral("<</Type /Font"));
    PdfOut(w, QStringLiteral("/Subtype /Type0"));
    PdfOut(w, QLatin1String("/BaseFont /") + name + QLatin1String("-UCS"));
    PdfOut(w, QStringLiteral("/Encoding /Identity-H"));
    PdfOut(w, QLatin1String("/DescendantFonts [") + PdfFontRef(n + 1) + QLatin1Char(']'));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));

    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<</Type /Font"));
    PdfOut(w, QStringLiteral("/Subtype /CIDFontType2"));
    PdfOut(w, QLatin1String("/BaseFont /") + name);
    PdfOut(w, QStringLiteral("/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>>"));
    PdfOut(w, QLatin1String("/FontDescriptor ") + PdfFontRef(n + 2));
    PdfOut(w, CidWidths(font));
    // Identity-H hands the two-byte character codes on as CIDs, so this map is what turns a code
    // into a glyph of the font program. The widths above are listed by code for the same reason.
    PdfOut(w, QLatin1String("/CIDToGIDMap ") + PdfFontRef(map));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
    WriteDescriptor(w, font, name);
}

// Widths W, font W + 1, descriptor W + 2.
void WriteTrueTypeFont(PdfDocument& w, PdfFont& font, const QString& name) {
    PdfNewObject(w);
    const int widths = w.objectCount;
    PdfOut(w, WidthsArray(font));
    PdfOut(w, QStringLiteral("endobj"));

    PdfNewObject(w);
    const int n = w.objectCount;
    font.objectNumber = n;
    PdfOut(w, QStringLiteral("<</Type /Font"));
    PdfOut(w, QStringLiteral("/Subtype /TrueType"));
    // The same "F" and index that PdfSetFont writes into the pages.
    PdfOut(w, QLatin1String("/Name /F") + PdfFontNumber(font.index));
    PdfOut(w, QLatin1String("/BaseFont /") + name);
    PdfOut(w, QStringLiteral("/Encoding /WinAnsiEncoding"));
    // First and last code match the 256 entries that WidthsArray writes from a full map; change
    // them together.
    PdfOut(w, QStringLiteral("/FirstChar 0"));
    PdfOut(w, QStringLiteral("/LastChar 255"));
    PdfOut(w, QLatin1String("/Widths ") + PdfFontRef(widths));
    // Holds because WriteDescriptor opens the very next object.
    PdfOut(w, QLatin1String("/FontDescriptor ") + PdfFontRef(n + 1));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
    WriteDescriptor(w, font, name);
}

// One object is enough: PDF readers bring the standard fonts with them, so there are no widths,
// descriptor or program.
void WriteStandardFont(PdfDocument& doc, PdfFont& font, const QString& name) {
    PdfNewObject(doc);
    font.objectNumber = doc.objectCount;
    PdfOut(doc, QStringLiteral("<</Type /Font"));
    PdfOut(doc, QLatin1String("/BaseFont /") + name);
    PdfOut(doc, QStringLiteral("/Subtype /Type1"));
    // The two symbol fonts are read by their own built-in encodings.
    if (font.name != QLatin1String("Symbol") && font.name != QLatin1String("ZapfDingbats"))
        PdfOut(doc, QStringLiteral("/Encoding /WinAnsiEncoding"));
    PdfOut(doc, QStringLiteral(">>"));
    PdfOut(doc, QStringLiteral("endobj"));
}

}  // namespace

int PdfPutFonts(PdfDocument& doc) {
    WriteFontFiles(doc);
    for (PdfFont& font : doc.fonts) {
        // Through the name escapes, no font name can end the dictionary early.
        const QString name = PdfNameText(font.name);
        // PdfAddCoreFont sets type 0. This is tested first, so such a font is written as a
        // standard one whatever its `unicode` field says.
        if (font.type == 0)
            WriteStandardFont(doc, font, name);
        else if (font.unicode != 0)
            WriteType0Font(doc, font, name);
        else
            WriteTrueTypeFont(doc, font, name);
        // Only now, since both the width array and the map stream are made from it.
        font.charToGlyph.reset();
    }
    return 0;
}

}  // namespace qm
