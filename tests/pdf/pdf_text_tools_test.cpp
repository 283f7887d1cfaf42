// Documents with text, checked by the standard PDF tools.

#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_text.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qm {
namespace {

using test::CompressWithZlib;
using test::EmbeddedFont;
using test::ExpectQpdfAccepts;
using test::PdfWriterTest;
using test::RunTool;

// Writes small documents through the PDF writer, saves them in a temporary directory and lets
// qpdf, pdffonts, pdftotext and pdftoppm judge the result from outside. The font table drives both
// the sampler and its checks, so a line is looked up with the same text that drew it. Page 1 of
// the sampler serves font listing and extraction; page 2 is rendered to an image whose pixels are
// counted in boxes. The writer keeps its state in doc, so font and colour calls must come before
// the text they affect.
struct Selection {
    const char* family;
    const char* style;
    const char* name;
};
// The first two columns are what PdfSetFont is asked for, the third the font name the file must
// carry; plain Arial is expected to come out as Helvetica. The position in the table also sets the
// line's height on the page.
constexpr Selection kFourteenFonts[] = {
    {"Courier", "", "Courier"},
    {"Courier", "B", "Courier-Bold"},
    {"Courier", "I", "Courier-Oblique"},
    {"Courier", "BI", "Courier-BoldOblique"},
    {"Arial", "", "Helvetica"},
    {"Helvetica", "B", "Helvetica-Bold"},
    {"Helvetica", "I", "Helvetica-Oblique"},
    {"Helvetica", "BI", "Helvetica-BoldOblique"},
    {"Times", "", "Times-Roman"},
    {"Times", "B", "Times-Bold"},
    {"Times", "I", "Times-Italic"},
    {"Times", "BI", "Times-BoldItalic"},
    {"Symbol", "", "Symbol"},
    {"ZapfDingbats", "", "ZapfDingbats"},
};

// Parentheses and the backslash are special inside a PDF string, so a missing escape would change
// the extracted line. The percent sign before " done" is no place marker, and arg() leaves it
// alone.
QString LineText(const Selection& font) {
    return QStringLiteral("Pupil (Year 5) in %1 \\ 100% done").arg(QLatin1String(font.name));
}

// A pixel image as pdftoppm writes it (binary PPM).
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray rgb;
    // The product is widened to qsizetype before it can overflow int. A default Pixmap, which
    // ReadPpm returns on failure, is rejected by its zero width.
    bool valid() const { return width > 0 && rgb.size() >= qsizetype(width) * height * 3; }
    // Makes no bounds check, so test valid() first and keep x and y inside the image. The bytes
    // are read as unsigned because a signed char could never exceed 200 in IsRed.
    const unsigned char* at(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.constData()) + (qsizetype(y) * width + x) * 3;
    }
};

Pixmap ReadPpm(const QString& path) {
    QFile file(path);
    Pixmap pixmap;
    if (!file.open(QIODevice::ReadOnly))
        return pixmap;
    const QByteArray data = file.readAll();
    QList<QByteArray> fields;
    qsizetype at = 0;
    // Reads the four header fields: magic, width, height and largest value. The loop leaves the
    // position on the whitespace that ends the fourth.
    while (fields.size() < 4 && at < data.size()) {
        while (at < data.size() && QChar(data[at]).isSpace())
            ++at;
        const qsizetype start = at;
        while (at < data.size() && !QChar(data[at]).isSpace())
            ++at;
        fields.append(data.mid(start, at - start));
    }
    if (fields.size() < 4 || fields[0] != "P6" || fields[3] != "255")
        return pixmap;
    pixmap.width = fields[1].toInt();
    pixmap.height = fields[2].toInt();
    // One byte is skipped, not a run of spaces: a first pixel byte of 10 or 32 would also look
    // like whitespace and be lost.
    pixmap.rgb = data.mid(at + 1);
    return pixmap;
}

// The margins leave out blended edge pixels: (255, 128, 128) is neither red nor dark. The two
// tests can't both hold, since one needs a first byte above 200 and the other below 90.
bool IsRed(const unsigned char* p) {
    return p[0] > 200 && p[1] < 80 && p[2] < 80;
}

bool IsDark(const unsigned char* p) {
    return p[0] < 90 && p[1] < 90 && p[2] < 90;
}

struct Census {
    int red = 0;
    int dark = 0;
    int all = 0;
};

// Counts the pixels of a box given in points at `dpi`.
Census Count(const Pixmap& pixmap, int dpi, double left, double top, double right, double bottom) {
    Census census;
    // At 144 dpi k is 2, so the box 72, 170, 120, 199 covers columns 144 to 239 and rows 340 to
    // 397, 96 by 58 pixels. The right and bottom limits are left out.
    const double k = dpi / 72.0;
    for (int y = int(top * k); y < int(bottom * k); ++y)
        for (int x = int(left * k); x < int(right * k); ++x) {
            const unsigned char* p = pixmap.at(x, y);
            census.red += IsRed(p);
            census.dark += IsDark(p);
            ++census.all;
        }
    return census;
}

class PdfTextToolsTest : public PdfWriterTest {
protected:
    QTemporaryDir dir;
    QString PathOf(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Page 1: a line in each of the fourteen fonts, in colours, underlined and
// not. Page 2: a red underlined line and a black one, large, for probing.
void WriteFontSampler(PdfDocument& doc, const QString& path) {
    // A failed ASSERT here leaves just this helper; the calling test goes on.
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const float colours[][3] = {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {128, -1, 0}};
    int i = 0;
    for (const Selection& font : kFourteenFonts) {
        // Lines with odd numbers are underlined. As the colours repeat after four, the red and
        // black lines stay plain while the blue ones and those of the fourth colour get the
        // underline.
        const QString style = QLatin1String(font.style) + (i % 2 ? QStringLiteral("U") : QString());
        PdfSetFont(doc, QLatin1String(font.family), style, 11);
        PdfSetTextColor(doc, colours[i % 4][0], colours[i % 4][1], colours[i % 4][2]);
        PdfText(doc, LineText(font), 40, float(60 + 40 * i));
        ++i;
    }
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("BU"), 48);
    PdfSetTextColor(doc, 255, 0, 0);
    PdfText(doc, QStringLiteral("HI"), 72, 200);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("B"), 48);
    PdfSetTextColor(doc, 0, 0, 0);
    PdfText(doc, QStringLiteral("HI"), 72, 400);
    PdfSave(doc, path);
    ASSERT_EQ(doc.status, 0);
}

TEST_F(PdfTextToolsTest, FourteenFontsPassTheStandardTools) {
    const QString path = PathOf("fonts.pdf");
    WriteFontSampler(doc, path);
    ExpectQpdfAccepts(path);

    const test::ToolResult fonts = RunTool(QStringLiteral("pdffonts"), {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output.constData();
    const QString listing = QString::fromLatin1(fonts.output);
    for (const Selection& font : kFourteenFonts) {
        // The name must start the row and be followed by a space, so Helvetica doesn't match the
        // Helvetica-Bold row. The "no" is the embedded column: a standard font is named in the
        // file but not carried in it.
        const QRegularExpression row(QLatin1Char('^') + QRegularExpression::escape(QLatin1String(font.name)) +
                                         QStringLiteral(" +Type 1 +\\S+ +no "),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(row.match(listing).hasMatch()) << font.name << " in\n" << fonts.output.constData();
    }

    const test::ToolResult text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.output.constData();
    const QStringList lines = QString::fromUtf8(text.output).split(QLatin1Char('\n'));
    for (const Selection& font : kFourteenFonts) {
        const QString name = QLatin1String(font.name);
        if (name == QLatin1String("Symbol") || name == QLatin1String("ZapfDingbats"))
            continue;  // their codes stand for other glyphs
        EXPECT_TRUE(lines.contains(LineText(font))) << font.name << " in\n" << text.output.constData();
    }
}

// Typographic characters beyond Latin-1, which the standard fonts reach
// through WinAnsiEncoding: pdftotext must give them back as typed, and each
// must be measured at its published width.
TEST_F(PdfTextToolsTest, WinAnsiCharactersBeyondLatin1ExtractAndMeasureAsTyped) {
    const QString typed = QStringLiteral("\u201CQuotes\u201D \u2018it\u2019s\u2019 \u2013 \u2014 \u2026 \u20AC5 "
                                         "\u2022 \u0152uvre \u2122 \u0160koda \u017Dofia \u0178 caf\u00E9");
    const struct {
        const char* family;
        const char* style;
        const char* name;
    } fonts[] = {{"Helvetica", "", "Helvetica"}, {"Times", "B", "Times-Bold"}, {"Courier", "I", "Courier-Oblique"}};
    const QString path = PathOf("winansi.pdf");
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    int line = 0;
    for (const auto& font : fonts) {
        PdfSetFont(doc, QLatin1String(font.family), QLatin1String(font.style), 12);
        PdfText(doc, typed, 40, float(80 + 30 * line++));
    }
    PdfSave(doc, path);
    ASSERT_EQ(doc.status, 0);
    ExpectQpdfAccepts(path);
    const test::ToolResult text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                                        path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.output.constData();
    const QStringList lines = QString::fromUtf8(text.output).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count(typed), qsizetype(std::size(fonts))) << "a line in each font, in\n" << text.output.constData();

    // Published widths (thousandths of the size) of the characters above 127.
    const struct {
        const char* family;
        QString text;
        double width;
    } widths[] = {
        {"Helvetica", QStringLiteral("\u20AC"), 556},   {"Helvetica", QStringLiteral("\u2014"), 1000},
        {"Helvetica", QStringLiteral("\u2026"), 1000},  {"Helvetica", QStringLiteral("\u201C"), 333},
        {"Helvetica", QStringLiteral("\u2019"), 222},   {"Helvetica", QStringLiteral("\u2022"), 350},
        {"Helvetica", QStringLiteral("\u0152"), 1000},  {"Helvetica", QStringLiteral("\u2122"), 1000},
        {"Times", QStringLiteral("\u2013"), 500},       {"Times", QStringLiteral("\u2122"), 980},
        {"Times", QStringLiteral("\u201C"), 444},       {"Times", QStringLiteral("\u00E9"), 444},
        {"Courier", QStringLiteral("\u2014"), 600},     {"Helvetica", QStringLiteral("\u0394"), 556},
    };
    // Widths come back in thousandths of the size, so 556 is expected at size 10, not 5.56. U+0394
    // has no code in WinAnsiEncoding; its 556 is the width of Helvetica's question mark.
    for (const auto& w : widths) {
        SCOPED_TRACE(w.text.toStdString());
        PdfSetFont(doc, QLatin1String(w.family), QString(), 10);
        EXPECT_EQ(PdfGetStringWidth(doc, w.text, 0), w.width) << w.family;
    }
}

TEST_F(PdfTextToolsTest, RedTextAndItsUnderlineRenderInRed) {
    const QString path = PathOf("probe.pdf");
    WriteFontSampler(doc, path);
    const int dpi = 144;
    const test::ToolResult render = RunTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                                     QStringLiteral("-singlefile"), path, PathOf("probe")});
    ASSERT_EQ(render.exitCode, 0) << render.output.constData();
    const Pixmap page = ReadPpm(PathOf("probe.ppm"));
    // Pixmap::at() reads unchecked, so a missing or short image must stop the test here.
    ASSERT_TRUE(page.valid());
    // 595 points at 144 dpi are 1190 dots; the extra one comes from a page slightly wider than 595
    // points being rounded up.
    ASSERT_EQ(page.width, 595 * dpi / 72 + 1);

    // "HI" in Helvetica-Bold 48 is 48 points wide; its cap height about 34.
    const Census redText = Count(page, dpi, 72, 170, 120, 199);
    EXPECT_GT(redText.red, redText.all / 5) << "the red letters";
    EXPECT_EQ(redText.dark, 0);
    // The bold underline runs from 4.8 to 9.6 points below the baseline.
    const Census underline = Count(page, dpi, 74, 206, 118, 208.5);
    // The box lies inside the bar, which spans 204.8 to 209.6, so no blended edge falls in it and
    // all its 88 by 5 pixels must be red.
    EXPECT_EQ(underline.red, underline.all) << "a solid red underline";

    const Census blackText = Count(page, dpi, 72, 370, 120, 399);
    EXPECT_GT(blackText.dark, blackText.all / 5) << "the black letters";
    EXPECT_EQ(blackText.red, 0);
    const Census belowBlack = Count(page, dpi, 72, 404, 120, 410);
    EXPECT_EQ(belowBlack.dark + belowBlack.red, 0) << "the black line is not underlined";
}

TEST_F(PdfTextToolsTest, EmbeddedFontRecordsPassQpdf) {
    const struct {
        const char* label;
        PdfCompressProcedure compress;
    } cases[] = {{"ASCII85", nullptr}, {"zlib", CompressWithZlib}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        doc = PdfDocument();
        InitPdfWriter(doc);
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
        PdfSetCompressProcedure(doc, c.compress);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        PdfSetFont(doc, QStringLiteral("Times"), QString(), 12);
        PdfText(doc, QStringLiteral("Standard"), 72, 72);

        PdfFontFile file;
        file.name = QStringLiteral("TIMES NEW ROMAN");
        // The 1000 letters are filler, not a font program; qpdf checks the file's structure and
        // streams, not the glyphs.
        PdfBufferAppend(doc, file.data, QString(1000, QLatin1Char('p')));
        file.size = 1000;
        doc.fontFiles.push_back(std::move(file));
        for (const int unicode : {0, 1}) {
            PdfFont font = EmbeddedFont(doc, QStringLiteral("Times New Roman"), true, unicode);
            // Font numbers count from 1, so the number is the size before the push plus one; it
            // equals currentFont afterwards and the number in the /F name written below.
            font.index = int(doc.fonts.size()) + 1;
            doc.fonts.push_back(std::move(font));
            doc.currentFont = int(doc.fonts.size());
            // These fonts skip PdfSetFont, so the operator that selects the font on the page is
            // written by hand before PdfText.
            PdfOut(doc, QStringLiteral("BT /F%1 12.00 Tf ET").arg(doc.currentFont));
            PdfText(doc, QStringLiteral("AB"), 72, float(100 + 30 * unicode));
        }
        const QString path = PathOf(c.compress ? "embedded-zlib.pdf" : "embedded.pdf");
        PdfSave(doc, path);
        ASSERT_EQ(doc.status, 0);
        ExpectQpdfAccepts(path);
    }
}

}  // namespace
}  // namespace qm
