// The format commands on the active subject text of a page laid out in the
// offscreen editor area: the text, caret and selection they leave, the
// warning of the colours, and what they leave alone.

#include "editor/format_commands.h"

#include <gtest/gtest.h>

#include <QString>

#include "editor/active_text_fixture.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/undo_lists_state.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Sends menu numbers through RunFormatCommand and compares the active text item before and after.
// Put writes the text and selection into the shared item and into editorChoices, lays the page out
// and marks the items as drawn; a command that changes something then shows as drawn going back to
// 0. Whether a command may act depends on the report set shown and on the item's readOnly flag,
// which the table sets anew for each case because the item outlives it.
constexpr qint32 kFormatSchoolSet = test::kActiveTextSet;
// A set other than the fixture's own; while it is shown, the commands must leave the text alone
// and give no warning.
constexpr qint32 kFormatPastSet = kFormatSchoolSet - 1;

class FormatCommands : public test::ActiveTextTest {
protected:
    void SetUp() override {
        ActiveTextTest::SetUp();
        editorChoices.reset();
    }
    void TearDown() override {
        ActiveTextTest::TearDown();
    }

    // The text with the selection from `start` to `end`, the caret at `end`,
    // and the editor's selected text as the mouse would have left it.
    void Put(const QString& text, qint32 start, qint32 end) {
        // The commands use the selection in the item and the selected text in editorChoices, so
        // both must agree. A selection made right to left has start above end: 9 and 5 in "well
        // done" give lo = 5, length 4, "done".
        item->text = text;
        item->selectionStart = start;
        item->selectionEnd = end;
        item->caret = end;
        const qint32 lo = qMin(start, end);
        editorChoices.selectedText = text.mid(lo, qAbs(end - start));
        ArrangeEditorArea(1);
        // Set after the arranging, so that a 0 seen later comes from the command under test and
        // not from this preparation.
        item->drawn = 1;
        titleItem->drawn = 1;
    }
};

TEST_F(FormatCommands, EachCommandLeavesTheTextCaretAndSelection) {
    // The carets count the tags. Switching bold off in "[b]very good work[/b]" for 8 to 12 gives 8
    // + 4 for "[/b]" + 4 for "good" + 3 for the new "[b]" = 19. With no closing tag after the
    // selection nothing is opened again, and the caret stays at 8 + 4 + 4 = 16. Clear formatting
    // shortens 29 characters to 11, and the caret moves to 11 with them.
    const struct {
        const char* name;
        const char* text;
        qint32 start, end;
        qint32 shownSet;
        qint32 readOnly;
        int menu;
        const char* after;
        qint32 caret;  // the selection is empty there
        bool warned;
    } cases[] = {
        {"bold switched off inside a bold run", "[b]very good work[/b]", 8, 12, kFormatSchoolSet, 0, 204,
         "[b]very [/b]good[b] work[/b]", 19, false},
        {"bold with no closing tag after", "[b]very good work", 8, 12, kFormatSchoolSet, 0, 204, "[b]very [/b]good work", 16,
         false},
        {"bold joins the run before", "[b]very[/b]good", 11, 15, kFormatSchoolSet, 0, 204, "[b]verygood[/b]", 15, false},
        {"the style's tags inside go, in any case", "a x[B]y b", 2, 7, kFormatSchoolSet, 0, 204, "a [b]xy[/b] b", 11,
         false},
        {"italic", "well done", 0, 4, kFormatSchoolSet, 0, 205, "[i]well[/i] done", 11, false},
        {"underline, selected right to left", "well done", 9, 5, kFormatSchoolSet, 0, 206, "well [u]done[/u]", 16, false},
        {"strike at a run's end leaves no empty pair", "[s]a b[/s]", 5, 6, kFormatSchoolSet, 0, 207, "[s]a [/s]b", 10,
         false},
        {"red around the selection", "very good", 5, 9, kFormatSchoolSet, 0, 296, "very [red]good[/red]", 20, false},
        {"pink keeps the tags inside, untidied", "[b]x[/b][b][/b]", 0, 8, kFormatSchoolSet, 0, 300,
         "[pink][b]x[/b][/pink][b][/b]", 21, false},
        {"black", "ok", 0, 2, kFormatSchoolSet, 0, 295, "[black]ok[/black]", 17, false},
        {"clear formatting keeps other tags, caret at the shorter end", "[Red]A[/red] [bullet][b]B[/b]", 29, 29,
         kFormatSchoolSet, 0, 208, "A [bullet]B", 11, false},
        {"bold with nothing selected", "very good", 4, 4, kFormatSchoolSet, 0, 204, "very good", 4, false},
        {"a colour with nothing selected warns", "very good", 4, 4, kFormatSchoolSet, 0, 297, "very good", 4, true},
        {"bold in a past report set", "very good", 5, 9, kFormatPastSet, 0, 204, "very good", 9, false},
        {"a colour in a past report set", "very good", 5, 9, kFormatPastSet, 0, 298, "very good", 9, false},
        {"no warning in a past report set", "very good", 4, 4, kFormatPastSet, 0, 299, "very good", 4, false},
        {"clear formatting in a past report set", "[b]x[/b]", 8, 8, kFormatPastSet, 0, 208, "[b]x[/b]", 8, false},
        {"bold on a read-only text", "very good", 5, 9, kFormatSchoolSet, 1, 204, "very good", 9, false},
        {"a colour on a read-only text", "very good", 5, 9, kFormatSchoolSet, 1, 296, "very good", 9, false},
        {"clear formatting on a read-only text", "[b]x[/b]", 8, 8, kFormatSchoolSet, 1, 208, "[b]x[/b]", 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingSinks sinks;
        schoolRecords.currentReportId = c.shownSet;
        item->readOnly = c.readOnly;
        const QString before = QString::fromUtf8(c.text);
        Put(before, c.start, c.end);
        // The 1 says that the number belongs to a format command, not that the text changed: it
        // also comes back for read-only texts and empty selections.
        EXPECT_EQ(RunFormatCommand(c.menu), 1);
        EXPECT_EQ(item->text, QString::fromUtf8(c.after));
        EXPECT_EQ(item->caret, c.caret);
        // A changed text collapses the selection to the caret and is due to be drawn again. An
        // unchanged one must keep selection and drawn state, so a command that does nothing causes
        // no redraw.
        if (item->text != before) {
            EXPECT_EQ(item->selectionStart, c.caret);
            EXPECT_EQ(item->selectionEnd, c.caret);
            EXPECT_EQ(item->drawn, 0);
            // Clear formatting arranges the page only when the text's height changed.
            if (c.menu != kClearFormattingCommand) {
                EXPECT_EQ(titleItem->drawn, 0) << "the page is drawn again";
            }
        } else {
            EXPECT_EQ(item->selectionStart, c.start);
            EXPECT_EQ(item->selectionEnd, c.end);
            EXPECT_EQ(item->drawn, 1);
        }
        if (c.warned)
            EXPECT_EQ(sinks.Texts(), QStringList{u"You need to select text first."_s});
        else
            EXPECT_TRUE(sinks.messages.isEmpty());
        EXPECT_TRUE(undoLists.undoList.isEmpty()) << "no undo entry";
    }
}

TEST_F(FormatCommands, OtherMenuNumbersAreNotFormatCommands) {
    Put(u"very good"_s, 5, 9);
    // The numbers just outside the two ranges used in the table, 204 to 208 for styles and
    // clearing and 295 to 300 for colours.
    for (int menu : {203, 209, 294, 301}) EXPECT_EQ(RunFormatCommand(menu), 0) << menu;
    EXPECT_EQ(item->text, u"very good"_s);
}

TEST_F(FormatCommands, TheSelectionTestsAnswerFalseForAReadOnlyText) {
    // The selection is "good", inside the bold run, so an opening tag stands before it and a
    // closing tag after it. Both tests answer true until the item becomes read-only.
    Put(u"[b]very good work[/b]"_s, 8, 12);
    EXPECT_TRUE(IsCursorAfterOpenMarker(u"[b]"_s, u"[/b]"_s));
    EXPECT_TRUE(IsCursorBeforeCloseMarker(u"[/b]"_s, u"[b]"_s));
    item->readOnly = 1;
    EXPECT_FALSE(IsCursorAfterOpenMarker(u"[b]"_s, u"[/b]"_s));
    EXPECT_FALSE(IsCursorBeforeCloseMarker(u"[/b]"_s, u"[b]"_s));
    item->active = 0;
    item->readOnly = 0;
    EXPECT_FALSE(IsCursorAfterOpenMarker(u"[b]"_s, u"[/b]"_s)) << "no active text";
}

TEST_F(FormatCommands, ExtendingTheSelectionWidensToWholeTags) {
    // The selection runs backwards and both ends lie inside a tag: 4 is within "[/b]" at 2 to 6,
    // and 10 within "[red]" at 8 to 13. The result is 2 to 13, in forward order.
    Put(u"ab[/b]cd[red]x"_s, 10, 4);
    ExtendSelectionToTags();
    EXPECT_EQ(item->selectionStart, 2);
    EXPECT_EQ(item->selectionEnd, 13);
    EXPECT_EQ(item->drawn, 0);

    // Position 4 is again inside a tag, so an editable text would be widened here; read-only keeps
    // the ends and the drawn state as they were.
    Put(u"ab[/b]cd"_s, 4, 7);
    item->readOnly = 1;
    ExtendSelectionToTags();
    EXPECT_EQ(item->selectionStart, 4);
    EXPECT_EQ(item->selectionEnd, 7);
    EXPECT_EQ(item->drawn, 1);
}

TEST_F(FormatCommands, TidyingClampsTheCaretToTheShorterText) {
    // The doubled pair is 15 characters long and the tidied text 8, so a caret left at 15 would
    // lie past the end; caret and selection all come to 8.
    Put(u"[b][b]x[/b][/b]"_s, 15, 15);
    TidyFormatTags();
    EXPECT_EQ(item->text, u"[b]x[/b]"_s);
    EXPECT_EQ(item->caret, 8);
    EXPECT_EQ(item->selectionStart, 8);
    EXPECT_EQ(item->selectionEnd, 8);
}

}  // namespace
}  // namespace qm
