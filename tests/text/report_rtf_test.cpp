/*
 * Checks the RTF export from single characters up to a whole document. EscapeRtfUnicode handles
 * characters above ASCII, ConvertMarkupToRtf merges placeholders and turns tags into RTF groups,
 * and the export functions wrap the results in a header, a block per pupil and a footer. Most
 * tests compare exact strings; the last ones count braces and have the external program unrtf read
 * a document back. The fixture's open pupil, school and program names feed the results.
 */
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "core/rtf_escape.h"
#include "model/school_details.h"
#include "text/report_rtf.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

// RTF takes the number after the u as a signed 16-bit value, so units from 32768 up have 65536
// taken off: 65533 becomes -3. A character beyond 16 bits goes out as its two surrogates, each
// with its own "?" substitute. Backslashes and braces pass unchanged here, so this step alone does
// not make text literal.
TEST(EscapeRtfUnicodeTest, Table)
{
    const struct {
        QString text;
        const char* escaped;
    } cases[] = {
        {QString(), ""},
        {QStringLiteral("plain ASCII ~\x7f"), "plain ASCII ~\x7f"},
        {QStringLiteral("\t\n\\{}"), "\t\n\\{}"},
        {QString(QChar(128)), "\\u128\\'3f"},
        {QStringLiteral("caf\u00e9"), "caf\\u233\\'3f"},
        {QStringLiteral("\u20ac5"), "\\u8364\\'3f5"},
        {QString(QChar(32767)), "\\u32767\\'3f"},
        {QString(QChar(32768)), "\\u-32768\\'3f"},
        {QString(QChar(65533)), "\\u-3\\'3f"},
        {QString(QChar(65535)), "\\u-1\\'3f"},
        {QString::fromUtf16(u"\U0001F600"), "\\u-10179\\'3f\\u-8704\\'3f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeRtfUnicode(c.text), QString::fromLatin1(c.escaped)) << c.escaped;
}

class ReportRtfTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        TextEngineTest::SetUp();
        OpenPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), 0);
        // The title and company expected in the document header of ExportFrame come from these two
        // values.
        programIdentity.programTitle = QStringLiteral("Quillmark");
        programIdentity.companyName = QStringLiteral("Harrowmere Limited");
    }
    // The order is language, country, subject.
    const RtfSubject maths{QStringLiteral("English"), QStringLiteral("United Kingdom"), QStringLiteral("Maths")};
};

// RTF groups can only close from the inside out, which is why overlapping tags need a group closed
// and reopened. Tag names match in either case. Each row is a call of its own, so its first he/she
// tag gives Tom. The colour numbers must agree with the colour table that RtfExportHeader writes:
// blue is 3 here and the third colour there.
TEST_F(ReportRtfTest, ConvertMarkupToRtf)
{
    const struct {
        QString text;
        const char* rtf;
    } cases[] = {
        {QStringLiteral("[b]word[/b] next"), "{\\b word} next"},
        {QStringLiteral("[B]x[/B][U]y[/u]"), "{\\b x}{\\ul y}"},
        {QStringLiteral("[s]gone[/S]"), "{\\strike gone}"},
        {QStringLiteral("[c]centred[/C][l][r][/l][/r]"), "centred"},
        // A closing tag ends its own style only: the italics go on after the bold.
        {QStringLiteral("[i]a [b]b[/b] c[/i]"), "{\\i a {\\b b} c}"},
        // Closed out of order: the inner group closes and opens again.
        {QStringLiteral("[b]a[i]b[/b]c[/i]"), "{\\b a{\\i b}}{\\i c}"},
        // Nothing left open, nothing closed that was not open.
        {QStringLiteral("[u]open"), "{\\ul open}"},
        {QStringLiteral("x[/b]y[/red]"), "xy"},
        // Colours by their place in the colour table; any closing colour tag
        // ends the colour in force.
        {QStringLiteral("[red]r[/red] [BLUE]b[/blue] [black]k[/green]!"), "{\\cf1 r} {\\cf3 b} {\\cf6 k}!"},
        {QStringLiteral("[b][pink]p[/b]q[/pink]"), "{\\b {\\cf5 p}}{\\cf5 q}"},
        {QStringLiteral("one\r\ntwo\nthree\rfour"), "one\\line\r\ntwo\\line\r\nthree\\line\r\nfour"},
        {QStringLiteral("back\\slash"), "back\\\\slash"},
        {QStringLiteral("{x}"), "\\{x\\}"},
        {QStringLiteral("caf\u00e9 \ufffd"), "caf\\u233\\'3f \\u-3\\'3f"},
        {QStringLiteral("[He/She] and [he/she] did [his/her] best"), "Tom and he did his best"},
        {QStringLiteral("[Subject] in [LANGUAGE], [country]"), "Maths in English, United Kingdom"},
        // Tags the page draws are left out; one it shows as written stays.
        {QStringLiteral("[colour,red]text[font,Arial][/font][logo][grades]"), "[colour,red]text"},
        {QStringLiteral("Symbols: [Nothing] end."), "Symbols: [Nothing] end."},
        {QStringLiteral("[/nothing] [?kept] [=also]"), "[/nothing] kept also"},
        // Each mark the page draws as a picture is its character.
        {QStringLiteral("[tick] [TICK,3] [cross,2] [smile] [smile,1] [smile,5] [bullet] [bullet,7]"),
         "\\u10003\\'3f \\u10003\\'3f \\u10007\\'3f \\u9786\\'3f \\u9786\\'3f \\u9785\\'3f \\u8226\\'3f "
         "\\u8226\\'3f"},
        // A face's character has its mood: the grins and the neutral face smile, the frowns frown.
        {QStringLiteral("[smile,1][smile,2][smile,3][smile,4][smile,5][smile,9]"),
         "\\u9786\\'3f\\u9786\\'3f\\u9786\\'3f\\u9785\\'3f\\u9785\\'3f\\u9786\\'3f"},
        {QStringLiteral("[b][tick][/b] [he/she] [x [cross]"), "{\\b \\u10003\\'3f} Tom [x \\u10007\\'3f"},
        // Control characters stand in for the markup while the text is escaped:
        // typed ones are dropped so they cannot become control words.
        {QStringLiteral("a\x01" "b\x04" "c"), "abc"},
        {QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ConvertMarkupToRtf(c.text, maths), QString::fromLatin1(c.rtf));
    }
}

// The values must be merged first and escaped afterwards: a brace or backslash in a name would
// otherwise open or close a group or start a control word. Here they all come out as literal
// characters.
TEST_F(ReportRtfTest, NamesAreEscapedAfterTheMerge)
{
    OpenPupil(QStringLiteral("T}{\\par o\u00e9"), QStringLiteral("Lee"), 0);
    schoolDetails.name = QStringLiteral("St {Ann}\\b");
    const RtfSubject odd{QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("\\")};
    EXPECT_EQ(ConvertMarkupToRtf(QStringLiteral("[He/She] at [school] [subject][language][country]"), odd),
              QStringLiteral("T\\}\\{\\\\par o\\u233\\'3f at St \\{Ann\\}\\\\b \\\\\\{\\}"));
}

// A control character that reached a name by any road never reaches the file.
TEST_F(ReportRtfTest, ControlCharactersNeverReachTheFile)
{
    OpenPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), 0);
    // EscapeRtfValue drops the character 0x7f, which EscapeRtfUnicode lets through.
    schoolDetails.name = QStringLiteral("Lark") + QChar(0) + QStringLiteral("spur") + QChar(7) + QChar(0x7f);
    EXPECT_EQ(EscapeRtfValue(schoolDetails.name), QStringLiteral("Larkspur"));
    const QString pupil = RtfExportPupil(QStringLiteral("Tom"), QStringLiteral("Lee"),
                                         QStringLiteral("Summer") + QChar(0) + QStringLiteral(" 2025"), {});
    // Only the heading is compared, up to the first carriage return.
    EXPECT_EQ(pupil.left(pupil.indexOf(u'\r')), QStringLiteral("{\\b Tom Lee's Summer 2025 report.\\par }"));
}

TEST_F(ReportRtfTest, NameFirstInEachTextSeparately)
{
    // The second pass would give "He tried" if the first left its count of used names behind.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ConvertMarkupToRtf(QStringLiteral("[He/She] tried; [he/she] won."), maths),
                  QStringLiteral("Tom tried; he won."));
}

// The number in a section decides its form: 0 and 5 become bold lines, 6, 9 and 10 plain
// paragraphs, and 1 and 7 are left out. An empty text of kind 0 still gives an empty bold line.
// The sections keep the order of the list.
TEST_F(ReportRtfTest, ExportFrame)
{
    const QList<RtfSection> sections = {
        {0, QString(), maths},
        {5, QStringLiteral("[subject]"), maths},
        {9, QStringLiteral("Pre"), maths},
        {6, QStringLiteral("[He/She] did well."), maths},
        {7, QStringLiteral("never shown"), maths},
        {10, QStringLiteral("Post"), maths},
        {1, QStringLiteral("never shown"), maths},
    };
    // The header opens the outermost group and only the footer closes it, so the parts must be
    // joined in this order. The blanks and punctuation of the header's argument are gone from the
    // subject: Summer2024Y7.
    const QString document = RtfExportHeader(QStringLiteral("Summer 2024 (Y7)!")) +
                             RtfExportPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), QStringLiteral("Summer"), sections) +
                             RtfExportFooter();
    EXPECT_EQ(document,
              QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\r\n"
                             "{\\colortbl;\\red168\\green0\\blue0;\\red0\\green128\\blue64;\\red0\\green64\\blue128;"
                             "\\red64\\green0\\blue128;\\red240\\green64\\blue128;\\red0\\green0\\blue0;}\r\n"
                             "{\\info{\\title Quillmark RTF Export}{\\subject Summer2024Y7}{\\company Harrowmere Limited}}\r\n"
                             "{\\b Tom Lee's Summer report.\\par }\r\n"
                             "{\\b \\par }\r\n"
                             "{\\b Maths\\par }\r\n"
                             "{Pre\\par}\r\n"
                             "{Tom did well.\\par}\r\n"
                             "{Post\\par}\r\n"
                             "\\par }"));
    // The file is written as UTF-8 while the header declares code page 1252. The two agree for
    // ASCII, so other characters have to be escaped before this point.
    EXPECT_EQ(RtfExportBytes(QStringLiteral("\u00e9")), QByteArray("\xc3\xa9"));
}

// Depth of the RTF groups: never below zero, zero at the end; escaped
// braces and backslashes do not count.
int FinalGroupDepth(const QString& rtf, bool* wentNegative)
{
    // The flag is needed beside the result: "}{" ends at depth 0 although it dips to -1 on the
    // way.
    int depth = 0;
    *wentNegative = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Steps over the character after a backslash, which covers escaped braces and backslashes.
        // Of a control word such as par it skips just the first letter, which is no brace.
        if (rtf[i] == u'\\') ++i;
        else if (rtf[i] == u'{') ++depth;
        else if (rtf[i] == u'}' && --depth < 0) *wentNegative = true;
    }
    return depth;
}

QString ReportDocument(const QList<RtfSection>& sections)
{
    // The names are passed on unescaped, from whichever pupil is open, so call OpenPupil first.
    return RtfExportHeader(QStringLiteral("Summer 2024")) +
           RtfExportPupil(openPupil.currentStudentForename, openPupil.currentStudentSurname, QStringLiteral("Summer"),
                          sections) +
           RtfExportFooter();
}

TEST_F(ReportRtfTest, GroupsStayBalanced)
{
    // Left unescaped, these names would unbalance the heading: the forename opens one group and
    // the surname closes two.
    OpenPupil(QStringLiteral("{Zo\u00eb"), QStringLiteral("Lee}}"), 1);
    const QString texts[] = {QStringLiteral("[b]{[/b]}}} \\"), QStringLiteral("[He/She] {{"),
                             QStringLiteral("\\}[i]\\{ [school]")};
    schoolDetails.name = QStringLiteral("}\\");
    QList<RtfSection> sections;
    for (const QString& text : texts) sections.append({6, text, maths});
    bool negative = false;
    EXPECT_EQ(FinalGroupDepth(ReportDocument(sections), &negative), 0);
    EXPECT_FALSE(negative);
}

// What a word processor reads back. unrtf skips whatever directly follows the
// substitute "?" of a Unicode escape up to the next blank or control word, so
// accented letters stand at the ends of words here; the escapes themselves are
// checked exactly above.
QString ReadBackWithUnrtf(const QString& document)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // Each failure in this helper gives an empty string, so the caller has to check for that
    // before it looks at the text.
    if (unrtf.isEmpty()) return QString();
    // Declared before the file and the process so that it is destroyed after them, on the early
    // returns too.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("report.rtf")));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(RtfExportBytes(document));
    // Flushes the buffered bytes to disk before the other program opens the file.
    file.close();
    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), file.fileName()});
    // Waits up to 30 seconds; a program that never started also ends up here.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    QTextDocument html;
    html.setHtml(QString::fromUtf8(process.readAllStandardOutput()));
    // Line and paragraph breaks both become a newline, so the expected text need not know which
    // kind the HTML held.
    return html.toPlainText().replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
}

TEST_F(ReportRtfTest, UnrtfReadsTheExportBack)
{
    // A missing program skips the test, whereas one that is present but fails is caught by the
    // check for empty text below.
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
    OpenPupil(QStringLiteral("Zo\u00eb"), QStringLiteral("Lee"), 1);
    const QList<RtfSection> sections = {
        {0, QStringLiteral("Report of [forename]"), maths},
        {6,
         QStringLiteral("[He/She] loves the caf\u00e9 and [b]works[/b] hard.\r\n"
                        "Second line for [his/her] pass\u00e9 \u20ac\nThird {line} \\ end"),
         maths},
    };
    const QString text = ReadBackWithUnrtf(ReportDocument(sections));
    ASSERT_FALSE(text.isEmpty());
    // Looks for pieces rather than the whole text, which leaves room for anything else unrtf puts
    // around them.
    EXPECT_TRUE(text.contains(QStringLiteral("Zo\u00eb Lee's Summer report.\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Report of Zo\u00eb\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zo\u00eb loves the caf\u00e9 and works hard.\n"
                                             "Second line for her pass\u00e9 \u20ac\n"
                                             "Third {line} \\ end")))
        << text.toStdString();
}

}  // namespace
}  // namespace qm
