#include "model/signed_in.h"
#include "render/report_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>

#include <string>
#include <vector>

#include "fixed_width_output.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "page_fixture.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using ReportPlaced = std::vector<std::string>;

// The arguments of one call, with the values most cases share.
struct Call {
    // draw, firstLine and singleLine are ints so that case tables can hold them as 0 and 1. Render
    // compares them with 1, so any other value counts as off.
    int draw = 1;
    double y = 0;
    int left = 0;
    int right = 100;
    int baseSlot = 1;
    quint32 colour = 0x102030;
    quint32 background = 0xFFFFFF;
    int firstLine = 1;
    int singleLine = 0;
};

// Every character 10 wide, every line 40 high, on a recording output.
class ReportText : public test::PageTest {
protected:
    // The meaning of the result depends on the mode: normally it is the y where the layout ends,
    // rounded to an int, but with singleLine it is the x where the first line ends.
    int Render(const QString& text, const Call& call = Call()) {
        return RenderReportText(
            item, text, call.y, call.left, call.right, call.baseSlot, call.colour, call.background,
            {.draw = call.draw == 1, .firstLine = call.firstLine == 1, .singleLine = call.singleLine == 1});
    }

    test::FixedWidthOutput out;
    // Render passes no output to RenderReportText, so this object is what directs the drawing to
    // out. It must stay declared after out: it is built from out, and members are destroyed in
    // reverse order.
    ScopedTextOutput inPlace{out};
    PageItem item;
};

// A piece fits while its right edge does not pass the right limit: " fghij" runs from 50 to 110
// and fits a limit of 110, while "world" would run from 60 to 110 and wraps at 100. Tab stops lie
// 128 apart, counted from the left limit, so two tabs from 50 reach 306. In the tab case that
// wraps, the tab is 8 wide (120 to 128), passes 125, and takes those 8 along to the next line.
TEST_F(ReportText, BreaksLinesWhereTheWordsNoLongerFit) {
    const struct {
        const char* what;
        QString text;
        int left, right;
        // Each entry is text@x,y with y at the top of the line. A space drawn on its own is not
        // listed, although it is recorded in out.texts.
        ReportPlaced placed;
        int result;
    } cases[] = {
        {"the space before a word that does not fit fills the line", u"Hello world"_s, 0, 100,
         {"Hello@0,0", "world@0,40"}, 80},
        {"a word wider than the line starts on line 2", u"abcdefghijklmno"_s, 0, 100, {"abcdefghijklmno@0,40"}, 80},
        {"two line feeds leave an empty line", u"one\n\ntwo"_s, 0, 100, {"one@0,0", "two@0,80"}, 120},
        {"a tab at the left limit", u"\tA"_s, 0, 1000, {"A@128,0"}, 40},
        {"two tabs", u"\t\tA"_s, 50, 1000, {"A@306,0"}, 40},
        {"a tab between stops", u"ab\tC"_s, 0, 1000, {"ab@0,0", "C@128,0"}, 40},
        {"a tab that does not fit keeps its width on the next line", u"abcdefghijkl\tX"_s, 0, 125,
         {"abcdefghijkl@0,0", "X@8,40"}, 80},
        {"a carriage return is invisible", u"ab\rcd"_s, 0, 100, {"ab@0,0", "cd@20,0"}, 40},
        {"a word of exactly the line's width fits", u"abcde fghij"_s, 0, 110, {"abcde@0,0", " fghij@50,0"}, 40},
        {"a [ that is no tag is part of its word", u"[b more [i]x"_s, 0, 1000,
         {"[b@0,0", " more@20,0", "x@80,0"}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives for the whole test, so without this the pieces of earlier cases would
        // still be in Placed().
        out.texts.clear();
        Call call;
        call.left = c.left;
        call.right = c.right;
        EXPECT_EQ(Render(c.text, call), c.result);
        EXPECT_EQ(out.Placed(), c.placed);
    }
}

TEST_F(ReportText, AnEmptyTextEndsOneLineDownOnlyWithTheFirstLineFlag) {
    const struct {
        int firstLine;
        double y, lineHeight;
        int result;
    } cases[] = {
        {1, 0, 40, 40}, {0, 0, 40, 0}, {1, 0, 40.5, 40}, {1, 0, 41.5, 42}, {1, 7.25, 40, 47}, {0, 7.5, 40, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstLine << " " << c.y << " " << c.lineHeight);
        out.lineHeight = c.lineHeight;
        Call call;
        call.firstLine = c.firstLine;
        call.y = c.y;
        EXPECT_EQ(Render(QString(), call), c.result);
        // The item takes over the output's line height even when there is no text to place.
        EXPECT_EQ(item.lineHeight, c.lineHeight);
    }
}

// The result is an x, not a y. With a limit of 75, "aaa" ends at 30 and " bbb" at 70; " ccc" would
// end at 110, so the answer is 70. An empty text gives back its left limit.
TEST_F(ReportText, SingleLineModeReturnsWhereTheFirstLineEnds) {
    const struct {
        QString text;
        int left, right, x;
    } cases[] = {
        {u"aaa bbb ccc"_s, 0, 75, 70},  // before the word that would wrap
        {u"ab\ncd"_s, 0, 1000, 20},     // at the line feed
        {QString(), 30, 1000, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Measuring normally sets the word count. The odd starting value shows that single-line
        // mode leaves it alone, even with draw at 0.
        item.words = 99;
        Call call;
        call.draw = 0;
        call.singleLine = 1;
        call.left = c.left;
        call.right = c.right;
        EXPECT_EQ(Render(c.text, call), c.x);
        EXPECT_EQ(item.words, 99);
    }
}

// A line is placed only if its bottom stays within availableHeight, except that the first line is
// placed regardless and 0 means no limit. In the first case lines end at 40 and 80, and "cccc"
// would end at 120, past 80, so it goes to remainingText. The break swallows the space or line
// feed before the word, so neither opens the next part.
TEST_F(ReportText, TextBelowTheAvailableHeightIsHandedOnOnce) {
    const struct {
        const char* what;
        qint32 type;
        QString text;
        int right;
        // stopChar continues from resumeChar instead of restarting at 0: with resumeChar 100 and
        // nine characters placed, it becomes 109. Swallowed spaces, line feeds and hidden marks
        // are counted too.
        qint32 available, resumeChar;
        QString remaining;
        qint32 stopChar;
        ReportPlaced placed;
        int result;
    } cases[] = {
        {"at a word after a space", kContinuationSection, u"aaaa bbbb cccc"_s, 50, 80, 0, u"cccc"_s, 10,
         {"aaaa@0,0", "bbbb@0,40"}, 80},
        {"at a word straight after a tag", kContinuationSection, u"aaaaaa[zz]cccc"_s, 100, 40, 0, u"cccc"_s, 10,
         {"aaaaaa@0,0", "[zz]@60,0"}, 40},
        {"a tag cut off the text goes with it", kContinuationSection, u"aaaaaaaaa[zz]cc"_s, 100, 40, 100,
         u"[zz]cc"_s, 109, {"aaaaaaaaa@0,0"}, 40},
        {"a line feed at the break is not carried over", kContinuationSection, u"aaaa\nbbbb\ncccc"_s, 100, 80, 0,
         u"cccc"_s, 10, {"aaaa@0,0", "bbbb@0,40"}, 80},
        {"the first line is always placed", kContinuationSection, u"aaaa bbbb"_s, 50, 10, 0, u"bbbb"_s, 5,
         {"aaaa@0,0"}, 40},
        {"0 places the whole text", kContinuationSection, u"aaaa bbbb cccc"_s, 50, 0, 0, QString(), 14,
         {"aaaa@0,0", "bbbb@0,40", "cccc@0,80"}, 120},
        {"a title's hidden mark counts in stopChar", kTitleSection, u"!aaaa bbbb"_s, 50, 40, 0, u"bbbb"_s, 6,
         {"aaaa@0,0"}, 40},
    };
    for (const auto& c : cases) {
        // Measuring must stop at the same character and height as drawing, or a page planned by
        // one would not match the other. The item is reused, so its input fields are set again for
        // each pass.
        for (const int draw : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.what << (draw ? ", drawn" : ", measured"));
            out.texts.clear();
            item.type = c.type;
            item.availableHeight = c.available;
            item.resumeChar = c.resumeChar;
            // Stale text from an earlier layout must be replaced, and emptied when everything
            // fits.
            item.remainingText = u"left over"_s;
            Call call;
            call.draw = draw;
            call.right = c.right;
            EXPECT_EQ(Render(c.text, call), c.result);
            EXPECT_EQ(item.remainingText, c.remaining);
            EXPECT_EQ(item.stopChar, c.stopChar);
            EXPECT_EQ(out.Placed(), draw ? c.placed : ReportPlaced());
        }
    }
}

// A call from an index in the text lays out as a call on a copy of the rest
// did: the same words in the same places, stopping at the same character.
TEST_F(ReportText, LayingOutFromAnIndexIsLayingOutTheRest) {
    // Lone brackets, a tag holding a line feed and the hidden mark are mixed in because they are
    // read differently depending on what stands next to them.
    const QString pieces[] = {u"aa "_s, u"bbbbbbb "_s, u"\n"_s, u"\t"_s, u"[b]"_s,  u"[/b]"_s, u"[c]"_s,
                              u"[r]"_s, u"[He/She] "_s, u"!"_s, u"["_s,   u"]"_s,    u"[b\n]"_s, u" "_s};
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(91);
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int count = 1 + int(random() % 30);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        // No piece is empty and at least one is added, so the size is never 0 here. The index can
        // fall inside a tag: from 2 in "[/b]" leaves "b]", which must then be laid out as plain
        // text.
        const qsizetype from = qsizetype(random() % quint32(text.size()));
        // The remainders by 3, 2 and 4 go through every mix of section type, line mode and drawing
        // or measuring within 12 rounds.
        const qint32 type = round % 3 == 0 ? kTitleSection : kContinuationSection;
        const bool singleLine = round % 2 == 0;
        const int draw = round % 4 < 2;
        SCOPED_TRACE(testing::Message() << from << " in " << text.toStdString());
        auto layOut = [&](const QString& laid, qsizetype at, PageItem& into) {
            out.texts.clear();
            into.type = type;
            into.availableHeight = 120;
            // A start other than 0 shows that stopChar is resumeChar plus the characters used
            // after the index; the characters before the index do not count.
            into.resumeChar = 7;
            const int end = RenderReportText(into, laid, 0, 0, 200, 0, 0, 0xFFFFFF,
                                             {.draw = draw == 1, .singleLine = singleLine, .from = at});
            return std::pair{end, out.Placed()};
        };
        PageItem copied;
        const auto fromCopy = layOut(text.mid(from), 0, copied);
        PageItem shared;
        const auto fromIndex = layOut(text, from, shared);
        EXPECT_EQ(fromIndex, fromCopy);
        EXPECT_EQ(shared.stopChar, copied.stopChar);
        EXPECT_EQ(shared.stopFont, copied.stopFont);
        EXPECT_EQ(shared.namesAfter, copied.namesAfter);
        EXPECT_EQ(shared.words, copied.words);
    }
}

// Only the first mark goes, so "!!x" still shows one, and in ordinary report text the mark is kept
// as a character.
TEST_F(ReportText, OnlyTitlesAndSubHeadingsLoseOneHiddenMark) {
    const struct {
        qint32 type;
        QString text;
        ReportPlaced placed;
    } cases[] = {
        {kTitleSection, u"!Maths"_s, {"Maths@0,0"}},
        {kSubHeadingSection, u"!!x"_s, {"!x@0,0"}},
        {kReportTextSection, u"!x"_s, {"!x@0,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        out.texts.clear();
        item.type = c.type;
        Render(c.text);
        EXPECT_EQ(out.Placed(), c.placed);
    }
}

// x is the right edge of the free space and moves left: a word 50 wide at 200 is drawn at 150, and
// x becomes 150. With x at 30 it does not fit, so it goes to the next line, where it ends one past
// the right limit: 201 - 50 = 151. A lone space that does not fit is drawn on the old line
// instead, and x returns to 200 for the next one.
TEST_F(ReportText, RightToLeftWordsTakeTheirPunctuationInFront) {
    const struct {
        const char* what;
        QString word;
        int x;
        QString drawn;
        double drawnX, drawnY;
        int xAfter;
        double yAfter;
    } cases[] = {
        {"a word and a comma", u"word,"_s, 200, u",word"_s, 150, 0, 150, 40},
        {"a lone comma", u","_s, 200, u","_s, 190, 0, 190, 40},
        {"punctuation alone ends", u":!?"_s, 200, u":!?"_s, 170, 0, 170, 40},
        {"the space goes to the end", u" word."_s, 200, u".word "_s, 140, 0, 140, 40},
        {"a word that does not fit starts the next line", u"word,"_s, 30, u",word"_s, 151, 40, 151, 80},
        {"a lone space fills the line's left end", u" "_s, 5, u" "_s, -1, 0, 200, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.texts.clear();
        ReportTextRun run(item, out);
        run.draw = 1;
        run.rightLimit = 200;
        run.rightToLeft = true;
        run.x = c.x;
        run.lineHeight = 40;
        // The run's y is the bottom of the line, so 40 with a line height of 40 draws at 0.
        run.y = 40;
        run.text = run.word = c.word;
        // pos advances by consumes, which is set by hand here because no word has been split off
        // the text first.
        run.consumes = c.word.size();
        PlaceOutputWord(run);
        ASSERT_EQ(out.texts.size(), 1u);
        EXPECT_EQ(out.texts[0].text, c.drawn);
        EXPECT_EQ(out.texts[0].x, c.drawnX);
        EXPECT_EQ(out.texts[0].y, c.drawnY);
        EXPECT_EQ(run.x, c.xAfter);
        EXPECT_EQ(run.y, c.yAfter);
        EXPECT_EQ(run.pos, c.word.size());
    }
}

// Read-only text takes the background colour with 100 off each channel, stopping at 0: 0xFF
// becomes 0x9B, and 0x80 becomes 0x1C. For a censoring teacher, words and boxes share one colour,
// so the words cannot be read. On plain white no box is drawn.
TEST_F(ReportText, ReadOnlyTextIsGreyedOrHiddenFromACensoringTeacher) {
    const struct {
        const char* what;
        qint32 readOnly, censor;
        quint32 background, colour;
        bool boxed;
    } cases[] = {
        {"editable", 0, 1, 0xFFFFFF, 0x102030, false},
        {"read-only on white", 1, 0, 0xFFFFFF, 0x9B9B9B, false},
        {"read-only for a censoring teacher", 1, 1, 0xFFFFFF, 0xCDCDCD, true},
        {"read-only on a box colour", 1, 0, 0x80A0C0, 0x1C3C5C, true},
        {"channels never go below 0", 1, 0, 0x203040, 0x000000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.texts.clear();
        out.boxes.clear();
        item.readOnly = c.readOnly;
        signedIn.userCensor = c.censor;
        Call call;
        call.background = c.background;
        Render(u"Hello world"_s, call);
        ASSERT_EQ(out.texts.size(), 3u);
        for (const test::DrawnText& t : out.texts) EXPECT_EQ(t.colour, c.colour);
        if (!c.boxed) {
            EXPECT_TRUE(out.boxes.empty());
            continue;
        }
        // Each word on a box of the background colour: the space's box
        // reaches one past the right limit.
        ASSERT_EQ(out.boxes.size(), 3u);
        const quint32 back = c.censor ? c.colour : c.background;
        // The space starts at 50 and is stretched to 101, hence 51.
        const double widths[] = {50, 51, 50};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out.boxes[i].colour, back);
            EXPECT_EQ(out.boxes[i].width, widths[i]);
            EXPECT_EQ(out.boxes[i].height, 40);
        }
    }
}

// Six words in one line give six pieces, each with a box of its own unless its colour happens to
// be white. Read-only text on white gets none, even with the speed colours on.
TEST_F(ReportText, SpeedColoursPutABoxBehindEditableWordsOnly) {
    workingValues.showRenderSpeed = 1;
    Call call;
    call.right = 1000;
    Render(u"one two three four five six"_s, call);
    EXPECT_GE(out.boxes.size(), 5u);  // a random colour may be white
    out.boxes.clear();
    item.readOnly = 1;
    call.background = 0xFFFFFF;
    Render(u"one two three"_s, call);
    EXPECT_TRUE(out.boxes.empty());
}

// A shown tag takes up room, three characters or 30, and does not change the style: "x" stays in
// slot 1. When not rendering for the screen the tag vanishes and acts, moving "x" to slot 2, the
// base slot plus 1 for bold.
TEST_F(ReportText, ShownTagsAreDrawnInTheCommandFontOnTheLine) {
    schoolDetails.fonts[kCommandFont].colour = 0x123456;
    userSettings.RenderCommands = 1;
    out.slotLineHeights[kCommandFontSlot] = 30;
    for (const int screen : {1, 0}) {
        SCOPED_TRACE(screen ? "on screen" : "for output");
        out.texts.clear();
        reportPage.screenRendering = screen;
        Render(u"[b]x"_s);
        if (screen == 0) {
            // Output never shows tags: this one makes the word bold.
            ASSERT_EQ(out.texts.size(), 1u);
            EXPECT_EQ(out.texts[0].text, u"x"_s);
            EXPECT_EQ(out.texts[0].slot, 2);
            EXPECT_EQ(out.texts[0].x, 0);
            continue;
        }
        ASSERT_EQ(out.texts.size(), 2u);
        const test::DrawnText& tag = out.texts[0];
        EXPECT_EQ(tag.text, u"[b]"_s);
        EXPECT_EQ(tag.slot, kCommandFontSlot);
        EXPECT_EQ(tag.colour, 0x123456u);
        // The tag's line height is 30 on a line of 40, so it is moved down by 10.
        EXPECT_EQ(tag.y, 10);  // its bottom on the line's
        EXPECT_EQ(out.texts[1].slot, 1);
        EXPECT_EQ(out.texts[1].colour, 0x102030u);
        EXPECT_EQ(out.texts[1].x, 30);
    }
}

// The slot drawn with is the base slot plus the style bits. Starting from resumeFont 1, base 97
// draws "a" in slot 98 and falls back to 97 after the tag, while base 1 stays in slot 2. Without a
// tag the style is kept in both the drawing and stopFont.
TEST_F(ReportText, SingleFontSlotsDropTheStyleAfterATag) {
    const struct {
        int baseSlot;
        QString text;
        qint32 stopFont;
    } cases[] = {
        {97, u"a [x] b"_s, 0},
        {97, u"a b"_s, 1},
        {1, u"a [x] b"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baseSlot << " " << c.text.toStdString());
        out.texts.clear();
        item.resumeFont = 1;
        Call call;
        call.baseSlot = c.baseSlot;
        Render(c.text, call);
        EXPECT_EQ(item.stopFont, c.stopFont);
        EXPECT_EQ(out.texts.front().slot, c.baseSlot + 1);
        EXPECT_EQ(out.texts.back().slot, c.baseSlot + c.stopFont);
    }
}

// "One", "two,", "3" and "[zz]" count; the dots and the accented letter on its own do not.
TEST_F(ReportText, MeasuringCountsWordsWithPlainLettersOrDigits) {
    Call call;
    call.right = 1000;
    call.draw = 0;
    Render(u"One two, 3 ... \u00E9 [zz]"_s, call);
    EXPECT_EQ(item.words, 4);
    call.draw = 1;
    Render(u"one"_s, call);
    EXPECT_EQ(item.words, 4);  // drawing counts nothing
}

// A carriage return resets the count just as a line feed does, although it does not start a new
// line on the page.
TEST_F(ReportText, LineBreaksRestartTheNameCount) {
    const struct {
        QString text;
        qint32 namesAfter;
    } cases[] = {{u"a b"_s, 5}, {u"a\rb"_s, 0}, {u"a\nb"_s, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        item.namesBefore = 5;
        Render(c.text);
        EXPECT_EQ(item.namesAfter, c.namesAfter);
    }
}

// The result is y unchanged, without the line height the first-line flag would add. The output
// fields are still reset to 0, so nothing stale is carried on, and no font is even selected.
TEST_F(ReportText, ASuppressedItemLaysNothingOut) {
    item.suppressed = 1;
    item.namesBefore = 3;
    item.resumeFont = 2;
    item.words = 9;
    Call call;
    call.draw = 0;
    call.y = 7;
    EXPECT_EQ(Render(u"some words"_s, call), 7);
    EXPECT_EQ(item.namesAfter, 0);
    EXPECT_EQ(item.stopFont, 0);
    EXPECT_EQ(item.words, 0);
    EXPECT_TRUE(out.selected.empty());
}

// The length includes both brackets and is 0 when no tag starts at the first character. A second
// opening bracket before the closing one rules the tag out. With a line feed inside, "[b\n]" gives
// 0 alone but 4 when another tag follows.
TEST_F(ReportText, RecognisesTags) {
    const struct {
        QString text;
        qsizetype length;
    } cases[] = {
        {u"[b]x"_s, 3},       {u"[B]"_s, 3},        {u"[]"_s, 2},      {u"[b more [i]"_s, 0},
        {u"[b\n]"_s, 0},      {u"[b\n] [i]"_s, 4},  {u"[b"_s, 0},      {u"x[b]"_s, 0},
        {u"[font,title]"_s, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ReportTagLength(c.text), c.length);
    }
}

TEST_F(ReportText, TheRestOfTheLineIsMeasuredInItsOwnCallAndTheFontRestored) {
    ReportTextRun run(item, out);
    run.rightLimit = 1000;
    run.baseSlot = 17;
    run.styleBits = 2;
    run.x = 40;
    run.y = 40;
    run.text = u"ab[c]cd efg\nnext line"_s;
    // Index 5 is just past "ab[c]", so measuring starts at "cd".
    run.pos = 5;
    item.lineHeight = 33;
    ApplyRunFont(run);
    EXPECT_EQ(RestOfLineWidth(run), 60);  // "cd efg" up to the line feed
    // Base slot 17 plus style 2: the slot chosen before measuring is selected again afterwards, so
    // drawing can go on. The item's line height keeps its 33 rather than taking the output's 40.
    EXPECT_EQ(out.slot, 19);
    EXPECT_EQ(item.lineHeight, 33);
    EXPECT_TRUE(out.texts.empty());
}

}  // namespace
}  // namespace qm
