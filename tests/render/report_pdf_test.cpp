// Reports saved as PDF: hand-built page items drawn by the section renderer,
// written pupil by pupil, and the files read back with qpdf and poppler's
// tools as a viewer would see them.

#include "render/report_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <vector>

#include "core/clock.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "page_fixture.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_test_support.h"
#include "render/section_render.h"

namespace qm {
namespace {

using test::RunTool;
using test::ToolResult;

// One row of the tool's table. The object number tells two images apart even when their sizes are
// equal.
struct ListedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    QByteArray encoding;  // "jpeg", or "image" for Flate
    int object = 0;
};

// The images as `pdfimages -list` shows them, in page order.
std::vector<ListedImage> ListImages(const QString& path) {
    const ToolResult result = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    std::vector<ListedImage> images;
    // The first two lines are the column names and the rule below them. Columns are padded with
    // runs of spaces, which simplified() reduces to one so that the fields can be counted: 0 is
    // the page, 3 and 4 the size, 8 the encoding and 10 the object.
    for (const QByteArray& line : result.output.split('\n').mid(2)) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // The output ends in a newline, so the last piece is empty and would have no field 10.
        if (f.size() < 11)
            continue;
        images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[8], f[10].toInt()});
    }
    return images;
}

struct Bookmark {
    QString title;
    int page = 0;      // from 1
    double top = 0;    // /XYZ top, points
};

std::vector<Bookmark> Bookmarks(const QString& path) {
    const ToolResult result =
        RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), path});
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    std::vector<Bookmark> bookmarks;
    // Only the top level of the outline is read; entries nested below another would not be
    // returned. Output that is not JSON gives an empty list, which the callers' size checks catch.
    for (const QJsonValue entry : QJsonDocument::fromJson(result.output).object().value(u"outlines").toArray()) {
        const QJsonObject o = entry.toObject();
        // The destination array is page, /XYZ, left, top and zoom, so the top is element 3.
        bookmarks.push_back({o.value(u"title").toString(), o.value(u"destpageposfrom1").toInt(),
                             o.value(u"dest").toArray().at(3).toDouble()});
    }
    return bookmarks;
}

// "595.28 x 841.89" for each page, from pdfinfo.
QStringList PageSizes(const QString& path, int pages) {
    // By default pdfinfo gives the size of the first page only; with -f and -l it prints a line
    // for each page in the range.
    const ToolResult result = RunTool(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), path});
    QStringList sizes;
    for (int page = 1; page <= pages; ++page) {
        // A page that is not in the file gives an empty field and so an empty string in the list,
        // which makes the caller's comparison fail.
        const QString field = test::ToolFields(result.output).value(QStringLiteral("Page %1 size").arg(page));
        sizes.append(field.section(QStringLiteral(" pts"), 0, 0));
    }
    return sizes;
}

// A test creates doc, then for each pupil calls NewPupil, Item for every strip and Write, and at
// the end saves and reads the file back. The page items are global and hold one pupil at a time,
// while doc and strips grow over the whole test.
class ReportPdfTest : public test::PageTest {
protected:
    // The folder and the files in it are deleted with the fixture, so tests need not tidy up after
    // themselves.
    QTemporaryDir dir;
    std::vector<QSize> strips;  // pixel sizes of the strips written, in order
    PdfDocument doc;

    void SetUp() override {
        // The base runs first so that the two settings below stand whatever it does.
        PageTest::SetUp();
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 620;
    }
    QString PathOf(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // A new pupil's page: the items of the last one go.
    static void NewPupil(bool landscape = false) {
        pageItemList.TakeAll();
        // Sizes are in tenths of a millimetre: 2100 by 2970 is A4 upright. They must be set before
        // the pupil is written, as they decide the size of the pages in the PDF.
        startupState.pageWidth = landscape ? 2970 : 2100;
        startupState.pageHeight = landscape ? 2100 : 2970;
    }
    // An item placed on report page `page` and drawn into its image.
    static PageItem& Item(int page, int y, int height, const QString& text, int border = 1) {
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.pageIndex = page;
        item.pageY = y;
        item.height = height;
        item.text = text;
        item.border = border;
        // Drawing comes last because it works from the fields set above. A test that changes the
        // returned item afterwards therefore alters one that already has its image.
        RenderSection(item);
        return item;
    }
    // Writes the pupil and notes the strips expected: every item of the
    // listed pages, in page and list order.
    void Write(qint32 pupil, const QList<int>& pages, int useJpeg, const QString& title) {
        // The writer takes the page numbers as text with a comma after each, so {0, 1} becomes
        // "0,1,".
        QString list;
        for (const int page : pages) {
            list += QString::number(page) + u',';
            // Only the page and the image are looked at here, not suppressed or height. A test
            // that sets those cannot compare against strips and has to count the images itself.
            for (const PageItem& item : pageItemList)
                if (item.pageIndex == page && item.image)
                    strips.push_back(item.image->size());
        }
        // The result stays 0 even when the document has run into an error, as the tests of
        // failures below show; errors are found through PdfGetStatus.
        EXPECT_EQ(WriteReportPdf(doc, pupil, list, useJpeg, title, 0), 0);
    }
    void ExpectStripsListed(const QString& path, const char* encoding) {
        const std::vector<ListedImage> images = ListImages(path);
        // Guards the indexing below. In a helper the assertion leaves only the helper, and the
        // calling test goes on with its remaining checks.
        ASSERT_EQ(images.size(), strips.size());
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "strip " << i);
            EXPECT_EQ(QSize(images[i].width, images[i].height), strips[i]);
            EXPECT_EQ(images[i].encoding, QByteArray(encoding));
        }
    }
};

TEST_F(ReportPdfTest, AClassInOneDocumentHasAPageForEachReportPageAndABookmarkForEachPupil) {
    const QString path = PathOf("class.pdf");
    // The wrapper answers 1 for success, whereas the status and WriteReportPdf use 0.
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    Item(0, 100, 300, QStringLiteral("Ann writes well."));
    Item(0, 500, 450, QStringLiteral("Ann counts well."));
    Item(1, 100, 200, QStringLiteral("Ann sings."));
    Write(11, {0, 1}, 1, QStringLiteral("Able, Ann"));
    NewPupil();
    // The letter outside Latin-1 is there for the title below, which must come back from the
    // bookmark unchanged; the brackets in the third pupil's title are a similar trial, since
    // brackets delimit strings in PDF.
    Item(0, 100, 300, QStringLiteral("Łukasz reads."));
    Item(0, 450, 120, QStringLiteral("Łukasz draws."), 0);
    Write(12, {0}, 1, QStringLiteral("Nowak, Łukasz"));
    NewPupil();
    // An item without text but with a border still counts as a strip.
    Item(0, 0, 150, QString());
    Item(1, 200, 600, QStringLiteral("Cy runs."));
    Write(13, {0, 1}, 1, QStringLiteral("Cy (Year 5)"));
    PdfSaveWrapper(doc, path);
    EXPECT_EQ(PdfGetStatus(doc), 0);
    EXPECT_EQ(ReportPdfStatusText(PdfGetStatus(doc)), QString());

    test::ExpectQpdfAccepts(path);
    const QMap<QString, QString> info =
        test::ToolFields(RunTool(QStringLiteral("pdfinfo"), {path}).output);
    // The pupils have 2, 1 and 2 report pages, which makes 5. Their bookmarks therefore point to
    // pages 1, 3 and 4.
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("5"));
    EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595.28 x 841.89 pts (A4)"));

    const std::vector<Bookmark> bookmarks = Bookmarks(path);
    ASSERT_EQ(bookmarks.size(), 3u);
    const struct {
        const char* title;
        int page;
    } expected[] = {{"Able, Ann", 1}, {"Nowak, Łukasz", 3}, {"Cy (Year 5)", 4}};
    for (size_t i = 0; i < bookmarks.size(); ++i) {
        EXPECT_EQ(bookmarks[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(bookmarks[i].page, expected[i].page);
        // PDF measures upwards from the bottom edge, so the top of an upright A4 page is its full
        // height: 297 mm * 72 / 25.4 = 841.89 points.
        EXPECT_NEAR(bookmarks[i].top, 841.89, 0.005);
    }
    ExpectStripsListed(path, "jpeg");

    const ToolResult text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_EQ(text.exitCode, 0);
    // pdftotext ends each page with a form feed, even a page without text, so these are removed
    // before the comparison.
    EXPECT_EQ(QString::fromUtf8(text.output).remove(u'\f').trimmed(), QString()) << "the pages are pictures";
}

TEST_F(ReportPdfTest, ALandscapeReportGivesLandscapePagesAndBookmarksMeasureTheirOwnPage) {
    const QString path = PathOf("mixed.pdf");
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    // Landscape, upright and landscape again: with the size changing in both directions, a
    // bookmark or page that used the size of the first or last pupil would show up.
    NewPupil(true);
    Item(0, 100, 300, QStringLiteral("Across the page."));
    Write(21, {0}, 0, QStringLiteral("Landscape, Lee"));
    NewPupil();
    Item(0, 100, 300, QStringLiteral("Up the page."));
    Item(1, 100, 300, QStringLiteral("And on."));
    Write(22, {0, 1}, 0, QStringLiteral("Portrait, Pat"));
    NewPupil(true);
    // 1800 + 300 = 2100, so this strip ends exactly at the lower edge of the landscape page.
    Item(0, 1800, 300, QStringLiteral("Across again."));
    Write(23, {0}, 0, QStringLiteral("Landscape, Lou"));
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);

    test::ExpectQpdfAccepts(path);
    EXPECT_EQ(PageSizes(path, 4), (QStringList{QStringLiteral("841.89 x 595.28"), QStringLiteral("595.28 x 841.89"),
                                              QStringLiteral("595.28 x 841.89"), QStringLiteral("841.89 x 595.28")}));
    const std::vector<Bookmark> bookmarks = Bookmarks(path);
    ASSERT_EQ(bookmarks.size(), 3u);
    // A landscape page is 210 mm high, which is 595.28 points, so its bookmark has a smaller top
    // than that of the upright page after it.
    EXPECT_NEAR(bookmarks[0].top, 595.28, 0.005);
    EXPECT_NEAR(bookmarks[1].top, 841.89, 0.005);
    EXPECT_NEAR(bookmarks[2].top, 595.28, 0.005);
    ExpectStripsListed(path, "image");

    // The strips span the page: 297 mm across a landscape page, 210 upright.
    // The page contents are compressed: qpdf writes them out plain.
    const QString plain = PathOf("landscape-plain.pdf");
    ASSERT_EQ(test::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--stream-data=uncompress"), path, plain}).exitCode, 0);
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // "q" saves the graphics state and the number after it is the width the strip is scaled to.
    // The two landscape pupils have one strip each and the upright pupil has two, hence 2 of
    // either width.
    EXPECT_EQ(pdf.count("q 841.89 0 0 "), 2);
    EXPECT_EQ(pdf.count("q 595.28 0 0 "), 2);
}

// Strips are encoded on up to "RenderThreads" threads whether or not items
// are drawn threaded; the document is the same, byte for byte, strips in
// their order included.
TEST_F(ReportPdfTest, StripsEncodedOnThreadsGiveTheSameDocument) {
    // Both documents are written at the same fixed time, so nothing taken from this clock can make
    // their bytes differ.
    programClock.secondsNow = [] { return qint64(1767225600); };
    for (const int useJpeg : {1, 0}) {
        SCOPED_TRACE(useJpeg == 1 ? "JPEG" : "PNG");
        QByteArray written[2];
        for (const int threaded : {0, 1}) {
            // Drawing stays on one thread in both runs; only the number of encoding threads
            // changes, from 1 to 3.
            userSettings.RenderThreaded = 0;
            userSettings.RenderThreads = threaded == 1 ? 3 : 1;
            // Each run needs a new document, because pages and strips of the previous run must not
            // be in the file that is compared.
            PdfDocument one;
            ASSERT_EQ(PdfCreateWrapper(one, QString(), QString(), QString()), 1);
            for (const qint32 pupil : {81, 82}) {
                NewPupil();
                // Even numbers go to page 0 and odd ones to page 1, each pair 400 lower than the
                // last. That is four strips on page 0 and three on page 1, to which the line after
                // the loop adds a fourth.
                for (int i = 0; i < 7; ++i)
                    Item(i % 2, 100 + 400 * (i / 2), 300, QStringLiteral("Pupil %1, item %2.").arg(pupil).arg(i));
                Item(1, 2000, 200, QString(), 0);
                // Page 1 is listed before page 0 with an empty page between them, so the order of
                // the strips in the file differs from the order in which the items were made. The
                // fixture's Write is not used because it writes to doc.
                EXPECT_EQ(WriteReportPdf(one, pupil, QStringLiteral("1,-1,0,"), useJpeg, QStringLiteral("P"), 0), 0);
            }
            const QString path = PathOf(threaded ? "threaded.pdf" : "one-thread.pdf");
            PdfSaveWrapper(one, path);
            ASSERT_EQ(PdfGetStatus(one), 0);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            written[threaded] = file.readAll();
        }
        // Two pupils with 8 strips each should give 16. The check keeps two equally empty
        // documents from passing as the same.
        EXPECT_GT(written[0].count("/Subtype /Image"), 14);
        // Compared inside EXPECT_TRUE so that a failure does not print both files in full.
        EXPECT_TRUE(written[0] == written[1]);
        // One of the two files is enough, as their bytes have just been found equal.
        test::ExpectQpdfAccepts(PathOf("threaded.pdf"));
    }
}

// A PNG strip of few colours is written with a palette, one of many as RGB;
// qpdf, poppler and Ghostscript read both. poppler gives back each strip's
// pixels exactly, and both renderers show the strips' colour where a band of
// it lies.
TEST_F(ReportPdfTest, PngStripsOfFewAndManyColoursReadBackInEveryReader) {
    // The colour is sampled later from both renderings, so it must be the same in both strips.
    const QColor band(40, 120, 200);
    // Both strips are white with a band in their upper half; the text and the
    // fine gradient below give the palette strip 200-odd colours, the other
    // thousands.
    QImage few(600, 120, QImage::Format_RGB32);
    few.fill(Qt::white);
    {
        // The inner block ends the painter, so that drawing on the image is finished before it is
        // copied below.
        QPainter painter(&few);
        painter.fillRect(0, 0, 600, 50, band);
        painter.setPen(QColor(0x20, 0x20, 0x60));
        painter.drawText(10, 90, QStringLiteral("Works hard, reads widely and writes with care."));
    }
    QImage many = few.copy();
    // The gradient covers the lower half and with it the text, but leaves the band in rows 0 to 49
    // alone. Red runs through 256 values and green through 60, which gives 15360 colours, far more
    // than the 256 a palette can hold.
    for (int y = 60; y < 120; ++y)
        for (int x = 0; x < 600; ++x) many.setPixel(x, y, qRgb(x * 255 / 599, y * 2, 128));

    const QString path = PathOf("png-strips.pdf");
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    const QImage* images[] = {&few, &many};
    // The images are set by hand and not drawn by RenderSection, so that their pixels are known
    // exactly. 600 pixels across 2100 units is 3.5 units a pixel, and 120 rows at that scale are
    // 420, so the strips are not distorted.
    for (int i = 0; i < 2; ++i) {
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.pageY = 200 + 600 * i;
        item.height = 420;
        item.image = std::make_shared<QImage>(*images[i]);
    }
    ASSERT_EQ(WriteReportPdf(doc, 71, QStringLiteral("0,"), 0, QString(), 0), 0);
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);
    test::ExpectQpdfAccepts(path);

    const ToolResult listed = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    ASSERT_EQ(listed.exitCode, 0);
    const QList<QByteArray> rows = listed.output.split('\n').mid(2);
    ASSERT_GE(rows.size(), 2);
    // Column 5 of the list is the colour space: "index" means a palette.
    EXPECT_EQ(rows[0].simplified().split(' ').value(5), QByteArray("index")) << "few colours: a palette";
    EXPECT_EQ(rows[1].simplified().split(' ').value(5), QByteArray("rgb")) << "many colours: RGB";
    ASSERT_EQ(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, PathOf("strip")}).exitCode, 0);
    // Two QImages of different formats do not compare as equal, so the extracted file is brought
    // to the format of the original first.
    EXPECT_EQ(QImage(PathOf("strip-000.png")).convertToFormat(QImage::Format_RGB32), few);
    EXPECT_EQ(QImage(PathOf("strip-001.png")).convertToFormat(QImage::Format_RGB32), many);

    // At 72 dpi a page unit is 72 / 254 of a pixel; each band's middle.
    const QString gsPage = PathOf("gs.ppm");
    // With PDFSTOPONERROR Ghostscript gives up at an error in the file instead of working round
    // it, so the exit code shows whether it could read everything.
    const ToolResult gs = RunTool(
        QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                               QStringLiteral("-dNOPAUSE"), QStringLiteral("-dPDFSTOPONERROR"),
                               QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-r72"),
                               QStringLiteral("-sOutputFile=") + gsPage, path});
    ASSERT_EQ(gs.exitCode, 0) << gs.output.constData();
    ASSERT_EQ(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                    path, PathOf("poppler")})
                  .exitCode,
              0);
    for (const QString& rendered : {gsPage, PathOf("poppler-1.png")}) {
        SCOPED_TRACE(rendered.toStdString());
        const QImage page(rendered);
        ASSERT_FALSE(page.isNull());
        for (int i = 0; i < 2; ++i) {
            // The band is 50 rows of 3.5 units, 175 high, so its middle is 87 below the top of the
            // strip. For the strips at 200 and 800 that is pixel row 81 and row 251.
            const QColor seen = page.pixelColor(page.width() / 2, int((200 + 600 * i + 87) * 72 / 254.0));
            // A few steps of difference are allowed because the renderers scale the strips down
            // and may round colours differently.
            EXPECT_NEAR(seen.red(), band.red(), 3);
            EXPECT_NEAR(seen.green(), band.green(), 3);
            EXPECT_NEAR(seen.blue(), band.blue(), 3);
        }
    }
}

TEST_F(ReportPdfTest, OnlyDrawnItemsOfListedPagesBecomeStrips) {
    const QString path = PathOf("left-out.pdf");
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    Item(0, 100, 300, QStringLiteral("Kept."));
    // This item and the next were drawn before they are changed, so they have images, and only the
    // flag or the height can be what keeps them out. The one after them has the opposite fault:
    // the right fields but no image.
    Item(0, 400, 300, QStringLiteral("Skipped blank subject.")).suppressed = 1;
    Item(0, 700, 300, QStringLiteral("Height 0.")).height = 0;
    Item(0, 1000, 300, QStringLiteral("Not drawn.")).image.reset();
    Item(1, 100, 300, QStringLiteral("Page 1."));
    Item(2, 100, 300, QStringLiteral("Page 2, not listed."));
    // Three entries give three PDF pages: an empty one for -1, then report page 0 as page 2 and
    // report page 1 as page 3.
    Write(31, {-1, 0, 1}, 1, QStringLiteral("Left, Out"));
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);

    test::ExpectQpdfAccepts(path);
    const std::vector<ListedImage> images = ListImages(path);
    // Counted directly, because the fixture's list also holds the suppressed item and the one of
    // height 0, 4 strips against the 2 expected.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].page, 2) << "the \"-1\" entry is an empty first page";
    EXPECT_EQ(images[1].page, 3);
    const std::vector<Bookmark> bookmarks = Bookmarks(path);
    ASSERT_EQ(bookmarks.size(), 1u);
    // The bookmark goes to the pupil's first page even though that page is empty.
    EXPECT_EQ(bookmarks[0].page, 1);
}

TEST_F(ReportPdfTest, AnEmptyPageListWritesNothing) {
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    Item(0, 100, 300, QStringLiteral("Never written."));
    // Taken after the document is created, so anything already in the buffer from that does not
    // count against the call.
    const qint64 before = doc.buffer.length;
    EXPECT_EQ(WriteReportPdf(doc, 41, QString(), 1, QStringLiteral("Empty, Em"), 0), 0);
    EXPECT_TRUE(doc.pages.empty());
    EXPECT_TRUE(doc.outlines.empty());
    EXPECT_TRUE(doc.images.empty());
    EXPECT_EQ(doc.buffer.length, before);
}

TEST_F(ReportPdfTest, TwoStripsWhoseTopsRoundToOneMillimetreBothAppear) {
    const QString path = PathOf("close.pdf");
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    // Tops of 450 and 452 are 45.0 and 45.2 mm, and both round to 45.
    Item(0, 450, 2, QString(), 1);
    Item(0, 452, 300, QStringLiteral("Just below."));
    Write(51, {0}, 0, QString());
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);
    const std::vector<ListedImage> images = ListImages(path);
    ASSERT_EQ(images.size(), 2u);
    // Different object numbers show that the second strip has an image of its own and is not the
    // first one drawn again.
    EXPECT_NE(images[0].object, images[1].object);
    ExpectStripsListed(path, "image");
}

// A strip the writer cannot read (here a JPEG whose first segment is not
// APP0) is left out; the rest of the class is there and the status says why.
TEST_F(ReportPdfTest, AStripThatFailsLeavesAValidDocumentWithTheOtherStrips) {
    const QString path = PathOf("failed.pdf");
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    NewPupil();
    Item(0, 100, 300, QStringLiteral("Before."));
    Write(61, {0}, 1, QStringLiteral("First, Fay"));
    const QByteArray exifFirst = QByteArray::fromHex("FFD8 FFE1 0008 457869660000 FFC0 000B 08 0002 0003 01 011100 FFD9");
    // Placed straight into the document between the two pupils, past the fixture's Write. The
    // strip is therefore not in the expected list, and the check below asks for exactly the three
    // good ones.
    PdfPlaceImageWrapper(doc, QStringLiteral("61_0_40_9.jpg"), reinterpret_cast<const unsigned char*>(exifFirst.constData()),
                         exifFirst.size(), 0, 0, 40, 210, 10);
    NewPupil();
    Item(0, 100, 300, QStringLiteral("After."));
    Item(0, 500, 300, QStringLiteral("And more."));
    Write(62, {0}, 1, QStringLiteral("Second, Sid"));
    PdfSaveWrapper(doc, path);

    // The second pupil was written without trouble after the failure, yet the status still reports
    // it: later success does not clear it.
    EXPECT_EQ(PdfGetStatus(doc), 14);
    test::ExpectQpdfAccepts(path);
    ExpectStripsListed(path, "jpeg");
    // Both pupils keep their bookmarks, as the failure costs one image and nothing around it.
    EXPECT_EQ(Bookmarks(path).size(), 2u);
    const QString said = ReportPdfStatusText(PdfGetStatus(doc));
    EXPECT_TRUE(said.startsWith(QLatin1String("The PDF was saved, but an image was left out"))) << said.toStdString();
}

TEST_F(ReportPdfTest, StatusTextsSayWhetherTheFileWasSaved) {
    const QByteArray exifFirst = QByteArray::fromHex("FFD8 FFE1 0008 457869660000 FFD9");
    // The first case loses an image but saves the file; the other three fail at the path or for
    // lack of memory and leave no file. The memory limit is -1 where none is wanted, since 0
    // already means that the next allocation fails.
    const struct {
        const char* name;
        QString path;
        bool placeBadImage;
        int memoryLimit;  // allocations left after the page, -1 none
    } cases[] = {
        {"an image left out", PathOf("image.pdf"), true, -1},
        {"a name ending in a separator", dir.path() + u'/', false, -1},
        {"a folder that does not exist", PathOf("missing/report.pdf"), false, -1},
        {"no memory", PathOf("memory.pdf"), false, 0},
    };
    QStringList texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same doc serves every case, so creating it again must give a fresh start even after
        // the previous case ended in an error.
        ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        NewPupil();
        Item(0, 100, 300, QStringLiteral("Some text."));
        // Set only once the document exists and the item is drawn, so that memory runs out while
        // the report is being written.
        if (c.memoryLimit >= 0)
            pdfMemoryLimit.allocationsLeft = c.memoryLimit;
        Write(71, {0}, 1, QString());
        if (c.placeBadImage)
            PdfPlaceImageWrapper(doc, QStringLiteral("bad.jpg"), reinterpret_cast<const unsigned char*>(exifFirst.constData()),
                                 exifFirst.size(), 0, 0, 0, 10, 10);
        PdfSaveWrapper(doc, c.path);
        // Lifted before anything else is done, or the next case could not even create its
        // document.
        pdfMemoryLimit.reset();
        const int status = PdfGetStatus(doc);
        ASSERT_NE(status, 0);
        const QString text = ReportPdfStatusText(status);
        // For the name ending in a separator exists() is true, because it finds the folder itself,
        // so that path is ruled out separately.
        const bool saved = QFile::exists(c.path) && !c.path.endsWith(u'/');
        EXPECT_EQ(text.startsWith(QLatin1String("The PDF was saved")), saved) << text.toStdString();
        EXPECT_EQ(text.startsWith(QLatin1String("The PDF was not saved")), !saved) << text.toStdString();
        texts.append(text);
    }
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 4) << "each failure in its own words";
    // Every status from 1 to 19 needs a text; 0 means no error and has an empty one.
    for (int status = 1; status <= 19; ++status)
        EXPECT_FALSE(ReportPdfStatusText(status).isEmpty()) << status;
}

TEST(ReportPdfStripRule, JpegForThePreviewAndHigherQualityWhateverTheFiles) {
    // The preview uses JPEG whatever the quality setting. The other two commands use it only for a
    // setting above 0, so -1 counts like 0.
    const struct {
        int command;
        int highQualityPdf;
        int jpeg;
    } cases[] = {
        {kPdfSelectedPupils, 0, 0}, {kPdfSelectedPupils, 1, 1}, {kPdfSelectedPupils, 2, 1},
        {kPdfListedPupils, 0, 0},   {kPdfListedPupils, 2, 1},   {kPdfListedPupils, -1, 0},
        {kPreviewAsPdf, 0, 1},      {kPreviewAsPdf, 2, 1},
    };
    for (const auto& c : cases)
        for (const int onePerPupil : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "command " << c.command << " quality " << c.highQualityPdf
                                            << " one per pupil " << onePerPupil);
            EXPECT_EQ(ReportPdfStripsUseJpeg(c.command, c.highQualityPdf, onePerPupil), c.jpeg);
        }
}

}  // namespace
}  // namespace qm
