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
    // Capacity equals length, with no spare byte behind the data, so a reader that leans on a
    // closing zero steps outside the buffer. If the allocation yields nothing, both are 0 and the
    // buffer claims no bytes it lacks.
    buffer.length = buffer.capacity = buffer.data ? bytes.size() : 0;
    return buffer;
}

// The outcome of one conversion: the code PdfConvertWmf returned, the image it filled, and that
// image's content cut into lines, so that tests can compare operators one by one.
struct Converted {
    int result = 0;
    PdfImage image;
    QStringList lines;
};

// Splits the content at newlines and drops empty lines, so expected lists hold operators alone.
// The result code is kept but not checked; a test that needs success asks for it itself.
Converted Convert(const QByteArray& file) {
    Converted converted;
    const PdfByteBuffer bytes = Exact(file);
    converted.result = PdfConvertWmf(converted.image, bytes);
    converted.lines = QString::fromLatin1(test::Bytes(converted.image.data)).split(u'\n', Qt::SkipEmptyParts);
    return converted;
}

// The records behind a window of 100 x 100, as a placeable metafile.
QByteArray Metafile(const WmfBuilder& records) {
    // The window must come first, since the first content fixes it. With its origin left at 0, 0,
    // coordinates in the records turn up unchanged in the content, and the expected lines can use
    // the same numbers.
    WmfBuilder file;
    file.WindowExt(100, 100).Bytes(records.Records());
    return file.Placeable(0, 0, 100, 100);
}

// Every converted picture starts as a device context does: a white brush, a
// black pen of one pixel, round ends and joins.
const QStringList kDeviceDefaults{"1 1 1 rg", "0 0 0 RG", "0 w", "1 J", "1 j"};

// What the records draw, behind the device's defaults; empty when nothing.
QStringList Lines(const WmfBuilder& records) {
    const QStringList lines = Convert(Metafile(records)).lines;
    if (lines.isEmpty())
        return lines;
    // Checked here so that each test lists just what its own records add. An EXPECT reports a
    // mismatch and lets the caller go on. Content made of the defaults alone comes back as an
    // empty list, the same as no content.
    EXPECT_EQ(lines.mid(0, kDeviceDefaults.size()), kDeviceDefaults);
    return lines.mid(kDeviceDefaults.size());
}

// No corner but the first has equal coordinates, so a swap of x and y would show in the expected
// path "10 10 m", "100 10 l", "100 80 l".
const QList<QPoint> kTriangle{{10, 10}, {100, 10}, {100, 80}};

// Gives each test an open document with one page, measured in points. The conversion tests need no
// document; the loader tests read its status, and the placing tests draw on its page.
class PdfMetafileTest : public test::PdfWriterTest {
protected:
    void SetUp() override {
        PdfWriterTest::SetUp();
        Begin("pt");
    }
    // Also called in the middle of a test to start over with another unit, hence the reset of the
    // lists before a new document is created. A failed ASSERT leaves this function, not the test
    // that called it.
    void Begin(const char* unit) {
        ResetPdfDocumentLists(doc);
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QLatin1String(unit), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    }
};

// The paint operator is put together from three settings: S strokes, f fills, B does both, and a
// star marks the even-odd rule of the alternate mode. Pen style 5 takes the stroke away and brush
// style 1 the fill, so pen 5 with brush 0 in mode 2 leaves "f".
TEST_F(PdfMetafileTest, PaintFollowsPenBrushAndFillMode) {
    const struct {
        const char* name;
        qint16 penStyle, brushStyle, fillMode;  // fill mode -1: never set
        const char* paint;                      // nullptr: nothing drawn
    } cases[] = {
        {"pen and brush, alternate until set", 0, 0, -1, "B*"},
        {"alternate", 0, 0, 1, "B*"},
        {"winding", 0, 0, 2, "B"},
        {"hollow brush", 0, 1, 1, "S"},
        {"no pen", 5, 0, -1, "f*"},
        {"no pen, winding", 5, 0, 2, "f"},
        {"neither", 5, 1, 1, nullptr},
        {"hatched brush: hatched, then outlined", 0, 2, -1, "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WmfBuilder records;
        // Objects take table slots in the order they are created: the pen gets 0 and the brush 1,
        // which is what the two selections rely on.
        records.Pen(c.penStyle, 20, 0, 0, 0).Brush(c.brushStyle, 0, 0, 0).Select(0).Select(1);
        if (c.fillMode >= 0)
            records.FillMode(c.fillMode);
        records.Polygon(kTriangle);
        const QStringList lines = Lines(records);
        if (!c.paint) {
            // The content may still hold colour lines from the selections, so the test looks for
            // "h", the line that closes a polygon's path, instead of asking for empty content.
            EXPECT_FALSE(lines.contains(QStringLiteral("h"))) << lines.join(u'|').toStdString();
            continue;
        }
        // Only the tail is compared, because the lines before it vary with pen and brush. For the
        // hatched brush this tail is the outline, drawn after the hatch, which is why it ends in
        // "S" and not "B*".
        EXPECT_EQ(lines.mid(lines.size() - 5), QStringList({"10 10 m", "100 10 l", "100 80 l", "h", c.paint}));
    }
}

// A hatch is built from plain operators: the shape filled white, the shape again as a clip, lines
// in the brush's colour, then the outline. The test checks the fixed lines at both ends and sorts
// the hatch lines between them by direction, so their spacing and number are left open.
TEST_F(PdfMetafileTest, AHatchedBrushFillsWhiteUnderLinesClippedToTheShape) {
    const struct {
        const char* name;
        qint16 hatch;
        bool horizontal, vertical, diagonal;
    } cases[] = {
        {"horizontal", 0, true, false, false}, {"vertical", 1, false, true, false},
        {"forward diagonal", 2, false, false, true}, {"backward diagonal", 3, false, false, true},
        {"cross", 4, true, true, false},         {"diagonal cross", 5, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = Lines(WmfBuilder().Brush(2, 0, 0, 255, c.hatch).Select(0).Rectangle(0, 0, 100, 50));
        // Guards the index 6 below; a shorter list would end the test here instead of reading
        // outside it.
        ASSERT_GE(lines.size(), 8);
        // The rectangle is written twice because "f*" uses up the path, and the clip needs one of
        // its own. The "q" in front keeps the white fill, the clip and the hatch colour from
        // outlasting the hatch.
        EXPECT_EQ(lines.mid(0, 6), QStringList({"0.000 0.000 1.000 rg", "q", "1 1 1 rg", "0 0 100 50 re", "f*",
                                                "0 0 100 50 re"}));
        EXPECT_EQ(lines[6], QStringLiteral("W* n")) << "the hatch is clipped to the shape";
        EXPECT_TRUE(lines.contains(QStringLiteral("0.000 0.000 1.000 RG"))) << "lines in the brush's colour";
        bool horizontal = false, vertical = false, diagonal = false;
        // Looks at neighbouring lines and keeps pairs "x y m", "x y l", that is, single strokes.
        // Equal y makes a stroke horizontal, equal x vertical, neither diagonal: "0 8 m" with "100
        // 8 l" counts as horizontal. A pair with both equal has no direction and counts as none.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QStringList from = lines[i].split(u' '), to = lines[i + 1].split(u' ');
            if (from.size() != 3 || from[2] != u"m" || to.size() != 3 || to[2] != u"l")
                continue;
            const bool sameY = from[1] == to[1], sameX = from[0] == to[0];
            horizontal |= sameY && !sameX;
            vertical |= sameX && !sameY;
            diagonal |= !sameX && !sameY;
        }
        EXPECT_EQ(horizontal, c.horizontal);
        EXPECT_EQ(vertical, c.vertical);
        EXPECT_EQ(diagonal, c.diagonal);
        // "Q" must come before the outline: it lifts the clip, which would cut off the outer half
        // of the pen's stroke, and brings back the pen's own colour.
        EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({"Q", "0 0 100 50 re", "S"})) << "outlined by the pen";
    }
}

// Each row pairs records with the exact lines they give under the default pen and brush. A
// rectangle takes two corners but is written as corner and size: 10, 20 to 110, 70 becomes "10 20
// 100 50 re".
TEST_F(PdfMetafileTest, DrawingRecords) {
    const struct {
        const char* name;
        WmfBuilder records;
        QStringList lines;
    } cases[] = {
        {"a polyline stays open", WmfBuilder().Polyline(kTriangle), {"10 10 m", "100 10 l", "100 80 l", "S"}},
        {"a polyline without a pen draws nothing", WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Polyline(kTriangle), {}},
        {"lines from the origin, then from where each ended", WmfBuilder().LineTo(3, -4).LineTo(5, 6),
         {"0 0 m", "3 -4 l", "S", "3 -4 m", "5 6 l", "S"}},
        {"a move only moves", WmfBuilder().MoveTo(1, 2).MoveTo(7, 8).LineTo(5, 6), {"7 8 m", "5 6 l", "S"}},
        {"rectangle", WmfBuilder().Rectangle(10, 20, 110, 70), {"10 20 100 50 re", "B*"}},
        {"two squares, each closed, one paint",
         WmfBuilder().PolyPolygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 20}, {30, 20}, {30, 30}, {20, 30}}}),
         {"0 0 m", "10 0 l", "10 10 l", "0 10 l", "h", "20 20 m", "30 20 l", "30 30 l", "20 30 l", "h", "B*"}},
        {"polygon of no points", WmfBuilder().Polygon({}), {}},
        {"records left out draw nothing", WmfBuilder().Record(0x0521, {1, 0x61, 5, 5}).Record(0x0103, {8}).LineTo(1, 1),
         {"0 0 m", "1 1 l", "S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so a stray operator fails the row too. That is how the rows
        // show that a lone move writes nothing and that both squares of the poly-polygon share one
        // paint, which lets the fill rule see them together.
        EXPECT_EQ(Lines(c.records), c.lines);
    }
}

// The box 0, 0 to 100, 50 has its middles at 100,25, 50,0, 0,25 and 50,50, and the path visits
// them in that order, starting at the right and going up. Seven lines result: one move, four
// curves, "h" and the paint.
TEST_F(PdfMetafileTest, AnEllipseIsFourCurvesThroughTheMiddlesOfItsBox) {
    const QStringList lines = Lines(WmfBuilder().Ellipse(0, 0, 100, 50));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("100.000 25.000 m"));
    const char* ends[] = {" 50.000 0.000 c", " 0.000 25.000 c", " 50.000 50.000 c", " 100.000 25.000 c"};
    // Only the end point of each curve is compared; the control points before it are left
    // unchecked.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(lines[1 + k].endsWith(QLatin1String(ends[k]))) << lines[1 + k].toStdString();
    EXPECT_EQ(lines.mid(5), QStringList({"h", "B*"}));
}

// Selecting an object writes its settings at once. Colours are divided by 255, so 128 becomes
// 0.502. Dash lengths are multiples of the pen's width, with 1 standing in for a width of 0: the
// dash of 6 and gap of 2 become 120 and 40 for a pen of 20. A solid pen writes "[] 0 d", which
// clears an earlier pattern.
TEST_F(PdfMetafileTest, PensAndBrushes) {
    const struct {
        const char* name;
        // The document's unit, passed to Begin; two rows differ in nothing else and must give the
        // same lines.
        const char* unit;
        WmfBuilder records;
        QStringList lines;
    } cases[] = {
        {"pen width in logical units, and colour", "pt", WmfBuilder().Pen(0, 30, 128, 0, 255).Select(0).LineTo(1, 1),
         {"0.502 0.000 1.000 RG", "30.000 w", "[] 0 d", "0 0 m", "1 1 l", "S"}},
        {"the same whatever the document's unit", "mm", WmfBuilder().Pen(0, 30, 128, 0, 255).Select(0).LineTo(1, 1),
         {"0.502 0.000 1.000 RG", "30.000 w", "[] 0 d", "0 0 m", "1 1 l", "S"}},
        {"dashes in pen widths", "pt", WmfBuilder().Pen(1, 20, 0, 0, 0).Select(0).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "20.000 w", "[120.000 40.000] 0 d", "0 0 m", "1 1 l", "S"}},
        {"dots of a one-pixel pen", "pt", WmfBuilder().Pen(2, 0, 0, 0, 0).Select(0).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "0.000 w", "[1.000 1.000] 0 d", "0 0 m", "1 1 l", "S"}},
        {"dash-dot", "pt", WmfBuilder().Pen(3, 0, 0, 0, 0).Select(0).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "0.000 w", "[6.000 2.000 1.000 2.000] 0 d", "0 0 m", "1 1 l", "S"}},
        {"dash-dot-dot", "pt", WmfBuilder().Pen(4, 0, 0, 0, 0).Select(0).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "0.000 w", "[6.000 2.000 1.000 2.000 1.000 2.000] 0 d", "0 0 m", "1 1 l", "S"}},
        {"end-cap bits leave the dash", "pt", WmfBuilder().Pen(0x0201, 0, 0, 0, 0).Select(0).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "0.000 w", "[6.000 2.000] 0 d", "0 0 m", "1 1 l", "S"}},
        {"a brush leaves the pen's dashes alone", "pt",
         WmfBuilder().Pen(1, 20, 0, 0, 0).Brush(0, 255, 0, 0).Select(0).Select(1).LineTo(1, 1),
         {"0.000 0.000 0.000 RG", "20.000 w", "[120.000 40.000] 0 d", "1.000 0.000 0.000 rg", "0 0 m", "1 1 l", "S"}},
        {"a freed slot is used again, then the end", "pt",
         WmfBuilder().Pen(0, 0, 0, 0, 0).Delete(0).Brush(0, 255, 0, 0).Pen(0, 40, 0, 0, 255).Select(0).Select(1),
         {"1.000 0.000 0.000 rg", "0.000 0.000 1.000 RG", "40.000 w", "[] 0 d"}},
        {"other objects take a slot", "pt", WmfBuilder().Font().Brush(0, 0, 255, 0).Select(0).Select(1),
         {"0.000 1.000 0.000 rg"}},
        {"indexes the table lacks change nothing", "pt",
         WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Select(7).Select(-1).Delete(-1).Delete(9).Rectangle(0, 0, 1, 1),
         {"0 0 1 1 re", "f*"}},
        {"a deleted pen selects as nothing", "pt",
         WmfBuilder().Pen(5, 0, 0, 0, 0).Select(0).Delete(0).Select(0).Rectangle(0, 0, 1, 1), {"0 0 1 1 re", "f*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.unit);
        // For the reused slot: the pen takes slot 0, its deletion frees it, the brush moves in,
        // and the second pen gets slot 1. In the last two rows the pen of style 5 stays in force
        // through bad indexes and through its own deletion, so the rectangle is filled without a
        // stroke.
        EXPECT_EQ(Lines(c.records), c.lines);
    }
}

// Window records count until something is written to the content. Selecting a solid brush writes
// its colour and so closes the window; a hollow brush writes nothing, and the later extent of 40 x
// 30 still replaces 300 x 200.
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
        // Metafile() is not used here, as it would put a window of its own in front. The placeable
        // box of 10 x 10 differs from the expected sizes, which shows that the window decides them
        // and not the box.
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
    EXPECT_EQ(converted.lines.mid(kDeviceDefaults.size()), QStringList({"0 0 m", "1 2 l", "S"}))
        << "nothing behind the end record";
    // The zero is not counted in the length, so it never becomes part of the content. This has to
    // be an ASSERT: the next line reads at index length, which exists only because the capacity is
    // one larger.
    ASSERT_EQ(converted.image.data.capacity, converted.image.data.length + 1);
    EXPECT_EQ(converted.image.data.data[converted.image.data.length], 0);
}

// A metafile may lack the placeable header in front of its standard one. Both the converter and
// the loader must take it, and the units per inch then fall back to 96; with the header, its own
// value is used, 600 in the last check.
TEST_F(PdfMetafileTest, WithoutThePlaceableKey) {
    WmfBuilder records;
    records.WindowExt(100, 100).LineTo(1, 2);
    const Converted direct = Convert(records.Plain());
    EXPECT_EQ(direct.result, 1);
    EXPECT_EQ(direct.lines.mid(kDeviceDefaults.size()), QStringList({"0 0 m", "1 2 l", "S"})) << "read from byte 18";

    PdfImage image;
    PdfByteBuffer bytes = Exact(records.Plain());
    EXPECT_EQ(PdfReadImageBytes(doc, image, bytes), 1) << "the loader knows it by its header";
    EXPECT_EQ(doc.status, 0);
    EXPECT_EQ(image.unitsPerInch, 96) << "its units taken as a screen's pixels";
    EXPECT_EQ(Convert(records.Placeable(0, 0, 100, 100, 600)).image.unitsPerInch, 600);
}

// Start and end points give directions from the centre, here 50,50; the arc runs between them
// upwards from the right, against the clock as seen on the page. From 100,50 to 50,0 is therefore
// a quarter turn, while 50,0 to 100,50 goes the long way round, three quarters.
TEST_F(PdfMetafileTest, Arcs) {
    const QPoint topLeft(0, 0), bottomRight(100, 100);
    const struct {
        const char* name;
        QPoint start, end;
        const char* move;
        // One curve is enough for less than a quarter turn; from a quarter upwards the sweep is
        // cut into four.
        int curves;
        // Null for the end point 60,-200: its direction lies just right of straight up and meets
        // the circle at no round coordinate.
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
        // One colour line from the selected brush, one move, the curves and the closing "S". The
        // brush is selected on purpose: with it in force, an arc that was filled would show.
        ASSERT_EQ(lines.size(), 1 + 1 + c.curves + 1);
        EXPECT_EQ(lines[1], QLatin1String(c.move)) << "behind the brush's line";
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(" c$"))).size(), c.curves);
        EXPECT_EQ(lines.constLast(), QStringLiteral("S")) << "stroked, never filled";
        if (c.last) {
            EXPECT_TRUE(lines[lines.size() - 2].endsWith(QLatin1String(c.last))) << lines[lines.size() - 2].toStdString();
        }
    }
    const QStringList circle = Lines(WmfBuilder().Arc(topLeft, bottomRight, {100, 50}, {100, 50}));
    ASSERT_GE(circle.size(), 2);
    EXPECT_EQ(circle[0], QStringLiteral("100.000 50.000 m"));
    // With equal directions the end points cannot tell which way round the circle is drawn, but
    // the end of the first curve can: it must reach the top first.
    EXPECT_TRUE(circle[1].endsWith(QLatin1String(" 50.000 0.000 c"))) << circle[1].toStdString();
}

// Record sizes count 16-bit words, the three of the header included, so nothing below 3 can be
// valid and a size of 0 would never move a reader on. 0x7FFFFFFF words, doubled into bytes, no
// longer fit a signed 32-bit number. The remaining rows have sizes or counts that promise more
// than the record holds: a count of 3 points, say, with only two behind it.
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
        // A good line goes in front of the damage, so there is already content to throw away when
        // the bad record is met.
        records.LineTo(1, 1).Bytes(c.bad.Records());
        const QByteArray file = Metafile(records);
        EXPECT_EQ(Convert(file).result, 0) << "never half drawn";
        PdfImage image;
        PdfByteBuffer bytes = Exact(file);
        // Cleared for each row, so that the 13 below comes from this file and not from the row
        // before.
        doc.status = 0;
        EXPECT_EQ(PdfReadImageBytes(doc, image, bytes), 0);
        EXPECT_EQ(doc.status, 13);
    }
    // The records set no window here, and the placeable box does not stand in for one.
    EXPECT_EQ(Convert(WmfBuilder().LineTo(1, 1).Placeable(0, 0, 1, 1)).result, 0) << "a window of no extent";
}

// Cuts two metafiles at each possible length, from no bytes to the whole file. A cut may fall
// between two records and leave a readable metafile, so both outcomes are allowed: a refusal with
// status 13 or 14, or an image that has content. Reads past the cut are caught by the exact buffer
// when the test runs under AddressSanitizer.
TEST_F(PdfMetafileTest, NoPrefixOfAMetafileIsReadPastItsEnd) {
    WmfBuilder shapes;
    shapes.Pen(1, 20, 1, 2, 3).Brush(0, 4, 5, 6).Select(0).Select(1).Polygon(kTriangle);
    shapes.PolyPolygon({{{0, 0}, {1, 1}}, {{2, 2}}}).Arc({0, 0}, {9, 9}, {9, 4}, {4, 0}).Eof();
    for (const QByteArray& file : {test::wmf::DemoCrest(), Metafile(shapes)}) {
        for (qsizetype length = 0; length <= file.size(); ++length) {
            SCOPED_TRACE(length);
            PdfImage image;
            PdfByteBuffer bytes = Exact(file.left(length));
            doc.status = 0;
            if (PdfReadImageBytes(doc, image, bytes) == 0)
                EXPECT_TRUE(doc.status == 13 || doc.status == 14) << doc.status;
            else
                EXPECT_GT(image.data.length, 0);
        }
    }
}

// Adds what placing needs: a directory for output that is deleted with the fixture, and a view of
// the last line written to the current page.
class PdfMetafileDocumentTest : public PdfMetafileTest {
protected:
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString LastLine() const {
        // Needs a page that already has a line, since constLast() must not be called on an empty
        // list.
        return QString::fromLatin1(test::PageBytes(doc, doc.currentPage)).split(u'\n', Qt::SkipEmptyParts).constLast();
    }
    void Place(const QString& name, const QByteArray& bytes, float x, float y, float w, float h) {
        PdfPlaceImage(doc, name, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), 0, x, y, w, h);
    }
    QTemporaryDir dir;
};

TEST_F(PdfMetafileDocumentTest, TheFormIsScaledFromItsWindow) {
    WmfBuilder records;
    records.WindowExt(2880, 1440).LineTo(10, 10);
    const QByteArray file = records.Placeable(0, 0, 2880, 1440);
    Place(QStringLiteral("a.wmf"), file, 0, 0, 0, 0);
    // Without a given size the form keeps its own: 0.05 points a unit makes 2880 units 144 points
    // wide. The vertical factor is negative because y grows downwards in the metafile and upwards
    // in PDF.
    EXPECT_TRUE(LastLine().startsWith(QLatin1String("q 0.050000 0 0 -0.050000 "))) << LastLine().toStdString();
    EXPECT_TRUE(LastLine().endsWith(QLatin1String(" /FO1 Do Q")));

    using namespace test::image_fixtures;
    // A new document, so the numbering starts again; otherwise the form from the first part would
    // already hold a number.
    Begin("pt");
    Place(QStringLiteral("a.jpg"), Hex(kGreyJpeg8x8), 0, 0, 10, 10);
    Place(QStringLiteral("a.wmf"), file, 0, 0, 0, 0);
    EXPECT_TRUE(LastLine().endsWith(QLatin1String(" /FO2 Do Q"))) << "numbered after the bitmap";
}

// A window of width 0 gives no scale to draw with. The refusal must leave no entry in the image
// list, and the document must still save as a file that qpdf accepts.
TEST_F(PdfMetafileDocumentTest, AWindowWithoutExtentIsRefusedAndTheDocumentStaysValid) {
    WmfBuilder records;
    records.WindowExt(0, 500).LineTo(10, 10);
    const QString path = Path("no-extent.pdf");
    Place(QStringLiteral("flat.wmf"), records.Placeable(0, 0, 10, 10), 0, 0, 0, 0);
    EXPECT_EQ(doc.status, 13);
    EXPECT_TRUE(doc.images.empty());
    PdfSave(doc, path);
    test::ExpectQpdfAccepts(path);
}

TEST_F(PdfMetafileDocumentTest, TheCrestRendersInItsColours) {
    // The crest's 1000 x 1200 units at 0.4 points each, from (100, 100).
    const QString path = Path("crest.pdf");
    Place(QStringLiteral("crest.wmf"), test::wmf::DemoCrest(), 100, 100, 400, 480);
    EXPECT_EQ(doc.status, 0);
    PdfSave(doc, path);
    test::ExpectQpdfAccepts(path);

    const test::ToolResult render = test::RunTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"), path,
                                     Path("crest")});
    // At 72 dots an inch one pixel is one point, so places on the page can be used as pixel
    // positions.
    ASSERT_EQ(render.exitCode, 0) << render.output.constData();
    QFile ppm(Path("crest.ppm"));
    ASSERT_TRUE(ppm.open(QIODevice::ReadOnly));
    const QByteArray raster = ppm.readAll();
    // pdftoppm's header: "P6", width and height, 255, one line each.
    const QList<QByteArray> header = raster.left(40).split('\n');
    ASSERT_GE(header.size(), 4);
    ASSERT_EQ(header[0], "P6");
    const int width = header[1].split(' ').value(0).toInt();
    // The pixels begin behind the three header lines; the 3 adds their newlines, which split()
    // took away.
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    // Turns a point in the crest's units into a pixel and returns its colour as six hex digits.
    // Rows run from the top, as the placement does, so y needs no flip. For 200, 650 that is x =
    // 100 + 80 = 180 and y = 100 + 260 = 360; three bytes a pixel, rows without padding.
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
        // Colours are compared exactly, so a probe must sit where its pixel is wholly covered by
        // one colour; near an edge, smoothing would blend two.
        EXPECT_EQ(colourAt(p.x, p.y), p.colour);
    }
}

}  // namespace
}  // namespace qm
