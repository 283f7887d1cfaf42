// Finding misspelt words in the subject texts of a page laid out in the
// offscreen editor area, moving on to the next text to check, and replacing
// the word around the selection.

#include "editor/spelling_search.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/clock.h"
#include "editor/active_text_fixture.h"
#include "editor/editor_area.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"
#include "text/dictionary_words.h"
#include "text/text_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The undo entries must carry this id, which the replacement test compares.
constexpr qint32 kSpellingPupil = 12;

class SpellingSearch : public test::ActiveTextTest {
protected:
    void SetUp() override {
        ActiveTextTest::SetUp();
        // Each reading is one millisecond later than the one before, so code that compares times
        // sees them move on without any real waiting.
        programClock.millisecondsNow = [this] { return ++milliseconds; };
        reportPage.currentStudentId = kSpellingPupil;
        openPupil.currentStudentKnownAs = u"Sasha"_s;
        openPupil.currentStudentGender = 1;
        userSettings.RenderCommands = 0;
        editorChoices.reset();
        misspeltWord.reset();
        Know({u"the"_s, u"cat"_s, u"sat"_s, u"is"_s, u"keen"_s, u"good"_s, u"well"_s, u"tis"_s, u"lovely"_s,
              u"reads"_s});
    }
    void TearDown() override {
        ActiveTextTest::TearDown();
    }
    // Fills the dictionary directly and marks it ready, without going through the loader. The
    // reset replaces the earlier words, so anything outside the given list is a misspelling.
    static void Know(const QStringList& words) {
        spellingState.reset();
        for (const QString& word : words) spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, 0));
        spellingFlags.dictionaryReady.store(1);
    }
    // The text is laid out before drawn is set to 1, and scrollToCaret is cleared. A later 0 in
    // drawn or 1 in scrollToCaret therefore comes from the function under test and not from this
    // setup.
    void Put(const QString& text, qint32 selStart, qint32 selEnd, qint32 caret) {
        item->text = text;
        item->selectionStart = selStart;
        item->selectionEnd = selEnd;
        item->caret = caret;
        item->readOnly = 0;
        item->scrollToCaret = 0;
        ArrangeEditorArea(1);
        item->drawn = 1;
    }

    qint64 milliseconds = 0;
};

TEST_F(SpellingSearch, FindNextMisspellingSelectsExactlyTheUnknownWordWithTheCaretInside) {
    // The expected caret is the middle of the word, rounded down: 12..16 gives 14 and 8..11 gives
    // 9. With fromStart 0 the search begins at selEnd, where -5 counts as the start of the text
    // and 99 finds nothing.
    const struct {
        const char* name;
        const char* text;
        int fromStart;
        qint32 selEnd;  // the search goes on after it unless fromStart
        int found;
        qint32 start, end, caret;
    } cases[] = {
        {"a placeholder is skipped whole", "[He/She] is keen.", 1, 0, 0, 0, 0, 0},
        {"the word before the final stop", "[He/She] is kene.", 1, 0, 1, 12, 16, 14},
        {"the last word of a text", "the cat sta", 1, 0, 1, 8, 11, 9},
        {"a choice right after a word", "good[He/She]", 1, 0, 1, 5, 7, 6},
        {"a trailing hyphen is dropped", "well- sat", 1, 0, 0, 0, 0, 0},
        {"an unknown word before its hyphen", "the wel- cat", 1, 0, 1, 4, 7, 5},
        {"a leading apostrophe is dropped", "'tis good", 1, 0, 0, 0, 0, 0},
        {"an unknown word after its apostrophe", "'twas good", 1, 0, 1, 1, 5, 3},
        {"a capital through lower case", "Lovely cat", 1, 0, 0, 0, 0, 0},
        {"a capital word lower case does not know", "the Lovly cat", 1, 0, 1, 4, 9, 6},
        {"a five-letter word at bound 10", "good cat, qwert is good", 1, 0, 1, 10, 15, 12},
        {"the search goes on after the selection", "teh cat teh", 0, 3, 1, 8, 11, 9},
        {"fromStart ignores the selection", "teh cat teh", 1, 3, 1, 0, 3, 1},
        {"nothing after the last misspelling", "teh cat sat", 0, 3, 0, 0, 0, 0},
        {"a selection past the text's end", "teh cat", 0, 99, 0, 0, 0, 0},
        {"a negative selection starts at the start", "teh cat", 0, -5, 1, 0, 3, 1},
        {"an unclosed placeholder is not checked", "the [qwe rty", 1, 0, 0, 0, 0, 0},
        {"a hyphen alone is no word", "the - cat", 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(QString::fromUtf8(c.text), 0, c.selEnd, 0);
        // A marker that the search would not produce itself, so that the check below can tell an
        // untouched value from one written again.
        editorChoices.selectedText = u"before"_s;
        EXPECT_EQ(FindNextMisspelling(c.fromStart), c.found);
        // A search without a result must leave the selection, the selected word and the drawn
        // state alone, because the window goes on using them.
        if (c.found == 0) {
            EXPECT_EQ(item->selectionEnd, c.selEnd) << "nothing moves when nothing is found";
            EXPECT_EQ(editorChoices.selectedText, u"before"_s);
            EXPECT_EQ(item->drawn, 1);
            continue;
        }
        EXPECT_EQ(item->selectionStart, c.start);
        EXPECT_EQ(item->selectionEnd, c.end);
        EXPECT_EQ(item->caret, c.caret);
        EXPECT_EQ(editorChoices.selectedText, item->text.mid(c.start, c.end - c.start));
        EXPECT_EQ(item->drawn, 0) << "the new selection is drawn";
    }
}

TEST_F(SpellingSearch, NothingIsMisspeltWithoutADictionaryOrAnActiveText) {
    // The text has two misspellings, and each row takes away just one condition. A result of 0 can
    // then be put down to that condition.
    const struct {
        const char* name;
        bool ready;
        qint32 active;
        qint32 readOnly;
    } cases[] = {
        {"the dictionary still loading", false, 1, 0},
        {"no active text", true, 0, 0},
        {"a read-only text", true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"teh cat teh"_s, 0, 0, 0);
        spellingFlags.dictionaryReady.store(c.ready ? 1 : 0);
        item->active = c.active;
        item->readOnly = c.readOnly;
        EXPECT_EQ(FindNextMisspelling(1), 0);
        EXPECT_EQ(item->selectionEnd, 0);
        EXPECT_TRUE(editorChoices.selectedText.isEmpty());
        // Both are set back at the end of each pass, as Put restores neither of them and the next
        // row would fail for the wrong reason.
        spellingFlags.dictionaryReady.store(1);
        item->active = 1;
    }
    spellingFlags.dictionaryReady.store(0);
    // The lookup of a single word has to hold back as well while the dictionary loads, or every
    // word would seem misspelt.
    EXPECT_EQ(FindMisspeltWord(u"teh"_s, 1), 0);
}

TEST_F(SpellingSearch, ReplaceWordAtCaretReplacesTheWordAroundTheSelectionWithOneUndoEntry) {
    // The caret ends one place before the end of the new word: "dog" at 4..7 leaves it at 6, and
    // at 8..11 at 10. A position of 99 is brought back to the end of the text and so meets "sat".
    // A single letter such as "I" is not replaced.
    const struct {
        const char* name;
        const char* text;
        qint32 selStart, selEnd;
        qint32 readOnly;
        bool pastSet;
        const char* result;
        qint32 caret;
    } cases[] = {
        {"the caret inside the word", "the cat sat", 5, 5, 0, false, "the dog sat", 6},
        {"the caret just before it", "the cat sat", 4, 4, 0, false, "the dog sat", 6},
        {"the caret just after it", "the cat sat", 7, 7, 0, false, "the dog sat", 6},
        {"a selection inside the word, backwards", "the cat sat", 6, 5, 0, false, "the dog sat", 6},
        {"a selection past the text's end", "the cat sat", 99, 120, 0, false, "the cat dog", 10},
        {"the caret between two blanks", "the  cat", 4, 4, 0, false, "the  cat", 4},
        {"a one-letter word", "I am", 1, 1, 0, false, "I am", 1},
        {"a read-only text", "the cat sat", 5, 5, 1, false, "the cat sat", 5},
        {"a past report set", "the cat sat", 5, 5, 0, true, "the cat sat", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = QString::fromUtf8(c.text);
        Put(before, c.selStart, c.selEnd, c.caret);
        item->readOnly = c.readOnly;
        // Any set other than the current one will do for a past set, and the one just before it is
        // used.
        schoolRecords.currentReportId = c.pastSet ? test::kActiveTextSet - 1 : test::kActiveTextSet;
        undoLists.undoList.clear();
        // The result is 0 whether or not a word was replaced, so the test has to judge by the text
        // and the undo list.
        EXPECT_EQ(ReplaceWordAtCaret(u"dog"_s), 0);
        EXPECT_EQ(item->text, QString::fromUtf8(c.result));
        EXPECT_EQ(item->caret, c.caret);
        const bool changed = item->text != before;
        // Exactly one entry when the text changed and none when it did not, so that an undo never
        // appears to do nothing.
        ASSERT_EQ(undoLists.undoList.size(), changed ? 1 : 0);
        if (!changed) continue;
        EXPECT_EQ(item->selectionStart, c.caret);
        EXPECT_EQ(item->selectionEnd, c.caret);
        // The entry keeps the whole text from before the replacement, together with the pupil and
        // subject it belongs to.
        EXPECT_EQ(undoLists.undoList.front().text, before);
        EXPECT_EQ(undoLists.undoList.front().student, kSpellingPupil);
        EXPECT_EQ(undoLists.undoList.front().subject, test::kActiveTextSubject);
        EXPECT_EQ(item->scrollToCaret, 1);
    }
    // The report set is shared state and the last row leaves a past set in it.
    schoolRecords.currentReportId = test::kActiveTextSet;
}

// A page of four texts: English's read-only one and its editable one, then
// Maths' text.
class NextSection : public SpellingSearch {
protected:
    // The page runs on from the fixture's own text: the English text is at index 3, the Maths
    // title at 4 and its text at 5. The start positions in the test below rest on this, so an item
    // added in between shifts them.
    void SetUp() override {
        SpellingSearch::SetUp();
        item->readOnly = 1;
        item->text = u"Locked text with her"_s;
        sub = &Add(kSubHeadingSection, u"Reading"_s);
        english = &Add(kReportTextSection, u"She reads with her"_s);
        maths = &Add(kTitleSection, u"Maths"_s);
        mathsText = &Add(kReportTextSection, u"She counts"_s);
        ArrangeEditorArea(1);
        english->active = 1;
    }
    // The fixture keeps pointers to these items while further ones are added, so the list must not
    // move its items as it grows.
    PageItem& Add(qint32 type, const QString& text) {
        PageItem& added = pageItemList.Add();
        added.type = type;
        added.subjectId = test::kActiveTextSubject + (type == kTitleSection ? 1 : 0);
        added.text = text;
        return added;
    }
    qsizetype IndexOf(const PageItem* p) const { return pageItemList.IndexOf(p); }

    PageItem* sub = nullptr;
    PageItem* english = nullptr;
    PageItem* maths = nullptr;
    PageItem* mathsText = nullptr;
};

TEST_F(NextSection, MovesToTheNextEditableTextAndCorrectsItsLastWordOnlyInTheCurrentSet) {
    // Starting at 4 passes the English text and lands on the one under Maths. Starting at 6 is
    // behind the last item and gives -1, while -3 is treated like 0.
    const struct {
        const char* name;
        int startIndex;
        bool pastSet;
        int found;  // 0 English's editable text, 1 Maths' text, -1 none
        bool corrected;
    } cases[] = {
        {"the read-only text is passed over", 0, false, 0, true},
        {"from the text itself", 3, false, 0, true},
        {"a later start", 4, false, 1, false},
        {"a past report set leaves the last word", 0, true, 0, false},
        {"past the last text", 6, false, -1, false},
        {"a negative start is the first", -3, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that corrects the last word changes this text, so it is put back before each
        // search.
        english->text = u"She reads with her"_s;
        schoolRecords.currentReportId = c.pastSet ? test::kActiveTextSet - 1 : test::kActiveTextSet;
        // Only the locked text is active beforehand. The search thus has to switch it off as well
        // as switch the new one on.
        for (PageItem& p : pageItemList) p.active = 0;
        item->active = 1;  // the locked text was active before
        editorChoices.selectedText = u"teh"_s;
        const int index = FindNextMisspeltSection(c.startIndex);
        if (c.found < 0) {
            EXPECT_EQ(index, -1);
            EXPECT_EQ(item->active, 1) << "nothing changes when there is no text to go to";
            continue;
        }
        PageItem* target = c.found == 0 ? english : mathsText;
        EXPECT_EQ(index, IndexOf(target));
        for (const PageItem& p : pageItemList) EXPECT_EQ(p.active, &p == target ? 1 : 0);
        EXPECT_TRUE(editorChoices.selectedText.isEmpty());
        // The last word "her" is turned into a bracketed choice, so a corrected text ends in "]".
        // Under a past set the move is still made but the text stays the same.
        EXPECT_EQ(english->text != u"She reads with her"_s, c.corrected);
        if (c.corrected) {
            EXPECT_TRUE(english->text.endsWith(u']')) << english->text.toStdString();
        } else {
            EXPECT_EQ(target->caret, target->text.size()) << "the caret at the end";
        }
        EXPECT_EQ(item->text, u"Locked text with her"_s) << "the read-only text is never touched";
    }
    schoolRecords.currentReportId = test::kActiveTextSet;
}

}  // namespace
}  // namespace qm
