/*
 * Checks how text is coloured, measured and written, by reading the document's fields and the
 * content of page 1 directly, without saving a file. Most page tests note the length of the
 * content once a font is selected and then compare only what PdfText adds. Tests that run through
 * a table create the document anew for each case, so a colour, font or spacing set by one case
 * does not reach the next.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_text.h"

namespace qm {
namespace {

using test::EmbeddedFont;
using test::PageBytes;
using test::PdfWriterTest;

// Adds a ready page and a mark in its content to the common fixture.
class PdfTextTest : public PdfWriterTest {
protected:
    // A document in points with one page open and Helvetica 12 selected.
    void OpenPageWithHelvetica(const char* style = "") {
        // The two assertions leave only this helper when they fail; the calling test goes on.
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        PdfSetFont(doc, QStringLiteral("Helvetica"), QLatin1String(style), 12);
        // Taken after the font is selected, so whatever the new page and the font selection wrote
        // stays out of NewPageLines.
        pageStart = PageBytes(doc, 1).size();
    }
    // Looks at page 1 only, from the mark onwards, and is empty when nothing was added.
    QByteArray NewPageLines() const { return PageBytes(doc, 1).mid(pageStart); }
    qsizetype pageStart = 0;
};

TEST_F(PdfTextTest, TextColours) {
    // Components run from 0 to 255 and are divided by 255, so 128 becomes 0.502 and 51 becomes
    // 0.200. A negative g selects grey, and so does black given as three zeros. The flag is 1 when
    // the resulting text differs from fillColor as a string, even if both mean the same colour.
    const struct {
        float r, g, b;
        const char* fillColor;
        const char* textColor;
        int colorFlag;
    } cases[] = {
        {255, 0, 0, "0 g", "1.000 0.000 0.000 rg", 1},
        {128, -1, 0, "0 g", "0.502 g", 1},
        {0, 0, 0, "0 g", "0.000 g", 1},  // not the same text as "0 g"
        {0, 128, 255, "0 g", "0.000 0.502 1.000 rg", 1},
        {51, -1, 200, "0 g", "0.200 g", 1},  // grey takes r only
        {128, -1, 0, "0.502 g", "0.502 g", 0},  // same as the fill: no wrapping needed
    };
    for (const auto& c : cases) {
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        doc.fillColor = QLatin1String(c.fillColor);
        EXPECT_EQ(PdfSetTextColor(doc, c.r, c.g, c.b), 0);
        EXPECT_EQ(doc.textColor, QLatin1String(c.textColor)) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(doc.colorFlag, c.colorFlag) << c.textColor;
    }
    // A colour equal to the fill leaves an earlier flag set.
    doc.colorFlag = 1;
    // This relies on the last case above, which left the fill at "0.502 g", the very text this
    // call produces.
    PdfSetTextColor(doc, 128, -1, 0);
    EXPECT_EQ(doc.colorFlag, 1);
}

TEST_F(PdfTextTest, StringWidths) {
    OpenPageWithHelvetica();
    // With mode 0 the width is in thousandths of the font size: A and B are 667 each.
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 0), 1334);
    // Mode 1 applies the size: 1334 * 12 / 1000 = 16.008.
    EXPECT_DOUBLE_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 1), 16.008);
    EXPECT_EQ(PdfGetStringWidth(doc, QString(), 0), 0);
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("A") + QChar(0x20AC) + QChar(0x100), 0), 667 + 556 + 556)
        << "the euro at its WinAnsi width, a character WinAnsi lacks as its \"?\"";
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("A") + QChar(0x80), 0), 667 + 556) << "a control WinAnsi lacks is a \"?\"";

    PdfSetFont(doc, QStringLiteral("Times"), QStringLiteral("I"), 10);
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 0), 611 + 611);
    EXPECT_DOUBLE_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 1), 12.22);

    // An embedded font measures by its glyphs; a code without one adds 1000.
    doc.fonts.push_back(EmbeddedFont(doc, QStringLiteral("Mapped"), true, 0));
    // currentFont counts from 1, so the size after the push is the number of the font just added.
    doc.currentFont = int(doc.fonts.size());
    // The test font gives A a width of 700 and has no glyph for B, which therefore counts as 1000.
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 0), 700 + 1000);
    EXPECT_EQ(PdfGetStringWidth(doc, QString(QChar(0x20AC)), 0), 800);

    // Before any font is selected nothing can be measured.
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    // Creating the document again drops the selected font, and the width is then 0 in both modes.
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 0), 0);
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("AB"), 1), 0);
}

TEST_F(PdfTextTest, TextLines) {
    // The y position is measured from the top, so 72 becomes 841.89 - 72 = 769.89. At size 12 the
    // underline starts 1.20 lower, at 768.69, and its negative height makes it grow downwards.
    // With word spacing 2, "A B C" measures 2612 * 12 / 1000 = 31.34 and its two blanks add 4,
    // which gives 35.34. Only a colour that differs from the fill brings the q and Q around the
    // line.
    const struct {
        const char* label;
        const char* style;
        bool red;
        float wordSpacing;
        QString text;
        const char* line;  // empty = nothing written
    } cases[] = {
        {"plain", "", false, 0, QStringLiteral("AB"), "BT 72.00 769.89 Td (AB) Tj ET\n"},
        {"red and underlined", "U", true, 0, QStringLiteral("AB"),
         "q 1.000 0.000 0.000 rg BT 72.00 769.89 Td (AB) Tj ET 72.00 768.69 16.01 -0.60 re f Q\n"},
        {"underlined", "U", false, 0, QStringLiteral("AB"),
         "BT 72.00 769.89 Td (AB) Tj ET 72.00 768.69 16.01 -0.60 re f\n"},
        {"bold underline is twice as thick", "BU", false, 0, QStringLiteral("AB"),
         "BT 72.00 769.89 Td (AB) Tj ET 72.00 768.69 17.33 -1.20 re f\n"},
        {"word spacing widens the underline only", "U", false, 2, QStringLiteral("A B C"),
         "BT 72.00 769.89 Td (A B C) Tj ET 72.00 768.69 35.34 -0.60 re f\n"},
        {"word spacing without underline", "", false, 2, QStringLiteral("A B"),
         "BT 72.00 769.89 Td (A B) Tj ET\n"},
        {"delimiters and a tab are escaped", "", false, 0, QStringLiteral("(a)\\\tb"),
         "BT 72.00 769.89 Td (\\(a\\)\\\\\\tb) Tj ET\n"},
        {"the euro is WinAnsi's 128", "", false, 0, QStringLiteral("1") + QChar(0x20AC),
         "BT 72.00 769.89 Td (1\x80) Tj ET\n"},
        {"a character WinAnsi lacks is a question mark", "", false, 0, QStringLiteral("1") + QChar(0x0394),
         "BT 72.00 769.89 Td (1?) Tj ET\n"},
        {"an empty text writes nothing", "U", true, 0, QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OpenPageWithHelvetica(c.style);
        if (c.red)
            PdfSetTextColor(doc, 255, 0, 0);
        // Set after the page is opened, because opening it creates the document anew.
        doc.wordSpacing = c.wordSpacing;
        EXPECT_EQ(PdfText(doc, c.text, 72, 72), 0);
        EXPECT_EQ(NewPageLines(), QByteArray(c.line));
    }
}

TEST_F(PdfTextTest, PositionsAreConvertedFromUserUnits) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);  // millimetres
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("U"), 12);
    pageStart = PageBytes(doc, 1).size();
    // 25.4 mm are one inch, or 72 points, so the expected line is the same as for the underlined
    // case in points.
    PdfText(doc, QStringLiteral("AB"), 25.4f, 25.4f);
    EXPECT_EQ(NewPageLines(), QByteArray("BT 72.00 769.89 Td (AB) Tj ET 72.00 768.69 16.01 -0.60 re f\n"));
    // The rectangle is returned in points without the line feed, exactly as it appears within the
    // text line.
    EXPECT_EQ(PdfUnderlineRect(doc, QStringLiteral("AB"), 25.4f, 25.4f), QStringLiteral("72.00 768.69 16.01 -0.60 re f"));
}

TEST_F(PdfTextTest, NoTextWithoutAFont) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray before = PageBytes(doc, 1);
    PdfText(doc, QStringLiteral("AB"), 72, 72);
    EXPECT_EQ(PageBytes(doc, 1), before) << "a text operator without a font would make the page invalid";
}

TEST_F(PdfTextTest, UnicodeFontsWriteTwoBytesPerCharacter) {
    OpenPageWithHelvetica();
    doc.fonts.push_back(EmbeddedFont(doc, QStringLiteral("Mapped"), true, 1));
    doc.currentFont = int(doc.fonts.size());
    PdfText(doc, QStringLiteral("A("), 72, 72);
    // The expected bytes include zeros, so their length of 5 is given explicitly. The parenthesis
    // is still escaped in its low byte, with the backslash placed between the two bytes of the
    // character.
    EXPECT_EQ(NewPageLines(), QByteArray("BT 72.00 769.89 Td (") + QByteArray("\0A\0\\(", 5) + ") Tj ET\n");
}

TEST_F(PdfTextTest, ALineThatCannotBeBuiltKeepsTheDocumentFromBeingSaved) {
    OpenPageWithHelvetica();
    // Set only now, since opening the page and selecting the font need memory themselves. From
    // here on the next allocation is refused.
    pdfMemoryLimit.allocationsLeft = 0;
    PdfText(doc, QStringLiteral("AB"), 72, 72);
    // The line is written whole or not at all; no part of it may reach the page.
    EXPECT_EQ(NewPageLines(), QByteArray());
    EXPECT_EQ(doc.status, 18) << "a page without its text must not be saved as if complete";
}

}  // namespace
}  // namespace qm
