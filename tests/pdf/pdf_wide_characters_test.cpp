// Characters beyond the first 65,536 (an emoji, a rare letter) in the
// writer's one-code-a-character fonts: each is one "?" on the page and is
// measured as one, as poppler's pdftotext reads it back.

#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_text.h"

#include <QTemporaryDir>

namespace qm {
namespace {

using test::PdfWriterTest;
using test::RunTool;

class PdfWideCharacters : public PdfWriterTest {
protected:
    QTemporaryDir dir;
};

TEST_F(PdfWideCharacters, EachIsOneQuestionMarkWrittenAndMeasured) {
    const struct {
        const char* name;
        QString typed;
        QString shown;  // as a one-code font gives it
    } cases[] = {
        {"emoji", QStringLiteral("Star \U0001F600 pupil"), QStringLiteral("Star ? pupil")},
        {"two in a row", QStringLiteral("Well done \U0001F31F\U0001F44D!"), QStringLiteral("Well done ?\?!")},
        {"a rare letter", QStringLiteral("Name \U00020BB7 end"), QStringLiteral("Name ? end")},
        {"a half alone", QStringLiteral("Odd ") + QChar(0xD83D) + QStringLiteral(" half"), QStringLiteral("Odd ? half")},
        {"plain", QStringLiteral("Caf\u00e9 \u2013 fine"), QStringLiteral("Caf\u00e9 \u2013 fine")},
    };
    const QString path = dir.filePath(QStringLiteral("wide.pdf"));
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 12);
    int line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfText(doc, c.typed, 40, float(80 + 30 * line++));
        EXPECT_EQ(PdfGetStringWidth(doc, c.typed, 0), PdfGetStringWidth(doc, c.shown, 0));
    }
    PdfSetFont(doc, QStringLiteral("Symbol"), QString(), 12);
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("a\U0001F600"), 0), PdfGetStringWidth(doc, QStringLiteral("a?"), 0));
    PdfSave(doc, path);
    ASSERT_EQ(doc.status, 0);
    test::ExpectQpdfAccepts(path);

    const test::ToolResult text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.output.constData();
    QStringList lines = QString::fromUtf8(text.output).split(u'\n', Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("\f"));
    QStringList expected;
    for (const auto& c : cases) expected << c.shown;
    EXPECT_EQ(lines, expected);
}

// A font whose codes are UTF-16 units reads a character beyond them as the
// "?" glyph, once: the width of one missing glyph, not two.
TEST_F(PdfWideCharacters, AUnicodeFontMeasuresOneGlyphForEach) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfFont font = test::EmbeddedFont(doc, QStringLiteral("Wide Sans"), true, 1);
    doc.fonts.push_back(std::move(font));
    doc.currentFont = int(doc.fonts.size());
    EXPECT_EQ(PdfGetStringWidth(doc, QStringLiteral("A\U0001F600A"), 0), PdfGetStringWidth(doc, QStringLiteral("A?A"), 0));
}

}  // namespace
}  // namespace qm
