// Custom surface scripts: the line reader and the objects' boxes on fake
// outputs with fixed character widths that record every shape, text and
// picture; the choice of pictures; selection, highlight and handles; and
// the demo pupil's front page drawn for real, by the section renderer, on
// one thread and on four.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fixed_width_output.h"
#include "model/content_state.h"
#include "model/font_sizes_state.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "page_fixture.h"
#include "picture_probes.h"
#include "render/custom_surface.h"
#include "render/section_render.h"
#include "school_fonts.h"
#include "support/test_paths.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Feeds short scripts to the custom surface renderer and compares the shapes, texts and pictures
// it asks for, and the number it returns, with tables of expected values. Run clears the
// recordings and makes one call, so what a test reads belongs to the latest call; BoxOf learns an
// object's box from its highlight. The returned number holds the script line in its low 16 bits
// and a handle code above them. Script data comes from shared globals such as openPupil and
// reportContent, which must be set before the call. The later tests draw on real images, through
// the toolkit or the section renderer.
constexpr quint32 kCustomWhite = 0xFFFFFF;
constexpr quint32 kDarkRed = 0x0000A0;  // 0xBBGGRR: red 160

// ---- a recording of the shapes ----

struct CustomShape {
    enum Kind { Rect, Circle, Polyline } kind = Rect;
    double x = 0, y = 0, width = 0, height = 0;  // a circle: centre and radius in x, y, width
    std::vector<SurfacePoint> points;
    SurfacePaint paint;
};

// Keeps the calls in the order they arrive, so an index tells which shape was drawn over which.
// Highlights arrive here too, as rectangles, and handles as polylines.
class RecordingShapes : public SurfaceShapes {
public:
    std::vector<CustomShape> shapes;

    void Rectangle(double x, double y, double width, double height, const SurfacePaint& paint) override {
        shapes.push_back({CustomShape::Rect, x, y, width, height, {}, paint});
    }
    void Circle(double x, double y, double radius, const SurfacePaint& paint) override {
        // The radius goes into width and height stays 0, so comparing a circle as a Rect checks
        // its centre and radius.
        shapes.push_back({CustomShape::Circle, x, y, radius, 0, {}, paint});
    }
    void Polyline(std::span<const SurfacePoint> points, const SurfacePaint& paint) override {
        // A span owns nothing, so the points are copied; the renderer's array may be gone when a
        // test reads the record.
        shapes.push_back({CustomShape::Polyline, 0, 0, 0, 0, {points.begin(), points.end()}, paint});
    }
    std::vector<CustomShape> Of(CustomShape::Kind kind) const {
        std::vector<CustomShape> found;
        for (const CustomShape& shape : shapes)
            if (shape.kind == kind) found.push_back(shape);
        return found;
    }
};

struct Rect {
    double x, y, width, height;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << '(' << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
}

std::string PathText(const std::vector<SurfacePoint>& points) {
    std::string text;
    for (const SurfacePoint& p : points) {
        if (!text.empty()) text += '-';
        text += '(' + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ')';
    }
    return text;
}

using test::Filled;
using test::Pixel;

// A clean page with the built-in pictures as plain coloured images.
class SurfaceTest : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        pupilPictures.reset();
        openPupil.currentStudentForename = u"Ann"_s;
        openPupil.currentStudentSurname = u"Smith"_s;
        for (const BuiltIn& b : kBuiltIns) tk::CreateImage(b.number, b.width, b.height, 24, b.colour);
    }
    void TearDown() override {
        for (const BuiltIn& b : kBuiltIns) tk::FreeImage(b.number);
        openPupil = OpenPupilValues();
        tk::FreeAllFonts();
        PageTest::TearDown();
    }

    struct BuiltIn {
        int number, width, height;
        quint32 colour;
    };
    // The proportions differ so that a wrong choice shows in the box as well: the placeholder is 2
    // to 1, the class photo 3 to 2, the figures 5 to 6. Colours are in 0xBBGGRR order.
    static constexpr BuiltIn kBuiltIns[] = {
        {108, 300, 200, 0x808000},  // class photo
        {123, 80, 40, 0xC000C0},    // placeholder logo
        {209, 100, 120, 0xC00000},  // figures
        {210, 100, 120, 0x00C000},
        {211, 100, 120, 0x0000C0},
    };

    // Draws (draw 1) or tests (draw 0) on the recording outputs.
    qint64 Run(const QString& script, qint64 select = 0, int draw = 1, double x = 0, double y = 0,
               int editorMode = 0) {
        ClearRecords();
        // A select of 0 selects nothing, a positive one picks the object of that script line, and
        // -1 picks by the point x, y. The result is 0 when nothing was selected.
        return DrawCustomSurfaceOn(out, shapes, editorMode, script, select, draw, x, y);
    }
    // The box of the object of `line`: the highlight drawn when it is
    // selected by number without drawing.
    std::optional<Rect> BoxOf(const QString& script, qint64 line) {
        // Not drawing keeps the object's own shapes out of the record, so a lone rectangle can be
        // taken as the highlight.
        const qint64 result = Run(script, line, 0);
        const std::vector<CustomShape> rects = shapes.Of(CustomShape::Rect);
        if (result == 0) {
            EXPECT_TRUE(rects.empty());
            return std::nullopt;
        }
        // The point defaults to (0, 0), which may fall near an edge of the box and add a handle
        // code; the mask leaves the line number.
        EXPECT_EQ(result & 0xFFFF, line);
        if (rects.size() != 1) {
            // ASSERT needs a function that returns void, so the failure is added by hand and no
            // box is returned.
            ADD_FAILURE() << "highlights: " << rects.size();
            return std::nullopt;
        }
        return Rect{rects[0].x, rects[0].y, rects[0].width, rects[0].height};
    }
    // Forgets what was drawn; the slots set empty stay empty.
    void ClearRecords() {
        const QSet<int> emptySlots = out.emptySlots;
        out = test::FixedWidthOutput();
        out.emptySlots = emptySlots;
        shapes = RecordingShapes();
    }
    void SetLogo(int width, int height, qint32 resizeX = 0) {
        // The logo is found by matching id 7, not by its place 3 in the table. resizeX is added to
        // the picture's width before scaling: 400 with 100 counts as 500, with -400 as nothing.
        schoolDetails.image = 7;
        ImageRecord& logo = reportContent.imageTable[3];
        logo.id = 7;
        logo.name = u"crest"_s;
        logo.resizex = resizeX;
        logo.image = Filled(width, height, 0x00A000);
    }

    test::FixedWidthOutput out;
    RecordingShapes shapes;
};

// ---- the line reader ----

TEST_F(SurfaceTest, LinesAreReadAsWritten) {
    const struct {
        QString script;
        size_t texts, rects;
    } cases[] = {
        {u"TEXT c,1450,c,1:End"_s, 1, 0},       // a command before a space is lower-cased
        {u"FRAME"_s, 0, 0},                     // alone on its line it is compared as written
        {u"frame"_s, 0, 3},                     // all fields empty: borderw rings
        {u";frame c,850,1700,1500"_s, 0, 0},    // switched off
        {u"  frame c,850,1700,1500  "_s, 0, 3},  // spaces around the line
        {u"\tframe c,850,1700,1500"_s, 0, 0},   // only spaces are stripped
        {u"circles 1,2,3"_s, 0, 0},             // unknown commands pass silently
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(Run(c.script), 0);
        EXPECT_EQ(out.texts.size(), c.texts);
        EXPECT_EQ(shapes.Of(CustomShape::Rect).size(), c.rects);
    }
}

TEST_F(SurfaceTest, OnlyTheFirstColonEndsTheArgumentsAndTheTextIsMerged) {
    Run(u"text c,1800,c,2:Pupil: [forename] [surname]"_s);
    ASSERT_EQ(out.texts.size(), 1u);
    const test::DrawnText& t = out.texts[0];
    EXPECT_EQ(t.text, u"Pupil: Ann Smith"_s);
    // The merged text has 16 characters of 10 units, 160 in all, so centring on 1050 puts its left
    // edge at 970.
    EXPECT_EQ(t.x, 1050 - 160 / 2);  // centred on c
    EXPECT_EQ(t.y, 1800 - 40);       // y is the first line's bottom
    EXPECT_EQ(t.slot, 89);           // role 2: custom2f
}

TEST_F(SurfaceTest, FieldsReadAsIntegersAndXAsKeywords) {
    const struct {
        // A $ starts a hexadecimal number and a % a binary one: $a0 is 160, so a box 100 wide
        // starts at 110; %101 is 5 and gives -45. Reading stops at the first wrong character, so
        // -12x is -12 and abc is 0. An empty x or L means 100, r the page width less 100: 2970
        // gives 2870 and a left edge of 2820.
        QString script;
        int pageWidth;
        Rect box;
    } cases[] = {
        {u"box $a0,500,100"_s, 2100, {110, 450, 100, 100}},
        {u"box %101,500,100"_s, 2100, {-45, 450, 100, 100}},
        {u"box 500, -12x,100"_s, 2100, {450, -62, 100, 100}},
        {u"box 500,abc,100"_s, 2100, {450, -50, 100, 100}},
        {u"box  C ,500,100"_s, 2100, {1000, 450, 100, 100}},
        {u"box L,500,100"_s, 2100, {50, 450, 100, 100}},
        {u"box ,500,100"_s, 2100, {50, 450, 100, 100}},
        {u"box r,500,100"_s, 2100, {1950, 450, 100, 100}},
        {u"box r,500,100"_s, 2970, {2820, 450, 100, 100}},
        {u"box c,500,101,-7"_s, 2100, {1000, 503, 101, -7}},  // div truncates toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        startupState.pageWidth = c.pageWidth;
        // The box of height -7 is still handed to the output, but it can't be selected, hence 0.
        EXPECT_EQ(Run(c.script, 1, 0), c.box.width > 0 && c.box.height > 0 ? 1 : 0);
        Run(c.script);
        const std::vector<CustomShape> drawn = shapes.Of(CustomShape::Rect);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ((Rect{drawn[0].x, drawn[0].y, drawn[0].width, drawn[0].height}), c.box);
    }
}

TEST_F(SurfaceTest, ColourFieldsAreHeldToAByteAndAnEmptyAlphaIsOpaque) {
    const struct {
        QString script;
        // The fields 10, 20, 30 are red, green and blue and pack in reverse: 30 is 1E, 20 is 14,
        // 10 is 0A, giving 0x1E140A. The values 300, -5 and $1ff are held to 255, 0 and 255. An
        // explicit alpha of 0 stays 0.
        quint32 fill;
        int alpha;
        double lineWidth;
        quint32 line;
        int lineAlpha;
    } cases[] = {
        {u"box 500,500,100,,10,20,30"_s, 0x1E140A, 255, 0, 0, 255},
        {u"box 500,500,100,,10,20,30,$40"_s, 0x1E140A, 64, 0, 0, 255},
        {u"box 500,500,100,,300,-5,$1ff,999"_s, 0xFF00FF, 255, 0, 0, 255},
        {u"box 500,500,100,,1,2,3,4,6,7,8,9"_s, 0x030201, 4, 6, 0x090807, 255},
        {u"box 500,500,100,,1,2,3,4,6,7,8,9,0"_s, 0x030201, 4, 6, 0x090807, 0},
        {u"box 500,500,100,,1,2,3,4,0,7,8,9,0"_s, 0x030201, 4, 0, 0, 255},  // no outline below 1
        {u"circle 500,500,100,1,2,3,,2,255"_s, 0x030201, 255, 2, 0x0000FF, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        Run(c.script);
        ASSERT_EQ(shapes.shapes.size(), 1u);
        const SurfacePaint& p = shapes.shapes[0].paint;
        EXPECT_TRUE(p.fill);
        EXPECT_EQ(p.fillColour, c.fill);
        EXPECT_EQ(p.fillAlpha, c.alpha);
        EXPECT_EQ(p.lineWidth, c.lineWidth);
        // Below width 1 no outline is drawn, so its colour and alpha are left unchecked.
        if (c.lineWidth > 0) {
            EXPECT_EQ(p.lineColour, c.line);
            EXPECT_EQ(p.lineAlpha, c.lineAlpha);
        }
    }
}

TEST_F(SurfaceTest, LineNumbersCountCommentsAndEmptyLines) {
    const QString script = u"; the logo\r\n\rbox 50,50,100\n\nbox 500,500,100"_s;
    EXPECT_EQ(Run(script, -1, 0, 50, 50), 3);
    EXPECT_EQ(Run(script, -1, 0, 500, 500), 5);
    EXPECT_EQ(Run(script, -1, 1, 500, 500), 5);
}

// ---- geometry ----

TEST_F(SurfaceTest, ObjectBoxesOnAPortraitPage) {
    const struct {
        QString script;
        qint32 resizeX;
        // Objects are centred on x, y. A logo size left empty follows from the other through the
        // proportions, while a written 0 means no object: 400 by 200 at height 900 is 1800 wide
        // and starts at 1050 - 900 = 150. With resizex 100 it counts as 500 by 200, so 900 high
        // would be 2250 wide; it's cut to 2100 by 840.
        std::optional<Rect> box;
        // These count the drawing run. A frame's box includes its rings: 1700 wide with 3 rings is
        // 1706. A ring count of $7FFFFFFF is held to 500, which gives 1700 + 1000 = 2700. A circle
        // without a radius still reaches the output but has no box.
        size_t pictures, rects, circles;
    } cases[] = {
        {u"logo c,900,,900"_s, 0, Rect{150, 450, 1800, 900}, 1, 0, 0},
        // Wider than the page at 900 high: held to the page's width.
        {u"logo c,900,,900"_s, 100, Rect{0, 480, 2100, 840}, 1, 0, 0},
        {u"logo c,900,600"_s, 0, Rect{750, 750, 600, 300}, 1, 0, 0},
        {u"logo c,900"_s, 0, Rect{850, 800, 400, 200}, 1, 0, 0},
        {u"logo c,900,,901"_s, 0, Rect{149, 450, 1802, 901}, 1, 0, 0},
        {u"logo c,900,0"_s, 0, std::nullopt, 0, 0, 0},
        {u"logo c,900,,0"_s, 0, std::nullopt, 0, 0, 0},
        {u"logo c,900,100,-1"_s, 0, std::nullopt, 0, 0, 0},
        {u"logo c,900"_s, -400, std::nullopt, 0, 0, 0},  // resized to nothing
        {u"frame c,850,1700,1500"_s, 0, Rect{197, 97, 1706, 1506}, 0, 3, 0},
        {u"frame c,850,1700,1500,0"_s, 0, Rect{200, 100, 1700, 1500}, 0, 0, 0},
        {u"frame c,850,1700,1500,-4"_s, 0, Rect{200, 100, 1700, 1500}, 0, 0, 0},
        {u"frame c,850,1700,1500,$7FFFFFFF"_s, 0, Rect{-300, -400, 2700, 2500}, 0, 500, 0},
        {u"frame c,850,0,1500"_s, 0, std::nullopt, 0, 0, 0},
        {u"frame c,850,,1500"_s, 0, std::nullopt, 0, 0, 0},  // W - 2 * 1050 = 0
        {u"frame 300,850,,1500,1"_s, 0, Rect{-451, 99, 1502, 1502}, 0, 1, 0},
        {u"frame 300,1000,300,,1"_s, 0, Rect{149, 514, 302, 972}, 0, 1, 0},  // H - 2y = 970
        {u"circle 500,500,100,255,0,0"_s, 0, Rect{400, 400, 200, 200}, 0, 0, 1},
        {u"circle 500,500"_s, 0, std::nullopt, 0, 0, 1},
        {u"box 500,500,200"_s, 0, Rect{400, 400, 200, 200}, 0, 1, 0},
        {u"box 500,500,200,50"_s, 0, Rect{400, 475, 200, 50}, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString() + " resizex " + std::to_string(c.resizeX));
        SetLogo(400, 200, c.resizeX);
        EXPECT_EQ(BoxOf(c.script, 1), c.box);
        Run(c.script);
        EXPECT_EQ(out.pictures.size(), c.pictures);
        EXPECT_EQ(shapes.Of(CustomShape::Rect).size(), c.rects);
        EXPECT_EQ(shapes.Of(CustomShape::Circle).size(), c.circles);
        // Ties the two runs together: the picture must be drawn exactly where the highlight put
        // its box, as long as the record has no offsets.
        if (c.pictures == 1 && c.box) {
            const test::DrawnPicture& p = out.pictures[0];
            EXPECT_EQ((Rect{p.x, p.y, p.width, p.height}), *c.box);
        }
    }
}

TEST_F(SurfaceTest, AFrameGrowsOutwardOneUnitARingAndShadesRingByRing) {
    // borderc colours a frame whose colour fields are all empty. Once one is given the other empty
    // ones read as 0, so a lone blue of 9 gives 0x090000.
    schoolDetails.borderc = 0x102030;
    const struct {
        QString script;
        // Rings change by the three step fields and are held to a byte: red 250 with step 3 goes
        // 250, 253, 255, 255 and blue 5 with step -2 goes 5, 3, 1, 0.
        std::vector<quint32> colours;
    } cases[] = {
        {u"frame c,850,100,100"_s, {0x102030, 0x102030, 0x102030}},
        {u"frame c,850,100,100,4,250,,5,3,0,-2"_s, {0x0500FA, 0x0300FD, 0x0100FF, 0x0000FF}},
        {u"frame c,850,100,100,2,,,9"_s, {0x090000, 0x090000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        Run(c.script);
        const std::vector<CustomShape> rings = shapes.Of(CustomShape::Rect);
        ASSERT_EQ(rings.size(), c.colours.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            // The frame itself is 100 square at (1000, 800); ring n lies n units outside it, so
            // ring 1 is at (999, 799) and 102 wide. Strokes 2 wide at steps of one unit leave no
            // gaps.
            const double grow = double(i + 1);
            EXPECT_EQ((Rect{rings[i].x, rings[i].y, rings[i].width, rings[i].height}),
                      (Rect{1000 - grow, 800 - grow, 100 + 2 * grow, 100 + 2 * grow}));
            EXPECT_FALSE(rings[i].paint.fill);
            EXPECT_EQ(rings[i].paint.lineWidth, 2);
            EXPECT_EQ(rings[i].paint.lineColour, c.colours[i]) << "ring " << i + 1;
            EXPECT_EQ(rings[i].paint.lineAlpha, 255);
        }
    }
}

TEST_F(SurfaceTest, ACircleIsFilledAndOutlinedOnlyWithAWidth) {
    Run(u"circle 500,500,100,255,0,0"_s);
    ASSERT_EQ(shapes.shapes.size(), 1u);
    const CustomShape& disc = shapes.shapes[0];
    EXPECT_EQ((Rect{disc.x, disc.y, disc.width, 0}), (Rect{500, 500, 100, 0}));
    EXPECT_TRUE(disc.paint.fill);
    EXPECT_EQ(disc.paint.fillColour, 0x0000FFu);
    EXPECT_EQ(disc.paint.lineWidth, 0);
}

TEST_F(SurfaceTest, TextLinesAreUnitedIntoOneBox) {
    const struct {
        QString script;
        std::optional<Rect> box;
        std::vector<std::string> placed;
    } cases[] = {
        {u"text c,,c:ab|abcd"_s, Rect{1030, 0, 40, 80}, {"ab@1040,0", "abcd@1030,40"}},
        {u"text c,,C :ab|abcd"_s, Rect{1030, 0, 40, 80}, {"ab@1040,0", "abcd@1030,40"}},
        {u"text 500,100,r:ab||abc"_s, Rect{470, 60, 30, 120}, {"ab@480,60", "abc@470,140"}},
        {u"text 500,100:a"_s, Rect{500, 60, 10, 40}, {"a@500,60"}},
        {u"text 500,100,x:a"_s, Rect{500, 60, 10, 40}, {"a@500,60"}},
        {u"text 500,100"_s, std::nullopt, {}},  // an empty line has no width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(BoxOf(c.script, 1), c.box);
        Run(c.script);
        EXPECT_EQ(out.Placed(), c.placed);
    }
}

TEST_F(SurfaceTest, FontRolesChooseSlotAndColourAndSetEachRunOfLinesOnce) {
    // Roles 1 to 3 use slots 88 to 90 and title slot 97; a missing or unknown role uses slot 87
    // with the colour of kCustomFont0.
    schoolDetails.fonts[kCustomFont0 + 3].colour = 0x112233;
    schoolDetails.fonts[kCustomFont0].colour = 0x445566;
    schoolDetails.fonts[kTitleFont].colour = 0x778899;
    const struct {
        QString script;
        // This lists the font settings, drawnIn the slot behind each text. Lines are visited from
        // the last up, so in the title case b is drawn first in 87 and then a in 97. Neighbouring
        // lines in one font share one setting.
        std::vector<int> selected;
        std::vector<int> drawnIn;
        std::vector<quint32> colours;
    } cases[] = {
        {u"text 100,100,,CUSTOM3:a\rtext 100,200,,3:b"_s, {90}, {90, 90}, {0x112233, 0x112233}},
        {u"text 100,100,,title:a\rtext 100,200:b"_s, {87, 97}, {87, 97}, {0x445566, 0x778899}},
        {u"text 100,100,,main:a"_s, {87}, {87}, {0}},       // slot 99 holds no font: 87's, in black
        {u"text 100,100,,nosuch:a"_s, {87}, {87}, {0x445566}},
        {u"text 100,100,,main:a\rtext 100,200,,main:b"_s, {87}, {87, 87}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        out.emptySlots = {99};
        Run(c.script);
        std::vector<int> selected;
        for (const auto& [slot, size] : out.selected) selected.push_back(slot);
        EXPECT_EQ(selected, c.selected);
        std::vector<int> drawnIn;
        std::vector<quint32> colours;
        for (const test::DrawnText& t : out.texts) {
            drawnIn.push_back(t.slot);
            colours.push_back(t.colour);
        }
        EXPECT_EQ(drawnIn, c.drawnIn);
        EXPECT_EQ(colours, c.colours);
    }
}

TEST_F(SurfaceTest, FontsAreSetAtTheirRecordedSizeAndFallBackToTheDefaultSlot) {
    // The two sizes differ so that the fallback shows whose size it takes: 1.333 * 48 is 63.984,
    // while slot 87 gives 1.333 * 40, or 53.32, the size recorded for the slot really used.
    fontSizeTable.fontSizes[88] = 48;
    fontSizeTable.fontSizes[87] = 40;
    Run(u"text 100,100,,1:a"_s);
    ASSERT_EQ(out.selected.size(), 1u);
    EXPECT_DOUBLE_EQ(out.selected[0].second, 1.333 * 48);

    out.emptySlots = {88};
    Run(u"text 100,100,,1:a"_s);
    ASSERT_EQ(out.selected.size(), 1u);
    EXPECT_EQ(out.selected[0].first, 87);
    EXPECT_DOUBLE_EQ(out.selected[0].second, 1.333 * 40);

    // Neither the role's slot nor 87 holds a font: the text keeps the font it had.
    out.emptySlots = {87, 88};
    Run(u"text 100,100,,1:a"_s);
    EXPECT_TRUE(out.selected.empty());
    ASSERT_EQ(out.texts.size(), 1u);
    // The recorder is fresh for this run and was never told a slot, so the text carries -1.
    EXPECT_EQ(out.texts[0].slot, -1);
}

// ---- pictures ----

TEST_F(SurfaceTest, PicturesChosenForEachImageLine) {
    const auto slot = [](size_t at, qint32 id, const QString& name, ImageHandle image) {
        ImageRecord& record = reportContent.imageTable[at];
        record.id = id;
        record.name = name;
        record.image = std::move(image);
    };
    slot(0, 11, u"Other"_s, Filled(10, 10, 0));
    slot(5, 12, u"Crest Large"_s, Filled(60, 30, 0x00A000));
    slot(6, 13, u"Unloaded"_s, nullptr);
    // Pictures are recognised by address, not by content; this pointer stays good while the table
    // keeps slot 5.
    const QImage* crest = reportContent.imageTable[5].image.get();
    // These two are filled in anew by the loop below, so the table holds pointers to them and
    // reads their current value late.
    const QImage* portrait = nullptr;
    const QImage* formPhoto = nullptr;
    const auto icon = [](int n) -> const QImage* { return tk::ImageObject(n); };
    enum Pupil { Bare, WithPictures };
    const struct {
        QString script;
        Pupil pupil;
        const QImage* const* expected;  // nullptr: the placeholder logo
        // The 60 by 30 crest and the 80 by 40 placeholder both give 300 by 150, so the pointer,
        // not the size, tells them apart. A name is matched without regard to case or outer
        // spaces, and a record with no image counts as not found.
        double width, height;
    } cases[] = {
        {u"image c,500,300: crest LARGE "_s, Bare, &crest, 300, 150},
        {u"portrait c,500,300:crest large"_s, WithPictures, &crest, 300, 150},
        {u"image c,500,300:nosuch"_s, Bare, nullptr, 300, 150},
        {u"image c,500,300:unloaded"_s, Bare, nullptr, 300, 150},
        {u"logo c,500,,100"_s, Bare, nullptr, 200, 100},  // the school has no logo
        {u"portrait c,500"_s, WithPictures, &portrait, 50, 70},
        {u"formphoto c,500"_s, WithPictures, &formPhoto, 90, 40},
        {u"classphoto c,500"_s, WithPictures, &formPhoto, 90, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        pupilPictures.reset();
        if (c.pupil == WithPictures) {
            pupilPictures.currentPortraitImage = Filled(50, 70, 0x0000FF);
            pupilPictures.currentFormPhotoImage = Filled(90, 40, 0xFF0000);
            portrait = pupilPictures.currentPortraitImage.get();
            formPhoto = pupilPictures.currentFormPhotoImage.get();
        }
        Run(c.script);
        ASSERT_EQ(out.pictures.size(), 1u);
        const QImage* expected = c.expected ? *c.expected : icon(123);
        EXPECT_EQ(out.pictures[0].picture, expected);
        EXPECT_EQ(out.pictures[0].width, c.width);
        EXPECT_EQ(out.pictures[0].height, c.height);
    }
}

TEST_F(SurfaceTest, MissingPortraitsAndFormPhotosGetStandInsOnlyOnScreen) {
    const struct {
        QString command;
        int gender, screen, missingPortraits, editorMode;
        int expected;  // built-in image, 0 for nothing
    } cases[] = {
        {u"portrait"_s, 0, 1, 1, 0, 209},  {u"portrait"_s, 1, 1, 1, 0, 210}, {u"portrait"_s, 2, 1, 1, 0, 211},
        {u"portrait"_s, 7, 1, 1, 0, 209},  {u"portrait"_s, 1, 1, 0, 1, 210}, {u"portrait"_s, 1, 1, 0, 0, 0},
        {u"portrait"_s, 1, 0, 1, 0, 0},    {u"portrait"_s, 1, 0, 1, 1, 0},   {u"formphoto"_s, 0, 1, 1, 0, 108},
        {u"classphoto"_s, 0, 1, 0, 1, 108}, {u"formphoto"_s, 0, 1, 0, 0, 0},  {u"classphoto"_s, 0, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        const QString script = c.command + u" 1000,1000,,240"_s;
        SCOPED_TRACE(script.toStdString() + " gender " + std::to_string(c.gender) + " screen " +
                     std::to_string(c.screen) + " setting " + std::to_string(c.missingPortraits) + " editor " +
                     std::to_string(c.editorMode));
        openPupil.currentStudentGender = c.gender;
        reportPage.screenRendering = c.screen;
        userSettings.RenderMissingPortraits = c.missingPortraits;
        const qint64 hit = Run(script, -1, 1, 1000, 1000, c.editorMode);
        if (c.expected == 0) {
            EXPECT_TRUE(out.pictures.empty());
            EXPECT_EQ(hit, 0);  // no picture, no box
            continue;
        }
        ASSERT_EQ(out.pictures.size(), 1u);
        const QImage* icon = tk::ImageObject(c.expected);
        EXPECT_EQ(out.pictures[0].picture, icon);
        EXPECT_EQ(out.pictures[0].height, 240);
        EXPECT_EQ(out.pictures[0].width, 240.0 * icon->width() / icon->height());
        EXPECT_EQ(hit, 1);
    }
}

TEST_F(SurfaceTest, ATablePictureIsDrawnAtItsOffsetsAndOutlinedOnScreen) {
    SetLogo(400, 200);
    ImageRecord& logo = reportContent.imageTable[3];
    logo.offsetx = 7;
    logo.offsety = -5;
    logo.resizey = 200;
    const struct {
        int screen, border;
        size_t outlines;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        reportPage.screenRendering = c.screen;
        userSettings.RenderImageBorder = c.border;
        Run(u"logo 500,500,200"_s);
        ASSERT_EQ(out.pictures.size(), 1u);
        const test::DrawnPicture& p = out.pictures[0];
        // 400 by 400 once resized: 200 square, centred, moved by the offsets.
        EXPECT_EQ((Rect{p.x, p.y, p.width, p.height}), (Rect{407, 395, 200, 200}));
        ASSERT_EQ(out.outlines.size(), c.outlines);
        if (c.outlines == 1) {
            EXPECT_EQ((Rect{out.outlines[0].x, out.outlines[0].y, out.outlines[0].width, out.outlines[0].height}),
                      (Rect{407, 395, 200, 200}));
            EXPECT_EQ(out.outlines[0].colour, kDarkRed);
            EXPECT_EQ(out.outlines[0].lineWidth, 4);
        }
    }
    // The box leaves the offsets out.
    EXPECT_EQ(BoxOf(u"logo 500,500,200"_s, 1), (Rect{400, 400, 200, 200}));
}

// ---- selection and handles ----

TEST_F(SurfaceTest, SelectionResults) {
    // The boxes cover 0 to 200 and 60 to 260 both ways, so (100, 100) lies in both and (230, 230)
    // in the second alone.
    const QString overlapping = u"box 100,100,200\rbox 160,160,200"_s;
    const struct {
        QString script;
        qint64 select;
        int draw;
        double x, y;
        qint64 result;
    } cases[] = {
        {overlapping, -1, 0, 100, 100, 1},  // the earlier line, the one on top
        {overlapping, -1, 1, 100, 100, 2},  // drawing visits the last line first
        {overlapping, -1, 0, 230, 230, 2},
        {overlapping, 2, 0, 100, 100, 2},
        {overlapping, 0, 1, 100, 100, 0},
        {overlapping, 3, 1, 100, 100, 0},
        {u"\r;x\rbox 50,50,100"_s, -1, 0, 90, 90, 327683},
        {u"box 50,50,100"_s, -1, 0, 0, 50, 0},    // on the edge: strict tests
        {u"box 50,50,100"_s, -1, 0, 100, 50, 0},
        {u"box 50,50,100"_s, -1, 0, 50, 0, 0},
        {u"box 50,50,100"_s, 1, 0, 0, 50, 1},     // selected by number, point outside: no handle
        {u"text 100,100:abcd"_s, -1, 0, 105, 95, 1},  // text: never a handle
        {u"text 100,100:abcd"_s, 1, 1, 138, 98, 1},
        {u"text 100,100:abcd"_s, -1, 0, 105, 101, 0},
        {u"text 100,-100:abcd"_s, -1, 0, 105, -50, 1},  // the united box reaches down to 0
        {u"text 100,-100:abcd"_s, -1, 1, 105, -50, 1},
        {u"box 100,100,50"_s, -1, 0, 100, 100, 1},               // all four edges near
        {u"box 100,100,50,200"_s, -1, 0, 100, 100, 65536 + 1},  // both sides near: the right
        {u"box 100,100,200,50"_s, -1, 0, 100, 100, 4 * 65536 + 1},
        {u"box 100,100,50,200"_s, -1, 0, 100, 20, 9 * 65536 + 1},
        {u"box 100,100,50,200"_s, -1, 0, 100, 180, 5 * 65536 + 1},
        {u"box 250,200,300,200"_s, -1, 0, 110, 110, 10 * 65536 + 1},
        {u"box 250,200,300,200"_s, -1, 0, 390, 110, 9 * 65536 + 1},
        {u"box 250,200,300,200"_s, -1, 0, 110, 290, 6 * 65536 + 1},
        {u"box 250,200,300,200"_s, -1, 0, 110, 200, 2 * 65536 + 1},
        {u"box 250,200,300,200"_s, -1, 0, 250, 200, 1},
        {u"frame 500,500,100,100,20"_s, -1, 0, 445, 500, 2 * 65536 + 1},  // the rings belong to the frame
        {u"circle 500,500,100"_s, -1, 0, 420, 420, 10 * 65536 + 1},        // its bounding square
        {u"logo c,900,0\rbox 500,500,100"_s, 1, 0, 0, 0, 0},                // a line without a box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString() + " select " + std::to_string(c.select) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        // The last row needs a real logo, so that its written width of 0, not a missing picture,
        // is what leaves the line without a box.
        SetLogo(400, 200);
        EXPECT_EQ(Run(c.script, c.select, c.draw, c.x, c.y), c.result);
        // A highlight exactly when something is selected.
        const auto highlights = std::count_if(shapes.shapes.begin(), shapes.shapes.end(), [](const CustomShape& shape) {
            // The scripts' own boxes are filled rectangles too; alpha 32 sets the highlight apart,
            // as these boxes are filled at 255.
            return shape.kind == CustomShape::Rect && shape.paint.fill && shape.paint.fillAlpha == 32;
        });
        EXPECT_EQ(highlights, c.result != 0 ? 1 : 0);
    }
}

TEST_F(SurfaceTest, HighlightAndHandlePaths) {
    const struct {
        // The box covers 100 to 400 by 100 to 300. Handles run 15 inside its edges, so a stroke 30
        // wide just reaches the edge. A corner's arms start 120 from the corner: for code 5 that
        // is y 300 - 120 = 180 and x 400 - 120 = 280.
        double x, y;
        int code;
        std::string path;
    } cases[] = {
        {385, 200, 1, "(385, 100)-(385, 300)"},
        {115, 200, 2, "(115, 100)-(115, 300)"},
        {250, 290, 4, "(160, 285)-(340, 285)"},
        {250, 110, 8, "(160, 115)-(340, 115)"},
        {390, 290, 5, "(385, 180)-(385, 285)-(280, 285)"},
        {110, 290, 6, "(115, 180)-(115, 285)-(220, 285)"},
        {390, 110, 9, "(385, 220)-(385, 115)-(280, 115)"},
        {110, 110, 10, "(115, 220)-(115, 115)-(220, 115)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Run(u"box 250,200,300,200"_s, -1, 0, c.x, c.y), 1 + 65536 * c.code);
        // The highlight comes first and the handle over it; not drawing keeps the box itself out.
        ASSERT_EQ(shapes.shapes.size(), 2u);
        const CustomShape& highlight = shapes.shapes[0];
        EXPECT_EQ((Rect{highlight.x, highlight.y, highlight.width, highlight.height}), (Rect{100, 100, 300, 200}));
        EXPECT_TRUE(highlight.paint.fill);
        EXPECT_EQ(highlight.paint.fillColour, 0xA0A0A0u);
        EXPECT_EQ(highlight.paint.fillAlpha, 32);
        EXPECT_EQ(highlight.paint.lineWidth, 2);
        EXPECT_EQ(highlight.paint.lineColour, kDarkRed);
        EXPECT_EQ(highlight.paint.lineAlpha, 255);
        const CustomShape& handle = shapes.shapes[1];
        ASSERT_EQ(handle.kind, CustomShape::Polyline);
        EXPECT_EQ(PathText(handle.points), c.path);
        EXPECT_FALSE(handle.paint.fill);
        EXPECT_EQ(handle.paint.lineWidth, 30);
        EXPECT_EQ(handle.paint.lineColour, kDarkRed);
        EXPECT_EQ(handle.paint.lineAlpha, 128);
    }
    // Sides of 120 to 239 make edge handles as long as the side, corners' arms stay 120.
    Run(u"box 200,200,200,130"_s, -1, 0, 295, 200);
    ASSERT_EQ(shapes.shapes.size(), 2u);
    EXPECT_EQ(PathText(shapes.shapes[1].points), "(285, 135)-(285, 265)");
    Run(u"box 200,200,200,100"_s, -1, 0, 295, 240);
    ASSERT_EQ(shapes.shapes.size(), 2u);
    // At 100 high the corner's upright arm would begin at 250 - 120 = 130, above the box; it's
    // held to the top at 150, while the other arm keeps its 120 and ends at 180.
    EXPECT_EQ(PathText(shapes.shapes[1].points), "(285, 150)-(285, 235)-(180, 235)");
}

// ---- real pixels ----

// One page unit to one dot, on white.
QImage DrawOnImage(int width, int height, const QString& script, qint64 select = 0, double x = 0, double y = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!tk::StartDrawingImageObject(&image)) return QImage();
    DrawCustomSurface(0, script, select, 1, x, y);
    // Drawing must be stopped before the image is returned, as the toolkit was given a pointer to
    // this local one.
    tk::StopDrawing();
    return image;
}

TEST_F(SurfaceTest, PixelsShowTheFirstLineOnTopAndTheHighlightWithItsHandle) {
    const QImage overlap =
        DrawOnImage(400, 400, u"box 100,100,100,,255,0,0\rbox 140,140,100,,0,0,255"_s);
    ASSERT_FALSE(overlap.isNull());
    EXPECT_TRUE(overlap.save(qm_test::BinaryPath(u"/custom_surface_overlap.png")));
    EXPECT_EQ(Pixel(overlap, 120, 120), 0x0000FFu);  // both: the first line's red
    EXPECT_EQ(Pixel(overlap, 180, 180), 0xFF0000u);  // the second alone
    EXPECT_EQ(Pixel(overlap, 300, 300), kCustomWhite);

    const QImage selected = DrawOnImage(500, 400, u"box 250,200,300,200,255,255,255"_s, -1, 385, 200);
    ASSERT_FALSE(selected.isNull());
    EXPECT_TRUE(selected.save(qm_test::BinaryPath(u"/custom_surface_handle.png")));
    // Pixel gives 0xBBGGRR, so the low byte is red; the array is in red, green, blue order.
    const auto channels = [&](int x, int y) {
        const quint32 p = Pixel(selected, x, y);
        return std::array<int, 3>{int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
    };
    // Inside: white under grey at alpha 32.
    const std::array<int, 3> inside = channels(200, 200);
    // Grey 160 at 32 of 255 over white: 255 - 95 * 32 / 255 is about 243. The tolerance covers
    // rounding in the blend.
    EXPECT_NEAR(inside[0], 243, 2);
    EXPECT_EQ(inside[0], inside[1]);
    EXPECT_EQ(inside[1], inside[2]);
    EXPECT_EQ(channels(100, 200), (std::array<int, 3>{160, 0, 0}));  // the outline
    EXPECT_EQ(channels(50, 50), (std::array<int, 3>{255, 255, 255}));
    // The right-edge handle: half dark red over the highlight.
    const std::array<int, 3> handle = channels(385, 200);
    // Red 160 at alpha 128 over 243 is about 201, and 0 over 243 about 121.
    EXPECT_NEAR(handle[0], 201, 3);
    EXPECT_NEAR(handle[1], 121, 3);
    EXPECT_EQ(handle[1], handle[2]);
    EXPECT_EQ(channels(385, 330)[1], 255);  // the handle ends 15 past the box, with its cap
    EXPECT_EQ(channels(355, 200), inside);  // 30 wide about x 385
}

TEST_F(SurfaceTest, HugeFieldsNeitherOverflowNorHang) {
    SetLogo(400, 200);
    // Sizes stay positive however large the field; a logo sized by its
    // proportions is held to the page.
    const std::optional<Rect> logo = BoxOf(u"logo c,900,,$7FFFFFFFFFFFFFFF"_s, 1);
    ASSERT_TRUE(logo);
    EXPECT_GT(logo->width, 0);
    EXPECT_LE(logo->x + logo->width, 2100);
    EXPECT_GE(logo->x, 0);
    const std::optional<Rect> box = BoxOf(u"box c,500,99999999999999999999999"_s, 1);
    ASSERT_TRUE(box);
    // The number doesn't fit in 64 bits; it's held near the largest one, about 9.22e18, not
    // wrapped to something small or negative.
    EXPECT_GT(box->width, 9e18);

    // The frame asks for $7FFFFFFF rings, which is what could hang; the count is held to 500, as
    // the table of boxes above shows.
    const QImage image = DrawOnImage(300, 200,
                                     u"logo c,500,$7FFFFFFFFFFFFFFF\r"
                                     u"frame 150,100,$7FFFFFFFFFFFFFFF,$7FFFFFFF,$7FFFFFFF\r"
                                     u"circle c,100,$7FFFFFFF,0,255,0\r"
                                     u"text $7FFFFFFFFFFFFFFF,-$7FFFFFFFFFFFFFFF:far away\r"
                                     u"box 150,100,-$7FFFFFFFFFFFFFFF,,0,0,255"_s);
    ASSERT_FALSE(image.isNull());
    // The box, drawn first, covers everything; the others lie beyond reach.
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 299, 199), 0xFF0000u);
}

// The demo pupil's front page: the "Boxed" front page with a portrait line,
// for a school with a name and a logo, and a pupil with no portrait.
class FrontPage : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        schoolDetails.name = u"Demo Primary School"_s;
        openPupil.currentStudentFormName = u"Oak"_s;
        openPupil.currentFormTeachers = u"Mrs Jones"_s;
        openPupil.currentReportName = u"Summer 2026"_s;
        SetLogo(400, 200);
        // Real fonts are needed because these pages are drawn as pixels; slots 87 to 89 are the
        // ones the numbered text roles choose. SurfaceTest::TearDown frees them.
        ASSERT_TRUE(test::LoadSchoolFonts(87, u"Arial,12"_s, test::kOneVariant));
        ASSERT_TRUE(test::LoadSchoolFonts(88, u"Arial,20,b"_s, test::kOneVariant));
        ASSERT_TRUE(test::LoadSchoolFonts(89, u"Arial,12"_s, test::kOneVariant));
        workingValues.renderWidth = 2100;
    }
    static QString Script() {
        // The template is looked up by name, so renaming "Boxed" makes this return an empty
        // string, which a test below asserts against.
        for (const FrontPageTemplate& t : frontPageTemplates)
            if (t.name == u"Boxed"_s) return t.script + u"\rportrait 1680,2060,,400"_s;
        return QString();
    }
    // Drawn by the section renderer as a Custom Surface item.
    static QImage Draw(PageItem& item) {
        item.type = kCustomSurfaceSection;
        item.height = 2500;
        item.text = Script();
        const int height = RenderSection(item);
        EXPECT_EQ(height, 2500);
        return item.image ? *item.image : QImage();
    }
    // Counts pixels that aren't pure white, blended edges included, so a count of 0 means
    // untouched paper. The right and bottom limits are left out.
    static int Ink(const QImage& image, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Pixel(image, x, y) != kCustomWhite;
        return n;
    }
};

// The logo is held inside its frame whatever its shape, and the pupil's
// lines in a larger font inside theirs: nothing reaches past a frame's rings.
TEST_F(FrontPage, LogoAndLinesKeepInsideTheirFrames) {
    // Replaces the 12 point font set up for slot 89, so the lines are tried at a size that could
    // spill over.
    ASSERT_TRUE(test::LoadSchoolFonts(89, u"Arial,22"_s, test::kOneVariant));
    const struct {
        int width, height;
        const char* file;
    } logos[] = {{600, 200, "front_page_wide_logo.png"}, {200, 600, "front_page_tall_logo.png"},
                 {400, 400, "front_page_square_logo.png"}};
    for (const auto& logo : logos) {
        SCOPED_TRACE(logo.file);
        SetLogo(logo.width, logo.height);
        reportPage.screenRendering = 0;
        PageItem item;
        const QImage image = Draw(item);
        ASSERT_EQ(image.width(), 2100);
        EXPECT_TRUE(image.save(qm_test::BinaryPath(u"/") + QLatin1String(logo.file)));
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Just the exact green counts, so text, rings and blended edges of the logo are
                // passed over.
                if (Pixel(image, x, y) != 0x00A000u) continue;
                ++(x > 200 && x < 1900 && y > 100 && y < 1600 ? inside : outside);
            }
        EXPECT_GT(inside, 100000);
        EXPECT_EQ(outside, 0) << "logo ink outside its frame";
        // The lower frame's rings lie just outside (200, 1740)-(1900, 2380):
        // below them, and between them and the page's edges, nothing.
        EXPECT_EQ(Ink(image, 0, 2384, 2100, 2500), 0);
        // The outermost ring stands at x 197 with a stroke 2 wide, so ink may begin at 196; the
        // columns checked end at 195.
        EXPECT_EQ(Ink(image, 0, 1600, 196, 2500), 0);
        EXPECT_GT(Ink(image, 300, 2200, 1500, 2380), 500) << "the date line";
    }
}

TEST_F(FrontPage, DrawsNameFrameLogoAndThePortraitOnlyOnScreen) {
    ASSERT_FALSE(Script().isEmpty());
    const struct {
        int screen;
        bool standIn;
        const char* file;
    } cases[] = {{0, false, "custom_surface_front_page_output.png"}, {1, true, "custom_surface_front_page_screen.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        reportPage.screenRendering = c.screen;
        userSettings.RenderMissingPortraits = 1;
        PageItem item;
        QImage image;
        if (c.screen == 0) {
            image = Draw(item);
        } else {
            // On screen the editor draws on the item's canvas; the same script on an image shows it.
            image = DrawOnImage(2100, 2500, Script());
        }
        ASSERT_EQ(image.width(), 2100);
        EXPECT_TRUE(image.save(qm_test::BinaryPath(u"/") + QLatin1String(c.file)));
        // The school's name in its line box above y 300, centred.
        EXPECT_GT(Ink(image, 600, 240, 1500, 300), 500);
        EXPECT_EQ(Ink(image, 200, 310, 1890, 420), 0);
        // The big frame's three rings just outside (200, 100)-(1900, 1600), black.
        EXPECT_EQ(Pixel(image, 198, 800), 0u);
        EXPECT_EQ(Pixel(image, 1901, 800), 0u);
        EXPECT_EQ(Pixel(image, 1000, 98), 0u);
        EXPECT_EQ(Pixel(image, 203, 1700), kCustomWhite);
        EXPECT_EQ(Pixel(image, 190, 800), kCustomWhite);
        // The logo, 850 high from its 400 by 200, would fill the frame's
        // width: held inside it, clear of its edges, at (220, 435, 1660, 830).
        EXPECT_EQ(Pixel(image, 225, 440), 0x00A000u);
        // The logo ends at x 220 + 1660 = 1880 and y 435 + 830 = 1265, so this point is 5 inside
        // its lower right corner, and x 1890 below is 10 outside.
        EXPECT_EQ(Pixel(image, 1875, 1260), 0x00A000u);
        EXPECT_EQ(Pixel(image, 210, 800), kCustomWhite);
        EXPECT_EQ(Pixel(image, 1890, 800), kCustomWhite);
        EXPECT_EQ(Pixel(image, 1050, 425), kCustomWhite);
        // The pupil's lines in the lower frame.
        EXPECT_GT(Ink(image, 300, 1820, 1500, 1900), 500);
        // The portrait's box: the figure on screen, white paper for output.
        const int portraitInk = Ink(image, 1530, 1870, 1830, 2250);
        // The figure, 400 high and about 333 wide around (1680, 2060), covers this whole area, so
        // all 114000 pixels must be inked.
        if (c.standIn) EXPECT_EQ(portraitInk, 300 * 380);
        else EXPECT_EQ(portraitInk, 0);
    }
}

TEST_F(FrontPage, FourThreadsDrawFourIdenticalPages) {
    reportPage.screenRendering = 0;
    PageItem reference;
    const QImage expected = Draw(reference);
    ASSERT_FALSE(expected.isNull());
    // The four items exist before any thread starts and the vector isn't resized afterwards, so
    // the references the threads hold stay good. Each thread draws into its own item; the test
    // sets the shared settings beforehand and leaves them alone while the threads run.
    std::vector<PageItem> items(4);
    std::vector<std::thread> threads;
    for (PageItem& item : items) threads.emplace_back([&item] { Draw(item); });
    // Joining must come before the images are read, and a std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& t : threads) t.join();
    for (const PageItem& item : items) {
        ASSERT_TRUE(item.image);
        EXPECT_TRUE(*item.image == expected);
    }
}

}  // namespace
}  // namespace qm
