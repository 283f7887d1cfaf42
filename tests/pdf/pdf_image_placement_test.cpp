// Placing images: the cache by name, the drawing matrices, the numbering of
// the resource names, link areas, and documents in which a load failed.

#include "pdf_image_fixtures.h"
#include "pdf_test_support.h"

#include "pdf/pdf_annotations.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_save.h"

#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

using namespace test::image_fixtures;
using test::ExpectQpdfAccepts;
using test::PageBytes;
using test::PdfWriterTest;
using test::RunTool;

const unsigned char* Data(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// The link comes last here but before the position in PdfPlaceImage, so mind the order. Width and
// height left at 0 ask for the image's own size.
void PdfPlace(PdfDocument& doc, const QString& name, const QByteArray& bytes, float x = 0, float y = 0, float w = 0, float h = 0,
           int link = 0) {
    PdfPlaceImage(doc, name, Data(bytes), bytes.size(), link, x, y, w, h);
}

// A metafile record as the converter leaves it, put into the cache directly
// so the placement is tested apart from the conversion.
void AddForm(PdfDocument& doc, const QString& name, int width, int height, int originX = 0, int originY = 0) {
    // The index is set after the push, when size() already counts the new record: a form added
    // behind one image gets 2 and is drawn as /FO2. The filter text marks it as a metafile.
    PdfImage form;
    form.name = name;
    form.filter = QStringLiteral("WMF");
    form.width = width;
    form.height = height;
    form.originX = originX;
    form.originY = originY;
    PdfBufferAppend(doc, form.data, QStringLiteral("0 0 m 10 10 l S"));
    doc.images.push_back(std::move(form));
    doc.images.back().index = int(doc.images.size());
}

// Pages count from 1. Empty parts are dropped because a closing line break would otherwise leave
// an empty last entry, and LastLine would return that instead of an operator.
QStringList ContentLines(const PdfDocument& doc, int page) {
    return QString::fromLatin1(PageBytes(doc, page)).split(u'\n', Qt::SkipEmptyParts);
}

class PdfImagePlacementTest : public PdfWriterTest {
protected:
    // The assertions end this helper alone, not the test that called it. Tests that loop over
    // cases call ResetPdfDocumentLists first, to begin again with empty lists.
    void Begin(const char* unit = "mm") {
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QLatin1String(unit), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    }
    // The page must have some content, since constLast needs a non-empty list. Right after a
    // placement this is the line that draws the image.
    QString LastLine() const { return ContentLines(doc, doc.currentPage).constLast(); }
};

TEST_F(PdfImagePlacementTest, TheCacheIsByTheExactName) {
    Begin();
    // Frame takes the height before the width, so this is 600 wide and 300 high. The two images
    // differ in size and components, which shows whose bytes a record holds.
    const QByteArray first = Jpeg(Frame("C0", 8, 300, 600, 3));
    const QByteArray other = Jpeg(Frame("C0", 8, 10, 20, 1));
    PdfPlace(doc, QStringLiteral("strip.jpg"), first);
    PdfPlace(doc, QStringLiteral("strip.jpg"), other);
    // A capital letter makes it another name, so the same bytes get a record of their own. Three
    // placements thus give two records, drawn as /I1, /I1 and /I2.
    PdfPlace(doc, QStringLiteral("Strip.jpg"), other);
    ASSERT_EQ(doc.images.size(), 2u);
    EXPECT_EQ(doc.images[0].width, 600) << "the second bytes under the name are never read";
    EXPECT_EQ(test::Bytes(doc.images[0].data), first);
    EXPECT_EQ(doc.images[1].index, 2);
    EXPECT_EQ(doc.images[0].source, nullptr) << "nothing keeps the caller's bytes";
    const QStringList lines = ContentLines(doc, 1).filter(QStringLiteral(" Do Q"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("/I1 Do Q")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("/I1 Do Q")));
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("/I2 Do Q")));
}

TEST_F(PdfImagePlacementTest, BitmapMatrixWithSizesGivenOrFollowingFromTheImage) {
    const struct {
        const char* name;
        const char* unit;
        float x, y, w, h;
        const char* line;
    } cases[] = {
        {"both 0: one sample a point", "mm", 0, 0, 0, 0, "q 600.00 0 0 300.00 0.00 541.89 cm /I1 Do Q"},
        {"both 0 in points", "pt", 10, 20, 0, 0, "q 600.00 0 0 300.00 10.00 521.89 cm /I1 Do Q"},
        {"height from the width", "mm", 10, 20, 100, 0, "q 283.46 0 0 141.73 28.35 643.46 cm /I1 Do Q"},
        {"width from the height", "mm", 0, 0, 0, 50, "q 283.46 0 0 141.73 0.00 700.16 cm /I1 Do Q"},
        {"a strip across the page", "mm", 0, 100, 210, 30, "q 595.28 0 0 85.04 0.00 473.39 cm /I1 Do Q"},
    };
    const QByteArray jpeg = Jpeg(Frame("C0", 8, 300, 600, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the name a.jpg and expects /I1. Without the reset the next case would
        // find the record and page of the one before.
        ResetPdfDocumentLists(doc);
        Begin(c.unit);
        PdfPlaceImage(doc, QStringLiteral("a.jpg"), Data(jpeg), jpeg.size(), 0, c.x, c.y, c.w, c.h);
        EXPECT_EQ(LastLine(), QLatin1String(c.line));
    }
}

// The scale is width over window width, 288 / 2880 = 0.1, and its second use is negative because
// metafile y runs downwards. The origin is taken out after scaling: 10 + 10 * 0.1 = 11 across, and
// 841.89 - 20 + 5 * 0.1 = 822.39 up. A window of 0 by 0 has no such quotient and expects zeros
// throughout.
TEST_F(PdfImagePlacementTest, FormMatrixScalesTheMetafileWindow) {
    const struct {
        const char* name;
        int width, height, originX, originY;
        float x, y, w, h;
        const char* line;
    } cases[] = {
        {"both 0: twentieths of a point", 2880, 1440, 0, 0, 0, 0, 0, 0,
         "q 0.050000 0 0 -0.050000 0.000000 841.890015 cm /FO1 Do Q"},
        {"height from the width, origin moved", 2880, 1440, -10, 5, 10, 20, 288, 0,
         "q 0.100000 0 0 -0.100000 11.000000 822.390015 cm /FO1 Do Q"},
        {"a window without extent is drawn at no size", 0, 0, 0, 0, 0, 0, 0, 0,
         "q 0.000000 0 0 0.000000 0.000000 0.000000 cm /FO1 Do Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPdfDocumentLists(doc);
        Begin("pt");
        AddForm(doc, QStringLiteral("picture.wmf"), c.width, c.height, c.originX, c.originY);
        // No bytes are passed and no such file is made: the placement works because AddForm has
        // already put a record under this name.
        PdfPlaceImage(doc, QStringLiteral("picture.wmf"), nullptr, 0, 0, c.x, c.y, c.w, c.h);
        EXPECT_EQ(LastLine(), QLatin1String(c.line));
    }
}

TEST_F(PdfImagePlacementTest, NumbersCountEveryKindAndAFailedLoadFreesItsNumber) {
    Begin();
    PdfPlace(doc, QStringLiteral("one.jpg"), Jpeg(Frame("C0", 8, 2, 3, 1)));
    AddForm(doc, QStringLiteral("two.wmf"), 100, 100);
    PdfPlaceImage(doc, QStringLiteral("two.wmf"), nullptr, 0, 0, 0, 0, 10, 10);
    // An Exif segment stands where Jpeg() puts the JFIF one, and the load fails with status 14.
    // Number 3 stays free and goes to four.png.
    PdfPlace(doc, QStringLiteral("three.jpg"), Hex(kSoi) + Hex(kApp1) + Frame("C0", 8, 2, 3, 1));
    EXPECT_EQ(doc.status, 14);
    EXPECT_EQ(doc.images.size(), 2u) << "a failed load leaves no record";
    PdfPlace(doc, QStringLiteral("four.png"), Png(Ihdr(1, 1, 8, 0), Chunk("IDAT", Hex(kGrey1x1))));
    const QStringList draws = ContentLines(doc, 1).filter(QStringLiteral(" Do Q"));
    ASSERT_EQ(draws.size(), 3) << "and no drawing";
    EXPECT_TRUE(draws[0].endsWith(QLatin1String(" /I1 Do Q")));
    EXPECT_TRUE(draws[1].endsWith(QLatin1String(" /FO2 Do Q")));
    EXPECT_TRUE(draws[2].endsWith(QLatin1String(" /I3 Do Q")));
    // A later placement under the failed name tries again.
    PdfPlace(doc, QStringLiteral("three.jpg"), Jpeg(Frame("C0", 8, 2, 3, 1)));
    // The failure was not cached under the name, so good bytes load now; they come behind images 1
    // to 3 and get 4.
    EXPECT_EQ(doc.images.back().index, 4);
}

TEST_F(PdfImagePlacementTest, NothingIsPlacedWhileNoPageIsOpen) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // Measured after the document is created, so that only the placement could change the length.
    const qint64 before = doc.buffer.length;
    PdfPlace(doc, QStringLiteral("a.jpg"), Jpeg(Frame("C0", 8, 2, 3, 1)));
    EXPECT_TRUE(doc.images.empty());
    EXPECT_EQ(doc.buffer.length, before);
}

TEST_F(PdfImagePlacementTest, ALinkGetsThePlacedRectangleInPoints) {
    const struct {
        const char* name;
        const char* orientation;
        int link;
        float x, y, w, h;
        float ax, ay, aw, ah;
        int page;
    } cases[] = {
        {"portrait", "P", 1, 10, 20, 100, 0, 28.35f, 785.20f, 283.46f, 1.42f, 2},
        {"landscape measures from the landscape top", "L", 1, 10, 20, 100, 0, 28.35f, 538.59f, 283.46f, 1.42f, 2},
        {"link 0 touches nothing", "P", 0, 10, 20, 100, 0, 0, 0, 0, 0, 0},
        {"a link without an annotation touches nothing", "P", 2, 10, 20, 100, 0, 0, 0, 0, 0, 0},
    };
    const QByteArray jpeg = Jpeg(Frame("C0", 8, 1, 200, 3));  // h = w / 200
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPdfDocumentLists(doc);
        Begin();
        PdfAddAnnotation(doc, PdfAnnotation());
        // Begin has opened page 1, so the image lands on page 2, the page number the annotation is
        // expected to take over.
        ASSERT_EQ(PdfAddPage(doc, QLatin1String(c.orientation), QString()), 1);
        PdfPlaceImage(doc, QStringLiteral("a.jpg"), Data(jpeg), jpeg.size(), c.link, c.x, c.y, c.w, c.h);
        const PdfAnnotation& a = doc.annotations.front();
        EXPECT_NEAR(a.x, c.ax, 0.01);
        EXPECT_NEAR(a.y, c.ay, 0.01);
        EXPECT_NEAR(a.w, c.aw, 0.01);
        EXPECT_NEAR(a.h, c.ah, 0.01);
        EXPECT_EQ(a.page, c.page);
    }
    ResetPdfDocumentLists(doc);
    Begin();
    PdfAddAnnotation(doc, PdfAnnotation());
    PdfSetLinkArea(doc, 0, 1, 1, 1, 1);
    EXPECT_EQ(doc.annotations.front().page, 0) << "below 1: nothing";
}

class PdfImageDocumentTest : public PdfImagePlacementTest {
protected:
    QTemporaryDir dir;
};

// A load that fails in the middle of a document leaves no trace in it: the
// file is complete, the other images are in it, and the status tells.
TEST_F(PdfImageDocumentTest, OneBadImageNeverCorruptsTheDocument) {
    const QString emptyFile = dir.filePath(QStringLiteral("empty.png"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving 0 bytes on disk.
    QFile(emptyFile).open(QIODevice::WriteOnly);
    const QString path = dir.filePath(QStringLiteral("mixed.pdf"));
    Begin();
    PdfPlace(doc, QStringLiteral("good.jpg"), Hex(kGreyJpeg8x8), 0, 0, 100, 0);
    PdfPlace(doc, QStringLiteral("exif.jpg"), Hex(kSoi) + Hex(kApp1) + Frame("C0", 8, 2, 3, 1), 0, 50, 100, 0);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfPlaceImage(doc, emptyFile, nullptr, 0, 0, 0, 0, 50, 0);
    // This replaces the status of the failed Exif image. The good PNG placed next and the save do
    // not clear it.
    EXPECT_EQ(doc.status, 8);
    PdfPlace(doc, QStringLiteral("good.png"), Png(Ihdr(2, 1, 8, 2), Chunk("IDAT", Hex(kRgb2x1))), 0, 60, 100, 0);
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 8) << "the last failure stays for the caller";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the document is still saved";
    const QByteArray pdf = file.readAll();
    ExpectQpdfAccepts(path);
    // A reference to object 0 would mean that a page lists an image which was not written as an
    // object.
    EXPECT_FALSE(pdf.contains(" 0 0 R")) << "no XObject names object 0";
    EXPECT_TRUE(pdf.contains("/XObject <<\n/I1 ") && pdf.contains("\n/I2 "));
    EXPECT_FALSE(pdf.contains("/I3"));
    const test::ToolResult images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    EXPECT_EQ(images.exitCode, 0) << images.output.constData();
    // The first two lines of the listing are its headings. In the rows, page and running number
    // come first, so "2 1" is the second image, on page 2; simplified() evens out the column
    // padding.
    const QList<QByteArray> rows = images.output.trimmed().split('\n').mid(2);
    ASSERT_EQ(rows.size(), 2) << images.output.constData();
    EXPECT_TRUE(rows[0].simplified().startsWith("1 0 image 8 8 gray 1 8 jpeg")) << rows[0].constData();
    EXPECT_TRUE(rows[1].simplified().startsWith("2 1 image 2 1 rgb 3 8 image")) << rows[1].constData();
}

TEST_F(PdfImageDocumentTest, NoMemoryForAnImageStopsTheSaveWithStatus18) {
    const QString path = dir.filePath(QStringLiteral("memory.pdf"));
    Begin();
    PdfPlace(doc, QStringLiteral("good.jpg"), Jpeg(Frame("C0", 8, 20, 30, 3)));
    pdfMemoryLimit.allocationsLeft = 1;
    PdfPlace(doc, QStringLiteral("good.png"), Png(Ihdr(2, 1, 8, 2), Chunk("IDAT", Hex(kRgb2x1))));
    // The limit is lifted before saving, so the 18 seen afterwards is carried over from the
    // placement and not a new shortage. Unlike status 8 above, it keeps the file from being
    // written.
    pdfMemoryLimit.reset();
    EXPECT_EQ(doc.status, 18);
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 18);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PdfImagePlacementTest, TheEntryPointPassesEverythingOn) {
    Begin();
    const QByteArray jpeg = Jpeg(Frame("C0", 8, 300, 600, 3));
    // Same position and size as the strip case of the bitmap matrix test, so the wrapper must
    // yield the same drawing line; its return value is 0 here.
    EXPECT_EQ(PdfPlaceImageWrapper(doc, QStringLiteral("a.jpg"), Data(jpeg), jpeg.size(), 0, 0, 100, 210, 30), 0);
    EXPECT_EQ(LastLine(), QStringLiteral("q 595.28 0 0 85.04 0.00 473.39 cm /I1 Do Q"));
}

}  // namespace
}  // namespace qm
