// The style and colour tags as the format commands read and edit them: the
// two searches around a selection, stripping, tidying and widening a
// selection to whole tags.

#include "text/format_tags.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <QString>

namespace qm {
namespace {

using qm::test::U;

TEST(FormatTags, OpenTagBeforeLooksBackFromThePosition) {
    const struct {
        const char* text;
        qsizetype position;
        bool expected;
    } cases[] = {
        {"[b]very good work[/b]", 8, true},    // inside the run
        {"[b]very[/b]good", 11, false},        // the run closed before
        {"very good", 5, false},               // no tag at all
        {"[B]very good", 4, true},             // case ignored
        {"[b]x", 3, true},                     // right after the tag
        {"[b]x[/b] [b]y", 13, true},           // the nearest tag counts
        {"[b]x[/b] y", 10, false},
        {"[b]", 0, false},                     // nothing before the start
        {"[b]x", 99, true},                    // a position past the end is the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OpenTagBefore(U(c.text), c.position, u"[b]", u"[/b]"), c.expected) << c.position;
    }
}

TEST(FormatTags, CloseTagAfterStartsOneBeforeThePositionAndStopsBeforeTheLastCharacter) {
    const struct {
        const char* text;
        qsizetype position;
        bool expected;
    } cases[] = {
        {"[b]very good work[/b]", 12, true},
        {"[b]very good work", 12, false},       // no closing tag
        {"[b]very good[b] more[/b]", 12, false},  // an opening comes first
        {"good[/B]", 4, true},                 // case ignored
        {"goo[/b]", 4, true},                  // begins one before the position
        {"x[/b]", 0, true},                    // from 0 for position 0
        {"ab[/b]", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CloseTagAfter(U(c.text), c.position, u"[/b]", u"[b]"), c.expected) << c.position;
    }
}

TEST(FormatTags, StripFormatTagsRemovesStyleAndColourTagsOnly) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[Red]A[/red] [b]B[/b]", "A B"},
        {"[bullet]one [I]two[/i] [u][s]x[/s][/U]", "[bullet]one two x"},
        {"[green][blue][purple][pink][black]c[/black][/pink][/purple][/blue][/green]", "c"},
        {"[yellow]kept[/yellow] [b ]kept", "[yellow]kept[/yellow] [b ]kept"},
        {"[[b]b]", "[b]"},  // one pass: a tag made by the removal stays
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripFormatTags(U(c.text)), U(c.expected)) << c.text;
}

TEST(FormatTags, StripTagPairRemovesOneStyleInAnyCase) {
    EXPECT_EQ(StripTagPair(U("x[B]y[/b][i]z"), u"[b]", u"[/b]"), U("xy[i]z"));
}

TEST(FormatTags, TidyingTakesOnePassPerStep) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[b][b][b]", "[b][b]"},
        {"[i][I]x", "[i]x"},
        {"x[/u][/u]", "x[/u]"},
        {"a[s][/s]b", "ab"},
        {"[b]very[/b][b]good[/b]", "[b]verygood[/b]"},
        {"a[b] [/b]b", "a b"},
        {"[b]a[/b] [b]b[/b]", "[b]a b[/b]"},
        {"[b][/b]", ""},
        {"[b]x[/i][i]y", "[b]xy"},
        {"[red][red]x[/red][red]", "[red][red]x[/red][red]"},  // colours are left alone
        {"[b][b][/b][/b]", ""},  // doubled, then the empty pair
    };
    for (const auto& c : cases) EXPECT_EQ(TidyFormatTagText(U(c.text)), U(c.expected)) << c.text;
}

TEST(FormatTags, WideningMovesEachEndOutOfATag) {
    const struct {
        const char* name;
        const char* text;
        qint32 start, end;
        qint32 startAfter, endAfter;
    } cases[] = {
        {"start just after \"[/\"", "ab[/b]cd", 4, 7, 2, 7},
        {"a \"]\" nearer than any \"[\"", "[b]ab cd", 5, 6, 5, 6},
        {"end inside a tag", "ab[red]cd", 0, 4, 0, 7},
        {"end before a \"[\"", "ab[b]cd", 0, 1, 0, 1},
        {"both ends inside", "[b]x[/b]", 1, 6, 0, 8},
        {"reversed ends", "ab[/b]cd", 7, 4, 2, 7},
        {"no brackets", "plain text", 2, 5, 2, 5},
        {"past the end", "ab", 1, 9, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint32 start = c.start;
        qint32 end = c.end;
        WidenSelectionToTags(U(c.text), start, end);
        EXPECT_EQ(start, c.startAfter);
        EXPECT_EQ(end, c.endAfter);
    }
}

}  // namespace
}  // namespace qm
