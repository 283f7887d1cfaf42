/*
 * Checks where the caret and selection land as exact boxes, and when the view must scroll to
 * follow the caret. The drawing tests fill in the fixture's item, call Render, and compare the
 * boxes collected in out.boxes, written as "x,y widthxheight". Boxes are told apart by colour, so
 * caret and selection can be checked separately in one drawing. The scroll test needs no fixture
 * and calls ScrollTargetForCaret on plain numbers.
 */
#include "editor/caret_selection.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "model/report_page_state.h"
#include "render/focused_text_fixture.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using Boxes = std::vector<std::string>;

constexpr quint32 kCaretBlack = 0;
// Red sits in the lowest byte and blue in the highest, the reverse of the usual RRGGBB hex order.
constexpr quint32 kSelectionBlue = 0xFF8000;  // RGB(0, 128, 255)

// Drawn as the editor draws an item on its canvas.
class CaretAndSelection : public test::FocusedText {
protected:
    CaretAndSelection() { caretSteps = &kCaretSteps; }
};

TEST_F(CaretAndSelection, TheCaretIsDrawnOnceWhereTheCursorStands) {
    const struct {
        const char* what;
        QString text;
        qint32 cursor;
        int right;
        Boxes caret;
    } cases[] = {
        {"before the first character", u"Hello world"_s, 0, 1000, {"9,0 3x40"}},
        {"inside the first word", u"Hello world"_s, 3, 1000, {"39,0 3x40"}},
        {"after the first word, before its space", u"Hello world"_s, 5, 1000, {"59,0 3x40"}},
        {"after the space", u"Hello world"_s, 6, 1000, {"69,0 3x40"}},
        {"at the end of the text", u"Hello world"_s, 11, 1000, {"119,0 3x40"}},
        {"after a space that filled its line: the next line's start", u"Hello world"_s, 6, 100, {"9,40 3x40"}},
        {"before a line feed", u"ab\ncd"_s, 2, 1000, {"29,0 3x40"}},
        {"after a line feed", u"ab\ncd"_s, 3, 1000, {"9,40 3x40"}},
        {"on the empty last line of a text ending in a line feed", u"ab\n"_s, 3, 1000, {"9,40 3x40"}},
        {"before a tab", u"a\tb"_s, 1, 1000, {"19,0 3x40"}},
        {"in an empty text", QString(), 0, 1000, {"9,0 3x40"}},
        {"past the end of a shortened text: at its end", u"ab"_s, 50, 1000, {"29,0 3x40"}},
        {"before the start: at the start", u"ab"_s, -4, 1000, {"9,0 3x40"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture persists across rows, so boxes from the previous row would otherwise be
        // counted again.
        out.boxes.clear();
        item.caret = c.cursor;
        Render(c.text, c.right);
        EXPECT_EQ(BoxesIn(kCaretBlack), c.caret);
    }
}

// Each row breaks just one of the three conditions, so a dropped check shows up in its own row.
TEST_F(CaretAndSelection, OnlyTheFocusedItemDrawnOnScreenShowsTheCaretAndSelection) {
    const struct {
        const char* what;
        qint32 active, screen;
        int draw;
    } cases[] = {
        {"another item", 0, 1, 1},
        {"drawn for output", 1, 0, 1},
        {"measured", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.boxes.clear();
        item.active = c.active;
        reportPage.screenRendering = c.screen;
        item.caret = 2;
        item.selectionStart = 1;
        item.selectionEnd = 4;
        Render(u"Hello world"_s, 1000, c.draw);
        EXPECT_TRUE(out.boxes.empty());
    }
}

TEST_F(CaretAndSelection, TheSelectionIsOneBoxPerLine) {
    const struct {
        const char* what;
        QString text;
        qint32 start, end;
        int right;
        Boxes boxes;
    } cases[] = {
        {"inside one word", u"Hello world"_s, 1, 4, 1000, {"19,0 30x40"}},
        {"its ends either way round", u"Hello world"_s, 4, 1, 1000, {"19,0 30x40"}},
        {"over a space to the next word", u"Hello world"_s, 3, 8, 1000, {"39,0 50x40"}},
        {"the whole text", u"Hello world"_s, 0, 11, 1000, {"9,0 110x40"}},
        // Line 1 "aaaa bbbb" up to x 100, line 2 "cccc".
        {"from the middle of line 1 to the middle of line 2", u"aaaa bbbb cccc"_s, 2, 12, 110,
         {"29,0 71x40", "10,40 19x40"}},
        {"to the end of a line and on", u"aaaa bbbb cccc"_s, 5, 14, 110, {"59,0 41x40", "10,40 39x40"}},
        {"an end past a shortened text is its end", u"Hello"_s, 2, 90, 1000, {"29,0 30x40"}},
        {"no selection", u"Hello world"_s, 3, 3, 1000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.boxes.clear();
        // The caret may be drawn too, so the check below filters by the selection colour.
        item.caret = 0;
        item.selectionStart = c.start;
        item.selectionEnd = c.end;
        Render(c.text, c.right);
        EXPECT_EQ(BoxesIn(kSelectionBlue), c.boxes);
    }
}

TEST(CaretScrollStep, KeepsTheCaretInTheMiddleThreeFifthsOfTheVisibleArea) {
    const struct {
        const char* what;
        double caretY;
        int scrollY, height;
        // Empty means the caret is already inside the band, edges included, and no scrolling is
        // needed.
        std::optional<qint32> target;
    } cases[] = {
        {"above the band: the band's top comes to the caret", 1050, 1000, 500, 950},
        {"at the band's top edge", 1100, 1000, 500, std::nullopt},
        {"inside the band", 1200, 1000, 500, std::nullopt},
        {"at the band's bottom edge", 1400, 1000, 500, std::nullopt},
        {"below the band: scrolled down by what it is below", 1450, 1000, 500, 1050},
        {"above the band near the top: never below 0", 30, 0, 500, 0},
        {"a fifth that is not whole", 450, 0, 502, 48},
        {"half a pixel above rounds to even", 1099.5, 1000, 500, 1000},
    };
    // With height 500 a fifth is 100, so scroll 1000 gives a band from 1100 to 1400. Height 502
    // puts the bottom edge at 401.6, so a caret at 450 needs 48.4, rounded to 48.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScrollTargetForCaret(c.caretY, c.scrollY, c.height), c.target);
    }
}

}  // namespace
}  // namespace qm
