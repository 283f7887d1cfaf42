#include "pdf/pdf_font_objects.h"

#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

#include <cstring>

namespace qm {

namespace {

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
PdfByteBuffer CopyOf(const PdfByteBuffer& source, qint64 count) {
    PdfByteBuffer copy;
    count = source.data ? qMin(count, source.length) : 0;
    if (count <= 0)
        return copy;
    copy.data = PdfAllocate(count);
    if (!copy.data) {
        pdfWriter.status = 18;
        return copy;
    }
    std::memcpy(copy.data, source.data, size_t(count));
    copy.capacity = count;
    copy.length = count;
    return copy;
}

// The rest of a stream dictionary opened by the caller, and the stream: the
// bytes compressed when the document compresses, else in ASCII85.
void WriteBinaryStream(const PdfByteBuffer& source, qint64 count) {
    PdfWriter& w = pdfWriter;
    PdfByteBuffer bytes = CopyOf(source, count);
    const qint64 length1 = bytes.length;
    if (w.compressProcedure && bytes.data && w.compressProcedure(bytes)) {
        PdfOut(QStringLiteral("/Filter /FlateDecode"));
    } else if (PdfAscii85Encode(bytes, kAscii85LineLength)) {
        PdfOut(QStringLiteral("/Filter /ASCII85Decode"));
    } else if (bytes.length > 0) {
        // No memory for the encoding: the bytes go in unfiltered, so that no
        // filter claims what the stream does not hold; status 18 stops the save.
        w.status = 18;
    }
    PdfOut(QLatin1String("/Length ") + PdfFontNumber(bytes.data ? bytes.length : 0));
    PdfOut(QLatin1String("/Length1 ") + PdfFontNumber(length1));
    PdfOut(QStringLiteral(">>"));
    PdfStream(bytes);
}

qint64 PdfFontGlyphWidth(const PdfFont& font, size_t glyph) {
    return glyph < font.glyphs.size() ? font.glyphs[glyph].width : 0;
}

size_t GlyphOfCode(const PdfFont& font, int code) {
    const unsigned char* entry = font.charToGlyph.data + 2 * code;
    return size_t(entry[0]) << 8 | entry[1];
}

// "[w0 w1 ... w255 ]" by the glyph of each code; "[]" without a glyph map.
QString WidthsArray(const PdfFont& font) {
    QString line = QStringLiteral("[");
    if (font.charToGlyph.data && font.charToGlyph.length >= 512)
        for (int code = 0; code < 256; ++code)
            line += PdfFontNumber(quint16(PdfFontGlyphWidth(font, GlyphOfCode(font, code)))) + QLatin1Char(' ');
    return line + QLatin1Char(']');
}

// "/W [" + "code [width] " for every code of every glyph + "]".
QString CidWidths(const PdfFont& font) {
    QString line = QStringLiteral("/W [");
    const size_t count = qMin(size_t(qMax(font.glyphCount, 0)), font.glyphs.size());
    for (size_t g = 0; g < count; ++g)
        for (const qint64 code : font.glyphs[g].codes)
            line += PdfFontNumber(quint32(code)) + QLatin1String(" [") + PdfFontNumber(quint32(font.glyphs[g].width)) +
                    QLatin1String("] ");
    return line + QLatin1Char(']');
}

const PdfFontFile* FontFileOf(const QString& fontName) {
    for (const PdfFontFile& file : pdfFontFileList)
        if (file.name.compare(fontName, Qt::CaseInsensitive) == 0)
            return &file;
    return nullptr;
}

void WriteFontFiles() {
    for (PdfFontFile& file : pdfFontFileList) {
        PdfNewObject();
        file.objectNumber = pdfWriter.objectCount;
        PdfOut(QStringLiteral("<<"));
        WriteBinaryStream(file.data, file.size);
        PdfOut(QStringLiteral("endobj"));
        file.data.reset();
    }
}

void WriteDescriptor(const PdfFont& font, const QString& name) {
    PdfNewObject();
    PdfOut(QStringLiteral("<</Type /FontDescriptor"));
    PdfOut(QLatin1String("/FontName /") + name);
    PdfOut(QLatin1String("/Ascent ") + PdfFontNumber(font.ascent));
    PdfOut(QLatin1String("/Descent ") + PdfFontNumber(font.descent));
    PdfOut(QLatin1String("/CapHeight ") + PdfFontNumber(font.capHeight));
    PdfOut(QStringLiteral("/Flags 4"));
    PdfOut(QLatin1String("/FontBBox [") + PdfFontNumber(font.fontBBox[0]) + QLatin1Char(' ') + PdfFontNumber(font.fontBBox[1]) +
           QLatin1Char(' ') + PdfFontNumber(font.fontBBox[2]) + QLatin1Char(' ') + PdfFontNumber(font.fontBBox[3]) +
           QLatin1Char(']'));
    PdfOut(QLatin1String("/ItalicAngle ") + PdfNumber(2, float(font.italicAngle)));
    PdfOut(QLatin1String("/StemV ") + PdfFontNumber(font.stemV));
    PdfOut(QLatin1String("/MissingWidth ") + PdfFontNumber(PdfFontGlyphWidth(font, 0)));
    if (const PdfFontFile* file = FontFileOf(font.name))
        PdfOut(QLatin1String("/FontFile2 ") + PdfFontRef(file->objectNumber));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
}

// Map M, Type0 font M + 1, CID font M + 2, descriptor M + 3.
void WriteType0Font(PdfFont& font, const QString& name) {
    PdfWriter& w = pdfWriter;
    PdfNewObject();
    const int map = w.objectCount;
    PdfOut(QStringLiteral("<<"));
    WriteBinaryStream(font.charToGlyph, kCharToGlyphBytes);
    PdfOut(QStringLiteral("endobj"));

    PdfNewObject();
    const int n = w.objectCount;
    font.objectNumber = n;
    PdfOut(QStringLiteral("<</Type /Font"));
    PdfOut(QStringLiteral("/Subtype /Type0"));
    PdfOut(QLatin1String("/BaseFont /") + name + QLatin1String("-UCS"));
    PdfOut(QStringLiteral("/Encoding /Identity-H"));
    PdfOut(QLatin1String("/DescendantFonts [") + PdfFontRef(n + 1) + QLatin1Char(']'));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));

    PdfNewObject();
    PdfOut(QStringLiteral("<</Type /Font"));
    PdfOut(QStringLiteral("/Subtype /CIDFontType2"));
    PdfOut(QLatin1String("/BaseFont /") + name);
    PdfOut(QStringLiteral("/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>>"));
    PdfOut(QLatin1String("/FontDescriptor ") + PdfFontRef(n + 2));
    PdfOut(CidWidths(font));
    PdfOut(QLatin1String("/CIDToGIDMap ") + PdfFontRef(map));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
    WriteDescriptor(font, name);
}

// Widths W, font W + 1, descriptor W + 2.
void WriteTrueTypeFont(PdfFont& font, const QString& name) {
    PdfWriter& w = pdfWriter;
    PdfNewObject();
    const int widths = w.objectCount;
    PdfOut(WidthsArray(font));
    PdfOut(QStringLiteral("endobj"));

    PdfNewObject();
    const int n = w.objectCount;
    font.objectNumber = n;
    PdfOut(QStringLiteral("<</Type /Font"));
    PdfOut(QStringLiteral("/Subtype /TrueType"));
    PdfOut(QLatin1String("/Name /F") + PdfFontNumber(font.index));
    PdfOut(QLatin1String("/BaseFont /") + name);
    PdfOut(QStringLiteral("/Encoding /WinAnsiEncoding"));
    PdfOut(QStringLiteral("/FirstChar 0"));
    PdfOut(QStringLiteral("/LastChar 255"));
    PdfOut(QLatin1String("/Widths ") + PdfFontRef(widths));
    PdfOut(QLatin1String("/FontDescriptor ") + PdfFontRef(n + 1));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
    WriteDescriptor(font, name);
}

void WriteStandardFont(PdfFont& font, const QString& name) {
    PdfNewObject();
    font.objectNumber = pdfWriter.objectCount;
    PdfOut(QStringLiteral("<</Type /Font"));
    PdfOut(QLatin1String("/BaseFont /") + name);
    PdfOut(QStringLiteral("/Subtype /Type1"));
    // The two symbol fonts are read by their own built-in encodings.
    if (font.name != QLatin1String("Symbol") && font.name != QLatin1String("ZapfDingbats"))
        PdfOut(QStringLiteral("/Encoding /WinAnsiEncoding"));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
}

}  // namespace

int PdfPutFonts() {
    WriteFontFiles();
    for (PdfFont& font : pdfFontList) {
        // Through the name escapes, no font name can end the dictionary early.
        const QString name = PdfNameText(font.name);
        if (font.type == 0)
            WriteStandardFont(font, name);
        else if (font.unicode != 0)
            WriteType0Font(font, name);
        else
            WriteTrueTypeFont(font, name);
        font.charToGlyph.reset();
    }
    return 0;
}

}  // namespace qm
