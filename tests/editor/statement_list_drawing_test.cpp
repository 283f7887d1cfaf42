// The statement list drawn on an offscreen canvas of window 7, in light and
// dark mode: what each entry reads as, where and in which colour, compared
// with the same lines drawn plainly; the statement under the pointer; the
// range of the pressed sub-heading.

#include "editor/statement_list_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QString>

#include <cmath>
#include <vector>

#include "editor/canvas_mouse_state.h"
#include "editor/editor_state.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "support/test_paths.h"
#include "text/text_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Draws the statement list with DrawStatementList on a canvas control and compares its back store,
// pixel for pixel, with an image on which the expected lines were drawn directly. SetUp opens the
// window and fills the shared state that the drawing reads: the opened pupil, the school, the
// subject and the colours of the mode. A test then puts entries into the shared tables with List,
// draws, and hands the expected lines to ExpectDrawnAs. The return value, the index of the
// statement at the given height or -1, is tested by passing pointer heights. The parameterised
// tests run once in light and once in dark mode.
constexpr int kListFont = 106;
constexpr int kCanvasWidth = 420;
constexpr int kCanvasHeight = 260;

// The palette roles, 0xBBGGRR.
struct StatementColours {
    // `first` colours statement text, `text` a caption without a tone, `green` one such as
    // "Excellent", and `level` a level code such as "E3 ".
    quint32 background, text, first, green, level;
};
// Red is the lowest byte: 0x307020 means red 0x20, green 0x70 and blue 0x30.
constexpr StatementColours kStatementLight{0xFFFFFF, 0x000000, 0x404040, 0x00A000, 0x307020};
constexpr StatementColours kStatementDark{0x000000, 0xFFFFFF, 0xE0E0E0, 0x40A040, 0x307020};

// One run of text in one colour. Runs that share a row, such as a level code and the words after
// it, are separate Lines with the same row and different x.
struct Line {
    double x;
    int row;  // line number from the top, each entry's lines counted on
    QString text;
    quint32 colour;
};

class StatementListDrawing : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        firstValues.darkMode = GetParam();
        // The parameter sets both the mode the drawing reads and the palette the expectations use,
        // so the two must change together.
        colours = GetParam() != 0 ? kStatementDark : kStatementLight;
        LoadInterfaceFonts();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 700, 500, u"Quillmark"_s, 0));
        tk::AddTabStrip(kHeadingTabs, {kMainWindow, 0, 0, 600, 30});
        for (int i = 0; i < kHeadingOptions; ++i)
            tk::AddRadio(kFirstHeadingOption + i, {kMainWindow, 10 * i, 32, 10, 10}, QString());
        tk::AddCanvas(kStatementCanvas, {kMainWindow, 0, 50, kCanvasWidth, kCanvasHeight});
        tk::AddScrollBar(kStatementScroll, {kMainWindow, kCanvasWidth, 50, 18, kCanvasHeight});
        tk::ShowWindow(kMainWindow);
        // These values turn up in the expected texts: "[School]" reads "Hill School", "[country]"
        // reads "France", and "Sasha" stands where a choice becomes the name.
        openPupil.currentStudentKnownAs = u"Sasha"_s;
        openPupil.currentStudentGender = 1;
        schoolDetails.name = u"Hill School"_s;
        editorChoices.lastSubject = u"French"_s;
        canvasInput.statementLanguage = u"French"_s;
        canvasInput.statementCountry = u"France"_s;
    }
    // The tables and settings are shared between tests, so what one test sets has to be put back
    // here; a leftover heading range, for instance, would hide entries in the next test.
    void TearDown() override {
        tk::CloseWindow(kMainWindow);
        tk::FreeAllFonts();
        schoolDetails.name.clear();
        userSettings.RenderCommands = 0;
        statementListTables.statementHits.Empty(kStatementHitSlots);
        statementListTables.bankHeadings.assign(kBankHeadingSlots, BankHeading());
    }

    // Fills the tables directly, without reading a bank. Slots are emptied first so that entries
    // of a longer earlier list cannot remain, and the count is set last from the vector. The index
    // is not checked here, so pass at most kStatementHitSlots entries.
    static void List(const std::vector<StatementHit>& hits) {
        statementListTables.statementHits.Empty(kStatementHitSlots);
        for (size_t i = 0; i < hits.size(); ++i) statementListTables.statementHits[i] = hits[i];
        statementList.statementHitCount = qint32(hits.size());
    }
    // A deep copy, so that a later draw does not change a picture already taken for comparison.
    static QImage Canvas() { return tk::CanvasBackStore(kStatementCanvas)->copy(); }
    // The list font's measures, on the scratch image.
    static double Measure(const QString& text, bool height = false) {
        // Measuring needs a drawing target with the font selected; the scratch image serves for
        // that and is closed before the value is returned. With `height` set, the text is not
        // used.
        tk::StartDrawingScratch();
        tk::SelectFont(kListFont);
        const double value = height ? tk::TextHeight() : tk::TextWidth(text);
        tk::StopDrawing();
        return value;
    }
    // Rounded as in Plain, so that heights computed in the tests match the rows of the drawing: a
    // text height of 16.4 counts as 16.
    static double LineHeight() { return std::round(Measure(QString(), true)); }

    // The lines drawn plainly on a canvas-sized image: entries from y = 4,
    // one line height per line and a gap of 4 after every entry.
    QImage Plain(const std::vector<std::vector<Line>>& entries) const {
        // Size and format are taken from the canvas because comparing two QImages takes both into
        // account; the pixel ratio is taken over so that text is scaled alike.
        const QImage* store = tk::CanvasBackStore(kStatementCanvas);
        QImage image(store->size(), store->format());
        image.setDevicePixelRatio(store->devicePixelRatio());
        tk::StartDrawingImageObject(&image);
        tk::FillOutput(colours.background);
        tk::SelectFont(kListFont);
        const double h = std::round(tk::TextHeight());
        double y = 4;
        for (const std::vector<Line>& entry : entries) {
            int rows = 0;
            for (const Line& line : entry) {
                tk::DrawText(line.x, y + h * line.row, line.text, line.colour, 255, int(colours.background));
                // Runs on the same row count once: a level code and its text, both on row 0, make
                // one row. With h = 16, a two-row entry at y = 4 puts the next one at 4 + 32 + 4 =
                // 40.
                rows = std::max(rows, line.row + 1);
            }
            y += h * rows + 4;
        }
        tk::StopDrawing();
        return image;
    }
    void ExpectDrawnAs(const std::vector<std::vector<Line>>& entries, const char* png) const {
        const QImage drawn = Canvas();
        const QImage plain = Plain(entries);
        const bool same = drawn == plain;
        EXPECT_TRUE(same) << png;
        // Both pictures are written out on a mismatch, since the failed comparison alone does not
        // show where they differ.
        if (!same) {
            drawn.save(qm_test::BinaryPath(u"/%1_drawn.png").arg(QLatin1StringView(png)));
            plain.save(qm_test::BinaryPath(u"/%1_plain.png").arg(QLatin1StringView(png)));
        }
    }

    StatementColours colours{};
};

// Statements start at x = 30 and captions at x = 4. Gender code 0 takes the first alternative, 1
// the second, and 2 the third or, for "his/her" without a third, "their". At the text's start the
// first choice reads as the name and later ones as pronouns; "=" keeps the pronoun there, and "*"
// gives the name even elsewhere.
TEST_P(StatementListDrawing, EachEntryReadsForTheOpenPupilInItsColour) {
    const struct {
        const char* name;
        quint8 kind;
        const char* text;
        // With showCommands at 1 the brackets are drawn as written instead of being resolved.
        int showCommands, caretAtTextStart, gender;
        std::vector<Line> lines;  // x, row, text, colour (filled in below)
    } cases[] = {
        {"show commands", 0, "[He/She] works hard.", 1, 0, 1, {{30, 0, u"[He/She] works hard."_s, 0}}},
        {"a pronoun for code 1", 0, "[He/She] works hard.", 0, 0, 1, {{30, 0, u"She works hard."_s, 0}}},
        {"the name at the text's start", 0, "[He/She] says [he/she] is keen.", 0, 1, 1,
         {{30, 0, u"Sasha says she is keen."_s, 0}}},
        {"an = choice for code 2", 0, "[=his/her] book", 0, 1, 2, {{30, 0, u"their book"_s, 0}}},
        // The page reads the first choice as the name in the form it asks
        // for, so the list does too.
        {"the name's possessive at the text's start", 0, "[His/Her] understanding of [his/her] novels", 0, 1, 1,
         {{30, 0, u"Sasha's understanding of her novels"_s, 0}}},
        {"a * possessive pronoun", 0, "The best is [*his/hers].", 0, 0, 0, {{30, 0, u"The best is Sashas."_s, 0}}},
        {"an = choice takes the name's turn", 0, "[=He/She] lends [his/her] book.", 0, 1, 0,
         {{30, 0, u"He lends his book."_s, 0}}},
        {"a ? choice is a plain choice", 0, "[?His/Her] pen", 0, 1, 1, {{30, 0, u"Sasha's pen"_s, 0}}},
        {"a third alternative", 0, "[his/her/their] book", 0, 0, 2, {{30, 0, u"their book"_s, 0}}},
        {"a * choice", 0, "[*He/She] and [=he/she]", 0, 0, 0, {{30, 0, u"Sasha and he"_s, 0}}},
        {"the field tags", 0, "[School] [SUBJECT] in [language], [country]", 0, 0, 1,
         {{30, 0, u"Hill School French in French, France"_s, 0}}},
        {"a tag without a choice", 0, "[tag] stays", 0, 0, 1, {{30, 0, u"[tag] stays"_s, 0}}},
        {"a caption by tone", 1, "Excellent", 0, 0, 1, {{4, 0, u"Excellent"_s, 1}}},
        {"a caption of no tone", 1, "Good", 0, 0, 1, {{4, 0, u"Good"_s, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        userSettings.RenderCommands = c.showCommands;
        openDocument.caretAtTextStart = c.caretAtTextStart;
        openPupil.currentStudentGender = c.gender;
        List({{c.kind, QString::fromUtf8(c.text), 1}});
        // Height 0 lies above the first entry, which starts at y = 4, so nothing is hit and no
        // highlight disturbs the comparison.
        EXPECT_EQ(DrawStatementList(0), -1);
        std::vector<Line> lines = c.lines;
        // The table cannot hold real colours because they depend on the mode; its numbers 0, 1 and
        // 2 become `first`, `green` and `text` here.
        for (Line& line : lines)
            line.colour = line.colour == 0 ? colours.first : line.colour == 1 ? colours.green : colours.text;
        ExpectDrawnAs({lines}, c.name);
    }
    Canvas().save(qm_test::BinaryPath(u"/statement_list_caption_%1.png").arg(GetParam()));
}

TEST_P(StatementListDrawing, LevelCodesAndWrappingByMeasuredWidth) {
    // The canvas narrowed so that a line of a statement holds `fits` and
    // half of the next character.
    const auto narrowTo = [](const QString& fits, QChar next) {
        // 30 is the indent of a statement and 4 the margin at the right. The half character leaves
        // room for `fits` but not for the character after it, whatever the font's real widths are.
        const int width = int(std::ceil(30 + 4 + Measure(fits) + Measure(QString(next)) / 2));
        tk::MoveControl(kStatementCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width, kCanvasHeight);
    };
    // The text after a level code starts where the measured code, with its blank, ends.
    const double e3 = Measure(u"E3 "_s);
    const struct {
        const char* name;
        const char* text;
        const char* fits;  // empty: the whole width
        std::vector<Line> lines;
    } cases[] = {
        {"a level code in its colour", "E3 Reads well.", "",
         {{30, 0, u"E3 "_s, 1}, {30 + e3, 0, u"Reads well."_s, 0}}},
        {"a letter without a digit", "E Reads well.", "", {{30, 0, u"E Reads well."_s, 0}}},
        // A wrapped line is the same statement, in the same colour.
        {"the break after the last blank that fits", "the cat sat on", "the cat s",
         {{30, 0, u"the cat "_s, 0}, {30, 1, u"sat on"_s, 0}}},
        {"a word wider than the canvas is cut", "mmmmmmmmmm", "mmmm",
         {{30, 0, u"mmmm"_s, 0}, {30, 1, u"mmmm"_s, 0}, {30, 2, u"mm"_s, 0}}},
        {"a level code colours only the first line", "E3 Reads very well.", "E3 Reads ver",
         {{30, 0, u"E3 "_s, 1}, {30 + e3, 0, u"Reads "_s, 0}, {30, 1, u"very well."_s, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fits = QString::fromUtf8(c.fits);
        // The width is set back explicitly, because an earlier case may have left the canvas
        // narrow.
        if (fits.isEmpty()) tk::MoveControl(kStatementCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, kCanvasWidth, kCanvasHeight);
        else narrowTo(fits, QString::fromUtf8(c.text)[fits.size()]);
        List({{0, QString::fromUtf8(c.text), 1}});
        DrawStatementList(0);
        std::vector<Line> lines = c.lines;
        // Here 1 stands for the level colour, not for green as in the test above.
        for (Line& line : lines)
            line.colour = line.colour == 0 ? colours.first : colours.level;
        ExpectDrawnAs({lines}, c.name);
        Canvas().save(qm_test::BinaryPath(u"/statement_list_%1_%2.png").arg(&c - cases).arg(GetParam()));
    }
}

TEST_P(StatementListDrawing, EveryLineHoldsACharacterHoweverNarrowTheCanvas) {
    // Room for less than one letter of a statement, two of a caption.
    tk::MoveControl(kStatementCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 40, kCanvasHeight);
    // Checks the premise for the font in use: at width 40 a statement has 40 - 30 - 4 = 6 pixels
    // and a caption 40 - 4 - 4 = 32, which must hold two W but not three.
    ASSERT_GT(Measure(u"a"_s), 40 - 30 - 4);
    ASSERT_LT(Measure(u"WW"_s), 40 - 4 - 4);
    ASSERT_GT(Measure(u"WWW"_s), 40 - 4 - 4);
    List({{0, u"ab c"_s, 1}, {1, u"WWWWW"_s, 2}});
    DrawStatementList(0);
    // Even the blank takes a row of its own, so "ab c" fills four rows and the caption starts
    // below the fourth.
    ExpectDrawnAs({{{30, 0, u"a"_s, colours.first},
                    {30, 1, u"b"_s, colours.first},
                    {30, 2, u" "_s, colours.first},
                    {30, 3, u"c"_s, colours.first}},
                   {{4, 0, u"WW"_s, colours.text}, {4, 1, u"WW"_s, colours.text}, {4, 2, u"W"_s, colours.text}}},
                  "narrow");
}

TEST_P(StatementListDrawing, ThePointerFindsAStatementNeverACaptionOrAGap) {
    List({{1, u"Excellent"_s, 1}, {0, u"Works hard."_s, 2}, {0, u"Listens well."_s, 3}, {1, u"Good"_s, 4},
          {0, u"Reads a lot."_s, 5}});
    // The results down the canvas, as runs of one value each.
    std::vector<std::pair<int, int>> runs;  // value, length
    // Draws once for each pixel row and joins equal results into runs, so both the order of the
    // hits and their exact heights can be tested.
    for (int y = 0; y < kCanvasHeight; ++y) {
        const int hit = DrawStatementList(y);
        if (runs.empty() || runs.back().first != hit) runs.push_back({hit, 0});
        ++runs.back().second;
    }
    // Stops here if there are too few runs, since the lines below index up to runs[6].
    ASSERT_GE(runs.size(), 7u);
    const double h = LineHeight();
    // The values are indices into the whole list: captions 0 and 3 do not appear, and their rows
    // count as -1.
    const std::vector<int> values = {-1, 1, -1, 2, -1, 4, -1};
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(runs[i].first, values[i]) << "run " << i;
    // With h = 16 this is rows 0 to 23, and the first statement starts at 24.
    EXPECT_EQ(runs[0].second, int(4 + h + 4)) << "above the first statement: the top and the caption";
    // Both edges belong to the statement, rows 24 to 40 for h = 16. The next one starts at 44,
    // which leaves the three rows 41 to 43 as the gap.
    EXPECT_EQ(runs[1].second, int(h) + 1) << "a statement from its top to its bottom line";
    EXPECT_EQ(runs[2].second, 3) << "the gap between two statements";
    EXPECT_EQ(runs[4].second, int(3 + h + 4)) << "a gap, the caption and the gap after it";

    // The statement under the pointer is tinted across the whole width.
    const int middle = int(4 + h + 4 + h / 2);
    EXPECT_EQ(DrawStatementList(middle), 1);
    const QImage lit = Canvas();
    // Close to the right edge, beyond the short texts, so that the pixel shows background and tint
    // rather than a letter.
    const QRgb tinted = lit.pixel(kCanvasWidth - 3, middle);
    const QRgb untinted = lit.pixel(kCanvasWidth - 3, int(4 + h / 2));
    EXPECT_EQ(untinted & 0xFFFFFF, GetParam() != 0 ? 0x000000u : 0xFFFFFFu);
    EXPECT_NE(tinted, untinted);
    EXPECT_GT(qBlue(tinted), qRed(tinted)) << "the highlight is blue";
    // The highlight has no red. At alpha 0x60 = 96, white keeps 255 - 96 = 159 of its red, and
    // black stays at 0.
    EXPECT_NEAR(qRed(tinted), GetParam() != 0 ? 0 : 159, 2) << "0xFF8000 at alpha 0x60";
    lit.save(qm_test::BinaryPath(u"/statement_list_highlight_%1.png").arg(GetParam()));
    EXPECT_EQ(DrawStatementList(0), -1);
    EXPECT_EQ(Canvas().pixel(kCanvasWidth - 3, middle), untinted) << "no pointer, no highlight";
}

TEST_P(StatementListDrawing, APressedSubHeadingLimitsTheRangeAndTheScrollBar) {
    List({{0, u"First one."_s, 1}, {0, u"Second one."_s, 2}, {0, u"Third one."_s, 3}, {0, u"Fourth one."_s, 4},
          {0, u"Fifth one."_s, 5}});
    // The Qt widget itself is needed to read the maximum that the drawing sets, which equals the
    // number of entries in the range.
    auto* scroll = static_cast<QScrollBar*>(tk::detail::ControlWidget(kStatementScroll));
    ASSERT_NE(scroll, nullptr);
    const QString five[] = {u"First one."_s, u"Second one."_s, u"Third one."_s, u"Fourth one."_s, u"Fifth one."_s};
    const auto entries = [&](int from, int count) {
        std::vector<std::vector<Line>> shown;
        for (int i = from; i < from + count; ++i) shown.push_back({{30, 0, five[i], colours.first}});
        return shown;
    };

    DrawStatementList(0);
    EXPECT_EQ(scroll->maximum(), 5) << "no heading: every entry";
    ExpectDrawnAs(entries(0, 5), "all");

    // Tab 0 shows heading record 1, whose slot 2 holds entries 2 and 3.
    statementListTables.bankHeadings[0].tabHeading = 1;
    statementListTables.bankHeadings[1].text = u"Reading"_s;
    statementListTables.bankHeadings[1].firstHit[0] = 0;
    statementListTables.bankHeadings[1].hitCount[0] = 2;
    statementListTables.bankHeadings[1].firstHit[2] = 2;
    statementListTables.bankHeadings[1].hitCount[2] = 2;
    tk::AddItem(kHeadingTabs, u"Reading"_s);
    tk::SetState(kHeadingTabs, 0);
    tk::SetState(kFirstHeadingOption + 2, 1);
    DrawStatementList(0);
    EXPECT_EQ(scroll->maximum(), 2);
    ExpectDrawnAs(entries(2, 2), "slot 2");

    tk::SetState(kStatementScroll, 1);
    // The value counts from the start of the range: slot 2 starts at entry 2, so value 1 shows
    // entry 3 first, and the result is that index in the whole list.
    EXPECT_EQ(DrawStatementList(int(4 + LineHeight() / 2)), 3) << "the scroll bar's value is the first shown";
    // Set back to 0, or the following comparisons would start one entry too late.
    tk::SetState(kStatementScroll, 0);
    DrawStatementList(0);

    tk::SetState(kFirstHeadingOption + 0, 1);
    DrawStatementList(0);
    EXPECT_EQ(scroll->maximum(), 2);
    ExpectDrawnAs(entries(0, 2), "slot 0");

    // A slot that claims more entries than were read shows only those.
    statementListTables.bankHeadings[1].firstHit[0] = 4;
    // Entries 4 to 43 are claimed but five were listed, so the range is cut to entry 4 alone.
    statementListTables.bankHeadings[1].hitCount[0] = 40;
    DrawStatementList(0);
    EXPECT_EQ(scroll->maximum(), 1);
    ExpectDrawnAs(entries(4, 1), "slot past the end");
}

TEST_P(StatementListDrawing, DrawingStopsAtTheCanvasBottom) {
    std::vector<StatementHit> many;
    for (int i = 0; i < 400; ++i) many.push_back({0, u"Statement %1 of the bank."_s.arg(i), i + 1});
    List(many);
    const double h = LineHeight();
    // With h = 16 this is 256 / 20 = 12.8, so 12: entry 12 starts at 244, while entry 13 would
    // start at 264, below the canvas of 260.
    const int last = int((kCanvasHeight - 4) / (h + 4));
    EXPECT_EQ(DrawStatementList(int(4 + last * (h + 4) + h / 2)), last) << "the last entry that starts on the canvas";
    EXPECT_EQ(DrawStatementList(int(4 + (last + 1) * (h + 4) + h / 2)), -1) << "nothing below the canvas";
    Canvas().save(qm_test::BinaryPath(u"/statement_list_full_%1.png").arg(GetParam()));
}

// A plain test without the fixture, so no window or canvas has been opened for it.
TEST(StatementListDrawingWithoutCanvas, ReturnsNoStatement) { EXPECT_EQ(DrawStatementList(10), -1); }

// The parameter also goes into the names of the saved pictures, so the two modes do not overwrite
// each other's.
INSTANTIATE_TEST_SUITE_P(LightAndDark, StatementListDrawing, ::testing::Values(0, 1));

}  // namespace
}  // namespace qm
