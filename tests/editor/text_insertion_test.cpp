// Putting text into the active subject text and correcting the word at its
// caret, on a page laid out in the offscreen editor area with real fonts.

#include "editor/text_insertion.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

#include "core/clock.h"
#include "editor/active_text_fixture.h"
#include "editor/editor_area.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"
#include "render/section_rendering_state.h"
#include "text/text_state.h"
#include "toolkit/font.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Runs InsertTextAtCaret and AutoCorrectWordAtCaret over tables of short texts, each row giving a
// text, a caret and the outcome required. Put loads a row into the fixture's one item and lays out
// the area; the function under test then changes that item, and the checks read back its text,
// caret, selection and counters. Undo entries land in undoLists, which the tests share with the
// code they call. The last two tests cover states in which the correction alone, or both
// functions, must leave the text as it is.
constexpr qint32 kTextSchoolSet = test::kActiveTextSet;
constexpr qint32 kTextPupil = 12;
constexpr qint32 kTextEnglish = test::kActiveTextSubject;

// One English text of the pupil Alexandra ("Sasha", code 1) laid out on the
// page and active, the school's report set shown.
class TextInsertion : public test::ActiveTextTest {
protected:
    void SetUp() override {
        // The base runs first, so that the clock and pupil values set below replace whatever it
        // stores.
        ActiveTextTest::SetUp();
        // Each reading is one higher than the last, starting at 1, so no two readings are equal
        // and no result depends on the real time.
        programClock.millisecondsNow = [this] { return ++milliseconds; };
        reportPage.currentStudentId = kTextPupil;
        // The correction rows depend on both names: "Alexandra" must become [forename], while
        // "Sasha" must become a pronoun placeholder.
        openPupil.currentStudentForename = u"Alexandra"_s;
        openPupil.currentStudentKnownAs = u"Sasha"_s;
        openPupil.currentStudentGender = 1;
    }
    void TearDown() override {
        ActiveTextTest::TearDown();
    }

    // The text with an empty selection at `caret` (or the given selection),
    // measured as the page shows it.
    void Put(const QString& text, qint32 caret, qint32 selStart = -1, qint32 selEnd = -1) {
        item->text = text;
        item->caret = caret;
        // A negative bound means "use the caret", so negative bounds cannot be stored as given: -4
        // and -2 with the caret at -1 put -1 in all three fields.
        item->selectionStart = selStart < 0 ? caret : selStart;
        item->selectionEnd = selEnd < 0 ? caret : selEnd;
        // Both counters start at zero, so what a test reads afterwards comes from its own call.
        item->scrollToCaret = 0;
        item->editCount = 0;
        // The layout comes last because it has to measure the new text; the height compared later
        // is taken from it.
        ArrangeEditorArea(1);
    }

    qint64 milliseconds = 0;
};

// Selection bounds may come in either order: 7 to 4 still replaces "cat". Positions outside the
// text are brought inside, so a caret at 60 in "the cat" inserts at 7 and ends at 8. swallowSpace
// acts only on a deletion: removing 8 to 11 from "the cat sat" also takes the space at 7, but a
// selection whose lower bound is 1 keeps the space at 0.
TEST_F(TextInsertion, InsertTextAtCaretReplacesTheSelectionAsTheFlagsAsk) {
    const struct {
        const char* name;
        const char* text;
        qint32 selStart, selEnd, caret;
        const char* insert;
        bool allowEmpty, forceArrange, markEdited, pushUndo, swallowSpace, replaceWhole;
        const char* result;
        qint32 caretAfter;
        int returned;
        int scrolls;
    } cases[] = {
        {"typed in a word", "the cat sat", 4, 4, 4, "x", 0, 0, 0, 0, 0, 0, "the xcat sat", 5, 0, 0},
        {"a right-to-left selection", "the cat sat", 7, 4, 4, "dog", 0, 0, 0, 0, 0, 0, "the dog sat", 7, 0, 0},
        {"an empty text is not inserted", "the cat sat", 4, 7, 5, "", 0, 1, 1, 1, 1, 0, "the cat sat", 5, 0, 0},
        {"a deletion takes the space before", "the cat sat", 8, 11, 11, "", 1, 0, 0, 0, 1, 0, "the cat", 7, 0, 0},
        {"a deletion at bound 1 keeps it", " sat on", 1, 4, 4, "", 1, 0, 0, 0, 1, 0, "  on", 1, 0, 0},
        {"a deletion without swallowSpace", "the cat sat", 11, 8, 8, "", 1, 0, 0, 0, 0, 0, "the cat ", 8, 0, 0},
        {"a typed text swallows nothing", "the cat sat", 8, 11, 11, "ran", 0, 0, 0, 0, 1, 0, "the cat ran", 11, 0, 0},
        {"replaceWhole", "the cat sat", 2, 3, 3, "New text", 0, 0, 0, 0, 0, 1, "New text", 8, 0, 0},
        {"forced arrangement, marked", "the cat sat", 3, 3, 3, "!", 0, 1, 1, 0, 0, 0, "the! cat sat", 4, 1, 1},
        {"marked without arrangement", "the cat sat", 3, 3, 3, "!", 0, 0, 1, 0, 0, 0, "the! cat sat", 4, 0, 0},
        {"new lines change the height", "the cat sat", 11, 11, 11, "\ntwo\nthree", 0, 0, 1, 0, 0, 0,
         "the cat sat\ntwo\nthree", 21, 1, 1},
        {"positions past the end", "the cat", 40, 50, 60, "!", 0, 0, 0, 0, 0, 0, "the cat!", 8, 0, 0},
        {"a negative selection", "the cat", -4, -2, -1, "A ", 0, 0, 0, 0, 0, 0, "A the cat", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(QString::fromUtf8(c.text), c.caret, c.selStart, c.selEnd);
        // Taken after Put has laid out the old text, so that the row with line breaks has a height
        // to grow from.
        const int heightBefore = item->height;
        // The call returns 1 when forceArrange is set, or when the inserted lines change the
        // height; "marked without arrangement" returns 0 because the text still fits its old
        // height. An empty text that is refused returns 0 even with forceArrange set.
        EXPECT_EQ(InsertTextAtCaret(QString::fromUtf8(c.insert), {.allowEmpty = c.allowEmpty,
                                                                       .forceArrange = c.forceArrange,
                                                                       .markEdited = c.markEdited,
                                                                       .pushUndo = c.pushUndo,
                                                                       .swallowSpace = c.swallowSpace,
                                                                       .replaceWhole = c.replaceWhole}),
                  c.returned);
        EXPECT_EQ(item->text, QString::fromUtf8(c.result));
        EXPECT_EQ(item->caret, c.caretAfter);
        // A change must collapse the selection to the new caret. The refused row is left out,
        // since its selection was 4 to 7 with the caret at 5.
        if (item->text != QString::fromUtf8(c.text)) {
            EXPECT_EQ(item->selectionStart, c.caretAfter);
            EXPECT_EQ(item->selectionEnd, c.caretAfter);
        }
        // In each row the scroll request goes with the return value: both are 1 or both are 0.
        EXPECT_EQ(item->scrollToCaret, c.scrolls);
        if (QString::fromUtf8(c.insert).contains(u'\n')) {
            EXPECT_GT(item->height, heightBefore) << "the page was laid out anew";
        }
        // The one row that sets pushUndo is the refused empty text, so even there no entry may
        // appear.
        EXPECT_TRUE(undoLists.undoList.isEmpty()) << "no undo entry unless asked";
    }
}

// The selection is always 4 to 7 and the caret 6, or 99 in the last row. The entry must keep the
// caret, not a selection bound, and limit it to the text: 99 becomes 11, the length of "the cat
// sat". A refused insertion pushes nothing, although an entry was asked for.
TEST_F(TextInsertion, AnUndoEntryHoldsTheTextBeforeExactlyWhenAsked) {
    const struct {
        const char* name;
        const char* insert;
        bool allowEmpty, pushUndo;
        qint32 caret;
        qsizetype entries;
        qint32 cursor;
    } cases[] = {
        {"asked", "dog", 0, 1, 6, 1, 6},
        {"not asked", "dog", 0, 0, 6, 0, 0},
        {"asked, with an empty text refused", "", 0, 1, 6, 0, 0},
        {"asked, deleting", "", 1, 1, 6, 1, 6},
        {"asked, caret past the end", "dog", 0, 1, 99, 1, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives a row, so without this the entry of an earlier row would be counted
        // again.
        undoLists.undoList.clear();
        Put(u"the cat sat"_s, c.caret, 4, 7);
        InsertTextAtCaret(QString::fromUtf8(c.insert), {.allowEmpty = c.allowEmpty, .pushUndo = c.pushUndo});
        // A wrong count ends the test here, which keeps the access to entry 0 below within the
        // list.
        ASSERT_EQ(undoLists.undoList.size(), c.entries);
        if (c.entries == 0) continue;
        const UndoEntry& e = undoLists.undoList[0];
        EXPECT_EQ(e.text, u"the cat sat"_s);
        EXPECT_EQ(e.cursor, c.cursor);
        EXPECT_EQ(e.student, kTextPupil);
        EXPECT_EQ(e.subject, kTextEnglish);
        EXPECT_EQ(e.report, kTextSchoolSet);
    }
}

// What follows the word decides the placeholder: "her" at the end of the text gives him/her,
// before a space his/her, and as the first word the capitalised form. The caret goes behind the
// placeholder, so 7 + 10 characters give 17, except when it stood at the start of the word, where
// it stays at 7. The whole word counts: "herbs" is not taken for "her".
TEST_F(TextInsertion, AutoCorrectionTurnsTheWordAtTheCaretIntoItsPlaceholder) {
    const struct {
        const char* name;
        const char* text;
        qint32 caret;
        const char* result;
        qint32 caretAfter, selStart, selEnd;
        int returned;
    } cases[] = {
        {"after her at the end", "I like her", 10, "I like [=him/her]", 17, 17, 17, 1},
        {"inside the last word", "I like her", 9, "I like her", 9, 7, 10, 0},
        {"at the end of her before a space", "I like her work", 10, "I like [=his/her] work", 17, 17, 17, 1},
        {"inside her before a space", "I like her work", 8, "I like [=his/her] work", 17, 17, 17, 1},
        {"at the start of her", "I like her work", 7, "I like [=his/her] work", 7, 17, 17, 1},
        {"the first word", "her work", 3, "[=His/Her] work", 10, 10, 10, 1},
        {"the known-as name", "Well done Sasha.", 15, "Well done [*he/she].", 19, 19, 19, 1},
        {"the forename", "Alexandra, well done", 9, "[forename], well done", 10, 10, 10, 1},
        {"not a pronoun", "the cat sat", 7, "the cat sat", 7, 4, 7, 0},
        {"between two spaces", "a  b", 2, "a  b", 2, 2, 2, 0},
        {"inside a word followed by a letter", "herbs grow", 3, "herbs grow", 3, 0, 5, 0},
        {"caret past the end", "I like her", 40, "I like [=him/her]", 17, 17, 17, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(QString::fromUtf8(c.text), c.caret);
        EXPECT_EQ(AutoCorrectWordAtCaret(), c.returned);
        EXPECT_EQ(item->text, QString::fromUtf8(c.result));
        EXPECT_EQ(item->caret, c.caretAfter);
        // A word that is looked at but not corrected stays selected: "the cat sat" with the caret
        // at 7 ends with 4 to 7. Between two spaces there is no word, and the selection stays
        // empty at 2.
        EXPECT_EQ(item->selectionStart, c.selStart);
        EXPECT_EQ(item->selectionEnd, c.selEnd);
        // A correction counts as exactly one edit, and a word left alone as none.
        EXPECT_EQ(item->editCount, c.returned);
        EXPECT_EQ(item->scrollToCaret, c.returned);
        EXPECT_TRUE(undoLists.undoList.isEmpty()) << "the correction pushes no undo entry of its own";
    }
}

// The same text and caret are corrected in the table above, so only RenderCommands can stop it
// here.
TEST_F(TextInsertion, AutoCorrectionWaitsWhileCommandsAreShown) {
    userSettings.RenderCommands = 1;
    Put(u"I like her"_s, 10);
    EXPECT_EQ(AutoCorrectWordAtCaret(), 0);
    EXPECT_EQ(item->text, u"I like her"_s);
    // Still at the caret, not at 7 where the word starts: the setting must stop the work before
    // the word is selected.
    EXPECT_EQ(item->selectionStart, 10);
    EXPECT_EQ(item->editCount, 0);
}

TEST_F(TextInsertion, ATextTheTeacherMayNotChangeIsLeftAsItWas) {
    const struct {
        const char* name;
        std::function<void(PageItem&)> arrange;
    } cases[] = {
        {"read-only", [](PageItem& text) { text.readOnly = 1; }},
        {"a past report set", [](PageItem&) { schoolRecords.currentReportId = 2; }},
        {"not active", [](PageItem& text) { text.active = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(u"I like her"_s, 10, 7, 10);
        // The state changes after Put, so the layout is still made from an editable text.
        c.arrange(*item);
        // All these flags are set so that a call that got through would show in the text, the
        // counter, the undo list or the return value.
        EXPECT_EQ(InsertTextAtCaret(u"him"_s,
                                    {.allowEmpty = true, .forceArrange = true, .markEdited = true, .pushUndo = true}),
                  0);
        // Replacing the whole text must obey the same lock as replacing a selection.
        EXPECT_EQ(InsertTextAtCaret(u"New"_s, {.allowEmpty = true,
                                               .forceArrange = true,
                                               .markEdited = true,
                                               .pushUndo = true,
                                               .replaceWhole = true}),
                  0);
        // With the caret at 10 this word would be corrected in an editable text, so 0 comes from
        // the lock.
        EXPECT_EQ(AutoCorrectWordAtCaret(), 0);
        EXPECT_EQ(item->text, u"I like her"_s);
        EXPECT_EQ(item->caret, 10);
        EXPECT_EQ(item->selectionStart, 7);
        EXPECT_EQ(item->editCount, 0);
        EXPECT_TRUE(undoLists.undoList.isEmpty());
        // All three states are put back, so that the next row is blocked by its own reason alone.
        item->readOnly = 0;
        item->active = 1;
        schoolRecords.currentReportId = kTextSchoolSet;
    }
}

}  // namespace
}  // namespace qm
