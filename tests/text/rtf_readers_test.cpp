// Exported reports and merged templates opened by independent RTF readers:
// LibreOffice (headless, every document of the table in one run, with a
// profile of its own) and unrtf, both writing HTML, read back as text with
// its bold, italics, colours, font and size.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <utility>

#include "text/report_rtf.h"
#include "text/rtf_template_merge.h"
#include "text/text_state.h"
#include "text_engine_fixture.h"

namespace qm {
namespace {

// Turns RTF made by the exporter and the template merge into something a test can measure, by
// checking how other programs display it. Each RtfReaderCase pairs RTF bytes with the texts to be
// found and those that must be absent. ExpectReadersShow writes the cases to a temporary
// directory, has both programs convert them and loads the HTML into QTextDocuments, where
// ExpectRtfShown compares formats character by character. The bytes are built while the case
// tables are filled, so the global pupil and program identity must be set before that. The test
// with hostile values also counts the braces itself, without relying on a reader.
enum class RtfReader { LibreOffice, Unrtf };

const char* RtfReaderName(RtfReader reader) { return reader == RtfReader::LibreOffice ? "LibreOffice" : "unrtf"; }

// What a stretch of the shown text must look like; a field left empty or at
// -1 is not checked.
struct RtfShown {
    // The defaults let a row give just what it checks: {"works", 1} asks for bold and leaves
    // italic, colour, family and size unchecked.
    RtfShown(QString shownText, int isBold = -1, int isItalic = -1, QString inColour = {}, QString inFamily = {},
             double atPoints = -1, bool fontInLibreOfficeOnly = false)
        : text(std::move(shownText)),
          bold(isBold),
          italic(isItalic),
          colour(std::move(inColour)),
          family(std::move(inFamily)),
          points(atPoints),
          libreOfficeOnly(fontInLibreOfficeOnly)
    {
    }
    QString text;
    // 1 demands bold, 0 forbids it and -1 leaves it open; italic works the same way.
    int bold;
    int italic;
    QString colour;  // "#rrggbb"; "none" for the default colour
    QString family;
    double points;
    bool libreOfficeOnly;  // unrtf's HTML carries no font or size
};

struct RtfReaderCase {
    // Also the stem of the .rtf and .html file names, so it must be unique within a table and
    // valid in a path.
    const char* name;
    QByteArray rtf;
    QList<RtfShown> shown;
    QStringList absent;  // text that must not be shown
    bool unrtfReadsIt = true;  // unrtf drops raw 8-bit bytes, whatever the code page
};

// The format of every character of the first place the text is shown; empty
// when it is not shown at all.
QList<QTextCharFormat> RtfFormatsOf(const QTextDocument& document, const QString& text)
{
    // QTextDocument::find ignores case by default and stops at the first match, so an expected
    // text should not occur earlier in the document with another format.
    const QTextCursor found = document.find(text);
    if (found.isNull()) return {};
    QList<QTextCharFormat> formats;
    // QTextCursor takes a non-const document, but this one just moves and reads, so the document
    // stays as it was.
    QTextCursor at(const_cast<QTextDocument*>(&document));
    // charFormat() describes the character before the cursor, so the loop runs from start + 1
    // through end: for a text at 5 to 9, positions 6 to 9 give characters 5 to 8.
    for (int p = found.selectionStart() + 1; p <= found.selectionEnd(); ++p) {
        at.setPosition(p);
        formats.append(at.charFormat());
    }
    return formats;
}

void ExpectRtfShown(const QTextDocument& document, const RtfShown& want, RtfReader reader)
{
    SCOPED_TRACE(want.text.toStdString());
    const QList<QTextCharFormat> formats = RtfFormatsOf(document, want.text);
    // Without this check a text that is not shown would pass, as the loop below would have no
    // formats to compare. The assertion leaves just this function, so the caller goes on with its
    // next text.
    ASSERT_FALSE(formats.isEmpty()) << RtfReaderName(reader) << " shows\n" << document.toPlainText().toStdString();
    const char* name = RtfReaderName(reader);
    for (const QTextCharFormat& format : formats) {
        if (want.bold >= 0) {
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, want.bold == 1) << name;
        }
        if (want.italic >= 0) {
            EXPECT_EQ(format.fontItalic(), want.italic == 1) << name;
        }
        const QColor colour = format.foreground().color();
        // HTML may express the default colour by setting none or by setting black outright; both
        // count.
        if (want.colour == u"none") {
            EXPECT_TRUE(!format.hasProperty(QTextFormat::ForegroundBrush) || colour == Qt::black)
                << name << " " << colour.name().toStdString();
        } else if (!want.colour.isEmpty()) {
            EXPECT_EQ(colour.name(), want.colour) << name;
        }
        // Bold, italics and colour are already checked for this character; just family and size
        // are skipped for unrtf.
        if (want.libreOfficeOnly && reader != RtfReader::LibreOffice) continue;
        // The HTML may list fallback fonts after the wanted one, so the family is looked for
        // within the joined list instead of compared whole.
        const QString families = format.fontFamilies().toStringList().join(u',');
        if (!want.family.isEmpty()) {
            EXPECT_TRUE(families.contains(want.family)) << name << " " << families.toStdString();
        }
        if (want.points >= 0) {
            EXPECT_EQ(format.fontPointSize(), want.points) << name;
        }
    }
}

QByteArray ReadConvertedFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes and so an empty document; the failure then
    // appears as an expected text not being shown.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RtfReadersTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        TextEngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing program is
        // reported by name and not as a failed conversion.
        for (const char* tool : {"soffice", "unrtf"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " is missing: scripts/deps.sh installs it";
        // The company name is set so that the document-properties case can check that "Harrowmere"
        // does not appear in the shown text.
        programIdentity.programTitle = QStringLiteral("Quillmark");
        programIdentity.companyName = QStringLiteral("Harrowmere Limited");
        openPupil.currentReportName = QStringLiteral("Summer");
    }

    // Writes every document, converts them all with one LibreOffice run and
    // each with unrtf, and checks what both show.
    void ExpectReadersShow(const QList<RtfReaderCase>& cases)
    {
        QStringList inputs;
        for (const RtfReaderCase& c : cases) {
            const QString path = dir_.filePath(QLatin1String(c.name) + QStringLiteral(".rtf"));
            // The QFile closes at the end of each round, which flushes the document to disk before
            // LibreOffice starts.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.rtf);
            inputs.append(path);
        }
        const QString converted = dir_.filePath(QStringLiteral("libreoffice"));
        QProcess office;
        // Merged channels put the error output into readAll(), which the exit code check below
        // prints on failure.
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start(QStringLiteral("soffice"),
                     QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("profile")),
                                 QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"),
                                 converted} +
                         inputs);
        // The five minutes cover the whole table and the creation of a new profile. A program that
        // failed to start also ends here, since waitForFinished then returns false.
        ASSERT_TRUE(office.waitForFinished(300000)) << "LibreOffice did not finish";
        ASSERT_EQ(office.exitCode(), 0) << office.readAll().constData();

        for (const RtfReaderCase& c : cases) {
            SCOPED_TRACE(c.name);
            const QString name = QLatin1String(c.name);
            QTextDocument libreOffice;
            // LibreOffice names its output after the input: nested-formatting.rtf becomes
            // nested-formatting.html in the output directory.
            libreOffice.setHtml(QString::fromUtf8(ReadConvertedFile(converted + u'/' + name + QStringLiteral(".html"))));
            QProcess unrtf;
            unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), dir_.filePath(name + QStringLiteral(".rtf"))});
            ASSERT_TRUE(unrtf.waitForFinished(30000));
            QTextDocument unrtfShown;
            unrtfShown.setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
            // The pairs point at the two local documents, which live until the end of this round.
            const std::pair<const QTextDocument*, RtfReader> readers[] = {{&libreOffice, RtfReader::LibreOffice},
                                                                          {&unrtfShown, RtfReader::Unrtf}};
            for (const auto& [document, reader] : readers) {
                if (reader == RtfReader::Unrtf && !c.unrtfReadsIt) continue;
                for (const RtfShown& want : c.shown) ExpectRtfShown(*document, want, reader);
                for (const QString& text : c.absent)
                    EXPECT_FALSE(document->toPlainText().contains(text))
                        << RtfReaderName(reader) << " shows " << text.toStdString();
            }
        }
    }

    // The fields are language, country and subject name; the name is what the [Maths] field of a
    // template is matched against.
    const RtfSubject maths{QStringLiteral("English"), QStringLiteral("United Kingdom"), QStringLiteral("Maths")};
    // Holds the inputs, the LibreOffice profile and the HTML, and deletes them all when the
    // fixture is destroyed.
    QTemporaryDir dir_;
};

QByteArray ExportedForReaders(const QString& forename, const QString& text, const RtfSubject& subject)
{
    return (RtfExportHeader(QStringLiteral("Summer")) +
            RtfExportPupil(forename, QStringLiteral("Lee"), QStringLiteral("Summer"), {{6, text, subject}}) +
            RtfExportFooter())
        .toLatin1();
}

TEST_F(RtfReadersTest, ExportsAndMergedTemplatesShowAsWritten)
{
    // The merge takes [forename] and [surname] from this pupil, and the 0 makes [He/She] a "He"
    // after the first mention, which shows the name.
    OpenPupil(QStringLiteral("Tom"), QStringLiteral("Lee"), 0);
    const QList<RtfSection> page = {{6, QStringLiteral("a [b]bold[/b] after"), maths}};
    // RTF sizes are in half points, so \fs28 in the template must show as 14 points, in the merged
    // text as well as in the template's own "end". In the last case "Summer\n" would match a title
    // shown as a line of its own, but not the "Summer report." of the heading.
    QList<RtfReaderCase> cases = {
        {"nested-formatting",
         ExportedForReaders(QStringLiteral("Tom"),
                  QStringLiteral("[b]Bold [i]bold and italic[/i] still bold[/b] plain [red]in red[/red] after"), maths),
         {{QStringLiteral("bold and italic"), 1, 1},
          {QStringLiteral("still bold"), 1, 0},
          {QStringLiteral("plain"), 0, 0, QStringLiteral("none")},
          {QStringLiteral("in red"), 0, 0, QStringLiteral("#a80000")},
          {QStringLiteral("after"), 0, 0, QStringLiteral("none")}},
         {}},
        {"template-font-and-size",
         MergeRtfTemplateBytes("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs28 Report: [Maths] end\\par}", page, qm::openPupil),
         {{QStringLiteral("bold"), 1, -1, {}, QStringLiteral("Arial"), 14, true},
          {QStringLiteral("after"), 0, -1, {}, QStringLiteral("Arial"), 14, true},
          {QStringLiteral("end"), 0, -1, {}, QStringLiteral("Arial"), 14, true}},
         {}},
        {"template-8-bit", MergeRtfTemplateBytes("{\\rtf1\\ansi\\ansicpg1252 d'\xe9t\xe9 [forename]\\par}", page, qm::openPupil),
         {{QStringLiteral("d'\u00e9t\u00e9 Tom")}},
         {QStringLiteral("\ufffd")},
         false},
        {"template-field-formatted-in-part",
         MergeRtfTemplateBytes("{\\rtf1\\ansi Dear [fore{\\b\nname}] [\\i\nsurname\\i0\n],\\par}", page, qm::openPupil),
         {{QStringLiteral("Dear Tom Lee,")}},
         {QStringLiteral("[")}},
        {"letters-beyond-ascii",
         ExportedForReaders(QStringLiteral("\u0141ukasz"), QStringLiteral("na\u00efve caf\u00e9 \u201cZo\u00eb\u201d \u20ac5"), maths),
         {{QStringLiteral("\u0141ukasz Lee's Summer report.")},
          {QStringLiteral("na\u00efve caf\u00e9 \u201cZo\u00eb\u201d \u20ac5")}},
         {}},
        // Every mark the page draws, and a tag it shows as written.
        {"marks-and-unknown-tags",
         ExportedForReaders(QStringLiteral("Tom"),
                            QStringLiteral("[He/She] judged: [tick] [cross,2] [smile,1] [smile,5] [bullet] "
                                           "[Nothing] end."),
                            maths),
         {{QStringLiteral("Tom judged: \u2713 \u2717 \u263a \u2639 \u2022 [Nothing] end.")}},
         {}},
        {"document-properties", ExportedForReaders(QStringLiteral("Tom"), QStringLiteral("Text."), maths),
         {{QStringLiteral("Tom Lee's Summer report.")}},
         {QStringLiteral("RTF Export"), QStringLiteral("Harrowmere"), QStringLiteral("Summer\n")}},
    };
    ExpectReadersShow(cases);
}

}  // namespace
// Values merged into a report come from outside (an import, the service):
// whatever they hold, they are text in the document and its groups balance.
TEST_F(RtfReadersTest, HostileValuesAreShownAsText)
{
    // Opens the pupil under the same forename that the export receives, so the heading and a
    // [Forename] in the text agree. The bytes are finished before the lambda returns, so the next
    // row can open another pupil.
    const auto exported = [](const QString& forename, const QString& text, const RtfSubject& subject) {
        OpenPupil(forename, QStringLiteral("Lee"), 0);
        return ExportedForReaders(forename, text, subject);
    };
    const RtfSubject object{QStringLiteral("English"), QStringLiteral("United Kingdom"),
                            QStringLiteral("Maths\x02\\object")};
    const RtfSubject french{QStringLiteral("Fr\x02}"), QStringLiteral("France"), QStringLiteral("French")};
    // The control characters must vanish while the braces and backslashes stay visible:
    // "Jo\x01}\x01}\x01}" shows as "Jo}}}". The text after each bold stretch is checked as not
    // bold, which shows that a brace in a value did not move the end of the group.
    const QList<RtfReaderCase> cases = {
        {"forename-closing-groups",
         exported(QStringLiteral("Jo\x01}\x01}\x01}"), QStringLiteral("[Forename] [b]works[/b] hard."), maths),
         {{QStringLiteral("Jo}}} Lee's Summer report.")}, {QStringLiteral("works"), 1}, {QStringLiteral(" hard."), 0}},
         {}},
        {"forename-field",
         exported(QStringLiteral("\x01\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y}"),
                  QStringLiteral("Dear [Forename] end"), maths),
         {{QStringLiteral("\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y} end")}},
         {}},
        {"subject-object", exported(QStringLiteral("Tom"), QStringLiteral("In [subject] now"), object),
         {{QStringLiteral("In Maths\\object now")}},
         {}},
        {"language-closing-bold",
         exported(QStringLiteral("Tom"), QStringLiteral("[b]Speaks [language] well[/b] after"), french),
         {{QStringLiteral("Speaks Fr} well"), 1}, {QStringLiteral("after"), 0}},
         {}},
    };
    for (const RtfReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        int depth = 0;
        bool negative = false;
        bool escaped = false;
        for (const char byte : c.rtf) {
            if (escaped) {
                escaped = false;
                continue;
            }
            if (byte == '\\') escaped = true;
            else if (byte == '{') ++depth;
            else if (byte == '}') negative = --depth < 0 || negative;
        }
        EXPECT_EQ(depth, 0);
        EXPECT_FALSE(negative);
    }
    ExpectReadersShow(cases);
}

}  // namespace qm
