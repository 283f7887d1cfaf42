// The character grid of an old report: the parse from text and width to
// cells, the selection in reading order, and the selection copied back as
// report text with placeholders.

#include "model/legacy_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Each row up to its last written cell: the characters, and under them the
// kinds: h heading, c placeholder code, s styled, . plain, space empty.
struct Shown {
    std::vector<std::string> text;
    std::vector<std::string> kinds;
};

// Characters are cut to char, which is enough for the ASCII texts used here.
Shown Show(const LegacyGrid& grid, int width, int rows) {
    Shown shown;
    for (int row = 0; row < rows; ++row) {
        std::string text, kinds;
        for (int x = 0; x < width; ++x) {
            const LegacyGridCell& cell = grid.at(x, row);
            text += cell.text == 0 ? ' ' : char(cell.text);
            // The order of the tests matters: a styled cell shows as s even inside a heading or a
            // placeholder run, which is how "Math" comes out as "hssh".
            kinds += cell.text == 0 ? ' ' : cell.style ? 's' : cell.heading ? 'h' : cell.code ? 'c' : '.';
        }
        // Unwritten cells are trimmed, but a written space has the kind '.' or another letter and
        // stays, so the two strings keep the same length.
        while (!text.empty() && text.back() == ' ' && kinds.back() == ' ') {
            text.pop_back();
            kinds.pop_back();
        }
        shown.text.push_back(text);
        shown.kinds.push_back(kinds);
    }
    return shown;
}

// Control characters steer the parse: \x1c and \x1d enclose a heading, \x14 and \x1a styled text,
// and \x1b with a letter starts a placeholder run that \x07 ends. A heading is followed by an
// empty row, and one that comes after text also has an empty row before it. A line is broken at
// the width even inside a word.
TEST(LegacyGrid, ParsesLinesHeadingsRunsAndStyles) {
    struct Case {
        const char* name;
        QString text;
        int width;
        std::vector<std::string> rows;
        std::vector<std::string> kinds;
    };
    // Some literals are split after a control character because a hex escape takes in every hex
    // digit that follows: "\x1bA" in one piece would be read as \x1ba and not as escape and A.
    const Case cases[] = {
        {"carriage return", u"A\rB"_s, 80, {"A", "B"}, {".", "."}},
        {"CR LF is one break", u"A\r\nB"_s, 80, {"A", "B"}, {".", "."}},
        {"heading, empty row, text", u"\x1cMaths\x1dGood work."_s, 80,
         {"Maths", "", "Good work."}, {"hhhhh", "", ".........."}},
        {"second subject after one empty row", u"\x1cM\x1dOk.\x1c" u"A\x1d" u"Fine"_s, 80,
         {"M", "", "Ok.", "", "A", "", "Fine"}, {"h", "", "...", "", "h", "", "...."}},
        {"wraps at the width inside a word", u"abcdefghij k"_s, 5, {"abcde", "fghij", " k"}, {".....", ".....", ".."}},
        {"placeholder run then plain", u"\x1b" u"AHe\x07 is"_s, 80, {"He is"}, {"cc..."}},
        {"small letter consumed, code kept", u"\x1b" u"ax\x1b" u"Gy\x1b" u"bz"_s, 80, {"xyz"}, {".cc"}},
        {"styled inside a heading and a run", u"\x1cM\x14" u"at\x1ah\x1d\x1b" u"A\x14" u"B\x1a" u"C"_s, 80,
         {"Math", "", "BC"}, {"hssh", "", "sc"}},
        {"ignored codes", u"a\n\x0f\x13\x15\x19" u"b"_s, 80, {"ab"}, {".."}},
        {"escape at the end", u"a\x1b"_s, 80, {"a"}, {"."}},
    };
    LegacyGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A grid full of an earlier, wider text: the parse rewrites every cell it shows.
        LayOutLegacyText(grid, QString(3000, u'Z'), 160);
        const int rows = LayOutLegacyText(grid, c.text, c.width);
        EXPECT_EQ(rows, int(c.rows.size()));
        // Two rows more than the text needs are read. The earlier 3000 characters at width 160
        // filled 19 rows, so leftovers would show there.
        const Shown shown = Show(grid, c.width, rows + 2);
        std::vector<std::string> rowsAndTwoEmpty = c.rows, kindsAndTwoEmpty = c.kinds;
        for (int i = 0; i < 2; ++i) {
            rowsAndTwoEmpty.push_back("");
            kindsAndTwoEmpty.push_back("");
        }
        EXPECT_EQ(shown.text, rowsAndTwoEmpty);
        EXPECT_EQ(shown.kinds, kindsAndTwoEmpty);
    }
}

// 1100 line breaks put the y below the grid. The parse must stop there without writing, and the
// returned count then goes one past the number of rows, so a caller cannot use it as a row index
// unchecked.
TEST(LegacyGrid, TextBelowTheLastRowIsNotLaidOut) {
    LegacyGrid grid;
    const int rows = LayOutLegacyText(grid, u"x"_s + QString(1100, u'\r') + u"y"_s, 80);
    EXPECT_EQ(rows, kLegacyGridRows + 1) << "the count may pass the grid";
    EXPECT_EQ(grid.at(0, 0).text, U'x');
    for (int row = 1; row <= kLegacyLastRow; ++row) ASSERT_EQ(grid.at(0, row).text, 0u) << row;
    // A full last row stops the parse at the first character below it.
    const int full = LayOutLegacyText(grid, QString(80 * 1001 + 5, u'q'), 80);
    EXPECT_EQ(full, kLegacyGridRows + 1);
    EXPECT_EQ(grid.at(79, kLegacyLastRow).text, U'q');
}

// The second argument is the code in force, returned for a letter that has none of its own: a, Z
// and 7 all give 6. The parse relies on this when a small letter is consumed and the run goes on
// with its code. Letters with code 0, such as M, end a run.
TEST(LegacyGrid, PlaceholderLetters) {
    const std::pair<char32_t, int> letters[] = {
        {U'M', 0}, {U'E', 0}, {U'L', 0}, {U'O', 0}, {U'P', 0}, {U'Q', 0}, {U'V', 0}, {U'A', 1}, {U'C', 1},
        {U'N', 2}, {U'F', 3}, {U'G', 4}, {U'H', 5}, {U'I', 6}, {U'J', 7}, {U'K', 8}, {U'T', 9}, {U'U', 10},
        {U'B', 11}, {U'D', 11}, {U'a', 6}, {U'Z', 6}, {U'7', 6},
    };
    for (const auto& [letter, code] : letters) EXPECT_EQ(LegacyPlaceholderCode(letter, 6), code) << char(letter);
}

// The cells from (column, row) to (column, row) in reading order selected.
void Select(LegacyGrid& grid, int width, int c1, int r1, int c2, int r2) {
    // A cell's place in reading order is row * width + column, so a column equal to the width
    // falls on the next row without special treatment.
    SelectLegacyRun(grid, width, qint64(r1) * width + c1, qint64(r2) * width + c2);
}

// At width 10 the cells (7,0) and (2,2) are places 7 and 22. The run includes both ends and is the
// same whichever comes first, as when the mouse is dragged upwards.
TEST(LegacyGrid, SelectionRunsInReadingOrderEitherWay) {
    LegacyGrid down, up;
    const QString text = u"one two three four five six seven"_s;
    LayOutLegacyText(down, text, 10);
    LayOutLegacyText(up, text, 10);
    Select(down, 10, 7, 0, 2, 2);
    Select(up, 10, 2, 2, 7, 0);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 10; ++x) {
            const bool inside = (row == 0 && x >= 7) || row == 1 || (row == 2 && x <= 2);
            ASSERT_EQ(down.at(x, row).selected, quint8(inside)) << x << "," << row;
            ASSERT_EQ(up.at(x, row).selected, quint8(inside)) << x << "," << row;
        }
    // Clamped to the grid; a column equal to the width is the next row's first cell.
    Select(down, 10, -5, -3, 10, 0);
    // The start is place -3 * 10 - 5 = -35 and becomes 0, and the end is place 10, the first cell
    // of row 1.
    EXPECT_EQ(down.at(0, 0).selected, 1);
    EXPECT_EQ(down.at(0, 1).selected, 1);
    // Row 1 was wholly selected by the run before, so this also shows that a new run replaces the
    // old one.
    EXPECT_EQ(down.at(1, 1).selected, 0);
    Select(down, 10, 0, 2000, 0, 5000);
    EXPECT_EQ(down.at(0, kLegacyLastRow).selected, 0) << "both ends below the grid";
    Select(down, 10, 0, 999, 0, 5000);
    // The run starts inside the grid this time, so its end is brought back to the last row. It
    // keeps its column 0, and the cell beside it stays unselected.
    EXPECT_EQ(down.at(0, kLegacyLastRow).selected, 1);
    EXPECT_EQ(down.at(1, kLegacyLastRow).selected, 0);
}

// A run of cells with one code is copied as one placeholder, and the name shown in them is
// dropped. He/She is capitalised at the start and after a full stop until a letter follows: in
// "Done. 4 " the digit leaves the capital due, and the x then ends it. A row filled to the width
// joins the next, so "Good work " with its ten cells runs on into "in class.", while a shorter row
// gives a line break.
TEST(LegacyGrid, SelectionCopiesAsReportText) {
    struct Case {
        const char* name;
        QString text;
        int width;
        int c1, r1, c2, r2;
        QString copied;
    };
    const Case cases[] = {
        {"run first", u"\x1b" u"AAnn\x07 is kind."_s, 80, 0, 0, 30, 0, u"[He/She] is kind."_s},
        {"after a plain word", u"Today \x1b" u"AAnn\x07 was kind."_s, 80, 0, 0, 30, 0, u"Today [he/she] was kind."_s},
        {"after a full stop", u"Done. \x1b" u"AAnn\x07 is."_s, 80, 0, 0, 30, 0, u"Done. [He/She] is."_s},
        {"after a digit the flag stays", u"Done. 4 \x1b" u"DAnn's\x07 x \x1b" u"DAnn's\x07"_s, 80, 0, 0, 30, 0,
         u"Done. 4 [His/Her] x [his/her]"_s},
        {"two codes side by side", u"\x1b" u"AAnn\x1bNAble\x07"_s, 80, 0, 0, 30, 0, u"[He/She][surname]"_s},
        {"fixed forms", u"\x1b" u"FAnn\x1bGx\x1bHx\x1bIx\x1bJx\x1bKx\x1bTx\x1bUx\x1bMok"_s, 80, 0, 0, 30, 0,
         u"[himself/herself][he/she][his/hers][his/her][boy/girl][him/her][He/She][His/Her]ok"_s},
        {"only selected cells move the sentence flag", u"Well \x1b" u"AAnn\x07"_s, 80, 6, 0, 7, 0, u"[He/She]"_s},
        {"heading, empty line and wrapped lines", u"\x1cMaths\x1dGood work in class.\rNext."_s, 10, 0, 0, 4, 4,
         u"Maths\n\nGood work in class.\nNext."_s},
        {"no line breaks at either end", u"\rAb\r\r"_s, 80, 0, 0, 5, 3, u"Ab"_s},
        {"rest of a row after its end passed over", u"ab\rcd"_s, 80, 0, 0, 79, 1, u"ab\ncd"_s},
    };
    // One grid serves all the cases, so text or selection left from one would show in the next.
    LegacyGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayOutLegacyText(grid, c.text, c.width);
        // The cells read "Well Ann" in the case that selects 6 to 7, so just the two n are
        // selected. "Well" is not, and the copy starts with a capital.
        Select(grid, c.width, c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(LegacySelectionText(grid, c.width), c.copied);
    }
}

TEST(LegacyGrid, OneCodeAcrossUnselectedCellsIsOnePlaceholder) {
    LegacyGrid grid;
    LayOutLegacyText(grid, u"\x1b" u"AAnn\x07 \x1b" u"ABob\x07 \x1bNAble"_s, 80);
    // Cells 3 and 7 are the spaces between the names and stay unselected. Ann and Bob both have
    // the code of he/she, and with no selected cell between them they join into one placeholder.
    for (int x : {0, 1, 2, 4, 5, 6}) grid.at(x, 0).selected = 1;
    EXPECT_EQ(LegacySelectionText(grid, 80), u"[He/She]"_s);
    // The first two letters of Able carry the surname's code, and the change of code starts a new
    // placeholder. Part of a run is enough to copy it.
    for (int x : {8, 9}) grid.at(x, 0).selected = 1;
    EXPECT_EQ(LegacySelectionText(grid, 80), u"[He/She][surname]"_s);
}

// Covers both a grid without text and one with text but no selection, as a copy may be asked for
// in either state.
TEST(LegacyGrid, NothingSelectedCopiesNothing) {
    LegacyGrid grid;
    EXPECT_EQ(LegacySelectionText(grid, 80), QString()) << "a grid never laid out";
    LayOutLegacyText(grid, u"Some text.\rMore."_s, 80);
    EXPECT_EQ(LegacySelectionText(grid, 80), QString());
}

}  // namespace
}  // namespace qm
