/*
 * Builds documents through the PDF writer's calls, saves them with PdfSave and judges the result
 * by the bytes on disk, by CheckCrossReference and by the external tools qpdf, pdfinfo and
 * pdftotext, which must be on the search path. A save also empties the document it was given, so a
 * test that needs the expected bytes or the records takes them before saving. Failures are
 * provoked through two objects outside the document, fileWriterFault for the disk and
 * pdfMemoryLimit for memory, and are read back from doc.status.
 */
#include "pdf_test_support.h"

#include "pdf_image_fixtures.h"

#include "pdf/pdf_annotations.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qm {
namespace {

using test::CheckCrossReference;
using test::CompressWithZlib;
using test::ExpectQpdfAccepts;
using test::PdfWriterTest;
using test::RunTool;

// An unreadable or missing file and an empty one both come back as an empty array, so a test that
// compares two reads must first make sure that one of them is not empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without the creation time, two saves of the same document are byte for byte equal.
QByteArray WithoutCreationDate(QByteArray pdf) {
    // The searched text is 17 characters long, so at + 17 is the first digit of the time. Fourteen
    // digits are replaced by fourteen letters: the length stays the same and the offsets in the
    // cross-reference table still agree between two files.
    const qsizetype at = pdf.indexOf("/CreationDate (D:");
    if (at >= 0)
        pdf.replace(at + 17, 14, "yyyymmddhhmmss");
    return pdf;
}

// GoogleTest builds a new fixture for each test, so files written by one test are not seen by
// another.
class PdfSaveTest : public PdfWriterTest {
protected:
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString PathOf(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// No page is added here; the save has to supply it, as a PDF needs at least one to be of use to a
// reader.
TEST_F(PdfSaveTest, EmptyDocumentIsAValidOnePageA4Pdf13) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    const QString path = PathOf("empty.pdf");
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 0);
    // State 3 is what a finished document is left in. The buffer, pages and offsets must be gone
    // by then, since they belong to the file just written.
    EXPECT_EQ(doc.state, 3);
    EXPECT_EQ(doc.buffer.data, nullptr);
    EXPECT_TRUE(doc.pages.empty());
    EXPECT_TRUE(doc.objectOffsets.empty());

    const QByteArray pdf = ReadAll(path);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.startsWith("%PDF-1.3\n"));
    EXPECT_EQ(CheckCrossReference(pdf), QString());
    // Six objects: page tree, resources, page, content, information, catalog.
    EXPECT_TRUE(pdf.contains("\nxref\n0 7\n0000000000 65535 f \n"));
    // Size counts the free entry 0 as well, so six objects give 7. The information and the catalog
    // come last, hence numbers 5 and 6.
    EXPECT_TRUE(pdf.contains("\ntrailer\n<<\n/Size 7\n/Root 6 0 R\n/Info 5 0 R\n>>\nstartxref\n"));
    ExpectQpdfAccepts(path);

    const test::ToolResult info = RunTool(QStringLiteral("pdfinfo"), {path});
    // RunTool leaves the exit code at -1 when a tool cannot be started, so a missing pdfinfo fails
    // here instead of passing unnoticed.
    EXPECT_EQ(info.exitCode, 0) << info.output.constData();
    const auto fields = test::ToolFields(info.output);
    EXPECT_EQ(fields.value(QStringLiteral("PDF version")), QStringLiteral("1.3"));
    EXPECT_EQ(fields.value(QStringLiteral("Pages")), QStringLiteral("1"));
    // The default page is 210 by 297 mm; 210 / 25.4 * 72 gives 595.28 points and 297 / 25.4 * 72
    // gives 841.89.
    EXPECT_EQ(fields.value(QStringLiteral("Page size")), QStringLiteral("595.28 x 841.89 pts (A4)"));
    EXPECT_EQ(fields.value(QStringLiteral("Producer")), QStringLiteral("Quillmark PDF writer"));
}

TEST_F(PdfSaveTest, MixedOrientationsWithAnOutlineTreePassQpdf) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // Parentheses and the backslash have a meaning inside a PDF string and must be escaped there;
    // the second title needs characters beyond ASCII.
    const QString titles[] = {QStringLiteral("Smith (Year 5)"), QStringLiteral("Zo\u00eb \u00d8rsted"),
                              QStringLiteral("Back\\slash"), QStringLiteral("Jones")};
    // Levels 0, 1, 1, 0 put the second and third titles under the first and bring the fourth back
    // to the top.
    const int levels[] = {0, 1, 1, 0};
    const char* orientations[] = {"P", "P", "L", "P", "L"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(PdfAddPageWrapper(doc, QLatin1String(orientations[i]), QString()), 1);
        PdfOut(doc, QStringLiteral("0 0 m 100 100 l S"));
        // There are four titles for five pages, so the last page has no outline entry.
        if (i < 4)
            PdfAddOutlineWrapper(doc, titles[i], levels[i], 0);
    }
    const QString path = PathOf("mixed.pdf");
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 0);
    const QByteArray pdf = ReadAll(path);
    EXPECT_EQ(CheckCrossReference(pdf), QString());
    ExpectQpdfAccepts(path);

    // With a page range pdfinfo prints one "Page n size" line for each page. It pads the number
    // with blanks, which ToolFields reduces to one, so the keys below can be built simply.
    const test::ToolResult info = RunTool(QStringLiteral("pdfinfo"),
                                          {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("5"), path});
    const auto fields = test::ToolFields(info.output);
    EXPECT_EQ(fields.value(QStringLiteral("Pages")), QStringLiteral("5"));
    // A landscape page has the same two lengths swapped, here on pages 3 and 5.
    const char* sizes[] = {"595.28 x 841.89 pts (A4)", "595.28 x 841.89 pts (A4)", "841.89 x 595.28 pts (A4)",
                           "595.28 x 841.89 pts (A4)", "841.89 x 595.28 pts (A4)"};
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(fields.value(QStringLiteral("Page %1 size").arg(page)), QLatin1String(sizes[page - 1]));

    const test::ToolResult json = RunTool(QStringLiteral("qpdf"),
                                          {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), path});
    ASSERT_EQ(json.exitCode, 0) << json.output.constData();
    const QString text = QString::fromUtf8(json.output);
    EXPECT_TRUE(text.contains(QStringLiteral("\"title\": \"Smith (Year 5)\""))) << json.output.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("\"title\": \"Zo\u00eb \u00d8rsted\""))) << json.output.constData();
    // The title holds one backslash. JSON writes it as two, and the C++ literal doubles each of
    // them again, which makes four.
    EXPECT_TRUE(text.contains(QStringLiteral("\"title\": \"Back\\\\slash\""))) << json.output.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("\"title\": \"Jones\""))) << json.output.constData();
}

// Two documents built step by step in turn keep apart everything they hold:
// pages, fonts, images, outlines, a failure and the page count alias.
TEST_F(PdfSaveTest, TwoDocumentsBuiltInTurnAreEachWhole) {
    // These are local documents beside the fixture's own, so SetUp has not prepared them and
    // InitPdfWriter must be called for each.
    PdfDocument report;
    PdfDocument letter;
    InitPdfWriter(report);
    InitPdfWriter(letter);
    ASSERT_EQ(PdfCreateDocument(report, QString(), QString(), QString()), 1);
    // Orientation and unit differ from the report's, so a setting that leaked from one to the
    // other would show in the page sizes or the text positions.
    ASSERT_EQ(PdfCreateDocument(letter, QStringLiteral("L"), QStringLiteral("pt"), QString()), 1);
    PdfSetPageCountAlias(letter, QStringLiteral("{nb}"));
    const QByteArray bad = "not an image";
    const QByteArray jpeg = QByteArray::fromHex(test::image_fixtures::kGreyJpeg8x8);
    // The calls alternate within each round, so anything kept outside the two documents would be
    // overwritten by the other one before it is used again.
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(PdfAddPage(report, QString(), QString()), 1);
        ASSERT_EQ(PdfAddPage(letter, QString(), QString()), 1);
        PdfAddOutline(report, QStringLiteral("Pupil %1").arg(page + 1), 0, 0);
        // Selecting the same font on three pages must add one record only, which the size check
        // after the loop confirms.
        PdfSetFont(report, QStringLiteral("Times"), QStringLiteral("B"), 12);
        PdfSetFont(letter, QStringLiteral("Courier"), QString(), 10);
        PdfText(report, QStringLiteral("Report page %1").arg(page + 1), 20, 30);
        PdfText(letter, QStringLiteral("Letter page %1 of {nb}").arg(page + 1), 72, 72);
        // The image is placed three times under one name, and the later placements must reuse the
        // first record, so images.size() stays 1.
        PdfPlaceImage(report, QStringLiteral("crest.jpg"), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      jpeg.size(), 0, 20, 40, 20, 20);
    }
    // Twelve bytes that are no image set status 14 and add no image record. The letter is still
    // saved below and must still be a valid file with three pages.
    PdfPlaceImage(letter, QStringLiteral("bad.jpg"), reinterpret_cast<const unsigned char*>(bad.constData()),
                  bad.size(), 0, 0, 0, 10, 10);
    EXPECT_EQ(report.status, 0) << "the other document's failure stays there";
    EXPECT_EQ(letter.status, 14);
    EXPECT_EQ(report.fonts.size(), 1u);
    EXPECT_EQ(letter.fonts.size(), 1u);
    EXPECT_EQ(report.images.size(), 1u);
    EXPECT_TRUE(letter.images.empty());

    const QString reportPath = PathOf("report.pdf");
    const QString letterPath = PathOf("letter.pdf");
    // The letter is saved first although it was created second, so the report has to survive the
    // other document's save and clean-up.
    PdfSave(letter, letterPath);
    PdfSave(report, reportPath);
    EXPECT_EQ(report.status, 0);
    // Each file must hold a text of its own and no word of the other's. "Letter page 2 of 3" also
    // shows that {nb} was replaced by the letter's page count.
    const struct {
        QString path;
        const char* pageSize;
        const char* text;
        const char* absent;
    } cases[] = {
        {reportPath, "595.28 x 841.89 pts (A4)", "Report page 3", "Letter"},
        {letterPath, "841.89 x 595.28 pts (A4)", "Letter page 2 of 3", "Report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ExpectQpdfAccepts(c.path);
        const auto fields = test::ToolFields(RunTool(QStringLiteral("pdfinfo"), {c.path}).output);
        EXPECT_EQ(fields.value(QStringLiteral("Pages")), QStringLiteral("3"));
        EXPECT_EQ(fields.value(QStringLiteral("Page size")), QLatin1String(c.pageSize));
        // The dash makes pdftotext write to standard output, where RunTool collects it.
        const test::ToolResult text = RunTool(QStringLiteral("pdftotext"), {c.path, QStringLiteral("-")});
        EXPECT_EQ(text.exitCode, 0);
        EXPECT_TRUE(text.output.contains(c.text)) << text.output.constData();
        EXPECT_FALSE(text.output.contains(c.absent)) << text.output.constData();
    }
    const test::ToolResult outlines = RunTool(QStringLiteral("qpdf"),
                                              {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), letterPath});
    EXPECT_FALSE(outlines.output.contains("Pupil")) << "the outline entries are the report's alone";
}

TEST_F(PdfSaveTest, FileFailuresSetTheirStatus) {
    // The folder takes the name that the last case tries to save under.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken")));
    // Status 15 stands for a file name that is refused, here an empty one after the slash and one
    // with a tab in it. Status 16 stands for an acceptable name that cannot be written.
    const struct {
        QString path;
        int status;
    } cases[] = {
        {dir.path() + QStringLiteral("/"), 15},
        {dir.path() + QStringLiteral("/bad\tname.pdf"), 15},
        {dir.path() + QStringLiteral("/missing/folder/x.pdf"), 16},
        {dir.path() + QStringLiteral("/taken"), 16},  // a folder: the write cannot complete
    };
    for (const auto& c : cases) {
        // Each case needs a new document, because the save before it has used up the last one even
        // though it failed.
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        PdfSave(doc, c.path);
        EXPECT_EQ(doc.status, c.status) << c.path.toStdString();
        // The buffer is released on the failure paths too, not only after a successful write.
        EXPECT_EQ(doc.buffer.data, nullptr);
    }
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/taken")).isDir());
    // The filter leaves out the folder "taken", so 0 means that no failed save left a file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfSave(doc, QString());
    EXPECT_EQ(doc.status, 0) << "an empty path writes nothing and is no failure";
}

// The save goes through the program's file writer: a write that stops
// part-way (a full disk) leaves the old file whole and no temporary file,
// and says so in the status; a fault armed for other files does not touch it.
TEST_F(PdfSaveTest, AWriteThatStopsPartWayKeepsTheOldFile) {
    const QByteArray jpeg = QByteArray::fromHex(test::image_fixtures::kGreyJpeg8x8);
    // The budget is the number of bytes that can be written before the fault strikes, and pathPart
    // selects the paths it applies to; an empty one matches this path as well. The budget -2 is
    // only a marker, replaced in the loop once the document's size is known.
    const struct {
        const char* name;
        qint64 budget;
        const char* pathPart;
        bool saved;
    } cases[] = {
        {"nothing can be written", 0, "", false},
        {"the disk fills part-way", 700, "report", false},
        {"the disk fills just before the end", -2, "report", false},
        {"the fault is armed for other files", 0, "elsewhere", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the final listing free of files from the cases before.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.pdf"));
        {
            // The inner block closes the old file, and so flushes it, before the save tries to
            // replace it.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old document");
        }
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        PdfPlaceImage(doc, QStringLiteral("crest.jpg"), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      jpeg.size(), 0, 10, 10, 30, 30);
        // Closing first completes the bytes, so they can be copied here and compared with the file
        // later. After PdfSave it would be too late, since the document is empty then.
        PdfClose(doc);
        const QByteArray whole = test::DocumentBytes(doc);
        // One byte less than the whole means that only the last byte does not fit, the latest
        // point at which a write can still stop.
        fileWriterFault.failAfterBytes = c.budget == -2 ? whole.size() - 1 : c.budget;
        fileWriterFault.pathPart = QLatin1String(c.pathPart);
        PdfSave(doc, path);
        // The fault lives outside the document, so it is disarmed before the checks and cannot
        // reach the next case.
        fileWriterFault.reset();
        EXPECT_EQ(doc.status, c.saved ? 0 : 16);
        EXPECT_EQ(ReadAll(path), c.saved ? whole : QByteArray("old document"));
        // The listing must hold the target alone, so a leftover temporary file would fail the
        // test.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    }
}

TEST_F(PdfSaveTest, MemoryFailureWritesNoFileAndKeepsTheOldOne) {
    const QString path = PathOf("report.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old document");
    }
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // Each line has 28 characters, so the page comes to at least 84000 bytes, more than the 65536
    // allowed as the largest block below. The limit is set only after the loop, as the page itself
    // could not grow past it either.
    for (int i = 0; i < 3000; ++i)
        PdfOut(doc, QStringLiteral("10.00 20.00 30.00 40.00 re f"));
    // The page fits, but the document buffer cannot grow to take it.
    pdfMemoryLimit.largestBlock = 65536;
    PdfSave(doc, path);
    // A lack of memory has its own status, 18, apart from the 16 of a failed write, and the file
    // is not touched at all.
    EXPECT_EQ(doc.status, 18);
    EXPECT_EQ(doc.buffer.data, nullptr);
    EXPECT_EQ(ReadAll(path), QByteArray("old document"));
}

TEST_F(PdfSaveTest, AFailedImageLoadInTheStatusDoesNotStopTheOtherImages) {
    const QString path = PathOf("images.pdf");
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    for (int i = 1; i <= 2; ++i) {
        // The records are filled in directly and no image is loaded. The index must match the
        // number in the /I1 and /I2 names that the page content uses.
        PdfImage image;
        image.index = i;
        image.name = QStringLiteral("strip%1.jpg").arg(i);
        image.filter = QStringLiteral("DCTDecode");
        image.colourSpace = QStringLiteral("DeviceRGB");
        image.bitsPerComponent = 8;
        image.width = image.height = 1;
        doc.images.push_back(std::move(image));
        // The matrix stretches the unit square of the image to 10 by 10 points at the origin, and
        // q and Q keep that change from the next image.
        PdfOut(doc, QStringLiteral("q 10.00 0 0 10.00 0.00 0.00 cm /I%1 Do Q").arg(i));
    }
    // A third image could not be read: it left no record, only its status.
    doc.status = 8;
    // The save goes ahead despite the earlier status and must leave the 8 in place, so the caller
    // still learns of the lost image.
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 8);
    const QByteArray pdf = ReadAll(path);
    EXPECT_EQ(CheckCrossReference(pdf), QString());
    // Page tree, resources, page and content take the numbers 1 to 4, so the two images become
    // objects 5 and 6.
    EXPECT_TRUE(pdf.contains("/XObject <<\n/I1 5 0 R\n/I2 6 0 R\n>>")) << "every image that was read has its object";
    EXPECT_TRUE(doc.images.empty());
}

// Fills one document with many features at once for the two tests below. ASSERT_EQ returns from
// this function only, not from the test that called it, so the callers check doc.status after
// saving.
void BuildFullDocument(PdfDocument& doc) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // From here on streams can be compressed with zlib, so the tools must be able to inflate what
    // is written.
    PdfSetCompressProcedure(doc, CompressWithZlib);
    PdfSetPageCountAlias(doc, QStringLiteral("{nb}"));
    doc.title = QStringLiteral("Reports (summer)");
    // The letter U+0150 is not part of Latin-1, so the name comes back whole only if it is stored
    // as Unicode.
    doc.author = QStringLiteral("Mrs \u0150 Teacher");
    doc.viewerPreferences = QStringLiteral("HideToolbar DisplayDocTitle");
    doc.javaScript = QStringLiteral("app.alert('(hi)');");
    PdfAddEmbeddedFile(doc, QStringLiteral("notes.txt"), QStringLiteral("Notes (draft)"), QByteArray("hello notes"),
                       QStringLiteral("D:20240305090702"), QStringLiteral("D:20240305090702"));
    PdfAddEmbeddedFile(doc, QStringLiteral("a list.csv"), QStringLiteral("List"), QByteArray(1000, '\0'),
                       QStringLiteral("D:20240305090702"), QStringLiteral("D:20240305090702"));

    // The annotations are added before there is any page. They name their page by number, counted
    // from 1, and pages 1 and 2 follow further down.
    PdfAnnotation popup;
    popup.type = 4;
    popup.page = 1;
    popup.x = 100;
    popup.y = 700;
    popup.w = 20;
    popup.h = 20;
    popup.boxWidth = 200;
    popup.boxHeight = 100;
    popup.name = QStringLiteral("Comment");
    popup.contents = QStringLiteral("A note (with brackets)");
    popup.title = QStringLiteral("Teacher");
    popup.date = QStringLiteral("D:20240305090702");
    PdfAddAnnotation(doc, popup);
    PdfAnnotation uri;
    uri.type = 1;
    uri.page = 1;
    uri.x = 50;
    uri.y = 800;
    uri.w = 100;
    uri.h = 12;
    uri.name = QStringLiteral("https://example.org/a(b)");
    PdfAddAnnotation(doc, uri);
    // This copies the rectangle and type of the web link but has only blanks for a name, with a
    // target page and height in place of the address.
    PdfAnnotation internal = uri;
    internal.name = QStringLiteral("  ");
    internal.destPage = 2;
    internal.destY = 20;
    PdfAddAnnotation(doc, internal);
    PdfAnnotation note;
    note.type = 3;
    note.page = 2;
    note.x = 300;
    note.y = 300;
    note.w = 20;
    note.h = 20;
    note.name = QStringLiteral("Note");
    note.contents = QStringLiteral("Remember");
    PdfAddAnnotation(doc, note);
    // Another copy of the link, so only the type, the page and the name need to change.
    PdfAnnotation launch = uri;
    launch.type = 2;
    launch.page = 2;
    launch.name = QStringLiteral("readme.txt");
    PdfAddAnnotation(doc, launch);
    // With this one each of the types 1 to 5 occurs in the document.
    PdfAnnotation attachment;
    attachment.type = 5;
    attachment.page = 2;
    attachment.x = 100;
    attachment.y = 500;
    attachment.w = 20;
    attachment.h = 20;
    attachment.boxWidth = 16;
    attachment.boxHeight = 16;
    attachment.fileIndex = 1;
    attachment.name = QStringLiteral("Paperclip");
    PdfAddAnnotation(doc, attachment);

    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(PdfAddPage(doc, i == 1 ? QStringLiteral("L") : QStringLiteral("P"), QString()), 1);
        // A percent sign starts a comment in page content, so the alias is there to be replaced
        // but nothing is drawn.
        PdfOut(doc, QStringLiteral("% page {nb}"));
        // The first two entries are at the top level and the third lies one level below the
        // second.
        PdfAddOutline(doc, QStringLiteral("Pupil %1").arg(i + 1), i == 2 ? 1 : 0, -1);
    }
    // The last page is left with an open q and a restore still pending, so closing has to cope
    // with a page that was not finished.
    doc.restorePending = 1;
    PdfOut(doc, QStringLiteral("q"));
}

TEST_F(PdfSaveTest, EveryWriterFeatureTogetherPassesQpdf) {
    BuildFullDocument(doc);
    const QString path = PathOf("full.pdf");
    PdfSave(doc, path);
    ASSERT_EQ(doc.status, 0);
    const QByteArray pdf = ReadAll(path);
    EXPECT_EQ(CheckCrossReference(pdf), QString());
    ExpectQpdfAccepts(path);

    // The two names cover a plain file name and one with a blank in it.
    const test::ToolResult attachments =
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--list-attachments"), path});
    EXPECT_TRUE(attachments.output.contains("a list.csv")) << attachments.output.constData();
    EXPECT_TRUE(attachments.output.contains("notes.txt")) << attachments.output.constData();

    const test::ToolResult info = RunTool(QStringLiteral("pdfinfo"), {path});
    const auto fields = test::ToolFields(info.output);
    EXPECT_EQ(fields.value(QStringLiteral("Title")), QStringLiteral("Reports (summer)"));
    EXPECT_EQ(fields.value(QStringLiteral("Author")), QStringLiteral("Mrs \u0150 Teacher"));
    EXPECT_EQ(fields.value(QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(fields.value(QStringLiteral("JavaScript")), QStringLiteral("yes"));
}

// The same small document is saved before and after the full one, from the same PdfDocument. If
// creating a document left over a title, an alias, the compress procedure or an annotation, the
// second file would differ.
TEST_F(PdfSaveTest, TwoDocumentsInARowShareNoState) {
    const QString plainFirst = PathOf("plain1.pdf");
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddPage(doc, QString(), QString());
    PdfAddOutline(doc, QStringLiteral("Only"), 0, 0);
    PdfSave(doc, plainFirst);

    BuildFullDocument(doc);
    PdfSave(doc, PathOf("full.pdf"));
    ASSERT_EQ(doc.status, 0);

    const QString plainSecond = PathOf("plain2.pdf");
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddPage(doc, QString(), QString());
    PdfAddOutline(doc, QStringLiteral("Only"), 0, 0);
    PdfSave(doc, plainSecond);
    ASSERT_EQ(doc.status, 0);

    const QByteArray first = ReadAll(plainFirst);
    // Two missing files would both read as empty and compare equal, so the first must be shown to
    // hold something.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(WithoutCreationDate(ReadAll(plainSecond)), WithoutCreationDate(first));
}

TEST_F(PdfSaveTest, SavingWithoutPagesAddsOneAndASecondSaveWritesNothing) {
    const QString path = PathOf("nopages.pdf");
    PdfSave(doc, path);  // not even created: the empty page comes with a new document
    EXPECT_EQ(doc.status, 0);
    EXPECT_TRUE(ReadAll(path).contains("/Count 1\n"));

    const QString again = PathOf("again.pdf");
    // The document is already finished, so this call must neither write it again under the new
    // name nor add another empty page.
    PdfSave(doc, again);
    EXPECT_FALSE(QFile::exists(again));
    EXPECT_EQ(doc.buffer.data, nullptr);

    // A page added after the finished document starts a new one.
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfSave(doc, again);
    // An empty array fails this check too, so it also proves that the file now exists.
    EXPECT_EQ(CheckCrossReference(ReadAll(again)), QString());
}

}  // namespace
}  // namespace qm
