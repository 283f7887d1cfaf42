// Metafiles as forms: what each record draws, pens and brushes, arcs, how a
// damaged metafile is refused without reading past its bytes, and the form
// placed in a document that viewers accept and render.

#include "pdf_image_fixtures.h"
#include "pdf_test_support.h"
#include "wmf_builder.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_images.h"
#include "pdf/pdf_metafile.h"
#include "pdf/pdf_save.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>

namespace qm {
namespace {

using test::wmf::WmfBuilder;

// Exactly the bytes, so that AddressSanitizer sees any read past them.
PdfByteBuffer Exact(const QByteArray& bytes) {
    PdfByteBuffer buffer;
    buffer.data = PdfAllocate(bytes.size());
    if (buffer.data)
        std::memcpy(buffer.data, bytes.constData(), size_t(bytes.size()));
    buffer.length = buffer.capacity = buffer.data ? bytes.size() : 0;
    return buffer;
}

struct Converted {
    int result = 0;
    PdfImage image;
    QStringList lines;
};

Converted Convert(const QByteArray& file) {
    Converted converted;
    const PdfByteBuffer bytes = Exact(file);
    converted.result = PdfConvertWmf(converted.image, bytes);
    converted.lines = QString::fromLatin1(test::Bytes(converted.image.data)).split(u'\n', Qt::SkipEmptyParts);
    return converted;
}

// The records behind a window of 100 x 100, as a placeable metafile.
QByteArray Metafile(const WmfBuilder& records) {
    WmfBuilder file;
    file.WindowExt(100, 100).Bytes(records.Records());
    return file.Placeable(0, 0, 100, 100);
}

QStringList Lines(const WmfBuilder& records) {
    return Convert(Metafile(records)).lines;
}

const QList<QPoint> kTriangle{{10, 10}, {100, 10}, {100, 80}};

class PdfMetafileTest : public test::PdfWriterTest {
protected:
    void SetUp() override {
        PdfWriterTest::SetUp();
        Begin("pt");
    }
    void Begin(const char* unit) {
        ResetPdfDocumentLists();
        ASSERT_EQ(PdfCreateDocument(QString(), QLatin1String(unit), QString()), 1);
        ASSERT_EQ(PdfAddPage(QString(), QString()), 1);
    }
};

TEST_F(PdfMetafileTest, PaintLineFollowsPenBrushAndFillMode) {
    const struct {
        const char* name;
        qint16 penStyle, brushStyle, fillMode;  // fill mode -1: never set
        const char* paint;
    } cases[] = {
        {"pen and brush", 0, 0, -1, "b"},
        {"alternate", 0, 0, 1, "b*"},
        {"winding", 0, 0, 2, "b"},
        {"hollow brush", 0, 1, 1, "s"},
        {"no pen", 5, 0, -1, "f"},
        {"no pen, alternate", 5, 0, 1, "f*"},
        {"neither", 5, 1, 1, "n"},
        {"hatched brush fills", 0, 2, -1, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder records;
        records.Pen(c.penStyle, 20, 0, 0, 0).Brush(c.brushStyle, 0, 0, 0).Select(0).Select(1);
        if (c.fillMode >= 0)
            records.FillMode(c.fillMode);
        records.Polygon(kTriangle);
        const QStringList lines = Lines(records);
        EXPECT_EQ(lines.mid(lines.size() - 4), QStringList({"100 80 m", "100 10 l", "10 10 l", c.paint}));
    }
}

TEST_F(PdfMetafileTest, DrawingRecords) {
    const struct {
        const char* name;
        WmfBuilder records;
        QStringList lines;
    } cases[] = {
        {"polyline closes whatever the pen", WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Polyline(kTriangle),
         {"100 80 m", "100 10 l", "10 10 l", "s"}},
        {"move, then a paint line per line", WmfBuilder().MoveTo(1, 2).LineTo(3, -4).LineTo(5, 6),
         {"1 2 m", "3 -4 l", "b", "5 6 l", "b"}},
        {"rectangle", WmfBuilder().Rectangle(10, 20, 110, 70), {"10 20 100 50 re", "b"}},
        {"two squares, one paint line",
         WmfBuilder().PolyPolygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 20}, {30, 20}, {30, 30}, {20, 30}}}),
         {"0 10 m", "10 10 l", "10 0 l", "0 0 l", "20 30 m", "30 30 l", "30 20 l", "20 20 l", "b"}},
        {"polygon of no points", WmfBuilder().Polygon({}), {"b"}},
        {"records left out draw nothing", WmfBuilder().Record(0x0418, {0, 0, 10, 10}).Record(0x0103, {8}).LineTo(1, 1),
         {"1 1 l", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.records), c.lines);
    }
}

TEST_F(PdfMetafileTest, PensAndBrushes) {
    const struct {
        const char* name;
        const char* unit;
        WmfBuilder records;
        QStringList lines;
    } cases[] = {
        {"pen width and colour", "pt", WmfBuilder().Pen(0, 30, 128, 0, 255).Select(0),
         {"0.502 0.000 1.000 RG", "1.50 w", "[] 0 d"}},
        {"dash in points", "pt", WmfBuilder().Pen(1, 20, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "1.00 w", "[60.000 20.000] 0 d"}},
        {"dash in millimetres", "mm", WmfBuilder().Pen(1, 20, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "1.00 w", "[170.079 56.693] 0 d"}},
        {"dot", "pt", WmfBuilder().Pen(2, 0, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "0.00 w", "[10.000 10.000] 0 d"}},
        {"dash-dot", "pt", WmfBuilder().Pen(3, 0, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "0.00 w", "[40.000 20.000 10.000 20.000] 0 d"}},
        {"dash-dot-dot", "pt", WmfBuilder().Pen(4, 0, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "0.00 w", "[40.000 20.000 10.000 20.000 10.000 20.000] 0 d"}},
        {"end-cap bits draw solid", "pt", WmfBuilder().Pen(0x0201, 0, 0, 0, 0).Select(0),
         {"0.000 0.000 0.000 RG", "0.00 w", "[] 0 d"}},
        {"a brush after a dashed pen is solid again", "pt",
         WmfBuilder().Pen(1, 20, 0, 0, 0).Brush(0, 255, 0, 0).Select(0).Select(1).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "1.00 w", "[60.000 20.000] 0 d", "1.000 0.000 0.000 rg", "[] 0 d", "1 1 l", "b"}},
        {"a freed slot is used again, then the end", "pt",
         WmfBuilder().Pen(0, 0, 0, 0, 0).Delete(0).Brush(0, 255, 0, 0).Pen(0, 40, 0, 0, 255).Select(0).Select(1),
         {"1.000 0.000 0.000 rg", "[] 0 d", "0.000 0.000 1.000 RG", "2.00 w", "[] 0 d"}},
        {"other objects take a slot", "pt", WmfBuilder().Font().Brush(0, 0, 255, 0).Select(0).Select(1),
         {"0.000 1.000 0.000 rg", "[] 0 d"}},
        {"indexes the table lacks change nothing", "pt",
         WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Select(7).Select(-1).Delete(-1).Delete(9).LineTo(1, 1),
         {"1 1 l", "f"}},
        {"a deleted pen selects as nothing", "pt",
         WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Delete(0).Select(0).LineTo(1, 1), {"1 1 l", "f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.unit);
        EXPECT_EQ(Lines(c.records), c.lines);
    }
}

TEST_F(PdfMetafileTest, TheWindowIsFixedByTheFirstContent) {
    const struct {
        const char* name;
        WmfBuilder records;
        int originX, originY, width, height;
    } cases[] = {
        {"set before drawing", WmfBuilder().WindowOrg(-5, 7).WindowExt(300, 200).LineTo(1, 1), -5, 7, 300, 200},
        {"ignored after a selection",
         WmfBuilder().WindowExt(300, 200).Brush(0, 0, 0, 0).Select(0).WindowExt(10, 10).WindowOrg(4, 4).LineTo(1, 1),
         0, 0, 300, 200},
        {"a hollow brush does not end the window",
         WmfBuilder().WindowExt(300, 200).Brush(1, 0, 0, 0).Select(0).WindowExt(40, 30).LineTo(1, 1), 0, 0, 40, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(c.records.Placeable(0, 0, 10, 10));
        ASSERT_EQ(converted.result, 1);
        EXPECT_EQ(converted.image.originX, c.originX);
        EXPECT_EQ(converted.image.originY, c.originY);
        EXPECT_EQ(converted.image.width, c.width);
        EXPECT_EQ(converted.image.height, c.height);
    }
}

TEST_F(PdfMetafileTest, ResultIsTheContentWithAClosingZero) {
    const Converted converted = Convert(Metafile(WmfBuilder().LineTo(1, 2).Eof().LineTo(3, 4)));
    ASSERT_EQ(converted.result, 1);
    EXPECT_EQ(converted.lines, QStringList({"1 2 l", "b"})) << "nothing behind the end record";
    ASSERT_EQ(converted.image.data.capacity, converted.image.data.length + 1);
    EXPECT_EQ(converted.image.data.data[converted.image.data.length], 0);
}

TEST_F(PdfMetafileTest, WithoutThePlaceableKey) {
    WmfBuilder records;
    records.WindowExt(100, 100).LineTo(1, 2);
    const Converted direct = Convert(records.Plain());
    EXPECT_EQ(direct.result, 1);
    EXPECT_EQ(direct.lines, QStringList({"1 2 l", "b"})) << "read from byte 18";

    PdfImage image;
    PdfByteBuffer bytes = Exact(records.Plain());
    EXPECT_EQ(PdfReadImageBytes(image, bytes), 0);
    EXPECT_EQ(pdfWriter.status, 14) << "the loader does not know it";
}

TEST_F(PdfMetafileTest, Arcs) {
    const QPoint topLeft(0, 0), bottomRight(100, 100);
    const struct {
        const char* name;
        QPoint start, end;
        const char* move;
        int curves;
        const char* last;  // the end of the last curve
    } cases[] = {
        {"equal directions: the whole ellipse", {100, 50}, {100, 50}, "100.000 50.000 m", 4, "100.000 50.000 c"},
        {"a quarter turn up", {100, 50}, {50, 0}, "100.000 50.000 m", 4, "50.000 0.000 c"},
        {"less than a quarter", {100, 50}, {60, -200}, "100.000 50.000 m", 1, nullptr},
        {"from above round to the right", {50, 0}, {100, 50}, "50.000 0.000 m", 4, "100.000 50.000 c"},
        {"points far out give directions only", {1000, 50}, {50, -1000}, "100.000 50.000 m", 4, "50.000 0.000 c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = Lines(WmfBuilder().Brush(0, 0, 0, 0).Select(0).Arc(topLeft, bottomRight, c.start, c.end));
        ASSERT_EQ(lines.size(), 2 + 1 + c.curves + 1);
        EXPECT_EQ(lines[2], QLatin1String(c.move)) << "behind the brush's two lines";
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(" c$"))).size(), c.curves);
        EXPECT_EQ(lines.constLast(), QStringLiteral("S")) << "stroked, never filled";
        if (c.last) {
            EXPECT_TRUE(lines[lines.size() - 2].endsWith(QLatin1String(c.last))) << lines[lines.size() - 2].toStdString();
        }
    }
    const QStringList circle = Lines(WmfBuilder().Arc(topLeft, bottomRight, {100, 50}, {100, 50}));
    ASSERT_GE(circle.size(), 2);
    EXPECT_EQ(circle[0], QStringLiteral("100.000 50.000 m"));
    EXPECT_TRUE(circle[1].endsWith(QLatin1String(" 50.000 0.000 c"))) << circle[1].toStdString();
}

TEST_F(PdfMetafileTest, DamagedRecordsRefuseTheWholeMetafile) {
    const struct {
        const char* name;
        WmfBuilder bad;
    } cases[] = {
        {"size 0", WmfBuilder().Raw(0, 0x0213, {1, 1})},
        {"size 1", WmfBuilder().Raw(1, 0x0213, {1, 1})},
        {"size past the end", WmfBuilder().Raw(6, 0x0213, {1, 1})},
        {"size 0x7FFFFFFF", WmfBuilder().Raw(0x7FFFFFFF, 0x0213, {1, 1})},
        {"negative size", WmfBuilder().Raw(-2, 0x0213, {1, 1})},
        {"a record cut short", WmfBuilder().Bytes(QByteArray("\x05\x00", 2))},
        {"parameters outside the record", WmfBuilder().Raw(3, 0x0213, {}).Raw(3, 0x0000, {})},
        {"a pen without its colour", WmfBuilder().Raw(5, 0x02FA, {0, 20})},
        {"point count past its record", WmfBuilder().Record(0x0324, {3, 1, 1, 2, 2})},
        {"negative point count", WmfBuilder().Record(0x0324, {-1, 1, 1})},
        {"polygon counts past the record", WmfBuilder().Record(0x0538, {2, 1, 1, 5, 5})},
        {"negative polygon count", WmfBuilder().Record(0x0538, {1, -2, 5, 5})},
        {"polygon number past the record", WmfBuilder().Record(0x0538, {40, 1})},
        {"arc short of its box", WmfBuilder().Record(0x0817, {0, 0, 0, 0, 10, 10, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder records;
        records.LineTo(1, 1).Bytes(c.bad.Records());
        const QByteArray file = Metafile(records);
        EXPECT_EQ(Convert(file).result, 0) << "never half drawn";
        PdfImage image;
        PdfByteBuffer bytes = Exact(file);
        pdfWriter.status = 0;
        EXPECT_EQ(PdfReadImageBytes(image, bytes), 0);
        EXPECT_EQ(pdfWriter.status, 13);
    }
    EXPECT_EQ(Convert(WmfBuilder().LineTo(1, 1).Placeable(0, 0, 1, 1)).result, 0) << "a window of no extent";
}

TEST_F(PdfMetafileTest, NoPrefixOfAMetafileIsReadPastItsEnd) {
    WmfBuilder shapes;
    shapes.Pen(1, 20, 1, 2, 3).Brush(0, 4, 5, 6).Select(0).Select(1).Polygon(kTriangle);
    shapes.PolyPolygon({{{0, 0}, {1, 1}}, {{2, 2}}}).Arc({0, 0}, {9, 9}, {9, 4}, {4, 0}).Eof();
    for (const QByteArray& file : {test::wmf::DemoCrest(), Metafile(shapes)}) {
        for (qsizetype length = 0; length <= file.size(); ++length) {
            SCOPED_TRACE(length);
            PdfImage image;
            PdfByteBuffer bytes = Exact(file.left(length));
            pdfWriter.status = 0;
            if (PdfReadImageBytes(image, bytes) == 0)
                EXPECT_TRUE(pdfWriter.status == 13 || pdfWriter.status == 14) << pdfWriter.status;
            else
                EXPECT_GT(image.data.length, 0);
        }
    }
}

class PdfMetafileDocumentTest : public PdfMetafileTest {
protected:
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString LastLine() const {
        return QString::fromLatin1(test::PageBytes(pdfWriter.currentPage)).split(u'\n', Qt::SkipEmptyParts).constLast();
    }
    void Place(const QString& name, const QByteArray& bytes, float x, float y, float w, float h) {
        PdfPlaceImage(name, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), 0, x, y, w, h);
    }
    QTemporaryDir dir;
};

TEST_F(PdfMetafileDocumentTest, TheFormIsScaledFromItsWindow) {
    WmfBuilder records;
    records.WindowExt(2880, 1440).LineTo(10, 10);
    const QByteArray file = records.Placeable(0, 0, 2880, 1440);
    Place(QStringLiteral("a.wmf"), file, 0, 0, 0, 0);
    EXPECT_TRUE(LastLine().startsWith(QLatin1String("q 0.050000 0 0 -0.050000 "))) << LastLine().toStdString();
    EXPECT_TRUE(LastLine().endsWith(QLatin1String(" /FO1 Do Q")));

    using namespace test::image_fixtures;
    Begin("pt");
    Place(QStringLiteral("a.jpg"), Hex(kGreyJpeg8x8), 0, 0, 10, 10);
    Place(QStringLiteral("a.wmf"), file, 0, 0, 0, 0);
    EXPECT_TRUE(LastLine().endsWith(QLatin1String(" /FO2 Do Q"))) << "numbered after the bitmap";
}

TEST_F(PdfMetafileDocumentTest, AWindowWithoutExtentIsRefusedAndTheDocumentStaysValid) {
    WmfBuilder records;
    records.WindowExt(0, 500).LineTo(10, 10);
    const QString path = Path("no-extent.pdf");
    Place(QStringLiteral("flat.wmf"), records.Placeable(0, 0, 10, 10), 0, 0, 0, 0);
    EXPECT_EQ(pdfWriter.status, 13);
    EXPECT_TRUE(pdfImageList.empty());
    PdfSave(path);
    test::ExpectQpdfAccepts(path);
}

TEST_F(PdfMetafileDocumentTest, TheCrestRendersInItsColours) {
    // The crest's 1000 x 1200 units at 0.4 points each, from (100, 100).
    const QString path = Path("crest.pdf");
    Place(QStringLiteral("crest.wmf"), test::wmf::DemoCrest(), 100, 100, 400, 480);
    EXPECT_EQ(pdfWriter.status, 0);
    PdfSave(path);
    test::ExpectQpdfAccepts(path);

    const test::ToolResult render = test::RunTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"), path,
                                     Path("crest")});
    ASSERT_EQ(render.exitCode, 0) << render.output.constData();
    QFile ppm(Path("crest.ppm"));
    ASSERT_TRUE(ppm.open(QIODevice::ReadOnly));
    const QByteArray raster = ppm.readAll();
    // pdftoppm's header: "P6", width and height, 255, one line each.
    const QList<QByteArray> header = raster.left(40).split('\n');
    ASSERT_GE(header.size(), 4);
    ASSERT_EQ(header[0], "P6");
    const int width = header[1].split(' ').value(0).toInt();
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    const auto colourAt = [&](double unitX, double unitY) {
        const int x = int(100 + 0.4 * unitX), y = int(100 + 0.4 * unitY);
        const qsizetype at = start + (qsizetype(y) * width + x) * 3;
        return raster.mid(at, 3).toHex();
    };
    const struct {
        const char* name;
        double x, y;
        QByteArray colour;
    } probes[] = {
        {"brush inside the shield", 200, 650, "f5c518"},
        {"pen on the shield's edge", 100, 650, "1f3aa0"},
        {"pen on the ring", 500, 50, "1f3aa0"},
        {"white outside", 50, 200, "ffffff"},
        {"white inside the ring", 500, 150, "ffffff"},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(colourAt(p.x, p.y), p.colour);
    }
}

}  // namespace
}  // namespace qm
