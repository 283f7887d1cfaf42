/*
 * Checks how PdfSetFont turns a family, style and size into a font record and a line on the page,
 * and whether the widths in those records are right. Selections are run through a document in
 * points, and the tests compare the records, the current font, the page bytes and the style fields
 * left behind. The widths are checked twice: by sample codes with known values, and in full
 * against tables that the afmwidths reader builds from the metric files. The last test runs that
 * reader and its layout step on small made-up input.
 */
#include "pdf_test_support.h"

#include "afm_widths.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "support/test_paths.h"

#include <QFile>

#include <utility>
#include <vector>

namespace qm {
namespace {

using test::PageBytes;
using test::PdfWriterTest;

class PdfFontsTest : public PdfWriterTest {
protected:
    // A document in points with one page open, its opening lines written.
    void OpenPage() {
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        // The length of the opening lines is kept, so that NewPageLines can cut them off. It is
        // valid for page 1 only, and only after OpenPage has run.
        pageStart = PageBytes(doc, 1).size();
    }
    // What the page got after its opening lines.
    QByteArray NewPageLines() const { return PageBytes(doc, 1).mid(pageStart); }
    qsizetype pageStart = 0;
};

struct FontCall {
    const char* family;
    const char* style;
    int size;
};

// The key is the style, filled up on the left with underscores to three characters, then a plus
// sign and the family in capitals: Arial with "bi" gives "_BI+HELVETICA". The name is the standard
// font that the record stands for.
struct FontRecord {
    const char* key;
    const char* name;
};

TEST_F(PdfFontsTest, SelectionsLeaveRecordsAndLines) {
    // U never reaches the key or the stored style; it only sets the underline flag, so " ub "
    // leaves "B" with underline 1. Where key and known fonts do not match, the record keeps its
    // own key but is Courier: "BIBI" is cut to "BIB", which names no standard font. A line is
    // written when font or size changes, and a new record is made only when the key is new.
    const struct {
        const char* label;
        std::vector<FontCall> calls;
        std::vector<FontRecord> records;
        int current;  // 1-based record in use afterwards
        const char* lines;
        const char* fontStyle;
        int underline;
        int fontSizePt;
    } cases[] = {
        {"Arial is Helvetica; bi is BI",
         {{"Arial", "bi", 10}},
         {{"_BI+HELVETICA", "Helvetica-BoldOblique"}},
         1, "BT /F1 10.00 Tf ET\n", "BI", 0, 10},
        {"ib and BI are one font, written once",
         {{"Times", "ib", 12}, {"times", "BI", 12}},
         {{"_BI+TIMES", "Times-BoldItalic"}},
         1, "BT /F1 12.00 Tf ET\n", "BI", 0, 12},
        {"Symbol takes no style",
         {{"Symbol", "B", 9}},
         {{"___+SYMBOL", "Symbol"}},
         1, "BT /F1 9.00 Tf ET\n", "", 0, 9},
        {"ZapfDingbats takes no style",
         {{"zapfdingbats", "bi", 9}},
         {{"___+ZAPFDINGBATS", "ZapfDingbats"}},
         1, "BT /F1 9.00 Tf ET\n", "", 0, 9},
        {"an unknown family is Courier",
         {{"Verdana", "", 12}},
         {{"___+VERDANA", "Courier"}},
         1, "BT /F1 12.00 Tf ET\n", "", 0, 12},
        {"a leading blank keeps Arial from being Helvetica",
         {{" Arial", "", 12}},
         {{"___+ARIAL", "Courier"}},
         1, "BT /F1 12.00 Tf ET\n", "", 0, 12},
        {"U underlines and leaves the style",
         {{"Helvetica", "U", 12}},
         {{"___+HELVETICA", "Helvetica"}},
         1, "BT /F1 12.00 Tf ET\n", "", 1, 12},
        {"underline with bold, blanks trimmed",
         {{"Courier", " ub ", 11}},
         {{"__B+COURIER", "Courier-Bold"}},
         1, "BT /F1 11.00 Tf ET\n", "B", 1, 11},
        {"one font in two sizes is one record and two lines",
         {{"Helvetica", "", 12}, {"Helvetica", "", 14}},
         {{"___+HELVETICA", "Helvetica"}},
         1, "BT /F1 12.00 Tf ET\nBT /F1 14.00 Tf ET\n", "", 0, 14},
        {"an unchanged font writes nothing, whatever the case",
         {{"Courier", "i", 10}, {"COURIER", "I", 10}},
         {{"__I+COURIER", "Courier-Oblique"}},
         1, "BT /F1 10.00 Tf ET\n", "I", 0, 10},
        {"size 0 keeps the size, an empty family the family",
         {{"Times", "", 0}, {"", "B", 0}},
         {{"___+TIMES", "Times-Roman"}, {"__B+TIMES", "Times-Bold"}},
         2, "BT /F1 12.00 Tf ET\nBT /F2 12.00 Tf ET\n", "B", 0, 12},
        {"going back to a font reuses its record",
         {{"Helvetica", "", 12}, {"Times", "", 12}, {"helvetica", "", 12}},
         {{"___+HELVETICA", "Helvetica"}, {"___+TIMES", "Times-Roman"}},
         1, "BT /F1 12.00 Tf ET\nBT /F2 12.00 Tf ET\nBT /F1 12.00 Tf ET\n", "", 0, 12},
        {"a style longer than three letters is cut in the key",
         {{"Times", "BIBI", 8}},
         {{"BIB+TIMES", "Courier"}},
         1, "BT /F1 8.00 Tf ET\n", "BIBI", 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows must not inherit a font or size: the row with size 0 expects the default of 12, but
        // the row before it ends at size 10. InitPdfWriter has to follow the assignment, which
        // replaces all the fields.
        doc = PdfDocument();
        InitPdfWriter(doc);
        OpenPage();
        for (const FontCall& call : c.calls)
            EXPECT_EQ(PdfSetFont(doc, QLatin1String(call.family), QLatin1String(call.style), call.size), 0);

        // Fatal on a mismatch, because the loop below indexes doc.fonts by the expected records.
        ASSERT_EQ(doc.fonts.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(doc.fonts[i].key, QLatin1String(c.records[i].key));
            EXPECT_EQ(doc.fonts[i].name, QLatin1String(c.records[i].name));
            EXPECT_EQ(doc.fonts[i].index, int(i) + 1);
            EXPECT_EQ(doc.fonts[i].type, 0);
        }
        EXPECT_EQ(doc.currentFont, c.current);
        // currentFont counts from 1, and PdfCurrentFont hands out the address of the record inside
        // doc.fonts, not a copy.
        EXPECT_EQ(PdfCurrentFont(doc), &doc.fonts[size_t(c.current - 1)]);
        EXPECT_EQ(NewPageLines(), QByteArray(c.lines));
        EXPECT_EQ(doc.fontStyle, QLatin1String(c.fontStyle));
        EXPECT_EQ(doc.underline, c.underline);
        EXPECT_EQ(doc.fontSizePt, c.fontSizePt);
    }
}

TEST_F(PdfFontsTest, FontSizeIsInUserUnits) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);  // millimetres
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 12);
    // fontSize is the point size divided by the scale: 12 points are about 4.23 mm, and 36 points
    // are 36 / 72 = 0.5 inch.
    EXPECT_FLOAT_EQ(doc.fontSize, 12 / 2.8346457f);
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("in"), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 36);
    EXPECT_FLOAT_EQ(doc.fontSize, 0.5f);
}

TEST_F(PdfFontsTest, AFontChosenBeforeTheFirstPageIsWrittenByIt) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    // Taken after creation, so the comparison shows that the selection itself adds no bytes. It
    // still makes the record and stores size and underline for the first page to use.
    const QByteArray before = test::DocumentBytes(doc);
    PdfSetFont(doc, QStringLiteral("Times"), QStringLiteral("U"), 11);
    EXPECT_EQ(test::DocumentBytes(doc), before) << "nothing is written without a page";
    ASSERT_EQ(doc.fonts.size(), 1u);

    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // The first page writes the pending selection after its caps and width lines, and does so
    // without making a second record.
    EXPECT_EQ(PageBytes(doc, 1), QByteArray("2 J\n0.57 w\nBT /F1 11.00 Tf ET\n"));
    EXPECT_EQ(doc.fonts.size(), 1u);
    EXPECT_EQ(doc.underline, 1);
}

TEST_F(PdfFontsTest, EveryPageSelectsTheFontAgainAfterCapsAndLineWidth) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // Helvetica-Bold becomes F1 and Courier F2. Only the font current at the page change is
    // selected on the new page, so pages 2 and 3 name F2 alone.
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("BU"), 12);
    PdfSetFont(doc, QStringLiteral("Courier"), QString(), 10);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QStringLiteral("L"), QString()), 1);
    for (const int page : {2, 3})
        EXPECT_EQ(PageBytes(doc, page), QByteArray("2 J\n0.57 w\nBT /F2 10.00 Tf ET\n")) << "page " << page;
    EXPECT_EQ(doc.fonts.size(), 2u);
    // Selecting Courier without U has switched off the underline that came with Helvetica.
    EXPECT_EQ(doc.underline, 0);

    // Underline is part of the font carried over.
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("BU"), 12);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // The font line has no sign of the underline, which is carried in the flag only.
    EXPECT_EQ(PageBytes(doc, 4), QByteArray("2 J\n0.57 w\nBT /F1 12.00 Tf ET\n"));
    EXPECT_EQ(doc.underline, 1);
    EXPECT_EQ(doc.currentFont, 1);
}

TEST_F(PdfFontsTest, WidthsAreLaidOutAsPublished) {
    // Widths are in thousandths of the font size: 'A' at 667 is 8.004 points wide at size 12.
    // Codes without a character still have an entry. In Helvetica and Times, codes 0 to 31 are as
    // wide as the space, and codes such as 127 and 129 count 350. Symbol gives 250 to its control
    // codes and 0 to unused ones, ZapfDingbats 0 to both, and Courier 600 throughout. Verdana
    // shows that an unknown family gets Courier's widths too.
    const struct {
        const char* family;
        const char* style;
        std::vector<int> codes;
        int width;
    } cases[] = {
        {"Helvetica", "", {'A'}, 667},
        {"Helvetica", "I", {'A'}, 667},
        {"Helvetica", "B", {'A'}, 722},
        {"Times", "", {'A'}, 722},
        {"Times", "I", {'A'}, 611},
        {"Helvetica", "", {' ', 160}, 278},  // 160 is the space again
        {"Helvetica", "", {145, 146}, 222},  // single quotes
        {"Helvetica", "", {150}, 556},       // en dash
        {"Helvetica", "", {45, 173}, 333},   // the hyphen at both its codes
        {"Times", "", {150}, 500},           // en dash
        {"Times", "", {151, 133}, 1000},     // em dash, ellipsis
        {"Times", "B", {233}, 444},          // e acute
        {"Times", "B", {163}, 500},          // pound
        {"Courier", "B", {163, 233}, 600},
        {"Helvetica", "", {128}, 556},
        {"Helvetica", "B", {128}, 556},
        {"Helvetica", "I", {128}, 556},
        {"Helvetica", "BI", {128}, 556},
        {"Times", "", {128}, 500},
        {"Times", "B", {128}, 500},
        {"Times", "I", {128}, 500},
        {"Times", "BI", {128}, 500},
        {"Helvetica", "", {0, 1, 9, 10, 31}, 278},
        {"Helvetica", "BI", {0, 13, 31}, 278},
        {"Times", "", {0, 9, 31}, 250},
        {"Times", "B", {0, 31}, 250},
        {"Helvetica", "", {127, 129, 141, 143, 144, 157}, 350},
        {"Times", "BI", {127, 129, 141, 143, 144, 157}, 350},
        {"Symbol", "", {0, 15, 31}, 250},
        {"Symbol", "", {127, 128, 255}, 0},
        {"Symbol", "", {240}, 790},  // the apple, where the standard encoding has it
        {"ZapfDingbats", "", {0, 31, 127, 255}, 0},
        {"Courier", "", {0, 'A', 127, 128, 255}, 600},
        {"Courier", "BI", {0, 'i', 255}, 600},
        {"Verdana", "", {0, 'A', 'i', 200, 255}, 600},
    };
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    for (const auto& c : cases) {
        PdfSetFont(doc, QLatin1String(c.family), QLatin1String(c.style), 12);
        const PdfFont* font = PdfCurrentFont(doc);
        ASSERT_NE(font, nullptr);
        for (const int code : c.codes)
            EXPECT_EQ(font->widths[size_t(code)], c.width) << font->name.toStdString() << " code " << code;
    }
}

// Each of the fourteen fonts, selected as the program selects it, carries the
// widths that the metric files give.
TEST_F(PdfFontsTest, WidthTablesEqualTheMetricFiles) {
    // tables and the font list run in parallel: tables[f] holds the 256 widths of fonts[f].
    std::vector<std::array<int, 256>> tables;
    std::string error;
    ASSERT_TRUE(afmwidths::ReadAllWidths(afmwidths::kDefaultAfmFolder, tables, error)) << error;
    const std::vector<afmwidths::StandardFont>& fonts = afmwidths::VariableWidthFonts();
    ASSERT_EQ(tables.size(), fonts.size());

    // Pairs as a caller would pass them to PdfSetFont. They are matched to the metric files by the
    // PDF name of the record that results.
    const std::pair<const char*, const char*> selections[] = {
        {"Courier", ""},   {"Courier", "B"},   {"Courier", "I"},   {"Courier", "BI"},
        {"Helvetica", ""}, {"Helvetica", "B"}, {"Helvetica", "I"}, {"Helvetica", "BI"},
        {"Times", ""},     {"Times", "B"},     {"Times", "I"},     {"Times", "BI"},
        {"Symbol", ""},    {"ZapfDingbats", ""},
    };
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    int compared = 0;
    for (const auto& [family, style] : selections) {
        PdfSetFont(doc, QLatin1String(family), QLatin1String(style), 12);
        const PdfFont& font = *PdfCurrentFont(doc);
        for (size_t f = 0; f < fonts.size(); ++f) {
            // A selection whose name is not in the metric list is passed over without a failure,
            // which is why the matches are counted.
            if (font.name != QLatin1String(fonts[f].pdfName))
                continue;
            ++compared;
            for (int code = 0; code < 256; ++code)
                EXPECT_EQ(font.widths[size_t(code)], tables[f][size_t(code)])
                    << fonts[f].pdfName << " code " << code;
        }
    }
    // Without this count a misspelt or missing name would leave a table uncompared and the test
    // would still pass.
    EXPECT_EQ(compared, int(fonts.size())) << "every metric file's font is selectable";

    // The source holds exactly what the generator writes from the metric files.
    QFile source(qm_test::SourcePath(u"/src/pdf/pdf_standard_font_widths.cpp"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, comments and line ends included. After a change to the
    // metric files or the generator, the source must be generated again; an edit by hand makes
    // this fail.
    EXPECT_EQ(source.readAll().toStdString(), afmwidths::WidthsSource(tables));
}

TEST(AfmWidthsTest, MissingFilesAndGlyphsAreReported) {
    std::vector<afmwidths::AfmGlyph> glyphs;
    std::string error;
    EXPECT_FALSE(afmwidths::ReadAfm("/nonexistent/None.afm", glyphs, error));
    // The message has to name the file that could not be read.
    EXPECT_NE(error.find("/nonexistent/None.afm"), std::string::npos);

    // A font without the WinAnsi glyphs cannot be laid out in WinAnsi order.
    glyphs = {{32, 250, "space"}, {65, 700, "A"}};
    std::array<int, 256> widths{};
    const afmwidths::StandardFont winAnsi{"Test", "test.afm", afmwidths::Layout::WinAnsi, 0};
    EXPECT_FALSE(afmwidths::LayOutWidths(winAnsi, glyphs, widths, error));
    EXPECT_NE(error.find("exclam"), std::string::npos) << error;

    // A built-in layout takes the codes as they stand, but for a moved glyph,
    // and leaves the rest 0.
    const afmwidths::StandardFont builtIn{"Test", "test.afm", afmwidths::Layout::BuiltIn, 111, "B", 200};
    // A code of -1 marks a glyph outside the encoding; it must be skipped and not used as an index
    // into the widths.
    glyphs.push_back({-1, 900, "unencoded"});
    glyphs.push_back({66, 650, "B"});
    ASSERT_TRUE(afmwidths::LayOutWidths(builtIn, glyphs, widths, error));
    EXPECT_EQ(widths[0], 111);
    EXPECT_EQ(widths[31], 111);
    EXPECT_EQ(widths[32], 250);
    EXPECT_EQ(widths[65], 700);
    // The moved glyph leaves its own code empty: B is listed at 66, but its 650 goes to 200, and
    // 66 stays 0.
    EXPECT_EQ(widths[66], 0);
    EXPECT_EQ(widths[200], 650);
    EXPECT_EQ(widths[255], 0);
}

}  // namespace
}  // namespace qm
