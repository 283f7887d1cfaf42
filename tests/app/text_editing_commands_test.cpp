// The text editing commands on the demo school's open page, wired as the
// program wires them: posted menu events and real clicks on the toolbars,
// popups and dialogs reach them through the dispatcher.

#include "app/session_window_fixture.h"
#include "app/wiring.h"
#include "handlers/dispatch_tables.h"

#include "editor/context_menus.h"
#include "editor/raw_edit_input.h"
#include "editor/raw_edit_window.h"
#include "editor/spellchecker_window.h"
#include "editor/statement_list_state.h"
#include "handlers/text_editing_state.h"
#include "handlers/toolbar_commands.h"
#include "support/menu_input.h"
#include "text/spelling_dictionary.h"
#include "toolkit/clipboard.h"
#include "model/report_page_state.h"
#include "model/undo_lists_state.h"
#include "ui/window_headers_state.h"
#include "model/school_details.h"


#include <functional>
#include <vector>

namespace {

using namespace qm;
using namespace Qt::StringLiterals;
using session_test::SessionWindow;
using test::Press;
using test::TickRedrawTimer;
using test::TypeRawText;
using test::WhileShown;

// Fixture for the tests below: each starts with the first report text active, the school's set
// open and both undo lists empty. `text` points at an item of the page, so tests change its fields
// directly and read the outcome from it. `beeps` only counts up, so a test that checks it sets it
// to zero before each step.
struct TextEditing : SessionWindow {
    PageItem* text = nullptr;
    int beeps = 0;

    void SetUp() override {
        SessionWindow::SetUp();
        WireProgram();
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        tk::SetBeepForTest([this](int, int) { ++beeps; });
        text = FirstReportText();
        // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
        // `text`; TearDown still runs.
        ASSERT_NE(text, nullptr);
        text->active = 1;
        // Tests return from a past set by assigning kSchoolSet, which only works while that
        // constant is the set named in the school's details.
        ASSERT_EQ(schoolDetails.report, session_test::kSchoolSet);
        // The lists are global, and clearing them lets UndoEntries() count only what the test
        // itself caused.
        undoLists.undoList.clear();
        undoLists.redoList.clear();
    }
    // Undoes the changes to global state (beep hook, dispatch tables, undo lists, window header)
    // before the base fixture takes down the session.
    void TearDown() override {
        tk::SetBeepForTest(nullptr);
        ResetDispatchTables();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        windowHeaderTable.windowHeaders[kRawEditWindow] = WindowHeader();
        SessionWindow::TearDown();
    }

    // Sends a command as the posted event a menu or toolbar would send, then settles so that the
    // handler has run before the test checks anything. Type 0 stands for a menu choice; toolbar
    // events carry the modifier keys in `data`.
    void Command(int menu, int type = 0, qint64 data = 0) {
        tk::PostEvent(kMainWindow, menu, type, data);
        Settle();
    }
    // The text becomes `before` + `selected` + `after`, `selected` selected.
    void Write(const QString& before, const QString& selected, const QString& after) {
        // The offsets count QString's UTF-16 units. "Then " and "[he/she]" give a selection start
        // of 5 and a caret and selection end of 13. An empty `selected` makes all three equal,
        // which is a bare caret.
        text->text = before + selected + after;
        text->selectionStart = qint32(before.size());
        text->caret = text->selectionEnd = qint32(before.size() + selected.size());
        // The selected string is held apart from the offsets, so both have to be set to agree.
        editorChoices.selectedText = selected;
    }
    // Only the current set's id changes; the page is not loaded again, so `text` stays the same
    // item.
    void ShowPastSet() { schoolRecords.currentReportId = session_test::kPastSet; }
    static qsizetype UndoEntries() { return undoLists.undoList.size(); }
};

// Sends each size command with its modifiers and compares the new scaler and the number of beeps.
// Event type 0 must leave both untouched, even with Shift held.
TEST_F(TextEditing, TextSizeStepsOnlyFromTheEditorToolbar) {
    struct Case {
        const char* what;
        int menu;
        int type;
        int modifiers;
        qint32 from;
        qint32 to;
        int beeps;
    };
    const int toolbar = kEditorToolbarEventType;
    // A plain step is 10, with Command 1 and with Shift 50; both together set 0. So 20 with Shift
    // and Smaller gives -30, while -80 would give -130 and is held at -100. A step that lands
    // within the limits beeps once; the reset and the clamp beep twice.
    const Case cases[] = {
        {"Larger", 194, toolbar, 0, 0, 10, 1},
        {"Smaller", 193, toolbar, 0, 0, -10, 1},
        {"Command is slow", 194, toolbar, tk::kModCommand, 5, 6, 1},
        {"Shift is fast", 193, toolbar, tk::kModShift, 20, -30, 1},
        {"Shift and Command reset", 194, toolbar, tk::kModShift | tk::kModCommand, 37, 0, 2},
        {"a clamp beeps", 193, toolbar, tk::kModShift, -80, -100, 2},
        {"Smaller from a menu does nothing", 193, 0, 0, 40, 40, 0},
        {"Larger from a menu does nothing", 194, 0, tk::kModShift, 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text->scaler = c.from;
        beeps = 0;
        Command(c.menu, c.type, c.modifiers);
        EXPECT_EQ(text->scaler, c.to);
        EXPECT_EQ(beeps, c.beeps);
    }
}

// Clicks the real button, so the Shift key also has to travel from the click into the command. The
// first two presses go 0, 50, 100 and beep once each, since reaching 100 exactly is no clamp. The
// third would give 150, so it and the rest stay at 100 with two beeps.
TEST_F(TextEditing, LargerWithShiftElevenTimesStopsAtTheLimitAndBeepsEachTimeAfter) {
    text->scaler = 0;
    std::vector<qint32> scalers;
    std::vector<int> beepsPerPress;
    for (int press = 0; press < 11; ++press) {
        beeps = 0;
        ClickItem(kEditorToolbarCanvas, u"Larger"_s, Qt::ShiftModifier);
        scalers.push_back(text->scaler);
        beepsPerPress.push_back(beeps);
    }
    EXPECT_EQ(scalers, (std::vector<qint32>{50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(beepsPerPress, (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
}

// Runs the five placeholder commands on a selected placeholder and checks that the words around it
// survive. 195 takes the leading mark off, 196 makes it "=", 197 makes it "*", 198 gives the form
// ending in "hers" and 199 the one ending in "her".
TEST_F(TextEditing, PlaceholderFormsReplaceTheSelectedPlaceholderWithoutUndo) {
    struct Case {
        const char* selected;
        int menu;
        const char* result;  // nullptr: unchanged
        bool pastSet = false;
    };
    // 198 and 199 rebuild the words rather than add or drop a letter: a third alternative
    // disappears, and "[HIS/HER]" becomes lower case while "[His/Her]" keeps its capitals. 195 on
    // a placeholder without a mark changes nothing.
    const Case cases[] = {
        {"[*he/she]", 196, "[=he/she]"},
        {"[he/she]", 196, "[=he/she]"},
        {"[he/she]", 195, nullptr},
        {"[=he/she]", 195, "[he/she]"},
        {"[*His/Her]", 195, "[His/Her]"},
        {"[he/she]", 197, "[*he/she]"},
        {"[=him/her]", 197, "[*him/her]"},
        {"[HIS/HER]", 198, "[his/hers]"},
        {"[His/Her]", 198, "[His/Hers]"},
        {"[his/her/their]", 198, "[his/hers]"},
        {"[His/Hers]", 199, "[His/Her]"},
        {"[his/hers/theirs]", 199, "[his/her]"},
        {"[*he/she]", 196, nullptr, true},
    };
    for (const Case& c : cases) {
        const QString selected = QString::fromUtf8(c.selected);
        SCOPED_TRACE(selected.toStdString() + " " + std::to_string(c.menu));
        // Set back for each row, so a row with `pastSet` cannot affect one added after it.
        schoolRecords.currentReportId = session_test::kSchoolSet;
        if (c.pastSet) ShowPastSet();
        Write(u"Then "_s, selected, u" smiled."_s);
        Command(c.menu);
        const QString expected = c.result ? QString::fromUtf8(c.result) : selected;
        EXPECT_EQ(text->text, u"Then "_s + expected + u" smiled."_s);
    }
    // The list is not cleared inside the loop, so this one check covers every row.
    EXPECT_EQ(UndoEntries(), 0);
}

TEST_F(TextEditing, ClipboardPastesInsertLineFeedsOnlyWithAnUndoEntry) {
    // Mixes the three line endings. "\r\n" has to become one line feed, not two, so four lines
    // stay four lines.
    const QString pasted = u"One\r\nTwo\rThree\nFour"_s;
    const QString lines = u"One\nTwo\nThree\nFour"_s;
    struct Case {
        int menu;
        QString inserted;
    };
    const Case cases[] = {
        {189, lines},
        {190, u"[raw]"_s + lines + u"[/raw]"_s},
        {191, u"[raw,c]"_s + lines + u"[/raw]"_s},
        {192, u"[raw,r]"_s + lines + u"[/raw]"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        tk::SetClipboardText(pasted);
        undoLists.undoList.clear();
        Write(u"Start "_s, u"old"_s, u" end."_s);
        Command(c.menu);
        EXPECT_EQ(text->text, u"Start "_s + c.inserted + u" end."_s);
        // Fatal on failure, because front() on an empty list is undefined.
        ASSERT_EQ(UndoEntries(), 1);
        // The entry holds the whole text from before the paste, with the replaced "old" still in
        // it.
        EXPECT_EQ(undoLists.undoList.front().text, u"Start old end."_s);
    }
}

TEST_F(TextEditing, PasteFromWordTurnsThePupilsNameBackIntoAPlaceholder) {
    const QString name = openPupil.currentStudentKnownAs;
    // An empty name would defeat the check below, because QString::contains() is true for an empty
    // string.
    ASSERT_FALSE(name.isEmpty());
    tk::SetClipboardText(name + u" reads widely.\r\nAt home "_s + name + u" writes with care.\r"_s);
    // Starting from an empty text means that whatever is found afterwards came from the paste.
    Write(QString(), QString(), QString());
    Command(188);
    EXPECT_FALSE(text->text.isEmpty());
    EXPECT_FALSE(text->text.contains(u'\r'));
    EXPECT_FALSE(text->text.contains(name)) << text->text.toStdString();
    EXPECT_TRUE(text->text.contains(u"reads widely."_s));
    EXPECT_EQ(UndoEntries(), 1);

    tk::SetClipboardText(QString());
    const QString before = text->text;
    Command(188);
    EXPECT_EQ(text->text, before) << "an empty clipboard inserts nothing";
}

// Copying keeps two versions: `copiedText` holds the placeholders as written, while the clipboard
// gets them filled in. The later paste has to work from the first.
TEST_F(TextEditing, PasteAiInsertsTheCopiedTextWithTheListedSubject) {
    Write(u"In "_s, u"[Subject] [he/she] shines."_s, QString());
    Command(185);
    EXPECT_EQ(textEditing.copiedText, u"[Subject] [he/she] shines."_s);
    const QString clipboard = tk::ClipboardText();
    EXPECT_FALSE(clipboard.contains(u"[he/she]"_s)) << "the clipboard gets the pupil's words";
    EXPECT_FALSE(clipboard.isEmpty());

    editorChoices.lastSubject = u"Geography"_s;
    // The clipboard is overwritten so that the result can only come from `copiedText`. Of its
    // placeholders, [Subject] takes the last subject chosen and [he/she] stays for the page to
    // fill in.
    tk::SetClipboardText(u"not this"_s);
    Write(u"Also: "_s, QString(), QString());
    Command(187);
    EXPECT_EQ(text->text, u"Also: Geography [he/she] shines."_s);
    // The copy and the paste together leave one entry, so copying adds none.
    EXPECT_EQ(UndoEntries(), 1);
}

// Both buttons fill `copiedText` and the clipboard whatever the set. Only Cut in the school's own
// set also changes the text, and only then is there an undo entry.
TEST_F(TextEditing, CopyAndCutCopyInAnySetButCutRemovesOnlyWhereTheTextMayChange) {
    // Clicked on the editor toolbar.
    struct Case {
        const char* what;
        const char* button;
        bool pastSet;
        bool removed;
    };
    const Case cases[] = {
        {"Copy", "Copy", false, false},
        {"Copy in a past report set", "Copy", true, false},
        {"Cut", "Cut", false, true},
        {"Cut in a past report set", "Cut", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.currentReportId = session_test::kSchoolSet;
        undoLists.undoList.clear();
        // The copied text and the clipboard are emptied for each row, because all rows expect the
        // same string and one left by an earlier row would pass.
        textEditing.reset();
        tk::SetClipboardText(QString());
        if (c.pastSet) ShowPastSet();
        Write(u"Keen. "_s, u"Draws with care."_s, u" Done."_s);
        ClickItem(kEditorToolbarCanvas, QString::fromUtf8(c.button));
        EXPECT_EQ(textEditing.copiedText, u"Draws with care."_s);
        EXPECT_EQ(tk::ClipboardText(), u"Draws with care."_s);
        // Cut removes just the selection, so the space on either side stays and two spaces remain.
        EXPECT_EQ(text->text, c.removed ? u"Keen.  Done."_s : u"Keen. Draws with care. Done."_s);
        EXPECT_EQ(UndoEntries(), c.removed ? 1 : 0);
    }
}

TEST_F(TextEditing, CharactersGoInAtTheCaretWithAnUndoEntry) {
    struct Case {
        int menu;
        QString character;
    };
    // A sample from the range of character commands. With nothing selected the caret stands at 1,
    // so 211 turns "ab" into "aÀb".
    const Case cases[] = {{211, u"À"_s}, {260, u"¡"_s}, {264, u"ß"_s}, {294, u"¶"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        undoLists.undoList.clear();
        Write(u"a"_s, QString(), u"b"_s);
        Command(c.menu);
        EXPECT_EQ(text->text, u"a"_s + c.character + u"b"_s);
        EXPECT_EQ(UndoEntries(), 1);
    }
}

TEST_F(TextEditing, TheInsertMenuCaptionIsTheCharacterItInserts) {
    // The page's popup as a right click builds it, an item chosen by a click.
    Write(u"x"_s, QString(), QString());
    ShowTextContextMenu(*text);
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Searches depth first through the submenus for an exact caption and returns null when there
    // is none. It is a std::function because the lambda has to call itself by name.
    const std::function<QAction*(QMenu*, const QString&)> find = [&](QMenu* in, const QString& caption) -> QAction* {
        for (QAction* action : in->actions()) {
            if (action->text() == caption) return action;
            if (action->menu())
                if (QAction* inner = find(action->menu(), caption)) return inner;
        }
        return nullptr;
    };
    QAction* item = find(menu, u"Ý"_s);
    ASSERT_NE(item, nullptr);
    // trigger() runs the action directly and leaves the popup open, so the menu is closed by hand
    // before the events are settled.
    item->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(text->text, u"xÝ"_s);
}

// Each tag has a command of its own, numbered in the order of this table from 338: "[tick,1]" is
// 343, "[cross,1]" 347, "[bullet]" 351 and "[bullet,15]" 367. A tag added in the middle would
// shift the number expected for every tag after it.
TEST_F(TextEditing, SymbolAndBulletTagsGoInOnlyInTheSchoolsSet) {
    const char* const tags[] = {
        "[smile,1]", "[smile,2]",  "[smile,3]",  "[smile,4]",  "[smile,5]",  "[tick,1]",   "[tick,2]",   "[tick,3]",
        "[tick,4]",  "[cross,1]",  "[cross,2]",  "[cross,3]",  "[cross,4]",  "[bullet]",   "[bullet,0]", "[bullet,1]",
        "[bullet,2]", "[bullet,3]", "[bullet,4]", "[bullet,5]", "[bullet,6]", "[bullet,7]", "[bullet,8]", "[bullet,9]",
        "[bullet,10]", "[bullet,11]", "[bullet,12]", "[bullet,13]", "[bullet,14]", "[bullet,15]",
    };
    int menu = 338;
    for (const char* tag : tags) {
        SCOPED_TRACE(menu);
        undoLists.undoList.clear();
        Write(u"Note "_s, QString(), QString());
        Command(menu);
        EXPECT_EQ(text->text, u"Note "_s + QString::fromUtf8(tag));
        EXPECT_EQ(UndoEntries(), 1);
        ++menu;
    }
    // 338 plus the 30 tags, which guards the table against a lost or an extra entry.
    EXPECT_EQ(menu, 368);

    ShowPastSet();
    Write(u"Note "_s, QString(), QString());
    // 340 inserted "[smile,3]" in the loop above, so it is the past set alone that stops it here.
    Command(340);
    EXPECT_EQ(text->text, u"Note "_s);
}

TEST_F(TextEditing, AddToDictionaryAndAChosenSuggestion) {
    // The length is given explicitly: one leading byte and the eight letters make 9.
    LoadDictionaryThread(QByteArray("\x01" "received", 9));
    // Shows that the word is unknown beforehand; otherwise the check after the command would prove
    // nothing.
    ASSERT_FALSE(IsKnownWord(u"Zorbling"_s));
    editorChoices.selectedText = u"Zorbling"_s;
    Command(369);
    EXPECT_TRUE(IsKnownWord(u"Zorbling"_s));
    EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1) << "the page's marks are redrawn when idle";

    // A suggestion chosen from the page's popup by a click replaces the word.
    Write(u"She "_s, QString(), u"recieved it."_s);
    // Write leaves the caret at 4, before the word. At 6 it stands inside, after "re", with
    // nothing selected, so the command has to find both ends of the word itself.
    text->caret = text->selectionStart = text->selectionEnd = 6;
    tk::CreatePopup(kCanvasContextMenu);
    tk::OpenSubmenu(kCanvasContextMenu, u"Suggestions"_s);
    tk::AddMenuItem(kCanvasContextMenu, 370, u"relieved"_s);
    // The wanted word is the second entry, so a handler that took the first suggestion regardless
    // would fail.
    tk::AddMenuItem(kCanvasContextMenu, 371, u"received"_s);
    tk::CloseSubmenu(kCanvasContextMenu);
    tk::ShowPopupAtMouse(kCanvasContextMenu, kMainWindow);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    test::ClickMenuEntry(menu, menu->actions().value(0));
    auto* sub = menu->actions().value(0)->menu();
    ASSERT_NE(sub, nullptr);
    // The submenu opens as a result of the click on its entry, so the test waits for it before
    // clicking inside it.
    ASSERT_TRUE(test::WaitUntil([&] { return sub->isVisible(); }));
    test::ClickMenuEntry(sub, sub->actions().value(1));
    Settle();
    EXPECT_EQ(text->text, u"She received it."_s);
    EXPECT_EQ(UndoEntries(), 1);
}

TEST_F(TextEditing, SearchHistoryDeletions) {
    const auto fill = [] {
        tk::ClearItems(kSearchHistoryList);
        for (const QString& entry : {u"reading"_s, u"maths"_s, u"effort"_s}) tk::AddItem(kSearchHistoryList, entry);
        // Cleared after filling, so the flag shows only what the next command did.
        statementList.searchHistoryChanged = 0;
    };
    const auto entries = [] {
        QStringList all;
        for (int i = 0; i < tk::ItemCount(kSearchHistoryList); ++i) all << tk::ItemText(kSearchHistoryList, i);
        return all;
    };
    fill();
    // Selects the second entry, "maths"; -1 further down selects none.
    tk::SetState(kSearchHistoryList, 1);
    Command(412);
    EXPECT_EQ(entries(), (QStringList{u"reading"_s, u"effort"_s}));
    EXPECT_EQ(statementList.searchHistoryChanged, 1);
    tk::SetState(kSearchHistoryList, -1);
    Command(412);
    EXPECT_EQ(entries().size(), 2) << "nothing selected, nothing deleted";

    fill();
    // The answer is supplied before the command, which asks its question while it runs. No must
    // leave both the entries and the changed flag alone.
    recorded.answers = {kAnswerNo};
    Command(413);
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(statementList.searchHistoryChanged, 0);
    recorded.answers = {kAnswerYes};
    Command(413);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(statementList.searchHistoryChanged, 1);
    // Exactly two questions, one for each use of 413, so deleting a single entry with 412 asks
    // nothing.
    EXPECT_EQ(Messages(), (QStringList{u"Are you sure you want to delete all search history?"_s,
                                       u"Are you sure you want to delete all search history?"_s}));
}

// The past set comes first, because a window already opened from the school's set would hide a
// wrong opening.
TEST_F(TextEditing, TheSpellcheckerOpensFromTheMainToolbarInTheSchoolsSetOnly) {
    ShowPastSet();
    ClickItem(kMainToolbarCanvas, u"Spellchecker"_s);
    EXPECT_FALSE(tk::WindowVisible(kSpellcheckerWindow));
    schoolRecords.currentReportId = session_test::kSchoolSet;
    ClickItem(kMainToolbarCanvas, u"Spellchecker"_s);
    EXPECT_TRUE(tk::WindowVisible(kSpellcheckerWindow));
}

// ---- raw edit ----

using RawEdit = TextEditing;

TEST_F(RawEdit, CancelAfterTypingGivesTheItemItsTextBack) {
    const QString before = text->text;
    const int heightBefore = text->height;
    QString shownLive;
    // The steps are handed over before the command is sent, because by the time Command(183)
    // returns the window has already been cancelled.
    WhileShown([&] {
        // Long enough, four times over, to make the item grow, so that the height check afterwards
        // has a change to undo.
        TypeRawText(u"\nA long extra line that the page shows as it is typed, and one more to make it grow."_s.repeated(4));
        TickRedrawTimer();
        // Nested, so that the page is read only after the typing and the timer tick that brings
        // the page up to date.
        WhileShown([&] {
            shownLive = text->text;
            SessionWindow::GrabWindow(kRawEditWindow, u"raw_edit_window.png"_s);
            Press(kRawEditCancel);
            return true;
        });
        return true;
    });
    Command(183);
    EXPECT_NE(shownLive, before) << "the page followed the typing";
    EXPECT_EQ(text->text, before);
    EXPECT_EQ(text->height, heightBefore) << "and is fitted to it again";
    EXPECT_EQ(UndoEntries(), 0);
    EXPECT_FALSE(tk::WindowVisible(kRawEditWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
}

// The typed "\r\n" has to arrive in the item as a single line feed, and the whole edit makes one
// undo entry holding the earlier text, not one for each key.
TEST_F(RawEdit, OkKeepsTheEditWithLineFeedsAndAnUndoEntry) {
    const QString before = text->text;
    WhileShown([&] {
        TypeRawText(u"\r\nSings."_s);
        Press(kRawEditOk);
        return true;
    });
    Command(183);
    EXPECT_EQ(text->text, before + u"\nSings."_s);
    ASSERT_EQ(UndoEntries(), 1);
    EXPECT_EQ(undoLists.undoList.front().text, before);
}

// Each row breaks one condition for raw editing. Only Batchscribe explains itself with a message;
// the other three are ignored silently. No steps are queued for the window, since it must not
// open.
TEST_F(RawEdit, RefusedInBatchscribeAndIgnoredInAPastSetOrForALockedText) {
    struct Case {
        const char* what;
        std::function<void(PageItem&)> set;
        QStringList messages;
    };
    const Case cases[] = {
        {"Batchscribe", [](PageItem&) { reportPage.batchscribeMode = 1; },
         {u"You cannot raw edit whilst in Batchscribe."_s}},
        {"past report set", [](PageItem&) { schoolRecords.currentReportId = session_test::kPastSet; }, {}},
        {"locked text", [](PageItem& item) { item.readOnly = 1; }, {}},
        {"no active text", [](PageItem& item) { item.active = 0; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.messages.clear();
        c.set(*text);
        Command(183);
        // Existence is asked first because the window may not have been created at all.
        EXPECT_FALSE(tk::WindowExists(kRawEditWindow) && tk::WindowVisible(kRawEditWindow));
        EXPECT_EQ(Messages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(recorded.messages[0].Headline(), u"Batchscribe restriction:"_s);
        }
        // All the conditions are put back after each row, so that every row is refused for its own
        // reason alone.
        reportPage.batchscribeMode = 0;
        schoolRecords.currentReportId = session_test::kSchoolSet;
        text->readOnly = 0;
        text->active = 1;
    }
}

}  // namespace
