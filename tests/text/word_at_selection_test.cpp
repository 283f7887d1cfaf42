// The word around the active subject text's selection, for "the cat sat"
// and a few texts that test the word's edges.

#include <gtest/gtest.h>

#include <QString>

#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "text/word_at_selection.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The page items are one global list that GetWordAtSelection reads without being given an item. It
// is emptied before and after each test, so an active text left by one test cannot answer for
// another.
class WordAtSelection : public ::testing::Test {
protected:
    void SetUp() override { pageItemList.TakeAll(); }
    void TearDown() override { pageItemList.TakeAll(); }

    // Adds an active item to the global list and returns a reference to it, so that a test can go
    // on changing its selection and flags in place.
    static PageItem& AddText(const QString& text, qint32 type = kReportTextSection) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.text = text;
        item.active = 1;
        return item;
    }
};

TEST_F(WordAtSelection, WordAroundTheCaretOrSelection) {
    // Positions count the gaps between characters: in "the cat sat" the word "cat" lies between 4
    // and 7, and both of these edges still belong to it. A selection is widened at both ends, so 5
    // to 9 grows to 4 to 11 and gives "cat sat".
    const struct {
        const char* what;
        const char* text;
        qint32 start, end;
        const char* word;
    } cases[] = {
        {"caret inside cat", "the cat sat", 5, 5, "cat"},
        {"caret directly before cat", "the cat sat", 4, 4, "cat"},
        {"caret directly after cat", "the cat sat", 7, 7, "cat"},
        {"caret between two blanks", "the  cat", 4, 4, ""},
        {"caret at the very start", "the cat sat", 0, 0, "the"},
        {"caret at the very end", "the cat sat", 11, 11, "sat"},
        {"selection inside cat, anchor after", "the cat sat", 6, 5, "cat"},
        {"selection over two words", "the cat sat", 5, 9, "cat sat"},
        {"a hyphen joins, capitals count", "a Well-Read pupil", 4, 4, "Well-Read"},
        {"digits and apostrophes end a word", "x 12cat's", 5, 5, "cat"},
        {"letters beyond a-z end a word", "the caf\u00e9 sat", 5, 5, "caf"},
        {"a caret beyond the text is held at its end", "the cat", 40, 40, "cat"},
        {"a placeholder's word", "[he/she] went", 3, 3, "he"},
    };
    // One item serves all the cases, because a new one for each would leave several active texts
    // in the list.
    PageItem& item = AddText(QString());
    for (const auto& c : cases) {
        item.text = QString::fromUtf8(c.text);
        item.selectionStart = c.start;
        item.selectionEnd = c.end;
        EXPECT_EQ(GetWordAtSelection(), QString::fromUtf8(c.word)) << c.what;
    }
}

TEST_F(WordAtSelection, OnlyTheActiveSubjectTextThatMayChange) {
    PageItem& title = AddText(u"the cat sat"_s, kTitleSection);
    title.caret = title.selectionStart = title.selectionEnd = 5;
    EXPECT_EQ(GetWordAtSelection(), QString()) << "a Title is no subject text";

    // The Title stays active from here on. The later result "dog" therefore also shows that an
    // active Title standing earlier in the list does not hide the subject text.
    PageItem& text = AddText(u"the dog sat"_s);
    text.active = 0;
    text.selectionStart = text.selectionEnd = 5;
    EXPECT_EQ(GetWordAtSelection(), QString()) << "no active text";
    text.active = 1;
    EXPECT_EQ(GetWordAtSelection(), u"dog"_s);
    // Only this flag differs from the step before, which found "dog", so the empty result comes
    // from it alone.
    text.readOnly = 1;
    EXPECT_EQ(GetWordAtSelection(), QString()) << "a read-only text";
}

}  // namespace
}  // namespace qm
