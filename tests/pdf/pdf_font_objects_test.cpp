/*
 * Checks the objects that PdfPutFonts writes for a document's fonts, and what a save does when
 * such an object cannot be produced. The tests put records into doc.fonts and programs into
 * doc.fontFiles, run PdfPutFonts alone or as part of closing and saving, and then cut single
 * objects out of the resulting bytes. Object numbers are part of the expectations: a new document
 * has used 1 and 2, font programs come next, and the objects of the fonts follow them. Program
 * streams are decoded again and compared with the bytes that went in.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_objects.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <utility>

namespace qm {
namespace {

using test::Bytes;
using test::CompressWithZlib;
using test::DecodeAscii85;
using test::DocumentBytes;
using test::EmbeddedFont;
using test::ObjectText;
using test::PdfWriterTest;

// The bytes between "stream" and "endstream" of an object's text.
QByteArray StreamOf(const QByteArray& object) {
    // The search for the end runs from the back, so that stream data which happens to contain the
    // end marker does not cut the result short. The 8 below is the length of "\nstream\n". A
    // missing marker gives an empty array.
    const qsizetype start = object.indexOf("\nstream\n");
    const qsizetype end = object.lastIndexOf("\nendstream\n");
    if (start < 0 || end < start)
        return QByteArray();
    return object.mid(start + 8, end - start - 8);
}

// size is the room for the decoded data, not an exact length: shorter output is truncated to what
// came out, while longer output or damaged input makes uncompress fail and returns an empty array.
QByteArray Inflate(const QByteArray& data, qsizetype size) {
    QByteArray out(size, '\0');
    uLongf length = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(length));
    return out;
}

// Some bytes that stand for a font program: every value, and runs of zeros.
QByteArray ProgramBytes(int size) {
    // The first 8 of every 50 bytes are zero, which gives ASCII85 whole groups of four zeros, its
    // special case. Elsewhere i * 73 modulo 256 spreads the values: byte 8 is 584 & 0xFF = 72. As
    // 73 is odd, the product runs through all 256 values before it repeats.
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i % 50 < 8 ? 0 : (i * 73) & 0xFF));
    return bytes;
}

// The length is stored apart from the buffer. It becomes /Length1, the size of the program before
// any encoding.
PdfFontFile FontFile(PdfDocument& doc, const QString& name, const QByteArray& bytes) {
    PdfFontFile file;
    file.name = name;
    file.size = bytes.size();
    PdfBufferAppendBytes(doc, file.data, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    return file;
}

void AddFont(PdfDocument& doc, PdfFont font) {
    // The index is the 1-based place in doc.fonts and yields the resource name, /F1 for the first
    // font. It has to be set before the record is moved into the list.
    font.index = int(doc.fonts.size()) + 1;
    doc.fonts.push_back(std::move(font));
}

class PdfFontObjectsTest : public PdfWriterTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the document is created on what it prepares. If the
        // assertion fails, the test body does not run.
        PdfWriterTest::SetUp();
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    }
    // Deleted with its saved PDFs when the fixture goes, so no test finds a file left by another.
    QTemporaryDir dir;
};

TEST_F(PdfFontObjectsTest, StandardFontObject) {
    // These two calls use up numbers 3 and 4. The font then gets 5, which shows that its number
    // comes from the document's running count.
    PdfNewObject(doc);
    PdfNewObject(doc);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 12);
    EXPECT_EQ(PdfPutFonts(doc), 0);
    EXPECT_EQ(ObjectText(DocumentBytes(doc), 5),
              QByteArray("5 0 obj\n<</Type /Font\n/BaseFont /Helvetica\n/Subtype /Type1\n"
                         "/Encoding /WinAnsiEncoding\n>>\nendobj\n"));
    EXPECT_EQ(doc.fonts[0].objectNumber, 5);
}

TEST_F(PdfFontObjectsTest, OnlyTheSymbolFontsKeepTheirOwnEncoding) {
    // Row i is compared with doc.fonts[i], so the rows must each select a different font: a
    // repeated one would reuse its record and shift the rest. Arial counts as Helvetica, and IB is
    // the same style as BI.
    const struct {
        const char* family;
        const char* style;
        const char* name;
        bool winAnsi;
    } cases[] = {
        {"Courier", "", "Courier", true},
        {"Courier", "B", "Courier-Bold", true},
        {"Courier", "I", "Courier-Oblique", true},
        {"Courier", "BI", "Courier-BoldOblique", true},
        {"Helvetica", "", "Helvetica", true},
        {"Arial", "B", "Helvetica-Bold", true},
        {"Helvetica", "I", "Helvetica-Oblique", true},
        {"Helvetica", "IB", "Helvetica-BoldOblique", true},
        {"Times", "", "Times-Roman", true},
        {"Times", "B", "Times-Bold", true},
        {"Times", "I", "Times-Italic", true},
        {"Times", "BI", "Times-BoldItalic", true},
        {"Symbol", "", "Symbol", false},
        {"ZapfDingbats", "", "ZapfDingbats", false},
    };
    for (const auto& c : cases)
        PdfSetFont(doc, QLatin1String(c.family), QLatin1String(c.style), 10);
    PdfPutFonts(doc);
    const QByteArray pdf = DocumentBytes(doc);
    ASSERT_EQ(doc.fonts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray object = ObjectText(pdf, doc.fonts[i].objectNumber);
        // The line breaks on both sides make the match exact; otherwise "Helvetica" would also be
        // found in "Helvetica-Bold".
        EXPECT_TRUE(object.contains("\n/BaseFont /" + QByteArray(cases[i].name) + "\n")) << object.constData();
        EXPECT_EQ(object.contains("/Encoding /WinAnsiEncoding"), cases[i].winAnsi) << cases[i].name;
        // Stricter than the check above: a symbol font may have no /Encoding entry at all, not
        // just no WinAnsi one.
        EXPECT_FALSE(object.contains("/Encoding") && !cases[i].winAnsi) << cases[i].name;
    }
}

TEST_F(PdfFontObjectsTest, NoFontsWriteNoObjects) {
    const QByteArray before = DocumentBytes(doc);
    PdfPutFonts(doc);
    EXPECT_EQ(DocumentBytes(doc), before);
    EXPECT_EQ(doc.objectCount, 2);

    // State 1 is a created document with no page open, the state from which the full save starts
    // here.
    doc.state = 1;
    PdfSave(doc, dir.filePath(QStringLiteral("plain.pdf")));
    QFile file(dir.filePath(QStringLiteral("plain.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_FALSE(pdf.contains("/Type /Font")) << pdf.constData();
    // The resource dictionary still has its /Font entry, left empty.
    EXPECT_TRUE(pdf.contains("/Font <<\n>>\n"));
}

TEST_F(PdfFontObjectsTest, TrueTypeFontWithItsWidthsDescriptorAndProgram) {
    // The program's name differs from the font's only in case and must still be found. The numbers
    // then run: program 3, widths 4, font 5, descriptor 6.
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("TIMES NEW ROMAN"), ProgramBytes(1000)));
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Times New Roman"), true, 0));
    PdfPutFonts(doc);
    const QByteArray pdf = DocumentBytes(doc);

    EXPECT_EQ(doc.fontFiles[0].objectNumber, 3);
    // The expected array has one entry for each of the 256 codes. Only 'A' has a width of its own;
    // the others get the missing width of 500. A blank follows each number, the last one included.
    QByteArray widths = "4 0 obj\n[";
    for (int code = 0; code < 256; ++code)
        widths += code == 'A' ? "700 " : "500 ";
    widths += "]\nendobj\n";
    EXPECT_EQ(ObjectText(pdf, 4), widths);
    EXPECT_EQ(doc.fonts[0].objectNumber, 5);
    // A blank would end a PDF name, so it is written as #20.
    EXPECT_EQ(ObjectText(pdf, 5),
              QByteArray("5 0 obj\n<</Type /Font\n/Subtype /TrueType\n/Name /F1\n/BaseFont /Times#20New#20Roman\n"
                         "/Encoding /WinAnsiEncoding\n/FirstChar 0\n/LastChar 255\n/Widths 4 0 R\n"
                         "/FontDescriptor 6 0 R\n>>\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 6),
              QByteArray("6 0 obj\n<</Type /FontDescriptor\n/FontName /Times#20New#20Roman\n/Ascent 891\n"
                         "/Descent -216\n/CapHeight 662\n/Flags 4\n/FontBBox [-568 -307 2000 1007]\n"
                         "/ItalicAngle -12.00\n/StemV 80\n/MissingWidth 500\n/FontFile2 3 0 R\n>>\nendobj\n"));
    EXPECT_EQ(doc.objectCount, 6);
}

TEST_F(PdfFontObjectsTest, FontNamesCannotEndTheDictionary) {
    // Characters that would end or break a name are written as # and two hex digits: > is 3E, / is
    // 2F, % is 25. The # itself becomes #23, or a reader would take "#1" for the start of an
    // escape.
    const struct {
        const char* name;
        const char* written;
    } cases[] = {
        {"Times New Roman", "Times#20New#20Roman"},
        {"Evil>>/Type (x) [y] <z>", "Evil#3E#3E#2FType#20#28x#29#20#5By#5D#20#3Cz#3E"},
        {"Per%Cent#1", "Per#25Cent#231"},
    };
    for (const auto& c : cases)
        AddFont(doc, EmbeddedFont(doc, QLatin1String(c.name), false, 0));
    PdfPutFonts(doc);
    const QByteArray pdf = DocumentBytes(doc);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int n = doc.fonts[i].objectNumber;
        EXPECT_TRUE(ObjectText(pdf, n).contains("\n/BaseFont /" + QByteArray(cases[i].written) + "\n"))
            << cases[i].name;
        // With no program in the document each font takes three numbers in a row: widths, font,
        // descriptor. The descriptor is thus n + 1.
        EXPECT_TRUE(ObjectText(pdf, n + 1).contains("\n/FontName /" + QByteArray(cases[i].written) + "\n"))
            << cases[i].name;
    }
}

TEST_F(PdfFontObjectsTest, FontWithoutGlyphMapOrProgram) {
    // A program that no font asks for is written all the same and takes number 3, which is why the
    // widths are object 4 and the descriptor object 6.
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("Other"), ProgramBytes(10)));
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Plain"), false, 0));
    PdfPutFonts(doc);
    const QByteArray pdf = DocumentBytes(doc);
    // Without a glyph map the widths array is empty, and the descriptor's /MissingWidth is what
    // remains.
    EXPECT_EQ(ObjectText(pdf, 4), QByteArray("4 0 obj\n[]\nendobj\n"));
    EXPECT_FALSE(ObjectText(pdf, 6).contains("/FontFile2")) << "no program of that name";
    EXPECT_TRUE(ObjectText(pdf, 6).contains("/MissingWidth 500\n"));
}

TEST_F(PdfFontObjectsTest, FontFileMatchIgnoresCase) {
    // The matching program is put second on purpose: the link has to follow the name and not the
    // position. The programs take 3 and 4, so the widths are 5, the font 6 and the descriptor 7.
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("Courier New"), ProgramBytes(10)));
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("ARIAL"), ProgramBytes(20)));
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Arial"), true, 0));
    PdfPutFonts(doc);
    EXPECT_EQ(doc.fontFiles[1].objectNumber, 4);
    EXPECT_TRUE(ObjectText(DocumentBytes(doc), 7).contains("\n/FontFile2 4 0 R\n"));
}

TEST_F(PdfFontObjectsTest, FontProgramsAreEncodedOrCompressed) {
    const QByteArray program = ProgramBytes(1000);
    const struct {
        const char* label;
        PdfCompressProcedure compress;
        const char* filter;
    } cases[] = {
        {"ASCII85 without a compress procedure", nullptr, "/Filter /ASCII85Decode\n"},
        {"zlib with one", CompressWithZlib, "/Filter /FlateDecode\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new document per row brings the count back to 2, so the program is object 3 both
        // times.
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
        doc.compressProcedure = c.compress;
        doc.fontFiles.push_back(FontFile(doc, QStringLiteral("Arial"), program));
        PdfPutFonts(doc);
        const QByteArray object = ObjectText(DocumentBytes(doc), 3);
        const QByteArray stream = StreamOf(object);
        // /Length has to be the size of the encoded stream as it stands in the file, while
        // /Length1 stays at the 1000 bytes of the program itself.
        EXPECT_TRUE(object.startsWith("3 0 obj\n<<\n" + QByteArray(c.filter) + "/Length " +
                                      QByteArray::number(stream.size()) + "\n/Length1 1000\n>>\nstream\n"))
            << object.left(80).constData();
        const QByteArray decoded = c.compress ? Inflate(stream, 1000) : DecodeAscii85(stream);
        EXPECT_EQ(decoded, program);
        // Once written, the program lives only in the document's bytes; the record stays, with its
        // object number and a null buffer.
        EXPECT_EQ(doc.fontFiles[0].data.data, nullptr) << "the program's memory is released";
    }
}

TEST_F(PdfFontObjectsTest, Type0FontObjectsAreNumberedFromItsMap) {
    PdfNewObject(doc);  // object 3: something before the fonts
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Mapped"), true, 1));
    PdfPutFonts(doc);
    const QByteArray pdf = DocumentBytes(doc);
    // The number of the map object. Object 3 is taken above, so the map is 4, and the font, its
    // descendant and the descriptor follow as m + 1 to m + 3.
    const int m = 4;
    EXPECT_EQ(doc.fonts[0].objectNumber, m + 1);
    EXPECT_EQ(ObjectText(pdf, m + 1),
              QByteArray("5 0 obj\n<</Type /Font\n/Subtype /Type0\n/BaseFont /Mapped-UCS\n/Encoding /Identity-H\n"
                         "/DescendantFonts [6 0 R]\n>>\nendobj\n"));
    // Character codes serve directly as CIDs: /W gives 65 ('A') the width 700 and 8364 (the euro
    // sign, 0x20AC) the width 800. The stream in object 4 then leads from each code to its glyph.
    EXPECT_EQ(ObjectText(pdf, m + 2),
              QByteArray("6 0 obj\n<</Type /Font\n/Subtype /CIDFontType2\n/BaseFont /Mapped\n"
                         "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>>\n"
                         "/FontDescriptor 7 0 R\n/W [65 [700] 8364 [800] ]\n/CIDToGIDMap 4 0 R\n>>\nendobj\n"));
    EXPECT_TRUE(ObjectText(pdf, m + 3).startsWith("7 0 obj\n<</Type /FontDescriptor\n/FontName /Mapped\n"));
    EXPECT_EQ(doc.objectCount, m + 3);

    const QByteArray map = ObjectText(pdf, m);
    EXPECT_TRUE(map.startsWith("4 0 obj\n<<\n/Filter /ASCII85Decode\n")) << map.left(60).constData();
    EXPECT_TRUE(map.contains("\n/Length1 131072\n>>\nstream\n"));
    // The map has two bytes for each of 65536 codes, high byte first, 131072 in all. Glyph 1 for
    // 'A' sets byte 2 * 65 + 1 = 131, and glyph 2 for the euro sign sets byte 2 * 8364 + 1 =
    // 16729; codes without a glyph stay 0.
    QByteArray expected(131072, '\0');
    expected[2 * 'A' + 1] = 1;
    expected[2 * 0x20AC + 1] = 2;
    EXPECT_EQ(DecodeAscii85(StreamOf(map)), expected);
    EXPECT_EQ(doc.fonts[0].charToGlyph.data, nullptr) << "the map's memory is released";
}

TEST_F(PdfFontObjectsTest, AProgramThatCannotBeEncodedIsNotLabelledAndNotSaved) {
    const QString path = dir.filePath(QStringLiteral("unencoded.pdf"));
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("Arial"), ProgramBytes(1000)));
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Arial"), true, 0));
    // AddFont only adds the record, so the font must be made current by hand before text can use
    // it.
    doc.currentFont = 1;
    PdfText(doc, QStringLiteral("AB"), 10, 10);
    // The copy of the program fits; its encoded text does not.
    pdfMemoryLimit.largestBlock = 3000;
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);
    const qsizetype program = pdf.indexOf("/Length1 1000");
    ASSERT_GE(program, 0);
    // Only the bytes up to this program's dictionary are searched, since a label on some later
    // object would say nothing about it.
    EXPECT_FALSE(pdf.left(program).contains("/ASCII85Decode"));
    // The program falls back to its raw bytes: no filter is named, and both lengths are 1000.
    EXPECT_TRUE(pdf.contains("<<\n/Length 1000\n/Length1 1000\n>>\nstream\n"));
    EXPECT_EQ(doc.status, 18);

    // The limit must be lifted before the next creation, which also clears status 18 from the
    // first half.
    pdfMemoryLimit.reset();
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    doc.fontFiles.push_back(FontFile(doc, QStringLiteral("Arial"), ProgramBytes(1000)));
    AddFont(doc, EmbeddedFont(doc, QStringLiteral("Arial"), true, 0));
    pdfMemoryLimit.largestBlock = 3000;
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 18);
    // A failure while the fonts are written has to stop the save before any file appears under the
    // path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfFontObjectsTest, AFontWithoutAnObjectKeepsTheDocumentUnsaved) {
    const QString path = dir.filePath(QStringLiteral("fontless.pdf"));
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Times"), QString(), 12);
    PdfText(doc, QStringLiteral("Hello"), 20, 20);
    // Without this procedure no font objects are written, although the page already selects /F1.
    doc.putFontsProcedure = nullptr;
    PdfSave(doc, path);
    EXPECT_FALSE(QFile::exists(path)) << "the page would name a font that has no object";
    EXPECT_NE(doc.status, 0);
}

TEST_F(PdfFontObjectsTest, DocumentsInARowShareNoFont) {
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 12);
    PdfSetFont(doc, QStringLiteral("Times"), QString(), 12);
    PdfSave(doc, dir.filePath(QStringLiteral("first.pdf")));
    // Saving empties the font list, so there is no current font, and a text measures 0 instead of
    // using widths that are gone.
    EXPECT_TRUE(doc.fonts.empty());
    EXPECT_EQ(PdfCurrentFont(doc), nullptr);
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("A"), 0), 0) << "the saved document's font is gone";

    // A document begun and abandoned leaves nothing behind either.
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Symbol"), QString(), 12);
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    EXPECT_TRUE(doc.fonts.empty());
    EXPECT_EQ(PdfCurrentFont(doc), nullptr);

    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Courier"), QString(), 12);
    // Numbering starts at 1 again, as in a first document.
    EXPECT_EQ(PdfCurrentFont(doc)->index, 1);
    const QString path = dir.filePath(QStringLiteral("second.pdf"));
    PdfSave(doc, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The line break keeps "/Type /FontDescriptor" out of the count.
    EXPECT_EQ(pdf.count("/Type /Font\n"), 1);
    EXPECT_TRUE(pdf.contains("/BaseFont /Courier\n"));
}

}  // namespace
}  // namespace qm
