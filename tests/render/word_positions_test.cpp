#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "focused_text_fixture.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "render/item_buttons.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using Entries = std::vector<std::string>;

// An entry as "tokenStart token charIndex character left-right top-bottom",
// with TAB and LF shown as \t and \n.
std::string DescribeWordPosition(const WordPosition& p) {
    // The text is taken by value, so the replacing works on a copy and the recorded entry keeps
    // its real TAB and LF.
    auto shown = [](QString text) { return text.replace(u'\t', u"\\t"_s).replace(u'\n', u"\\n"_s); };
    return QStringLiteral("%1 '%2' %3 '%4' %5-%6 %7-%8")
        .arg(p.tokenStart)
        .arg(shown(p.token))
        .arg(p.charIndex)
        .arg(shown(p.character))
        .arg(p.left)
        .arg(p.right)
        .arg(p.top)
        .arg(p.bottom)
        .toStdString();
}

class WordPositions : public test::FocusedText {
protected:
    // Keeps the order of recording, which the comparisons check along with the boxes.
    Entries Recorded() const {
        Entries entries;
        for (const WordPosition& p : wordPositions.wordPositionList) entries.push_back(DescribeWordPosition(p));
        return entries;
    }
};

// The closing entry has an empty token and character, an index equal to the text's length, and a
// box from the last character to the right limit. In the wrapping case "aaaa" and the space reach
// 60; "bbbb" would end at 100, past the limit of 90, so it starts again at 10 on the next line.
// The word wider than its line ends at 110 against a limit of 60, so its closing box has its left
// beyond its right.
TEST_F(WordPositions, ARecordingRenderBoxesEveryCharacterAndTheEnds) {
    const struct {
        const char* what;
        QString text;
        int right;
        Entries entries;
    } cases[] = {
        {"a two-letter word: its letters and the end", u"ab"_s, 1000,
         {"0 'ab' 0 'a' 10-20 0-40", "0 'ab' 1 'b' 20-30 0-40", "2 '' 2 '' 30-1000 0-40"}},
        {"an empty text: the end alone", QString(), 1000, {"0 '' 0 '' 10-1000 0-40"}},
        {"a tab to its stop", u"\tA"_s, 1000,
         {"0 '\\t' 0 '\\t' 10-138 0-40", "1 'A' 1 'A' 138-148 0-40", "2 '' 2 '' 148-1000 0-40"}},
        {"a space that fills its line and the word on the next", u"aaaa bbbb"_s, 90,
         {"0 'aaaa' 0 'a' 10-20 0-40", "0 'aaaa' 1 'a' 20-30 0-40", "0 'aaaa' 2 'a' 30-40 0-40",
          "0 'aaaa' 3 'a' 40-50 0-40", "4 ' bbbb' 4 ' ' 50-60 0-40", "5 'bbbb' 5 'b' 10-20 40-80",
          "5 'bbbb' 6 'b' 20-30 40-80", "5 'bbbb' 7 'b' 30-40 40-80", "5 'bbbb' 8 'b' 40-50 40-80",
          "9 '' 9 '' 50-90 40-80"}},
        {"a word wider than the line ends the blank line before it", u"abcdefghij"_s, 60,
         {"0 '' 0 '' 10-60 0-40", "0 'abcdefghij' 0 'a' 10-20 40-80", "0 'abcdefghij' 1 'b' 20-30 40-80",
          "0 'abcdefghij' 2 'c' 30-40 40-80", "0 'abcdefghij' 3 'd' 40-50 40-80",
          "0 'abcdefghij' 4 'e' 50-60 40-80", "0 'abcdefghij' 5 'f' 60-70 40-80",
          "0 'abcdefghij' 6 'g' 70-80 40-80", "0 'abcdefghij' 7 'h' 80-90 40-80",
          "0 'abcdefghij' 8 'i' 90-100 40-80", "0 'abcdefghij' 9 'j' 100-110 40-80",
          "10 '' 10 '' 110-60 40-80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wordPositions.wordPositionList.clear();
        Render(c.text, c.right, 0, 1);
        EXPECT_EQ(Recorded(), c.entries);
    }
}

// Without assessments the margin's buttons stand beside a Report Text, two
// abreast beside a low one: on screen its words wrap before them, printed
// they take the whole width.
TEST_F(WordPositions, OnScreenTheTextWrapsBeforeTheMarginButtons) {
    const int edition = programIdentity.mainEditionFlag;
    programIdentity.mainEditionFlag = 1;
    // With the 100 set at the right, the text's own width ends at 2100 - 100 = 2000, the figure
    // the buttons are checked against below.
    startupState.pageWidth = 2100;
    schoolDetails.left = 100;
    schoolDetails.right = 100;
    schoolDetails.assessment = 0;
    item.zoom = 0.25;
    item.height = 176;
    item.text = QString(u"word "_s).repeated(40);
    const double buttons = ItemButtonsLeft(item, startupState.pageWidth);
    ASSERT_LT(buttons, 2000) << "the buttons reach over the text's width";
    for (const int screen : {1, 0}) {
        SCOPED_TRACE(screen);
        reportPage.screenRendering = screen;
        wordPositions.wordPositionList.clear();
        // Measuring is enough here, as the boxes are recorded without drawing.
        RenderSection(item, {.draw = false, .recordWords = true, .outputOpen = true});
        ASSERT_FALSE(wordPositions.wordPositionList.isEmpty());
        // The furthest right edge, passing over spaces. The closing entry's character is empty,
        // not a space, so it counts too: on screen, the limit it runs to must also lie before the
        // buttons.
        double reach = 0;
        for (const WordPosition& p : wordPositions.wordPositionList)
            if (p.character != u" "_s) reach = std::max(reach, double(p.right));
        // The printed pass must reach past the buttons; without it, a text too narrow in both
        // modes would still satisfy the screen checks.
        if (screen == 0) {
            EXPECT_GT(reach, buttons) << "printed, the text keeps its width";
            continue;
        }
        EXPECT_LE(reach, buttons);
        // Beside the item as laid out, every button stands clear of the text.
        for (const ItemButtonBox& box : ItemButtonBoxes(item, startupState.pageWidth)) EXPECT_GE(box.x, reach);
    }
    // Both values are shared by the whole program, so they are set back for the tests that follow.
    reportPage.screenRendering = 0;
    programIdentity.mainEditionFlag = edition;
}

TEST_F(WordPositions, ALineFeedIsBoxedToTheRightLimitAndTheNextLineStartsBelow) {
    Render(u"a\nb"_s, 500, 0, 1);
    const Entries entries = Recorded();
    // Four is the least: "a", the line feed, "b" and the end. The last two are looked up from the
    // back, so further entries between the lines are allowed.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0], "0 'a' 0 'a' 10-20 0-40");
    EXPECT_EQ(entries[1], "1 '\\n' 1 '\\n' 20-500 0-40");
    EXPECT_EQ(entries[entries.size() - 2], "2 'b' 2 'b' 10-20 40-80");
    EXPECT_EQ(entries.back(), "3 '' 3 '' 20-500 40-80");
}

TEST_F(WordPositions, LineTopsAndBottomsRoundHalfToEven) {
    // A height ending in a half puts the first line's bottom and the second's top both at 40.5.
    // Rounding half up would give 41; half to even gives 40 for both, so the two boxes meet.
    out.lineHeight = 40.5;
    Render(u"a\nb"_s, 500, 0, 1);
    const Entries entries = Recorded();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "0 'a' 0 'a' 10-20 0-40");  // 0 to 40.5
    EXPECT_EQ(entries.back(), "3 '' 3 '' 20-500 40-81");   // 40.5 to 81
}

// Each of the seven entries must carry "Amelia." with its full stop, as it stands in the text, and
// not just the forename.
TEST_F(WordPositions, AMarkedWordKeepsTheTokenItWasReadFrom) {
    openPupil.currentStudentForename = u"Amelia"_s;
    Render(u"Amelia."_s, 1000, 1, 1);
    EXPECT_EQ(Recorded(), (Entries{"0 'Amelia.' 0 'A' 10-20 0-40", "0 'Amelia.' 1 'm' 20-30 0-40",
                                   "0 'Amelia.' 2 'e' 30-40 0-40", "0 'Amelia.' 3 'l' 40-50 0-40",
                                   "0 'Amelia.' 4 'i' 50-60 0-40", "0 'Amelia.' 5 'a' 60-70 0-40",
                                   "0 'Amelia.' 6 '.' 70-80 0-40", "7 '' 7 '' 80-1000 0-40"}));
}

// The tag's three characters get no box but still count, so "a" has index 3. The middle between 10
// and 1000 is 505, and a text 20 wide therefore runs from 495 to 515.
TEST_F(WordPositions, ACentredLineIsRecordedOnceWhereItStands) {
    Render(u"[c]ab"_s, 1000, 0, 1);
    EXPECT_EQ(Recorded(), (Entries{"3 'ab' 3 'a' 495-505 0-40", "3 'ab' 4 'b' 505-515 0-40",
                                   "5 '' 5 '' 515-1000 0-40"}));
}

TEST_F(WordPositions, DrawingAndMeasuringRecordTheSameBoxesAndOnlyWhenAsked) {
    reportPage.screenRendering = 0;
    const QString text = u"One two\tthree\nfour five six seven"_s;
    Render(text, 120, 0, 1);
    const Entries measured = Recorded();
    // The text has 33 characters, so with the end there are at least 34 entries. This also keeps
    // the comparison below from passing on two empty lists.
    EXPECT_GT(measured.size(), text.size());
    wordPositions.wordPositionList.clear();
    Render(text, 120, 1, 1);
    EXPECT_EQ(Recorded(), measured);
    wordPositions.wordPositionList.clear();
    // Drawing and then measuring with recording off must both leave the list empty.
    Render(text, 120, 1, 0);
    Render(text, 120, 0, 0);
    EXPECT_TRUE(wordPositions.wordPositionList.isEmpty());
}

}  // namespace
}  // namespace qm
