/*
 * Builds five documents through the PDF writer, saves them and compares the saved bytes with files
 * stored in the test data. The builder functions share one signature, so a single table-driven
 * test can run them one after another on a fresh document, blank the creation time on both sides
 * and report the first differing byte. A pinned program clock, generated input bytes and a
 * constant image folder keep two runs alike. Builders receive an initialised document and begin it
 * with PdfCreateDocument; some then fill document fields by hand.
 */
#include "pdf_image_fixtures.h"
#include "pdf_test_support.h"
#include "wmf_builder.h"

#include "core/clock.h"
#include "pdf/pdf_annotations.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_text.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

// Whole documents of the writer compared byte for byte with files it wrote
// before: any change of the writer's insides must leave these bytes alone.
// QM_PDF_GOLDEN_WRITE=1 rewrites the stored files instead (only when the
// writer's output is meant to change).

namespace qm {
namespace {
namespace golden {

using namespace test::image_fixtures;

// The creation time follows the local time zone: it is left out of the comparison.
QByteArray WithoutCreationDate(QByteArray pdf) {
    // The searched key is 17 characters long and the 14 after it are the digits from year to
    // second. The filler has the same length, so offsets stay true and a reported difference
    // points at the real byte. Just the first match is replaced; without one the bytes come back
    // unchanged.
    const qsizetype at = pdf.indexOf("/CreationDate (D:");
    if (at >= 0)
        pdf.replace(at + 17, 14, "yyyymmddhhmmss");
    return pdf;
}

// An unreadable file and an empty one both give an empty array, which is why the test asserts
// non-empty content before it compares.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const unsigned char* Data(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The argument shifts the printed number: TextPages registers 0, so page 2 prints "Page 2 of
// {nb}". The {nb} text must match the alias set there.
void PageNumberFooter(PdfDocument& doc, qint64 argument) {
    PdfSetFont(doc, QStringLiteral("Helvetica"), QStringLiteral("I"), 8);
    PdfText(doc, QStringLiteral("Page %1 of {nb}").arg(PdfGetPage(doc) + argument), 20, 290);
}

// Colour and font are left changed on return, so how the writer carries on after a header is part
// of the stored bytes too.
void ColouredHeader(PdfDocument& doc, qint64) {
    PdfSetTextColor(doc, 200, 30, 30);
    PdfSetFont(doc, QStringLiteral("Times"), QStringLiteral("B"), 14);
    PdfText(doc, QStringLiteral("Summer report"), 20, 12);
}

// Text pages: standard fonts in several styles, colours, underlines, a header
// and a footer that counts pages, a landscape page and one of its own size.
void TextPages(PdfDocument& doc, const QString&) {
    PdfCreateDocument(doc, QString(), QString(), QString());
    // The alias and both procedures are set before the first PdfAddPage, so that page 1 already
    // comes under them.
    PdfSetPageCountAlias(doc, QStringLiteral("{nb}"));
    PdfSetHeaderProcedure(doc, ColouredHeader, 0);
    PdfSetFooterProcedure(doc, PageNumberFooter, 0);
    PdfAddPage(doc, QString(), QString());
    PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 11);
    PdfText(doc, QStringLiteral("Reading: works hard and reads widely (a joy)."), 20, 40);
    PdfSetFont(doc, QStringLiteral("Times"), QStringLiteral("BIU"), 12);
    // The accented letters and the pound sign are in Latin-1 but the euro sign (U+20AC) is not, so
    // cutting characters to their low byte would not give this text.
    PdfText(doc, QStringLiteral("Number \u00e9l\u00e8ve \u00a3 \u20ac"), 20, 50);
    PdfSetTextColor(doc, 30, 90, 200);
    PdfSetFont(doc, QStringLiteral("Courier"), QString(), 9);
    PdfText(doc, QStringLiteral("Attendance 98%"), 20, 60);
    PdfAddPage(doc, QStringLiteral("L"), QString());
    PdfSetFont(doc, QStringLiteral("Symbol"), QString(), 10);
    PdfText(doc, QStringLiteral("abc"), 30, 30);
    PdfAddPage(doc, QString(), QStringLiteral("300,400"));
    PdfSetFont(doc, QStringLiteral("ZapfDingbats"), QString(), 10);
    PdfText(doc, QStringLiteral("12"), 10, 10);
}

// An embedded font with a character map and its program, beside a standard one.
void EmbeddedFonts(PdfDocument& doc, const QString&) {
    PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString());
    PdfFont font = test::EmbeddedFont(doc, QStringLiteral("SchoolSans"), true, 1);
    // Indexes count from 1 and the font is not yet in the list, hence the + 1: the first font gets
    // 1, which the /F1 and currentFont = 1 below depend on.
    font.index = int(doc.fonts.size()) + 1;
    doc.fonts.push_back(std::move(font));
    PdfFontFile file;
    file.name = QStringLiteral("SchoolSans");
    QByteArray program;
    for (int i = 0; i < 3000; ++i)
        program.append(char(i % 40 < 6 ? 0 : (i * 37) & 0xFF));
    file.size = program.size();
    PdfBufferAppendBytes(doc, file.data, Data(program), program.size());
    doc.fontFiles.push_back(std::move(file));
    PdfAddPage(doc, QString(), QString());
    // The font is selected by hand instead of through PdfSetFont, so the document's state and the
    // operator written to the page must agree: font 1 with /F1, size 12 with 12.00.
    doc.currentFont = 1;
    doc.fontSize = 12;
    PdfOut(doc, QStringLiteral("BT /F1 12.00 Tf ET"));
    PdfText(doc, QStringLiteral("A\u20acA"), 72, 72);
    PdfSetFont(doc, QStringLiteral("Arial"), QStringLiteral("B"), 10);
    PdfText(doc, QStringLiteral("plain"), 72, 100);
}

// Images given as files (JPEG, grey, RGB and indexed PNG, JPEG 2000), one of
// them placed twice, and a metafile read from memory.
void ImagesFromFiles(PdfDocument& doc, const QString& folder) {
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"grey.jpg", Hex(kGreyJpeg8x8)},
        {"grey.png", Png(Ihdr(1, 1, 8, 0), Chunk("IDAT", Hex(kGrey1x1)))},
        {"rgb.png", Png(Ihdr(2, 1, 8, 2), Chunk("IDAT", Hex(kRgb2x1)))},
        {"indexed.png", Png(Ihdr(2, 2, 8, 3), Chunk("PLTE", Hex(kTwoColours)) + Chunk("IDAT", Hex(kIndexed2x2)))},
        {"picture.jp2", Hex(kCodestream)},
    };
    for (const auto& file : files)
        WriteFile(folder + QLatin1Char('/') + QLatin1String(file.name), file.bytes);
    PdfCreateDocument(doc, QString(), QString(), QString());
    PdfAddPage(doc, QString(), QString());
    // With a height of 0 it follows from the image: 40 wide gives 40 high for the 8 x 8 JPEG and
    // 20 for the 2 x 1 PNG. Steps of 50 therefore keep the pictures apart.
    float y = 10;
    for (const auto& file : files) {
        PdfPlaceImage(doc, folder + QLatin1Char('/') + QLatin1String(file.name), nullptr, 0, 0, 10, y, 40, 0);
        y += 50;
    }
    PdfAddPage(doc, QStringLiteral("L"), QString());
    // The same path as in the loop, since the image cache goes by the exact name: this placement
    // draws the record already loaded, here from a second page.
    PdfPlaceImage(doc, folder + QStringLiteral("/grey.jpg"), nullptr, 0, 0, 100, 20, 20, 20);
    const QByteArray crest = test::wmf::DemoCrest();
    PdfPlaceImage(doc, QStringLiteral("crest.wmf"), Data(crest), crest.size(), 0, 20, 20, 50, 0);
    PdfPlaceImage(doc, QStringLiteral("crest.wmf"), Data(crest), crest.size(), 0, 120, 80, 25, 30);
}

// Outlines on several levels, links, notes with popups, a file attachment,
// an embedded file, document information, viewer preferences and a script.
void OutlinesAndAnnotations(PdfDocument& doc, const QString&) {
    PdfCreateDocument(doc, QString(), QString(), QString());
    doc.title = QStringLiteral("Reports (Year 5)");
    doc.author = QStringLiteral("Class teacher \u00e9");
    doc.subject = QStringLiteral("Summer");
    doc.keywords = QStringLiteral("report");
    doc.creator = QStringLiteral("tests");
    doc.viewerPreferences = QStringLiteral("FitWindow HideMenubar DisplayDocTitle");
    doc.javaScript = QStringLiteral("print(1)");
    PdfSetDisplayMode(doc, -1, QStringLiteral("/SinglePage"));
    // Annotations name their pages by number before a page exists. The loop at the end adds three,
    // so pages 1 to 3 used here are there by the time of the save.
    PdfAnnotation link;
    link.type = 1;
    link.page = 1;
    link.x = 10;
    link.y = 800;
    link.w = 100;
    link.h = 20;
    link.destPage = 2;
    link.destY = 30;
    PdfAddAnnotation(doc, link);
    // Copying the link carries over its rectangle, page and destination; the copies below change
    // just the fields that set them apart.
    PdfAnnotation uri = link;
    uri.name = QStringLiteral("https://example.org/report");
    PdfAddAnnotation(doc, uri);
    PdfAnnotation note = link;
    note.type = 4;
    note.page = 2;
    note.boxWidth = 150;
    note.boxHeight = 60;
    note.name = QStringLiteral("Comment");
    note.title = QStringLiteral("Head (of year)");
    note.contents = QStringLiteral("Well done");
    PdfAddAnnotation(doc, note);
    // The 18 bytes of text repeated 20 times make 360 bytes. The returned number ties the
    // attachment annotation to this file, so the file has to be added first.
    const int file = PdfAddEmbeddedFile(doc, QStringLiteral("marks.csv"), QStringLiteral("Marks"),
                                        QByteArray("name,mark\nA,7\nB,9\n").repeated(20),
                                        QStringLiteral("D:20250101120000"), QStringLiteral("D:20250102120000"));
    PdfAnnotation attachment = link;
    attachment.type = 5;
    attachment.page = 3;
    attachment.fileIndex = file;
    attachment.name = QStringLiteral("PushPin");
    PdfAddAnnotation(doc, attachment);
    PdfAddEmbeddedFile(doc, QStringLiteral("a.txt"), QString(), QByteArray("a"), QString(), QString());
    const char* titles[] = {"Pupil 1", "Reading", "Writing", "Pupil 2 (\u00e9)", "Number"};
    const int levels[] = {0, 1, 1, 0, 1};
    // Pages open at i = 0, 2 and 4, the second in landscape, so the five entries fall on pages 1,
    // 1, 2, 2 and 3, at heights 0, 20, 40, 60 and 80.
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 0)
            PdfAddPage(doc, i == 2 ? QStringLiteral("L") : QString(), QString());
        PdfAddOutline(doc, QString::fromUtf8(titles[i]), levels[i], float(20 * i));
    }
}

// Page content and the metafile form through a compress procedure.
void CompressedPages(PdfDocument& doc, const QString&) {
    PdfCreateDocument(doc, QString(), QString(), QString());
    // Set before the first page so that page content passes through it from the start. The stored
    // file thereby also fixes what the compressor puts out.
    PdfSetCompressProcedure(doc, test::CompressWithZlib);
    for (int page = 0; page < 3; ++page) {
        PdfAddPage(doc, QString(), QString());
        PdfSetFont(doc, QStringLiteral("Helvetica"), QString(), 10);
        for (int line = 0; line < 20; ++line)
            PdfText(doc, QStringLiteral("Line %1 of page %2").arg(line).arg(page), 20, float(20 + 10 * line));
    }
    const QByteArray crest = test::wmf::DemoCrest();
    PdfPlaceImage(doc, QStringLiteral("crest.wmf"), Data(crest), crest.size(), 0, 20, 20, 50, 0);
}

class PdfGoldenTest : public ::testing::Test {
protected:
    // The clock is shared program state: it is pinned for the test and put back in TearDown, so
    // that later tests do not run on the frozen time.
    void SetUp() override {
        programClock.secondsNow = [] { return qint64(1767225600); };
    }
    void TearDown() override {
        programClock.reset();
    }
};

TEST_F(PdfGoldenTest, FixturesAreWrittenAsBefore) {
    const struct {
        const char* name;
        void (*build)(PdfDocument& doc, const QString& folder);
    } fixtures[] = {
        {"text_pages", TextPages},
        {"embedded_fonts", EmbeddedFonts},
        {"images_from_files", ImagesFromFiles},
        {"outlines_and_annotations", OutlinesAndAnnotations},
        {"compressed_pages", CompressedPages},
    };
    const bool rewrite = qEnvironmentVariableIntValue("QM_PDF_GOLDEN_WRITE") == 1;
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        QTemporaryDir dir;
        // The image files sit at the same path every run: their names are in the document.
        const QString folder = QStringLiteral("/tmp/quillmark_pdf_golden");
        QDir().mkpath(folder);
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        PdfDocument doc;
        InitPdfWriter(doc);
        fixture.build(doc, folder);
        PdfSave(doc, path);
        // A failed ASSERT leaves the whole test, so the remaining fixtures are not run; the EXPECT
        // checks further down let the loop go on.
        ASSERT_EQ(PdfGetStatus(doc), 0);
        const QByteArray written = WithoutCreationDate(ReadFile(path));
        ASSERT_FALSE(written.isEmpty());
        const QString golden = qm_test::DataPath(u"/golden/") + QLatin1String(fixture.name) + QStringLiteral(".pdf");
        // The file is stored with its real creation time; blanking happens on reading. In this
        // mode the comparison below reads back what was just written, so it shows no change of
        // output.
        if (rewrite) {
            ASSERT_TRUE(WriteFile(golden, ReadFile(path)));
        }
        const QByteArray expected = WithoutCreationDate(ReadFile(golden));
        ASSERT_FALSE(expected.isEmpty()) << "no stored file " << golden.toStdString();
        EXPECT_EQ(written.size(), expected.size());
        // The four-iterator mismatch stops at the shorter array: if one is the beginning of the
        // other, the reported offset is the length of the shorter.
        EXPECT_TRUE(written == expected) << "first difference at byte "
                                         << std::mismatch(written.begin(), written.end(), expected.begin(),
                                                          expected.end()).first - written.begin();
        test::ExpectQpdfAccepts(path);
    }
}

}  // namespace golden
}  // namespace
}  // namespace qm
