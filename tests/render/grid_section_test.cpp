/*
 * Builds grids from a settings string and a cell string, and checks the height returned, what is
 * put out, and the cell found under a point. One call, DrawGridSection, does all of this, and its
 * last two arguments choose the job: 0,-1 measures, -1,-1 draws, and a point inside the item is
 * looked up. The first tests put a recording output in place, so positions can be worked out by
 * hand from the fixed character size. The later ones load real fonts, draw on a QImage and compare
 * pixels, with outputs wrapped round the toolkit's own to note text positions or count copied
 * rows.
 */
#include "render/section_render_hooks.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "fixed_width_output.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "render/text_output.h"
#include "school_fonts.h"
#include "support/test_paths.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Grids on an output where every character is 10 wide and "|" 40 high.
class GridSectionTest : public test::PageTest {
protected:
    test::FixedWidthOutput out;
    // Declared after the output it refers to: members are destroyed in reverse order, so this one
    // goes while the output still exists.
    ScopedTextOutput inPlace{out};

    void SetUp() override {
        PageTest::SetUp();
        gridHit.reset();
    }
    void TearDown() override {
        PageTest::TearDown();
    }
    int Measure(const QString& settings, const QString& cells, int width = 1000) {
        return DrawGridSection(0, width, 5000, settings, cells, 0, -1);
    }
    // The height passed is the item's. It can move the bottom line of a taller table, but it does
    // not change the height returned.
    int Draw(const QString& settings, const QString& cells, int width = 1000, int height = 5000) {
        return DrawGridSection(0, width, height, settings, cells, -1, -1);
    }
    std::vector<double> BoxWidths() const {
        std::vector<double> widths;
        for (const auto& box : out.boxes) widths.push_back(box.width);
        return widths;
    }
    // x of every vertical line, in drawing order.
    std::vector<double> VerticalLines() const {
        std::vector<double> xs;
        for (const auto& line : out.lines)
            if (line.width == 0 && line.height != 0) xs.push_back(line.x);
        return xs;
    }
};

// The height is a margin above and below (the fourth setting), the rows, and 1 for the last line;
// the fifth setting is the space over and under a cell's text. Empty cells with "0,2,2,10,5" give
// 10 + 2 * (5 + 40 + 5) + 10 + 1 = 121. "|a|b|" makes the first row four lines, two of them empty:
// 10 + 170 + 50 + 10 + 1 = 241.
TEST_F(GridSectionTest, MeasuresWhatItDraws) {
    const struct {
        const char* settings;
        QString cells;
        // Too large a number is held at 30000: a row that high gives 30001, and margins and cell
        // spaces of that size give 4 * 30000 + 40 + 1 = 120041.
        int height;
    } cases[] = {
        {"0,2,2,10,5", u""_s, 121},
        {"0,2,2,10,5", u"|a|b|"_s, 241},
        {"4,3,3,10", u"a\tb"_s, 21},
        {"0,1,1", u"#,60#text"_s, 61},
        {"0,1,1", u"!0"_s, 1},  // a hidden cell adds no height
        {"1,1,1", u"a|b\r"_s, 81},
        // Runaway numbers are held, never wrapped into negative heights.
        {"0,1,1", u"#,99999999999#"_s, 30001},
        {"0,1,1,99999999999,99999999999", u""_s, 120041},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        SCOPED_TRACE(c.cells.toStdString());
        EXPECT_EQ(Measure(QString::fromUtf8(c.settings), c.cells), c.height);
        EXPECT_EQ(Draw(QString::fromUtf8(c.settings), c.cells), c.height);
        EXPECT_EQ(Draw(QString::fromUtf8(c.settings), c.cells, 2100), c.height);
    }
}

// Type 4, the first setting, takes up only its margins, 10 + 10 + 1 = 21, whatever its cells hold.
// Nothing is cleared between the two calls, so both are held to an empty recording.
TEST_F(GridSectionTest, MeasuringAndTypeFourDrawNothing) {
    Measure(u"1,2,2,4,4"_s, u"a\tb\r!3\t^f00c"_s);
    EXPECT_TRUE(out.texts.empty());
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(Draw(u"4,2,2,10"_s, u"a\tb"_s), 21);
    EXPECT_TRUE(out.texts.empty());
    EXPECT_TRUE(out.boxes.empty());
}

// The first row starts at 10 and its text 5 lower, so its four lines lie at 15, 55, 95 and 135.
// The empty first and last lines keep their place, which puts a at 55 and b at 95. Centred in a
// column of 500, a character 10 wide starts at 245.
TEST_F(GridSectionTest, CentresTextLinesInTheirRow) {
    Draw(u"0,2,2,10,5"_s, u"|a|b|"_s);
    EXPECT_EQ(out.Placed(), (std::vector<std::string>{"a@245,55", "b@245,95"}));
}

// Slot 83 is the header's font and slot 84 the cells'. Only the second is made 60 high, so the two
// header lines must still take 80 and the row below them 60.
TEST_F(GridSectionTest, HeaderLinesUseTheHeaderLineHeight) {
    out.slotLineHeights[84] = 60;
    EXPECT_EQ(Draw(u"1,1,2"_s, u"a|b\rc"_s), 81 + 60);
    EXPECT_EQ(out.Placed(), (std::vector<std::string>{"a@495,0", "b@495,40", "c@495,80"}));
    ASSERT_EQ(out.texts.size(), 3u);
    EXPECT_EQ(out.texts[0].slot, 83);
    EXPECT_EQ(out.texts[2].slot, 84);
}

// A number between # signs sets its column's width. Columns to the left keep their equal share and
// those to the right divide the rest: for 100 in the second of four columns, 250, 100, then (1000
// - 250 - 100) / 2 = 325 twice. A width of 0 changes nothing, and 100 in the last column ends the
// table at 3 * 250 + 100 = 850.
TEST_F(GridSectionTest, SizePrefixesSetColumnWidthsForLaterRows) {
    const struct {
        QString cells;
        std::vector<double> boxWidths;  // column width + 1, two rows
        double rightLine;
    } cases[] = {
        {u"\t#100#"_s, {251, 101, 326, 326, 251, 101, 326, 326}, 1000},
        {u"\t#0#"_s, {251, 251, 251, 251, 251, 251, 251, 251}, 1000},
        {u"\t\t\t#100#"_s, {251, 251, 251, 101, 251, 251, 251, 101}, 850},
        {u"\t\t\t#0#"_s, {251, 251, 251, 251, 251, 251, 251, 251}, 1000},
        // Wider than the rest of the table: the columns to its right get 0.
        {u"\t#2000#"_s, {251, 2001, 1, 1, 251, 2001, 1, 1}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells.toStdString());
        out.boxes.clear();
        out.lines.clear();
        Draw(u"0,4,2"_s, c.cells);
        EXPECT_EQ(BoxWidths(), c.boxWidths);
        const std::vector<double> xs = VerticalLines();
        // Four columns have five vertical lines in each of the two rows, so indexes 4 and 9 are
        // the right edges. The test stops here rather than read past the end.
        ASSERT_EQ(xs.size(), 10u);
        EXPECT_EQ(xs[4], c.rightLine);
        EXPECT_EQ(xs[9], c.rightLine);
    }
}

// The sixth and seventh settings are the width and colour of the lines. In ^f00 the f becomes FF
// and each 0 becomes 0F, which as 0xBBGGRR is 0x0F0FFF.
TEST_F(GridSectionTest, PaintsBackgroundsAndLines) {
    Draw(u"1,2,2,0,0,2,0000ff"_s, u"a\t^f00Red\r!0\tb"_s);
    ASSERT_EQ(out.boxes.size(), 3u);  // the hidden cell has none
    EXPECT_EQ(out.boxes[0].colour, 0xEEEEEEu);
    EXPECT_EQ(out.boxes[1].colour, 0x0F0FFFu);
    EXPECT_EQ(out.boxes[2].colour, 0xFFFFFFu);
    EXPECT_EQ(out.boxes[2].x, 500);
    EXPECT_EQ(out.Placed(), (std::vector<std::string>{"a@245,0", "Red@735,0", "b@745,40"}));
    ASSERT_FALSE(out.lines.empty());
    for (const auto& line : out.lines) {
        EXPECT_EQ(line.colour, 0x0000FFu);
        EXPECT_EQ(line.lineWidth, 2);
    }

    out.lines.clear();
    Draw(u"0,2,2,0,0,0"_s, u"a"_s);
    EXPECT_TRUE(out.lines.empty());
}

TEST_F(GridSectionTest, PullsTheBottomLineIntoAShortItem) {
    Draw(u"0,1,1,10"_s, u"a"_s, 1000, 5000);
    EXPECT_EQ(out.lines.back().y, 50);
    out.lines.clear();
    // The table runs from 10 to 50, past the end of an item 30 high, so its last line moves up to
    // the item's last row, 30 - 1 = 29. The result is still the 61 the whole table needs.
    EXPECT_EQ(Draw(u"0,1,1,10"_s, u"a"_s, 1000, 30), 61);
    EXPECT_EQ(out.lines.back().y, 29);
    EXPECT_EQ(out.lines.back().width, 1000);
}

TEST_F(GridSectionTest, DrawsSymbolsInTheirCell) {
    QImage face(8, 8, QImage::Format_RGB32);
    face.fill(Qt::yellow);
    // Symbol 3 is image 84, just as symbol 7 in the pixel tests is image 88.
    ASSERT_EQ(tk::StoreImage(face, 84), 84);  // the third face
    Draw(u"0,2,1,0,5"_s, u"x\t>! 3"_s);
    ASSERT_EQ(out.pictures.size(), 1u);
    EXPECT_EQ(out.pictures[0].picture, tk::ImageObject(84));
    EXPECT_EQ(out.pictures[0].x, 1000 - 5 - 40);
    EXPECT_EQ(out.pictures[0].y, 5);
    EXPECT_EQ(out.pictures[0].width, 40);

    out.pictures.clear();
    // The row is set 100 high and the symbol grows with it, centred at (1000 - 100) / 2 = 450. The
    // cell names three symbols, yet one picture is put out.
    Draw(u"0,1,1,0,0,3,0,e,e,1"_s, u"#,100#!1/!2/=!3"_s);
    ASSERT_EQ(out.pictures.size(), 1u);
    EXPECT_EQ(out.pictures[0].width, 100);
    EXPECT_EQ(out.pictures[0].x, 450);
    tk::FreeImage(84);
}

// The columns meet at 500, and the rows run from 10 to 60 and from 60 to 110. Both count from 1,
// with 0 for none. A point on a border belongs to neither side, so 500,50 has a row but no column.
// Without a row there is no column either, as at 600,60 or in the margin at 600,5.
TEST_F(GridSectionTest, HitTestsFindTheCellUnderThePoint) {
    const struct {
        int x, y;
        int row, column;
    } cases[] = {
        {600, 70, 2, 2}, {100, 30, 1, 1}, {500, 50, 1, 0}, {600, 60, 0, 0}, {600, 5, 0, 0}, {600, 500, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A table of two by two cannot answer 9, so a 0 found below was written by this call.
        gridHit.gridHitRow = gridHit.gridHitColumn = 9;
        EXPECT_EQ(DrawGridSection(0, 1000, 5000, u"0,2,2,10,5"_s, u"a\tb"_s, c.x, c.y), 121);
        EXPECT_EQ(gridHit.gridHitRow, c.row);
        EXPECT_EQ(gridHit.gridHitColumn, c.column);
    }
    EXPECT_TRUE(out.texts.empty());
    EXPECT_TRUE(out.boxes.empty());

    // Measuring and drawing must leave the last hit alone: row 2, column 2 has to survive the two
    // calls after this one.
    DrawGridSection(0, 1000, 5000, u"0,2,2,10,5"_s, QString(), 600, 70);
    Measure(u"0,2,2,10,5"_s, QString());
    Draw(u"0,2,2,10,5"_s, QString());
    EXPECT_EQ(gridHit.gridHitRow, 2);
    EXPECT_EQ(gridHit.gridHitColumn, 2);
}

// 0xBBGGRR of a pixel.
quint32 GridPixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return quint32(qRed(p)) | (quint32(qGreen(p)) << 8) | (quint32(qBlue(p)) << 16);
}

// Grids in real fonts: headers in Arial 10, cells in Arial 14.
class GridPixels : public test::PageTest {
protected:
    static constexpr quint32 kTickGreen = 0x20A020;
    const QString settings = u"1,3,2,10,5,4"_s;
    const QString cells = u"H1\tH2\tH3\r^f00\t!7\tbody"_s;

    void SetUp() override {
        PageTest::SetUp();
        reportPage.screenRendering = 0;
        ASSERT_TRUE(test::LoadSchoolFonts(83, u"Arial,10"_s, test::kOneVariant));
        ASSERT_TRUE(test::LoadSchoolFonts(84, u"Arial,14"_s, test::kOneVariant));
        tk::CreateImage(88, 8, 8, 24, kTickGreen);  // the second tick
    }
    void TearDown() override {
        tk::FreeImage(88);
        tk::FreeAllFonts();
        PageTest::TearDown();
    }
    // Returns the finished image and hands the height back through result. The check inside is an
    // EXPECT because ASSERT returns without a value, which a function returning an image cannot
    // do.
    QImage Drawn(int itemHeight, int* result) {
        QImage image(900, itemHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(tk::StartDrawingImageObject(&image));
        *result = DrawGridSection(0, 900, itemHeight, settings, cells, -1, -1);
        tk::StopDrawing();
        return image;
    }
};

TEST_F(GridPixels, MeasureEqualsDrawAtEveryRenderWidth) {
    PageItem item;
    item.type = kGridSection;
    item.height = 100;
    item.gridDefinition = settings;
    item.text = cells;
    int first = -1;
    for (const int width : {1050, 2100}) {
        SCOPED_TRACE(width);
        workingValues.renderWidth = width;
        const int measured = RenderSection(item, {.draw = false});
        EXPECT_GT(measured, 100);
        EXPECT_EQ(RenderSection(item), measured);
        if (first < 0) first = measured;
        EXPECT_EQ(measured, first);
    }
}

TEST_F(GridPixels, PaintsHeadersCellColoursSymbolsAndTheBottomLine) {
    int height = 0;
    const QImage image = Drawn(1000, &height);
    image.save(qm_test::BinaryPath(u"/grid_section.png"));
    // The margin of 10 and the 1 for the last line lie below the second row, so it ends 11 above
    // the full height. From there, 3 up is clear of the line, 4 wide, and still under the text,
    // and 10 up is inside the symbol. The x values 150, 450 and 750 are the middles of the
    // columns.
    const int rowTwoBottom = height - 11;
    EXPECT_EQ(GridPixel(image, 20, 14), 0xEEEEEEu);                 // header background
    EXPECT_EQ(GridPixel(image, 150, rowTwoBottom - 3), 0x0F0FFFu);  // "^f00"
    EXPECT_EQ(GridPixel(image, 450, rowTwoBottom - 10), kTickGreen);
    EXPECT_EQ(GridPixel(image, 750, rowTwoBottom - 3), 0xFFFFFFu);
    EXPECT_EQ(GridPixel(image, 5, 39), 0xEEEEEEu);

    int shortHeight = 0;
    const QImage cut = Drawn(40, &shortHeight);
    EXPECT_EQ(shortHeight, height);
    EXPECT_EQ(GridPixel(cut, 5, 39), 0u);  // the bottom line, pulled into the item
}

// The toolkit's own output, real fonts, noting each font selected and where
// each text line goes.
class GridRecordingToolkitOutput : public TextOutput {
public:
    // The real output is held by reference and must outlive this object. FillBoxWithText and the
    // band calls are not passed on, so the grid gets TextOutput's own versions and the toolkit's
    // copying stays out of use; the comparison with every cell drawn anew depends on that.
    explicit GridRecordingToolkitOutput(TextOutput& real) : real_(real) {}

    QHash<int, double> sizes;  // slot -> size selected last
    std::vector<test::DrawnText> texts;

    bool SelectFont(int slot, double size) override {
        // A font that cannot be selected leaves the slot and sizes as they were, so texts are
        // noted under the last one that could.
        if (!real_.SelectFont(slot, size)) return false;
        slot_ = slot;
        sizes.insert(slot, size);
        return true;
    }
    double TextWidth(const QString& text) override { return real_.TextWidth(text); }
    double TextHeight() override { return real_.TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        texts.push_back({x, y, text, colour, slot_});
        real_.DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        real_.FillBox(x, y, width, height, colour, alpha);
    }

    // The rounded height of "|" in the slot at the size the grid chose.
    int LineHeight(int slot) {
        // This changes the font selected in the real output, so call it after the grid is drawn
        // but before drawing stops.
        EXPECT_TRUE(real_.SelectFont(slot, sizes.value(slot)));
        return RoundHalfEven(real_.TextHeight());
    }

private:
    TextOutput& real_;
    int slot_ = -1;
};

// The toolkit's output, counting the rows it copied whole.
class RowCopyCounter : public TextOutput {
public:
    // The box and band calls are passed on as well: left to TextOutput's own versions, they would
    // bypass the toolkit's copying and there would be nothing to count.
    explicit RowCopyCounter(TextOutput& real) : real_(real) {}
    int copied = 0;

    bool SelectFont(int slot, double size) override { return real_.SelectFont(slot, size); }
    double TextWidth(const QString& text) override { return real_.TextWidth(text); }
    double TextHeight() override { return real_.TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        real_.DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        real_.FillBox(x, y, width, height, colour, alpha);
    }
    void FillBoxWithText(const BoxArea& box, quint32 background, std::span<const BoxLine> lines, quint32 colour,
                         const BoxArea& coveredNext) override {
        real_.FillBoxWithText(box, background, lines, colour, coveredNext);
    }
    bool CopyBand(const QByteArray& key, double top, double bottom) override {
        const bool copiedNow = real_.CopyBand(key, top, bottom);
        copied += copiedNow ? 1 : 0;
        return copiedNow;
    }
    void KeepBand() override { real_.KeepBand(); }
    void ForgetBands() override { real_.ForgetBands(); }

private:
    TextOutput& real_;
};

// A grid that repeats its entries copies the pixels it drew for the first,
// and a row met again on the same pixels is copied whole: the image is the
// one every cell drawn anew gives, at any scale, where the texts reach past
// their cell (over the cell before, under the next one, beyond the last),
// beside a hidden cell, below a row met once, and when the grid is drawn
// again.
TEST_F(GridPixels, RepeatedEntriesGiveThePixelsOfEveryCellDrawnAnew) {
    ASSERT_TRUE(test::LoadSchoolFonts(84, u"Arial,5"_s, test::kOneVariant));
    // "Average progress" is wider than its column: it reaches over the cell
    // before (of two colours in turn), under the next, beside a hidden cell
    // and past the table's edge.
    const QString repeated = u"\t^fcfAverage progress\tWo|to\tWo|to\tAverage progress\t!0\tAverage progress"_s;
    QStringList rows = {u"Term 1\tTerm 2\tTerm 3\tTerm 4\tTerm 5\tTerm 6\tTerm 7"_s};
    // Rows in turn, but for one met once (the sixth) that the row after it
    // lies against.
    for (int r = 0; r < 9; ++r)
        rows.append((r == 5 ? u"^ccfEf"_s : r % 2 == 0 ? u"^ffcAb"_s : u"^cfcCd"_s) + repeated);
    // Ten rows with the header, as the settings say. Body rows 0, 2, 4, 6 and 8 are alike, and so
    // are 1, 3 and 7, so each kind comes at least three times.
    const QString table = rows.join(u'\r');
    const QString settings = u"1,7,10,6,3,2,202020"_s;

    int copiedRows = 0;
    const auto draw = [&](double scale, bool everyCellAnew) {
        QImage image(1300, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(tk::StartDrawingImageObject(&image));
        tk::ScaleDrawing(scale, scale);
        // Both wrappers take the current output before either is put in place, so neither can end
        // up wrapping itself.
        GridRecordingToolkitOutput anew(CurrentTextOutput());
        RowCopyCounter counted(CurrentTextOutput());
        {
            ScopedTextOutput inPlace(everyCellAnew ? static_cast<TextOutput&>(anew) : counted);
            DrawGridSection(7, 907, 1000, settings, table, -1, -1);
        }
        tk::StopDrawing();
        // Each drawing overwrites this, so it is checked before the next one. With every cell
        // drawn anew the counter is not in place and it stays 0.
        copiedRows = counted.copied;
        return image;
    };
    for (const double scale : {1.0, 1.37}) {
        SCOPED_TRACE(scale);
        const QImage expected = draw(scale, true);
        const QImage first = draw(scale, false);
        // At 1.37 rows start at different places within their device pixel:
        // none is the same, and all are drawn.
        if (scale == 1.0) {
            EXPECT_GE(copiedRows, 2) << "rows met a third time are copied";
        }
        const QImage again = draw(scale, false);
        EXPECT_TRUE(first == expected);
        EXPECT_TRUE(again == expected);
        if (first != expected) first.save(qm_test::BinaryPath(u"/grid_section_copied.png"));
    }
}

TEST_F(GridPixels, TwoHeaderLinesAreCentredWithTheHeaderLineHeight) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(tk::StartDrawingImageObject(&image));
    GridRecordingToolkitOutput out(CurrentTextOutput());
    int height = 0;
    {
        ScopedTextOutput inPlace(out);
        height = DrawGridSection(0, 400, 300, u"1,2,2"_s, u"a|b\tc\rd"_s, -1, -1);
    }
    const int header = out.LineHeight(83);
    const int body = out.LineHeight(84);
    tk::StopDrawing();
    image.save(qm_test::BinaryPath(u"/grid_section_headers.png"));
    // With fonts of equal height, a header row measured in the cells' font would go unnoticed.
    ASSERT_GT(body, header) << "the body font is the larger";

    ASSERT_EQ(out.texts.size(), 4u);
    const auto top = [&out](const char* text) {
        for (const test::DrawnText& t : out.texts)
            if (t.text == QLatin1String(text)) return t.y;
        ADD_FAILURE() << "no " << text;
        return -1.0;
    };
    EXPECT_EQ(top("a"), 0);
    EXPECT_EQ(top("b"), header);
    EXPECT_EQ(top("c"), RoundHalfEven(header / 2.0));  // one line centred beside two
    EXPECT_EQ(top("d"), 2 * header);
    EXPECT_EQ(height, 2 * header + body + 1);
}

}  // namespace
}  // namespace qm
