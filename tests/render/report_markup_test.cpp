// The tags of report markup laid out on the recording output: every
// character 10 wide, every line 40 high, lines from x 0 to the call's right
// limit (1000 unless a case says).

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "markup_fixture.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::MarkupCall;
using Strings = std::vector<std::string>;

// Red goes in the lowest byte: Rgb(0, 128, 64) is 0x408000.
constexpr quint32 Rgb(quint32 r, quint32 g, quint32 b) { return r + 256 * g + 65536 * b; }
constexpr quint32 kTextColour = 0x102030;  // MarkupCall's

// "text@x,y/slot" for each visible word.
Strings Styled(const test::FixedWidthOutput& out) {
    Strings styled;
    for (const test::DrawnText& t : out.texts) {
        // Pieces of blanks alone are skipped. Other words are drawn with the blank in front of
        // them, and x is that blank's position: with aaaa at 5, the word after it reads 45, not
        // 55.
        if (t.text.trimmed().isEmpty()) continue;
        styled.push_back(u"%1@%2,%3/%4"_s.arg(t.text.trimmed()).arg(t.x).arg(t.y).arg(t.slot).toStdString());
    }
    return styled;
}

// "x,y wxh" of a drawn picture or paragraph.
std::string Box(double x, double y, double width, double height) {
    // Whole numbers print without a decimal point, so a height of 40.0 appears as 40 in the
    // expected strings.
    return u"%1,%2 %3x%4"_s.arg(x).arg(y).arg(width).arg(height).toStdString();
}

using ReportMarkup = test::MarkupTest;

// A style raises the font slot: [b] by 1, [i] by 2, [u] and [s] by 12 together, so [b][u][s] on
// slot 1 gives 14. From slot 81 up there are no styled variants to reach, so the slot stays as it
// is. A [ that is not closed before a line feed or another [ is plain text: in "[b [i]x" the first
// three characters are drawn and the x follows at 30 in italic's slot 3.
TEST_F(ReportMarkup, TagsAreRecognisedAndTheirNamesTrimmedAndLowerCased) {
    const struct {
        const char* what;
        QString text;
        int baseSlot;
        Strings drawn;
    } cases[] = {
        {"an unclosed tag is a word", u"[b"_s, 1, {"[b@0,0/1"}},
        {"a line feed before the ] and no later [", u"[b\nx]"_s, 1, {"[b@0,0/1", "x]@0,40/1"}},
        {"a second [ before the ]", u"[b [i]x"_s, 1, {"[b@0,0/1", "x@30,0/3"}},
        {"capitals", u"[B]x"_s, 1, {"x@0,0/2"}},
        {"blanks around the name", u"[ b ]x"_s, 1, {"x@0,0/2"}},
        {"arguments a tag does not use", u"[i,anything]x"_s, 1, {"x@0,0/3"}},
        {"styles add up", u"[b][u][s]x"_s, 1, {"x@0,0/14"}},
        {"a closer takes only its own style", u"[b][i][/b]x[/i]y"_s, 1, {"x@0,0/3", "y@10,0/1"}},
        {"a closer of a style not set", u"[/u]x"_s, 17, {"x@0,0/17"}},
        {"styles are cleared after any tag for base slots from 81", u"[b]x"_s, 97, {"x@0,0/97"}},
        {"also before the next font run", u"[b][font,command]x"_s, 1, {"x@0,0/81"}},
        {"below 81 the style stays with a new font", u"[b][font,header]x"_s, 1, {"x@0,0/18"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        MarkupCall call;
        call.baseSlot = c.baseSlot;
        Render(c.text, call);
        EXPECT_EQ(Styled(out), c.drawn);
    }
}

// Colours do not nest. A closer need not match the open colour, so [/blue] ends [red], and after
// [pink] and [black] one closer goes back to the call's colour, not to pink. [black] is a true 0
// and differs from that colour.
TEST_F(ReportMarkup, ColoursLastUntilAnyCloserReturnsToTheTextColour) {
    const struct {
        QString text;
        std::vector<quint32> colours;  // of each visible word
    } cases[] = {
        {u"[red]a"_s, {Rgb(168, 0, 0)}},
        {u"[green]a"_s, {Rgb(0, 128, 64)}},
        {u"[blue]a"_s, {Rgb(0, 64, 128)}},
        {u"[purple]a"_s, {Rgb(64, 0, 128)}},
        {u"[pink]a"_s, {Rgb(240, 64, 128)}},
        {u"[black]a"_s, {0}},
        {u"[RED]a b"_s, {Rgb(168, 0, 0), Rgb(168, 0, 0)}},
        {u"[red]a[/blue]b"_s, {Rgb(168, 0, 0), kTextColour}},
        {u"[pink]a [black]b [/pink]c"_s, {Rgb(240, 64, 128), 0, kTextColour}},
        {u"[/green]a"_s, {kTextColour}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Clear();
        Render(c.text);
        std::vector<quint32> colours;
        for (const test::DrawnText& t : out.texts)
            if (!t.text.trimmed().isEmpty()) colours.push_back(t.colour);
        EXPECT_EQ(colours, c.colours);
    }
}

TEST_F(ReportMarkup, FontRolesChooseTheSlotAndTheSchoolFontsColour) {
    // Gives each school font a colour of its own, so the colour drawn tells which font was used.
    for (int font = 0; font < kSchoolFontSlots; ++font) schoolDetails.fonts[size_t(font)].colour = 0x1000 + font;
    const auto colourOf = [](int font) { return quint32(0x1000 + font); };
    // The custom fonts start at slot 87, so 3 gives 90 and custom9 gives 96. The plain number 0 is
    // accepted but custom0 is not; like a missing or unknown role it falls back to the report font
    // in slot 1. The roles main, larger and fixed have no school colour and draw in black. [/font]
    // brings back the report font's colour alone: the slot stays, as does a style, so header with
    // [b] is still 17 + 1 after it.
    const struct {
        QString text;
        int slot;
        quint32 colour;
    } cases[] = {
        {u"[font,custom1]w"_s, 88, colourOf(kCustomFont0 + 1)},
        {u"[font,3]w"_s, 90, colourOf(kCustomFont0 + 3)},
        {u"[font,custom9]w"_s, 96, colourOf(kCustomFont0 + 9)},
        {u"[font,0]w"_s, 87, colourOf(kCustomFont0)},
        {u"[font]w"_s, 1, colourOf(kReportFont)},
        {u"[font,custom0]w"_s, 1, colourOf(kReportFont)},
        {u"[font,nonsense]w"_s, 1, colourOf(kReportFont)},
        {u"[font, Title ]w"_s, 97, colourOf(kTitleFont)},
        {u"[font,header]w"_s, 17, colourOf(kHeaderFont)},
        {u"[font,command]w"_s, 81, colourOf(kCommandFont)},
        {u"[font,main]w"_s, 99, 0},
        {u"[font,larger]w"_s, 107, 0},
        {u"[red][font,fixed]w"_s, 108, Rgb(168, 0, 0)},  // the colour stays
        {u"[font,fixed][red]a[/red]w"_s, 108, 0},         // closers now return to black
        {u"[font,title]a[/font]w"_s, 97, colourOf(kReportFont)},
        {u"[font,header][b]a[/font]w"_s, 18, colourOf(kReportFont)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Clear();
        Render(c.text);
        ASSERT_FALSE(out.texts.empty());
        // Some cases draw an a before the closer, so the last piece is the one to check.
        EXPECT_EQ(out.texts.back().slot, c.slot);
        EXPECT_EQ(out.texts.back().colour, c.colour);
    }
}

TEST_F(ReportMarkup, AFontTagReBasesTheLineOnItsOwnHeight) {
    out.slotLineHeights[97] = 60;
    out.slotLineHeights[33] = 30;
    EXPECT_EQ(Render(u"[font,title]a\nb"_s), 120);
    EXPECT_EQ(Styled(out), (Strings{"a@0,0/97", "b@0,60/97"}));
    Clear();
    EXPECT_EQ(Render(u"a [font,footer]b\nc"_s), 60);
    EXPECT_EQ(Styled(out), (Strings{"a@0,0/1", "b@20,0/33", "c@0,30/33"}));
}

// An alignment tag has to measure what follows before it can place anything, and the measure must
// end where the line will. With a limit of 100, "aaaa bbbb" takes 90 and starts at 5; counting the
// wrapped cccc too would give 140, more than the line holds. Centring uses the whole line between
// the limits, not the room after x: cd behind ab lands at (100 - 20) / 2 = 40. The wrapped line
// starts at the left limit again.
TEST_F(ReportMarkup, AlignmentMeasuresTheRestOfTheLine) {
    const struct {
        // Between 10 and 101 the room left over is 91 - 30 = 61, whose half truncates to 30, and
        // the left limit makes it 40. Right to left, ab takes 80 to 100 and " cd", 30 wide with
        // its blank, the 30 units before it.
        const char* what;
        QString text;
        int left, right;
        Strings drawn;
    } cases[] = {
        {"centred", u"[c]abc"_s, 0, 100, {"abc@35,0/1"}},
        {"centred, an odd room truncated", u"[c]abc"_s, 0, 101, {"abc@35,0/1"}},
        {"centred between limits", u"[c]abc"_s, 10, 101, {"abc@40,0/1"}},
        {"centred up to the line feed", u"[c]ab\ncd"_s, 0, 100, {"ab@40,0/1", "cd@0,40/1"}},
        {"centred up to the word that wraps", u"[c]aaaa bbbb cccc"_s, 0, 100,
         {"aaaa@5,0/1", "bbbb@45,0/1", "cccc@0,40/1"}},
        {"right-aligned", u"x[r]abc"_s, 0, 100, {"x@0,0/1", "abc@70,0/1"}},
        {"right before a line feed does nothing", u"[r]\nabc"_s, 0, 100, {"abc@0,40/1"}},
        {"the measure stops at the next alignment tag", u"ab[c]cd[r]ef"_s, 0, 100,
         {"ab@0,0/1", "cd@40,0/1", "ef@80,0/1"}},
        {"tags in the rest count as they lay out", u"[r][b]ab[/b]cd"_s, 0, 100, {"ab@60,0/2", "cd@80,0/1"}},
        {"right to left", u"[r,reverse]ab cd[/r]"_s, 0, 100, {"ab@80,0/1", "cd@50,0/1"}},
        {"[/c] changes nothing else", u"ab[/c]cd"_s, 0, 100, {"ab@0,0/1", "cd@20,0/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        MarkupCall call;
        call.left = c.left;
        call.right = c.right;
        Render(c.text, call);
        EXPECT_EQ(Styled(out), c.drawn);
    }
}

// A raw block is drawn as one wrapped paragraph whose text is not searched for tags, so [b] inside
// it appears as typed. It runs from the current x to the right limit: after xx that is 20 with a
// width of 80. The block makes the line taller but leaves x alone, which is why yy is drawn at 20
// as well. Three lines of 40 put the next line at 120 and the end at 160.
TEST_F(ReportMarkup, RawBlocksAreParagraphsTheLineEndsBelow) {
    const QString long23 = u"aaaaaaaaaaaaaaaaaaaaaaa"_s;  // three lines of ten characters
    const struct {
        const char* what;
        QString text;
        int result;
        std::vector<std::string> paragraphs;  // "x,y wxh text align"
        Strings drawn;
    } cases[] = {
        {"centred, then the next line", u"[raw,c]"_s + long23 + u"[/raw]\nz"_s, 160,
         {"0,0 100x120 " + long23.toStdString() + " 2"}, {"z@0,120/1"}},
        {"without its closer it takes the rest", u"[raw]abc [b]def"_s, 40, {"0,0 100x40 abc [b]def 0"}, {}},
        {"from x, right-aligned, closer in capitals", u"xx[RAW,r]one[/Raw]yy"_s, 40,
         {"20,0 80x40 one 1"}, {"xx@0,0/1", "yy@20,0/1"}},
        {"an empty block takes no room", u"[raw][/raw]z"_s, 40, {}, {"z@0,0/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        MarkupCall call;
        call.right = 100;
        EXPECT_EQ(Render(c.text, call), c.result);
        std::vector<std::string> paragraphs;
        for (const test::DrawnParagraph& p : out.paragraphs) {
            // The alignment is compared as its number: 0 without an argument, 1 for r and 2 for c.
            paragraphs.push_back(Box(p.x, p.y, p.width, p.height) + " " + p.text.toStdString() + " " +
                                 std::to_string(int(p.align)));
            EXPECT_EQ(p.colour, kTextColour);
        }
        EXPECT_EQ(paragraphs, c.paragraphs);
        EXPECT_EQ(Styled(out), c.drawn);
    }
}

TEST_F(ReportMarkup, ARawBlockThatPassesTheRoomIsHandedOnUnlessItComesFirst) {
    item.type = kContinuationSection;
    item.availableHeight = 100;
    // Thirty letters wrap to three lines of ten, 120 high, which is more than the 100 available.
    const QString block = u"[raw]"_s + QString(30, u'r') + u"[/raw]b"_s;
    MarkupCall call;
    call.right = 100;
    Render(u"a\n[b]"_s + block, call);
    // After the first line the block would end at 160, so all of it goes to the next part. The
    // remaining text starts with the [b] of the new line, so the style is not lost.
    EXPECT_EQ(item.remainingText, u"[b]"_s + block);
    EXPECT_TRUE(out.paragraphs.empty());
    Clear();
    // At the top of a part the block is drawn although it is too high. A next part with the same
    // room could not hold it either, and the block would be handed on without end.
    Render(block, call);
    EXPECT_TRUE(item.remainingText.isEmpty());
    ASSERT_EQ(out.paragraphs.size(), 1u);
    EXPECT_EQ(Box(out.paragraphs[0].x, out.paragraphs[0].y, out.paragraphs[0].width, out.paragraphs[0].height),
              "0,0 100x120");
}

TEST_F(ReportMarkup, AnInlineGridDrawsItsCellsAndEndsTheLineAtItsBottom) {
    schoolDetails.fonts[kGridTextFont].colour = 0x445566;
    out.slotLineHeights[84] = 30;
    // The frame has one top line, and each row adds its upright sides and a bottom: two columns
    // and one row give 1 + 3 + 1 = 5, two by two give 1 + 2 * 4 = 9. Cells share the width evenly
    // and centre their text, so in cells 50 wide the letters stand at 20 and 70. Cell text is
    // lower-cased along with the tag, so A is drawn as a. Columns and rows are held between 1 and
    // 30.
    const struct {
        const char* what;
        QString text;
        int result;
        size_t lines;
        Strings cells;
    } cases[] = {
        {"two cells", u"[grid,,,,2,1,A|b]"_s, 30, 5, {"a@20,0/84", "b@70,0/84"}},
        {"an empty grid is one cell", u"[grid]"_s, 30, 4, {}},
        {"columns and rows below 1", u"[grid,,,,0,-3,x]"_s, 30, 4, {"x@45,0/84"}},
        {"missing cells stay empty", u"[grid,,,,2,2,a|b|c]"_s, 60, 9, {"a@20,0/84", "b@70,0/84", "c@20,30/84"}},
        {"a typed size is held to 30 by 30", u"[grid,,,,99999,99999]"_s, 900, 30 * 32 + 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        MarkupCall call;
        call.right = 100;
        EXPECT_EQ(Render(c.text, call), c.result);
        EXPECT_EQ(out.lines.size(), c.lines);
        EXPECT_EQ(Styled(out), c.cells);
        for (const test::DrawnStroke& line : out.lines) {
            EXPECT_EQ(line.colour, 0x445566u);
            EXPECT_EQ(line.lineWidth, 2);
        }
        // Measuring must return the same height as drawing; otherwise text placed by the measure
        // would not fit what is drawn.
        call.draw = 0;
        EXPECT_EQ(Render(c.text, call), c.result);  // measured the same
    }
    // The two cells' frame: top, left, middle and right sides, bottom.
    Clear();
    MarkupCall call;
    call.right = 100;
    Render(u"[grid,,,,2,1,a|b]"_s, call);
    std::vector<std::string> lines;
    // The side between the two cells is drawn once, at 50, and serves both.
    for (const test::DrawnStroke& l : out.lines) lines.push_back(Box(l.x, l.y, l.width, l.height));
    EXPECT_EQ(lines, (std::vector<std::string>{"0,0 100x0", "0,0 0x30", "50,0 0x30", "100,0 0x30", "0,30 100x0"}));
    EXPECT_EQ(out.texts.back().colour, 0x445566u);
}

TEST_F(ReportMarkup, SymbolsAreOneLineSquareAtTheTagsX) {
    std::vector<int> numbers;
    // Makes a picture for each number the tags can ask for: 82 to 94 for smiles, ticks and
    // crosses, 174 to 189 for the bullets.
    for (int n = 82; n <= 94; ++n) numbers.push_back(n);
    for (int n = 174; n <= 189; ++n) numbers.push_back(n);
    for (const int n : numbers) Icon(n);
    // The argument counts from the first picture of its kind: smile 5 gives 81 + 5 = 86, tick 4
    // gives 86 + 4 = 90. Outside the range a smile falls back to 84, a tick to 87 and a cross to
    // 91. Bullets count from 0 at 174 and also take a hexadecimal digit, so $f gives 174 + 15 =
    // 189; out of range they fall back to 174.
    const struct {
        QString tag;
        int icon;
    } cases[] = {
        {u"[smile]"_s, 84},     {u"[smile,1]"_s, 82},  {u"[smile,5]"_s, 86},  {u"[smile,9]"_s, 84},
        {u"[tick]"_s, 87},      {u"[tick,4]"_s, 90},   {u"[tick,5]"_s, 87},   {u"[cross,2]"_s, 92},
        {u"[cross,0]"_s, 91},   {u"[bullet]"_s, 188},  {u"[bullet,3]"_s, 177}, {u"[bullet,$f]"_s, 189},
        {u"[bullet,16]"_s, 174}, {u"[bullet,-1]"_s, 174}, {u"[bullet,0]"_s, 174},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        Clear();
        Render(u"ab"_s + c.tag + u"c"_s);
        ASSERT_EQ(out.pictures.size(), 1u);
        EXPECT_EQ(out.pictures[0].picture, tk::ImageObject(c.icon));
        EXPECT_EQ(Box(out.pictures[0].x, out.pictures[0].y, out.pictures[0].width, out.pictures[0].height),
                  "20,0 40x40");
        EXPECT_EQ(Styled(out), (Strings{"ab@0,0/1", "c@60,0/1"}));
    }
    // The school's own bullet, when it is in range.
    schoolDetails.bullet = 20;
    Clear();
    Render(u"[bullet]"_s);
    ASSERT_EQ(out.pictures.size(), 1u);
    EXPECT_EQ(out.pictures[0].picture, tk::ImageObject(174));
}

// For a single line the result is the width reached, not the bottom: two symbols of 40 and a
// letter of 10 make 90. Rounding takes place after each symbol, so two of 40.5 end at 80, where
// one rounding of the sum would give 81.
TEST_F(ReportMarkup, SymbolsMoveXWhenMeasuredAndToTheNearestUnit) {
    Icon(87);
    MarkupCall measure;
    measure.draw = 0;
    measure.singleLine = 1;
    EXPECT_EQ(Render(u"[tick][tick]a"_s, measure), 90);
    EXPECT_TRUE(out.pictures.empty());
    out.lineHeight = 40.5;  // 40.5 rounds to 40, then 80.5 to 80
    EXPECT_EQ(Render(u"[tick][tick]"_s, measure), 80);
}

// Sets up a logo, twice as wide as high, in the image table and a placeholder for each edition.
// The three differ in size, so the box drawn tells which picture was used.
class MarkupPictures : public test::MarkupTest {
protected:
    void SetUp() override {
        MarkupTest::SetUp();
        // Ties the school's logo to the table image with id 7 added on the next line.
        schoolDetails.image = 7;
        logo = &TableImage(3, 7, u"Crest"_s, 200, 100);
        placeholder = Icon(144, 60, 30);
        secondPlaceholder = Icon(123, 50, 50);
    }
    // "x,y wxh" of each picture, then the x and line bottom after it.
    std::string Placed(const QString& text, const QImage** picture = nullptr) {
        Clear();
        MarkupCall call;
        // The added bar is a probe: its x shows how far the picture moved the text, and the
        // returned bottom shows where the line now ends. If no text was drawn at all, x is
        // reported as -1.
        const int bottom = Render(text + u"|"_s, call);
        std::string placed;
        for (const test::DrawnPicture& p : out.pictures) placed += Box(p.x, p.y, p.width, p.height) + " ";
        if (picture != nullptr) *picture = out.pictures.empty() ? nullptr : out.pictures[0].picture;
        const double after = out.texts.empty() ? -1 : out.texts.back().x;
        return placed + "then " + std::to_string(int(after)) + " bottom " + std::to_string(bottom);
    }
    ImageRecord* logo = nullptr;
    const QImage* placeholder = nullptr;
    const QImage* secondPlaceholder = nullptr;
};

// The height follows the width at the picture's own ratio of 2 to 1. A percentage applies to the
// room from x to the right limit: after ab that is 980, so 50% gives 490 by 245 and the text goes
// on at 510. Widths and percentages of zero, and negative percentages, leave the picture at its
// own size. A picture sets the line's bottom even when it is lower than the text, so a height of 5
// ends the line at 5.
TEST_F(MarkupPictures, TheLogoIsScaledByWidthOrPercentageAndEndsTheLine) {
    const struct {
        const char* what;
        QString text;
        std::string placed;
    } cases[] = {
        {"its own size", u"[logo]"_s, "0,0 200x100 then 200 bottom 100"},
        {"half the rest of the line", u"[logo,50%]"_s, "0,0 500x250 then 500 bottom 250"},
        {"a third, to the nearest unit", u"[logo,33%]"_s, "0,0 330x165 then 330 bottom 165"},
        {"a percentage of what is left after x", u"ab[logo,50%]"_s, "20,0 490x245 then 510 bottom 245"},
        {"0% leaves it unscaled", u"[logo,0%]"_s, "0,0 200x100 then 200 bottom 100"},
        {"a negative percentage leaves it unscaled", u"[logo,-20%]"_s, "0,0 200x100 then 200 bottom 100"},
        {"a width in page units", u"[logo,100]"_s, "0,0 100x50 then 100 bottom 50"},
        {"a width of 0", u"[logo,0]"_s, "0,0 200x100 then 200 bottom 100"},
        {"by name, any case", u"[image,, CREST ]"_s, "0,0 200x100 then 200 bottom 100"},
        {"an image smaller than the line moves the line's bottom up", u"[image,10]"_s,
         "0,0 10x5 then 10 bottom 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage* picture = nullptr;
        EXPECT_EQ(Placed(c.text, &picture), c.placed);
        // Compares the pointer, so a placeholder scaled to the same box would not pass for the
        // logo.
        EXPECT_EQ(picture, logo->image.get());
    }
}

TEST_F(MarkupPictures, TheSlotsOffsetsMoveThePictureAndItsResizesChangeItsSize) {
    logo->offsetx = 5;
    logo->offsety = -3;
    logo->resizex = 20;
    logo->resizey = 10;
    // The resize comes before the scaling: 200 + 20 by 100 + 10 is 220 by 110, and a width of 110
    // then halves both. The offsets shift the drawing alone, so the text goes on at 220, not 225.
    EXPECT_EQ(Placed(u"[logo]"_s), "5,-3 220x110 then 220 bottom 110");
    EXPECT_EQ(Placed(u"[logo,110]"_s), "5,-3 110x55 then 110 bottom 55");
    // Resized to nothing: nothing drawn, nothing moved.
    logo->resizex = -200;
    EXPECT_EQ(Placed(u"[logo]"_s), "then 0 bottom 40");
    // Takes the width back to normal, so that here the height of 100 - 150 alone stops the
    // drawing.
    logo->resizex = 0;
    logo->resizey = -150;
    EXPECT_EQ(Placed(u"[logo,50%]"_s), "then 0 bottom 40");
}

// The placeholder is scaled like the picture it stands in for: the second edition's square of 50
// becomes 100 by 100 for a width of 100.
TEST_F(MarkupPictures, WithoutALoadedPictureThePlaceholderByEdition) {
    const struct {
        const char* what;
        QString text;
        bool unload;
        int edition;
        const QImage* const* picture;
        std::string placed;
    } cases[] = {
        {"a name the table does not hold", u"[image,,nothing]"_s, false, 0, &placeholder,
         "0,0 60x30 then 60 bottom 30"},
        {"the logo not loaded yet", u"[logo]"_s, true, 0, &placeholder, "0,0 60x30 then 60 bottom 30"},
        {"the second edition's placeholder", u"[logo,100]"_s, true, 1, &secondPlaceholder,
         "0,0 100x100 then 100 bottom 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programIdentity.secondEditionFlag = c.edition;
        // This second handle keeps the picture alive while the slot's own handle is reset, so it
        // can be put back for the next case.
        ImageHandle kept = logo->image;
        if (c.unload) logo->image.reset();
        const QImage* picture = nullptr;
        EXPECT_EQ(Placed(c.text, &picture), c.placed);
        EXPECT_EQ(picture, *c.picture);
        logo->image = kept;
    }
    // The last case leaves the second edition set, and the check below expects the first edition's
    // placeholder.
    programIdentity.secondEditionFlag = 0;
    schoolDetails.image = 0;  // no logo at all
    EXPECT_EQ(Placed(u"[logo]"_s), "0,0 60x30 then 60 bottom 30");
}

TEST_F(MarkupPictures, PicturesAreOutlinedOnScreenWhenTheSettingAsks) {
    userSettings.RenderImageBorder = 1;
    for (const int screen : {0, 1}) {
        SCOPED_TRACE(screen);
        reportPage.screenRendering = screen;
        Placed(u"ab[logo,100]"_s);
        // No outline is expected for output and exactly one for the screen, so the screen flag
        // doubles as the count.
        ASSERT_EQ(out.outlines.size(), size_t(screen));
        if (screen == 0) continue;
        const test::DrawnStroke& outline = out.outlines[0];
        EXPECT_EQ(Box(outline.x, outline.y, outline.width, outline.height), "20,0 100x50");
        EXPECT_EQ(outline.colour, Rgb(160, 0, 0));
        EXPECT_EQ(outline.lineWidth, 4);
    }
}

// Without a portrait nothing is drawn, not even a placeholder, and the line keeps its height of
// 40. The 50% is ignored, so the picture stays 90 by 120. Once a table slot holds the same
// picture, its offset moves the drawing to 4 and its resize takes the height down to 100, while
// the text goes on at the width of 90.
TEST_F(MarkupPictures, ThePortraitTakesItsSlotsOffsetsAndIgnoresArguments) {
    EXPECT_EQ(Placed(u"[portrait]"_s), "then 0 bottom 40");  // none
    pupilPictures.currentPortraitImage = Picture(90, 120);
    EXPECT_EQ(Placed(u"[portrait,50%]"_s), "0,0 90x120 then 90 bottom 120");
    ImageRecord& slot = reportContent.imageTable[9];
    slot.id = 12;
    slot.image = pupilPictures.currentPortraitImage;
    slot.offsetx = 4;
    slot.resizey = -20;
    EXPECT_EQ(Placed(u"[portrait]"_s), "4,0 90x100 then 90 bottom 100");
}

// Five ninths of a signature's height stand above the line's bottom at 40 and the rest hangs
// below: a height of 45 gives 40 - 25 = 15, a height of 18 gives 30 and one of 36 gives 20.
// Several teachers sign side by side, and a missing picture takes no room, so the second one drawn
// starts at 90. The text after it stays at the same x and the line keeps its bottom.
TEST_F(MarkupPictures, SignaturesStandFiveNinthsAboveTheLineAndMoveNothing) {
    pupilPictures.headSignatureImage = Picture(90, 45);
    pupilPictures.deputySignatureImage = Picture(60, 18);
    pupilPictures.teacherSignatureImages = {Picture(90, 45), nullptr, Picture(60, 36)};
    const struct {
        QString text;
        std::string placed;
    } cases[] = {
        {u"[signature,head]"_s, "0,15 90x45 then 0 bottom 40"},
        {u"[signature,HeadTeacher]"_s, "0,15 90x45 then 0 bottom 40"},
        {u"ab[signature,deputyhead]"_s, "20,30 60x18 then 20 bottom 40"},
        {u"[signature,teacher]"_s, "0,15 90x45 90,20 60x36 then 0 bottom 40"},
        {u"[signature]"_s, "0,15 90x45 90,20 60x36 then 0 bottom 40"},
        {u"[signature,assistant]"_s, "then 0 bottom 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Placed(c.text), c.placed);
    }
    // Nothing when measuring or for an item the teacher may not edit.
    MarkupCall measure;
    measure.draw = 0;
    Clear();
    Render(u"[signature,head]"_s, measure);
    item.readOnly = 1;
    Render(u"[signature,head]"_s);
    EXPECT_TRUE(out.pictures.empty());
    // A signature's slot moves and resizes it like a logo's.
    item.readOnly = 0;
    ImageRecord& slot = reportContent.imageTable[20];
    slot.id = 40;
    slot.image = pupilPictures.headSignatureImage;
    slot.offsety = 7;
    slot.resizex = 10;
    slot.resizey = 9;
    // The resize comes first: 45 + 9 = 54 puts 30 above the bottom, so y is 10, and the offset of
    // 7 makes it 17.
    EXPECT_EQ(Placed(u"[signature,head]"_s), "0,17 100x54 then 0 bottom 40");
}

// The text is kept exactly as typed, with its capitals and blanks, although names are compared in
// lower case. It is laid out as one word: "[ZZZ, a]" is eight characters, so the x after it stands
// at 80. A pronoun list with three forms is not recognised either and is treated the same way.
TEST_F(ReportMarkup, ATagNoTableKnowsIsDrawnAsItsOwnText) {
    const struct {
        QString text;
        Strings drawn;
    } cases[] = {
        {u"[zzz]"_s, {"[zzz]@0,0/1"}},
        {u"[ZZZ, a]x"_s, {"[ZZZ, a]@0,0/1", "x@80,0/1"}},
        {u"[he/she/they]"_s, {"[he/she/they]@0,0/1"}},
        {u"[]"_s, {"[]@0,0/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Clear();
        Render(c.text);
        EXPECT_EQ(Styled(out), c.drawn);
    }
}

}  // namespace
}  // namespace qm
