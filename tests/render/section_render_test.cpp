/*
 * Exercises RenderSection, which either measures a page item or draws it, and checks the returned
 * y, the fields written back to the item, the recorded words and the pixels. Its inputs are partly
 * the item and partly shared state such as workingValues, reportPage and schoolDetails, so each
 * test sets those before it calls. Layout tests swap the text output for a recorder of fixed
 * character size, which makes positions simple sums, while box and border tests probe single
 * pixels. The later tests load real fonts to compare measuring with drawing, drawing threads with
 * the calling thread, and paginated parts with separately measured copies.
 */
#include "render/section_render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixed_width_output.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "render/page_item_widgets.h"
#include "render/pagination.h"
#include "render/report_text.h"
#include "school_fonts.h"
#include "support/test_paths.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr quint32 kSectionWhite = 0xFFFFFF;

// 0xBBGGRR of a pixel.
quint32 SectionPixel(const QImage& image, int x, int y) {
    // Alpha is dropped and red goes into the low byte, the reverse of QRgb. A pure blue pixel,
    // QColor(0, 0, 255), therefore reads as 0xFF0000 here.
    const QRgb p = image.pixel(x, y);
    return quint32(qRed(p)) | (quint32(qGreen(p)) << 8) | (quint32(qBlue(p)) << 16);
}

// A failed write is reported as a test failure but does not end the test, so the pixel checks that
// follow still run.
void SectionSave(const QImage& image, const char* name) {
    EXPECT_TRUE(image.save(qm_test::BinaryPath(u"/") + QLatin1String(name)));
}

// Items drawn for output at one dot per page unit.
class SectionRender : public test::PageTest {
protected:
    // The base set-up runs first so that these two values are the ones that stay. With a render
    // width of 2100 the images are 2100 pixels wide, so the pixel coordinates probed in the tests
    // are page units.
    void SetUp() override {
        PageTest::SetUp();
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 2100;
    }
    // Sets only these four fields; the rest keep PageItem's defaults. In these tests border 0 is
    // open, 1 is a square box and 2 a round one.
    static PageItem Item(qint32 type, qint32 height, qint32 border = 0, const QString& text = QString()) {
        PageItem item;
        item.type = type;
        item.height = height;
        item.border = border;
        item.text = text;
        return item;
    }
};

// The same with every character 10 wide and every line 40 high.
class SectionLayoutTest : public SectionRender {
protected:
    // Must be declared before inPlace, which is built from a reference to it. Members are
    // destroyed in reverse order, so inPlace goes first, while the recorder still exists.
    test::FixedWidthOutput out;
    ScopedTextOutput inPlace{out};
};

// A suppressed item must return at once: it is flagged as drawn, but no font is selected, no image
// is made and no height is stored, whether it is drawn or only measured.
TEST_F(SectionLayoutTest, SuppressedItemsCountAsDrawnAndMeasureNothing) {
    for (qint32 type = 0; type <= kContinuationSection; ++type) {
        for (const bool draw : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " draw " << draw);
            PageItem item = Item(type, 200, 1, u"text"_s);
            item.suppressed = 1;
            // No measurement gives -5, so finding it again afterwards proves that the field was
            // not written.
            item.contentHeight = -5;
            EXPECT_EQ(RenderSection(item, {.draw = draw}), 0);
            EXPECT_EQ(item.drawn, 1);
            EXPECT_EQ(item.contentHeight, -5);
            EXPECT_FALSE(item.image);
        }
    }
    EXPECT_TRUE(out.selected.empty());
}

// The item's height is raised from 0 to 1 in the item itself, while the empty text still measures
// as one line of 40. Height and contentHeight are thus independent.
TEST_F(SectionLayoutTest, AnItemOfHeightZeroIsOneUnitHigh) {
    PageItem item = Item(kReportTextSection, 0);
    EXPECT_EQ(RenderSection(item, {.draw = false}), 40);
    EXPECT_EQ(item.height, 1);
    EXPECT_EQ(item.contentHeight, 40);
    // The measuring call has already changed the height to 1, so it is put back to 0 to show that
    // the drawing call corrects it too.
    item.height = 0;
    RenderSection(item);
    ASSERT_TRUE(item.image);
    EXPECT_EQ(item.image->size(), QSize(2100, 1));
}

TEST_F(SectionLayoutTest, WithoutAnImageToDrawIntoNothingIsDrawn) {
    // With a width of 0 no image can be made. The item starts with an old 10 by 10 image, which
    // must be dropped and not kept as if it showed the current text.
    workingValues.renderWidth = 0;
    for (const qint32 type : {kHeaderSection, kReportTextSection}) {
        SCOPED_TRACE(type);
        PageItem item = Item(type, 200, 0, u"words"_s);
        item.image = std::make_shared<QImage>(10, 10, QImage::Format_RGB32);
        item.contentHeight = -5;
        // A draw that cannot happen returns the y its text would have started from: 150 for a
        // header 200 high, 0 for a report text. The item stays undrawn, and its contentHeight is
        // left alone.
        EXPECT_EQ(RenderSection(item), type == kHeaderSection ? 150 : 0);
        EXPECT_FALSE(item.image);
        EXPECT_EQ(item.drawn, 0);
        EXPECT_EQ(item.contentHeight, -5);
    }
    EXPECT_TRUE(out.texts.empty());
}

TEST_F(SectionLayoutTest, TextStartsWhereItsSectionTypePutsIt) {
    const struct {
        const char* what;
        // The top is where the recorder sees the line and the result is the y below it, so the two
        // differ by the line height of 40: 110 gives 150, and -25 gives 15. A top may be negative,
        // which puts the line partly above the item.
        qint32 type, border, batchscribe;
        double x, top;
        int result;
    } cases[] = {
        {"a header's last line ends `header` above its bottom", kHeaderSection, 0, 0, 100, 110, 150},
        {"a header in Batchscribe", kHeaderSection, 0, 1, 100, -25, 15},
        {"a footer starts `footer` below the bottom margin, one line down", kFooterSection, 0, 0, 100, 50, 90},
        {"a footer in Batchscribe", kFooterSection, 0, 1, 100, 15, 55},
        {"a boxed report text sits inside the box", kReportTextSection, 1, 0, 123, 0, 40},
        {"an open report text", kReportTextSection, 0, 0, 100, 0, 40},
        {"a header is never boxed", kHeaderSection, 1, 0, 100, 110, 150},
        {"a continuation in a round box", kContinuationSection, 2, 0, 123, 0, 40},
        {"a subject start's text keeps inside its box", kSubjectStartSection, 1, 0, 123, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder and the Batchscribe mode outlive a case, so both are set afresh here.
        // Otherwise the count of one drawn text would fail from the second case on.
        out.texts.clear();
        reportPage.batchscribeMode = c.batchscribe;
        PageItem item = Item(c.type, 200, c.border, u"W"_s);
        EXPECT_EQ(RenderSection(item), c.result);
        ASSERT_EQ(out.texts.size(), 1u);
        EXPECT_EQ(out.texts[0].x, c.x);
        EXPECT_EQ(out.texts[0].y, c.top);
        EXPECT_EQ(item.drawn, 1);
        EXPECT_EQ(item.contentHeight, c.result);
    }
}

// The open line is the 2100 units of the page less 100 on each side, which is 1900. A box takes
// another 23 from each side, leaving 1854. The first word needs 1840 and fits both, so only the
// "b" moves to a second line and the boxed height becomes 80.
TEST_F(SectionLayoutTest, ABoxNarrowsTheLineOnTheRightToo) {
    // 184 letters and " b" need 1860 units: the open line has 1900, the
    // boxed one 1854.
    const QString text = QString(184, u'a') + u" b"_s;
    for (const qint32 border : {0, 1}) {
        SCOPED_TRACE(border);
        PageItem item = Item(kReportTextSection, 100, border, text);
        EXPECT_EQ(RenderSection(item, {.draw = false}), border ? 80 : 40);
    }
}

TEST_F(SectionLayoutTest, SectionFontsAndColoursGoByType) {
    const struct {
        qint32 type;
        // The slot is the font the recorder saw selected when the word was drawn. The colour is
        // looked up separately, by colourOf in schoolDetails.fonts, so a wrong font and a wrong
        // colour fail as different checks.
        int slot;
        SchoolFontSlot colourOf;
    } cases[] = {
        {kTitleSection, 97, kTitleFont},         {kHeaderSection, 17, kHeaderFont},
        {kFooterSection, 33, kFooterFont},       {kSubHeadingSection, 98, kSubtitleFont},
        {kReportTextSection, 1, kReportFont},    {kContinuationSection, 1, kReportFont},
        {kPreTextSection, 49, kPreTextFont},     {kPostTextSection, 65, kPostTextFont},
        {kSubjectStartSection, 81, kCommandFont}, {kBlankLineSection, 81, kCommandFont},
        {kSubjectEndSection, 81, kCommandFont},  {kPageGapSection, 81, kCommandFont},
    };
    // Each slot gets a colour of its own, with the same value in all three bytes: slot 0 has
    // 0x010101, slot 1 has 0x020202. Byte order cannot matter, and since no slot is black, a
    // colour that was never set would be noticed.
    for (int i = 0; i < kSchoolFontSlots; ++i) schoolDetails.fonts[i].colour = 0x010101 * (i + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        out.texts.clear();
        PageItem item = Item(c.type, 200, 0, u"W"_s);
        RenderSection(item);
        ASSERT_EQ(out.texts.size(), 1u);
        EXPECT_EQ(out.texts[0].slot, c.slot);
        EXPECT_EQ(out.texts[0].colour, quint32(0x010101 * (c.colourOf + 1)));
    }
}

TEST_F(SectionLayoutTest, SurfacesMeasureTheirHeightAndGridsWhatTheGridGives) {
    // A surface returns its own height of 345 both measured and drawn, and its script never
    // reaches the text output as words.
    PageItem surface = Item(kCustomSurfaceSection, 345, 0, u"script"_s);
    EXPECT_EQ(RenderSection(surface, {.draw = false}), 345);
    EXPECT_EQ(RenderSection(surface), 345);
    EXPECT_TRUE(out.texts.empty());
    // One cell of one line (40) and the closing unit, whatever the item's height.
    PageItem grid = Item(kGridSection, 210, 1, u"cells"_s);
    // Measuring a grid has to leave the recorder empty, which is why that is checked before the
    // drawing call adds the cell's text.
    EXPECT_EQ(RenderSection(grid, {.draw = false}), 41);
    EXPECT_TRUE(out.texts.empty());
    EXPECT_EQ(RenderSection(grid), 41);
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_EQ(out.texts[0].text, u"cells"_s);
}

TEST_F(SectionLayoutTest, MeasuringDoesNotNeedTheOutputADrawingThreadHolds) {
    PageItem item = Item(kReportTextSection, 100, 0, u"some words"_s);
    // Storing 1 plays the part of a thread that is in the middle of drawing. Measuring must
    // neither wait for this flag nor change it, so it still returns 40 for the single line.
    WidgetOf(item).drawingOpen.store(1);
    EXPECT_EQ(RenderSection(item, {.draw = false}), 40);
    EXPECT_EQ(WidgetOf(item).drawingOpen.load(), 1);
    // Drawing waits for its turn: nothing, and the start y.
    EXPECT_EQ(RenderSection(item), 0);
    // The item stays undrawn after the refused call, so a later call can still draw it, as happens
    // below once the flag is free.
    EXPECT_EQ(item.drawn, 0);
    // A refused draw must leave the flag to whoever holds it. Clearing it would let a second
    // drawing start while the first was still going on.
    EXPECT_EQ(WidgetOf(item).drawingOpen.load(), 1);
    // The holder gives the output up. The next call can then take the flag, draw, and put it back
    // to 0 itself, which the last check confirms.
    WidgetOf(item).drawingOpen.store(0);
    RenderSection(item);
    EXPECT_EQ(item.drawn, 1);
    EXPECT_EQ(WidgetOf(item).drawingOpen.load(), 0);
}

// The image is reused as long as the size in pixels stays the same, and replaced when either the
// render width or the item's height changes that size.
TEST_F(SectionRender, ImagesAreKeptWhileTheirSizeHolds) {
    PageItem item = Item(kReportTextSection, 101);
    RenderSection(item);
    ASSERT_TRUE(item.image);
    // This second handle keeps the first image alive after the item lets go of it, so a new image
    // cannot land at the same address and look like the old one in the comparison below.
    const ImageHandle first = item.image;
    EXPECT_EQ(item.image->size(), QSize(2100, 101));
    RenderSection(item);
    EXPECT_EQ(item.image, first);
    workingValues.renderWidth = 1050;
    RenderSection(item);
    EXPECT_NE(item.image, first);
    EXPECT_EQ(item.image->size(), QSize(1050, 50));  // 50.5 to the even neighbour
    const ImageHandle half = item.image;
    // Only the height changes now. At half scale 103 units are 51.5 pixels, which again goes to
    // the even neighbour, here upwards to 52.
    item.height = 103;
    RenderSection(item);
    EXPECT_NE(item.image, half);
    EXPECT_EQ(item.image->size(), QSize(1050, 52));
    EXPECT_EQ(item.drawn, 1);
}

// A gap leaves whatever its image already holds, while a report text is first cleared to white and
// then gets the page border. The same two pixels tell both cases apart.
TEST_F(SectionRender, APageGapIsNeitherClearedNorBordered) {
    schoolDetails.border0 = 1;
    for (const qint32 type : {kPageGapSection, kReportTextSection}) {
        SCOPED_TRACE(type);
        PageItem item = Item(type, 80);
        // The size has to be exactly what the renderer would choose for this item. With another
        // size the image would be replaced, and the blue that shows whether it was cleared would
        // be lost.
        item.image = std::make_shared<QImage>(2100, 80, QImage::Format_RGB32);
        item.image->fill(QColor(0, 0, 255));
        const bool gap = type == kPageGapSection;
        RenderSection(item);
        EXPECT_EQ(SectionPixel(*item.image, 1000, 40), gap ? 0xFF0000u : kSectionWhite);
        // Column 71 lies in the left line of the page border, which is black here for the report
        // text.
        EXPECT_EQ(SectionPixel(*item.image, 71, 40), gap ? 0xFF0000u : 0u);
    }
}

// The first page, with index 0, follows border0 and later pages follow border1. The rows show each
// setting both on its own pages and on the other's, where it must have no effect.
TEST_F(SectionRender, ThePageBorderIsDrawnOnThePagesTheSchoolChose) {
    const struct {
        qint32 border0, border1, pageIndex;
        bool drawn;
    } pages[] = {{1, 0, 0, true}, {1, 0, 1, false}, {0, 1, 0, false}, {0, 1, 2, true}};
    for (const auto& p : pages) {
        SCOPED_TRACE(testing::Message() << p.border0 << p.border1 << " page " << p.pageIndex);
        schoolDetails.border0 = p.border0;
        schoolDetails.border1 = p.border1;
        PageItem item = Item(kReportTextSection, 100);
        item.pageIndex = p.pageIndex;
        RenderSection(item);
        const quint32 expected = p.drawn ? 0 : kSectionWhite;
        // The top row, 0, and the bottom row, 99, are both probed because the side lines must run
        // the full height of the item. A gap at either end would break the border between items
        // placed one below the other.
        EXPECT_EQ(SectionPixel(*item.image, 71, 0), expected);
        EXPECT_EQ(SectionPixel(*item.image, 71, 99), expected);
        // Column 2028 mirrors column 71 in an image 2100 wide, since 2099 - 71 = 2028. Column 69
        // lies just outside the left line and must stay white.
        EXPECT_EQ(SectionPixel(*item.image, 2028, 50), expected);
        EXPECT_EQ(SectionPixel(*item.image, 69, 50), kSectionWhite);
    }
}

// A header carries the top edge, with sides only below it; a footer carries the bottom edge, with
// sides only above it. The edges mirror each other in items 200 high: row 71 in the header matches
// row 128 in the footer, as 199 - 71 = 128.
TEST_F(SectionRender, HeadersAndFootersCarryTheBordersEnds) {
    schoolDetails.border0 = 1;
    // Green sits in the middle byte, so the value reads the same in either byte order and can be
    // compared directly with SectionPixel.
    schoolDetails.borderc = 0x00A000;
    // (x, y) -> inside the border
    const struct {
        qint32 type;
        std::map<std::pair<int, int>, bool> probes;
    } cases[] = {
        {kHeaderSection, {{{1000, 71}, true}, {{1000, 69}, false}, {{71, 150}, true}, {{71, 60}, false},
                          {{2028, 199}, true}, {{1000, 150}, false}}},
        {kFooterSection, {{{1000, 128}, true}, {{1000, 131}, false}, {{71, 10}, true}, {{71, 140}, false},
                          {{2028, 0}, true}, {{1000, 50}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PageItem item = Item(c.type, 200);
        RenderSection(item);
        SectionSave(*item.image, c.type == kHeaderSection ? "section_border_header.png" : "section_border_footer.png");
        for (const auto& [point, inside] : c.probes) {
            SCOPED_TRACE(testing::Message() << point.first << "," << point.second);
            EXPECT_EQ(SectionPixel(*item.image, point.first, point.second), inside ? 0x00A000u : kSectionWhite);
        }
    }
}

// A subject block of items drawn one below the other into one image, each
// placed by the caller as printing does.
class SubjectBoxes : public SectionRender {
protected:
    // In both box colours the outer bytes differ, so drawing with red and blue exchanged would
    // fail the probes.
    void SetUp() override {
        SectionRender::SetUp();
        schoolDetails.boxc = 0x0000C0;
        schoolDetails.boxb = 0xD0E0F0;
    }
    // Each item at its y; the image is white around them.
    static QImage DrawBlock(std::vector<std::pair<PageItem*, int>> placed, int height) {
        QImage image(2100, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failure to open
        // is only recorded here and the drawing code still runs.
        EXPECT_TRUE(tk::StartDrawingImageObject(&image));
        for (const auto& [item, y] : placed) {
            // Saving and restoring around each item keeps the offsets from adding up. Without it,
            // an item at 70 that follows one at 20 would be drawn at 90.
            tk::SaveDrawingState();
            tk::TranslateDrawing(0, y);
            RenderSection(*item, {.outputOpen = true});
            tk::RestoreDrawingState();
        }
        tk::StopDrawing();
        return image;
    }
    static void ExpectPixels(const QImage& image, const std::map<std::pair<int, int>, quint32>& probes) {
        for (const auto& [point, colour] : probes) {
            SCOPED_TRACE(testing::Message() << point.first << "," << point.second);
            EXPECT_EQ(SectionPixel(image, point.first, point.second), colour);
        }
    }
};

TEST_F(SubjectBoxes, ASquareBoxHasSidesBesideTheTextAndEdgesAboveAndBelow) {
    PageItem start = Item(kSubjectStartSection, 50, 1);
    PageItem text = Item(kReportTextSection, 100, 1);
    PageItem end = Item(kSubjectEndSection, 50, 1);
    // The items touch without gaps: the start covers rows 20 to 69, the text 70 to 169 and the end
    // 170 to 219. The sides must join across those seams, and the spare rows above and below stay
    // white.
    const QImage image = DrawBlock({{&start, 20}, {&text, 70}, {&end, 170}}, 240);
    SectionSave(image, "section_square_box.png");
    const quint32 line = 0x0000C0, back = 0xD0E0F0;
    ExpectPixels(image, {
                            {{1000, 30}, kSectionWhite},   // above the top edge
                            {{1000, 48}, line},     // top edge: 27..29 of the start
                            {{1000, 60}, back},     // inside, under the edge
                            {{101, 60}, line},      // the start carries the sides' top
                            {{50, 120}, kSectionWhite},    // margin
                            {{101, 120}, line},     // left side
                            {{1998, 120}, line},    // right side
                            {{1996, 120}, back},    // background between the margins
                            {{150, 120}, back},
                            {{2050, 120}, kSectionWhite},
                            {{1000, 180}, back},    // end: background first ...
                            {{1000, 191}, line},    // ... then the bottom edge 20..22
                            {{1000, 195}, kSectionWhite},
                        });
}

TEST_F(SubjectBoxes, ARoundBoxHasCornersClippedAtTheItemsEdges) {
    PageItem start = Item(kSubjectStartSection, 50, 2);
    PageItem text = Item(kReportTextSection, 100, 2);
    PageItem end = Item(kSubjectEndSection, 50, 2);
    const QImage image = DrawBlock({{&start, 20}, {&text, 70}, {&end, 170}}, 240);
    SectionSave(image, "section_round_box.png");
    // Distances from a corner's centre explain the probes. From (123, 70), the point (101, 69) is
    // about 22 away, between the radii 20 and 23, so it is line; (123, 60) is 10 away, so it is
    // background; (104, 50) is about 28 away, so it lies outside the rounding.
    const quint32 line = 0x0000C0, back = 0xD0E0F0;
    // Corners centred at x 123 and 1976 on the start's bottom edge (y 70)
    // and on the end's top edge (y 170), radius 23 in line, 20 in back.
    ExpectPixels(image, {
                            {{1000, 48}, line},     // top edge
                            {{1000, 60}, back},
                            {{123, 48}, line},      // top of the left corner
                            {{123, 60}, back},
                            {{101, 69}, line},      // the corner's side
                            {{98, 69}, kSectionWhite},     // outside it
                            {{104, 50}, kSectionWhite},    // outside the rounding
                            {{1994, 50}, kSectionWhite},
                            {{1997, 69}, line},     // right corner's side
                            {{101, 120}, line},     // the text's sides
                            {{1998, 120}, line},
                            {{1000, 180}, back},    // bottom edge 21..23 below the end's top
                            {{1000, 192}, line},
                            {{104, 190}, kSectionWhite},
                            {{101, 171}, line},
                            {{1000, 200}, kSectionWhite},
                        });
    // Drawn alone, the corners would reach 23 units past the start and the
    // end: clipping keeps them to their items.
    const QImage alone = DrawBlock({{&start, 20}, {&end, 170}}, 240);
    ExpectPixels(alone, {{{123, 72}, kSectionWhite}, {{101, 71}, kSectionWhite}, {{123, 168}, kSectionWhite}, {{101, 169}, kSectionWhite}});
}

// Real fonts: Arial 12 for report texts, at four times its size as the
// school's fonts are loaded.
class SectionWithFonts : public SectionRender {
protected:
    // Slots 1 and 17 are the ones that report texts and headers select, as the table of section
    // fonts above shows, and only these two types of text are drawn with real fonts here. A failed
    // load is fatal, so the test body does not run without its fonts.
    void SetUp() override {
        SectionRender::SetUp();
        ASSERT_TRUE(test::LoadSchoolFonts(1, u"Arial,12"_s, test::kSixteenVariants));
        ASSERT_TRUE(test::LoadSchoolFonts(17, u"Arial,10"_s, test::kSixteenVariants));
    }
    // Undoes the set-up in reverse: the fonts go first, then the base fixture. It also runs when
    // loading failed halfway.
    void TearDown() override {
        tk::FreeAllFonts();
        SectionRender::TearDown();
    }
};

// Records where the words went while the toolkit draws them.
class SectionRecordingToolkitOutput : public TextOutput {
public:
    // Keeps only a reference, so the wrapped output must outlive the recorder. Widths and heights
    // come from the wrapped output, so recording does not alter where lines break.
    explicit SectionRecordingToolkitOutput(TextOutput& real) : real_(real) {}
    bool SelectFont(int slot, double size) override { return real_.SelectFont(slot, size); }
    double TextWidth(const QString& text) override { return real_.TextWidth(text); }
    double TextHeight() override { return real_.TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        // The slot is recorded as 0 because font selections are passed on without being
        // remembered. Only position, text and colour can be compared.
        texts.push_back({x, y, text, colour, 0});
        real_.DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        real_.FillBox(x, y, width, height, colour, alpha);
    }
    // Kept in drawing order, which lets two recordings be compared index by index.
    std::vector<test::DrawnText> texts;

private:
    TextOutput& real_;
};

// The first word of each line, by line top, spaces left out.
std::map<double, QString> FirstWordOfEachLine(const std::vector<test::DrawnText>& texts) {
    // The map sorts by y, so going through it visits the lines from top to bottom. The keys are
    // exact doubles, which works because the pieces of one line share the same y; a line with only
    // blanks gets no entry.
    std::map<double, QString> lines;
    for (const test::DrawnText& t : texts) {
        if (t.text.trimmed().isEmpty() || lines.count(t.y) != 0) continue;
        lines[t.y] = t.text.trimmed();
    }
    return lines;
}

// Each paragraph is measured once and then drawn at half, one and two dots per page unit. Height,
// word count and the place of each piece must agree at all three, as they are in page units and
// must not depend on the resolution.
TEST_F(SectionWithFonts, MeasuringBreaksLinesExactlyAsDrawingAtEveryWidth) {
    const QString paragraphs[] = {
        u"Amelia has worked hard this term and her reading has come on well; she now chooses longer books "
        "and talks about them with real enthusiasm. Her written work is neat and carefully checked, and "
        "she is ready for the challenges of next year."_s,
        u"Short."_s,
        u"Targets:\n\tread every evening\n\tpractise times tables\n\nWell done!"_s,
        u"A very long word: Pneumonoultramicroscopicsilicovolcanoconiosis"
        "Pneumonoultramicroscopicsilicovolcanoconiosis follows it."_s,
        u"Spaces  between   words and a carriage\rreturn that draws nothing, then more words to "
        "wrap over the end of the line once or twice."_s,
    };
    // Must be fetched before a recorder is put in place. Fetched inside the loop after that, it
    // would be the recorder itself, which would then forward to itself without end.
    TextOutput& toolkit = CurrentTextOutput();
    int index = 0;
    for (const QString& text : paragraphs) {
        SCOPED_TRACE(text.left(20).toStdString());
        PageItem item = Item(kReportTextSection, 100, 1, text);
        const int measured = RenderSection(item, {.draw = false});
        const int words = item.words;
        ASSERT_GT(measured, 0);
        std::vector<test::DrawnText> first;
        for (const int width : {1050, 2100, 4200}) {
            SCOPED_TRACE(width);
            workingValues.renderWidth = width;
            // The 100 spare units below the text leave rows in which stray ink would show.
            // Dropping the old image makes each width draw into a new one.
            item.height = measured + 100;
            item.image.reset();
            SectionRecordingToolkitOutput recording(toolkit);
            ScopedTextOutput inPlace(recording);
            EXPECT_EQ(RenderSection(item), measured);
            EXPECT_EQ(item.words, words);
            // The narrowest width comes first and serves as the reference for the other two, so
            // there is nothing yet to compare it with.
            if (width == 1050) {
                first = recording.texts;
                continue;
            }
            ASSERT_EQ(recording.texts.size(), first.size());
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(recording.texts[i].text, first[i].text);
                EXPECT_EQ(recording.texts[i].x, first[i].x);
                EXPECT_EQ(recording.texts[i].y, first[i].y);
            }
            // Ink is checked only at 2100, where one pixel row is one page unit and the measured
            // height can be used directly as a row number.
            if (width != 2100) continue;
            if (index++ == 0) SectionSave(*item.image, "section_measured_paragraph.png");
            // Ink in the last line's box, none below the measured height.
            const QImage& image = *item.image;
            // The columns stay between 123 and 1976, inside the sides of the box, so the box's own
            // lines do not count as ink.
            auto inked = [&](int y) {
                for (int x = 124; x < 1976; ++x)
                    if (SectionPixel(image, x, y) != kSectionWhite) return true;
                return false;
            };
            bool lastLineInked = false;
            // Looks through the last line's rows, from one line height above the measured end. The
            // first two rows are skipped, so ink hanging down that far from the line above is not
            // taken for the last line's.
            for (int y = measured - int(item.lineHeight) + 2; y < measured; ++y) lastLineInked |= inked(y);
            EXPECT_TRUE(lastLineInked);
            // Allows two rows below the measured height. The fatal check stops at the first inked
            // row instead of reporting one failure per row.
            for (int y = measured + 2; y < image.height(); ++y) ASSERT_FALSE(inked(y)) << "ink at y " << y;
        }
        // Measured with room for the first k lines only, the rest begins
        // with the first word of line k + 1.
        const std::map<double, QString> lines = FirstWordOfEachLine(first);
        int k = 0;
        for (auto line = lines.begin(); std::next(line) != lines.end(); ++line) {
            ++k;
            PageItem part = Item(kContinuationSection, 100, 1, text);
            part.availableHeight = int(line->first + 1.5 * item.lineHeight);
            RenderSection(part, {.draw = false});
            SCOPED_TRACE(testing::Message() << "after line " << k);
            // The rest may begin with the spaces, tabs or newlines at the break, so it is trimmed
            // before the comparison, as the recorded words were.
            EXPECT_TRUE(part.remainingText.trimmed().startsWith(std::next(line)->second))
                << part.remainingText.left(30).toStdString();
        }
    }
}

TEST_F(SectionWithFonts, DrawingThreadsDrawTheSameImagesAsTheInterfaceThread) {
    std::vector<PageItem> items;
    for (int i = 0; i < 6; ++i) {
        // Headers and report texts alternate while the border goes through 0, 1 and 2, so the six
        // items cover each pairing of the two types with the three borders once.
        items.push_back(Item(i % 2 ? kReportTextSection : kHeaderSection, 220, i % 3,
                             u"Item %1 has a text long enough to wrap over two or three lines of the page when it "
                             "is drawn at this size, and some more words to be sure of it."_s.arg(i)));
    }
    std::vector<QImage> expected;
    for (PageItem& item : items) {
        RenderSection(item);
        // The pixels are copied because they are the reference for the threads. The image and the
        // drawn flag are then reset, so nothing left from this pass can be mistaken for a thread's
        // result.
        expected.push_back(item.image->copy());
        item.image.reset();
        item.drawn = 0;
    }
    std::vector<std::thread> threads;
    // Each thread works on its own item, held by reference. That requires the vector not to grow
    // while they run, and all threads to be joined before the items are read again.
    for (PageItem& item : items) threads.emplace_back([&item] { RenderSection(item); });
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].drawn, 1);
        ASSERT_TRUE(items[i].image);
        // Compares the images pixel by pixel, so even a small shift of one word would fail.
        EXPECT_TRUE(*items[i].image == expected[i]);
    }
}

// Each part is measured from where the one before stopped in the whole
// text; measured the old way, on a copy of all the rest, it stops at the same
// character with the same height, font and names.
TEST_F(SectionWithFonts, PaginationSplitsTextWhereTheRendererBreaksItsLines) {
    sectionRendering.reset();  // the section renderer measures
    std::vector<QString> texts(1);
    for (int i = 1; i <= 40; ++i) texts[0] += u"Sentence %1 of a long report that runs over more than one page. "_s.arg(i);
    // Besides words, the pieces hold complete tags, lone brackets and a tag broken by a newline,
    // so parts may stop in the middle of formatting or next to brackets that match nothing.
    const QString pieces[] = {u"word "_s, u"longer words "_s, u"\n"_s, u"\t"_s,   u"[b]"_s,   u"[/b]"_s,
                              u"[i]"_s,   u"[c]"_s,           u"[r]"_s, u"[He/She] "_s, u"[red]"_s, u"["_s,
                              u"]"_s,     u"[b\n]"_s,          u"  "_s,  u"[u]x[/u] "_s};
    // The seed is fixed and the engine's sequence is laid down by the standard, so each run builds
    // the same texts and a failure can be repeated.
    std::mt19937 random(91);
    for (int round = 0; round < 12; ++round) {
        QString text;
        while (text.size() < 3000) text += pieces[random() % std::size(pieces)];
        texts.push_back(text);
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(60).toStdString());
        PageItemList& list = pageItemList;
        // The list is shared state and still holds the parts of the previous text, which would
        // otherwise be counted with the new ones.
        list.TakeAll();
        list.Add() = Item(kHeaderSection, 200);
        list.Add() = Item(kReportTextSection, 0, 1, text);
        list.Add() = Item(kFooterSection, 200);
        for (PageItem& item : list) item.maxHeight = item.type == kReportTextSection ? 0 : item.height;
        PaginatePageItems();

        std::vector<const PageItem*> parts;
        for (const PageItem& item : list)
            if (item.type == kContinuationSection) parts.push_back(&item);
        // With a single part nothing would have been split, and the checks on stops and
        // continuations below would pass without testing anything.
        ASSERT_GE(parts.size(), 2u);
        QString joined;
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            const PageItem& part = *parts[i];
            // Each part places on from where the one before stopped.
            EXPECT_EQ(part.resumeChar, joined.size());
            EXPECT_EQ(part.textFrom, part.resumeChar);
            // Equal data pointers mean both strings share one buffer. Reading through constData
            // keeps it that way, since it does not detach the string.
            EXPECT_EQ(part.text.constData(), text.constData()) << "the text is shared, not copied";
            joined += text.mid(part.resumeChar, part.stopChar - part.resumeChar);
            EXPECT_TRUE(part.remainingText.isEmpty());
            if (i > 0) {
                // Font and name state cross the break, so a tag opened in one part still holds at
                // the start of the next.
                EXPECT_EQ(part.resumeFont, parts[i - 1]->stopFont);
                EXPECT_EQ(part.namesBefore, parts[i - 1]->namesAfter);
            }
            // The last part ends with the text instead of at a break, so the comparison with a
            // copy is left out for it.
            if (i + 1 == parts.size()) continue;
            EXPECT_LE(part.height, part.availableHeight);
            PageItem copied = part;
            // Only the characters before the part are cut off; resumeChar keeps its value, and
            // stops are still counted in the whole text. If a part runs from 1000 to 1900, the
            // copy stops after 900 of its own characters and yet reports 1900.
            copied.text = text.mid(part.resumeChar);
            copied.textFrom = 0;
            EXPECT_EQ(RenderSection(copied, {.draw = false}), part.height);
            EXPECT_EQ(copied.remainingText, text.mid(part.stopChar));
            EXPECT_EQ(copied.stopChar, part.stopChar);
            EXPECT_EQ(copied.stopFont, part.stopFont);
            EXPECT_EQ(copied.namesAfter, part.namesAfter);
        }
        // Together with the checks on each start, this shows that the last part reaches the end of
        // the text.
        EXPECT_EQ(joined, text);
    }
}

// On screen: a past report set is dimmed. The editor opens the item's canvas
// and hands it over cleared and scaled by the zoom; a picture of the
// canvas's size stands in for it here.
class SectionOnScreen : public SectionWithFonts {
protected:
    // Runs after the base set-up, which had turned screen rendering off. Report 7 is the school's
    // current set, so the test makes a set past by showing another number.
    void SetUp() override {
        SectionWithFonts::SetUp();
        reportPage.screenRendering = 1;
        schoolDetails.report = 7;
        schoolDetails.boxc = 0x0000FF;
        schoolDetails.boxb = 0xD0E0F0;
        schoolDetails.fonts[kReportFont].colour = 0x0000C0;
    }
    // Returns the address of the fixture's canvas, or null if it could not be opened. The next
    // call draws over the same picture, so callers copy what they want to keep.
    const QImage* DrawOnCanvas(PageItem& item) {
        if (!tk::StartDrawingImageObject(&canvas)) return nullptr;
        tk::FillOutput(kSectionWhite);
        tk::ScaleDrawing(item.zoom, item.zoom);
        RenderSection(item, {.outputOpen = true});
        tk::StopDrawing();
        return &canvas;
    }
    // The size of an item of 2100 by 150 units at a zoom of 0.5.
    QImage canvas{1050, 75, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(SectionOnScreen, APastReportSetIsDrawnInGreys) {
    for (const qint32 shown : {7, 6}) {
        const bool dimmed = shown != 7;
        SCOPED_TRACE(dimmed ? "past report set" : "current report set");
        schoolRecords.currentReportId = shown;
        PageItem item = Item(kReportTextSection, 150, 1, u"Dimmed words"_s);
        item.zoom = 0.5;
        const QImage* store = DrawOnCanvas(item);
        EXPECT_EQ(item.drawn, 1);
        ASSERT_NE(store, nullptr);
        const QImage image = store->copy();
        SectionSave(image, dimmed ? "section_dimmed.png" : "section_current.png");
        const double ratio = image.devicePixelRatio();
        // Turns page units into pixels through the zoom of 0.5. At a pixel ratio of 1, the point
        // (101, 50) becomes pixel (50, 25).
        auto at = [&](double x, double y) { return SectionPixel(image, int(x * 0.5 * ratio), int(y * 0.5 * ratio)); };
        EXPECT_EQ(at(101, 50), dimmed ? 0x404040u : 0x0000FFu);  // box side
        EXPECT_EQ(at(600, 140), dimmed ? kSectionWhite : 0xD0E0F0u);     // box background
        // The darkest ink of the text: grey when dimmed, red otherwise.
        quint32 darkest = kSectionWhite;
        int darkestSum = 3 * 255;
        for (int y = 0; y < int(75 * ratio); ++y) {
            // Starts at pixel 62, which is page unit 124, to the right of the box's side.
            // Otherwise that line could be picked as the darkest ink.
            for (int x = int(62 * ratio); x < int(400 * ratio); ++x) {
                const quint32 p = SectionPixel(image, x, y);
                const int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
                if (sum < darkestSum) {
                    darkestSum = sum;
                    darkest = p;
                }
            }
        }
        // Makes sure that text was found. The box background sums to 208 + 224 + 240 = 672 and
        // white to 765, both above the limit of 600, so neither can pass for ink.
        ASSERT_LT(darkestSum, 3 * 200);
        const int red = int(darkest & 0xFF), green = int((darkest >> 8) & 0xFF), blue = int(darkest >> 16);
        if (dimmed) {
            EXPECT_EQ(red, green);
            EXPECT_EQ(green, blue);
        } else {
            // The background's red is only 16 above its green, so a lead of more than 60 has to
            // come from the red text colour.
            EXPECT_GT(red, green + 60);
        }
    }
}

}  // namespace
}  // namespace qm
