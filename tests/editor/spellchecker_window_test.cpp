// The Spellchecker window offscreen over window 7, driven by posted control
// events, with the demo school on the stand-in (the pupil walks open
// pupils' reports there) and a ten-word dictionary, so that every other word
// of a text is a misspelling.

#include "editor/spellchecker_window.h"
#include "editor/undo_redo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "core/clock.h"
#include "editor/editor_panes_state.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "editor/spellchecker_state.h"
#include "editor/spelling_search.h"
#include "editor/editor_state.h"
#include "editor_window_fixture.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "support/test_paths.h"
#include "sync/download_test_support.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "ui/main_window_state.h"
#include "ui/ui_state.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// The tests switch schoolRecords.currentReportId between these two sets. With 41 current the
// subject texts may be changed, with 40 the same buttons must leave them as they are.
constexpr qint32 kSpellcheckerSchoolSet = 41;
constexpr qint32 kSpellcheckerPastSet = 40;
// The program clock is pinned to this value in SetUp, so that no result depends on when the tests
// are run.
constexpr qint64 kSpellcheckerNow = 1741600800;
const QString kSpellcheckerTeacher = u"jpatel"_s;
const QString kAtTheEnd =
    u"You have checked to the end of the subject, would you like to start again from the beginning?"_s;
const QString kClickOk = u"\r\rClick OK to continue..."_s;

// Builds the byte form that LoadDictionaryThread takes here: a \x01 before each word and one
// closing NUL after the last. The words "the" and "cat" become \x01the\x01cat\0, and an empty list
// is the NUL alone.
QByteArray SpellcheckerDictionaryRecords(const QStringList& words) {
    QByteArray bytes;
    for (const QString& word : words) bytes += '\x01' + word.toLatin1();
    return bytes + '\0';
}

// The resets come before the load, so that user words and the ready flag of an earlier test or
// pass do not carry over. The tests use the dictionary as soon as this returns, without waiting.
void LoadTenWords() {
    spellingState.reset();
    spellingFlags.reset();
    LoadDictionaryThread(SpellcheckerDictionaryRecords(
        {u"the"_s, u"cat"_s, u"sat"_s, u"on"_s, u"mat"_s, u"dog"_s, u"good"_s, u"work"_s, u"tea"_s, u"ten"_s}));
}

// isVisibleTo asks whether the control would show if its window did, so a button hidden by the
// spellchecker is told apart from one whose window is merely hidden. A control that was never
// created counts as not shown.
bool Shown(int control) {
    QWidget* widget = tk::detail::ControlWidget(control);
    return widget != nullptr && widget->isVisibleTo(widget->window());
}

// A half-open range of character positions. In "the cat sat on teh mat" the word "teh" is 15..18,
// that is 15, 16 and 17 with 18 just after it.
struct SpellcheckerSelection {
    qint32 start = 0, end = 0;
    bool operator==(const SpellcheckerSelection&) const = default;
};
void PrintTo(const SpellcheckerSelection& s, std::ostream* out) { *out << s.start << ".." << s.end; }

// Signed in to the demo school as its form 3P's teacher, every form listed,
// pupil 1's report open. Pupils 1 to 3 write texts of the ten words with
// one or no misspelling each.
class Spellchecker : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetPage();
        sectionRendering.reset();
        editorArea.reset();
        openReport.reset();
        openDocument.reset();
        editorChoices.reset();
        spellcheckState.reset();
        windowDisableState.reset();
        windowOwners.reset();
        dialogFlags.reset();
        pupilListHooks.reset();
        signedIn.isAdministrator = 1;
        programClock.secondsNow = [] { return kSpellcheckerNow; };
        signedIn.credentials.user = kSpellcheckerTeacher;
        signedIn.credentials.password = kPassword;
        Mutate("users", 1, "access", "*3P");
        // Of these four bodies only 1002 and 1003 hold a word outside the dictionary, "dgo" and
        // "wrok". The pupil walks recognise whose report is open by these two words, so a change
        // here must be followed there.
        Mutate("paragraphs", 1001, "body", "the cat sat");
        Mutate("paragraphs", 1002, "body", "the dgo sat");
        Mutate("paragraphs", 1003, "body", "good wrok");
        Mutate("paragraphs", 1004, "body", "the cat");
        test::OpenEditorWindow(900, 700);
        // The combo has to stand on the row for all forms before the list is refreshed, because
        // the caution test needs pupil 11, who is in another form than pupil 1.
        tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 0, 0, 100, 25, -1});
        tk::AddItem(kFormCombo, u"All forms"_s, 0);
        tk::SetState(kFormCombo, 0);

        ASSERT_EQ(SignIn(kSpellcheckerTeacher).validated, 1);
        schoolRecords.currentReportId = kSpellcheckerSchoolSet;
        // The stub is in place for the refresh alone, so that refreshing the list opens no report
        // by itself. Pupil 1's report is opened explicitly further down.
        pupilListHooks.openStudentDocument = [](const qm::Credentials&, int) { return -1; };
        RefreshStudentList(qm::Credentials{});
        pupilListHooks.openStudentDocument = nullptr;
        LoadTenWords();
        // OpenStudentDocument is given no pupil, so the current pupil's id has to be set before
        // the call.
        reportPage.currentStudentId = 1;
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{kSpellcheckerTeacher, kPassword}, 0), 1);
        // Drops whatever signing in and opening the report recorded, so that a test sees its own
        // messages.
        recorded.messages.clear();
    }
    // Undoes SetUp from the inside out: waiting events go first so that none reaches a window
    // being closed, and the base fixture goes last. Windows 56 to 59 are closed here because some
    // tests open them and may stop at a failed assertion before their end.
    void TearDown() override {
        tk::ClearEvents();
        for (int window : {kSpellcheckerWindow, 56, 57, 58, 59}) tk::CloseWindow(window);
        windowHeaderTable.windowHeaders[size_t(kSpellcheckerWindow)] = WindowHeader();
        tk::FreeStatusBar(kSpellStatusBar);
        test::CloseEditorWindow();
        test::ResetPage();
        DownloadFixture::TearDown();
    }

    // The first subject text the teacher may edit, made active with `text`
    // and the caret at its start.
    PageItem& EditText(const QString& text) {
        PageItem* found = nullptr;
        // Stops at the first item that is both editable and accepted by the search. A page without
        // one leaves found null, which is reported below.
        for (qsizetype i = 0; i < pageItemList.Count() && found == nullptr; ++i) {
            PageItem* item = pageItemList.At(i);
            // FindNextMisspeltSection is called for its side effect of making a text active, which
            // is why the result is taken from ActiveText() and not from item. It may also correct
            // the last word of that text, so the text must be overwritten after this call and not
            // before it.
            if (item->type == kReportTextSection && item->readOnly == 0 && FindNextMisspeltSection(int(i)) >= 0)
                found = ActiveText();
        }
        EXPECT_NE(found, nullptr) << "pupil 1's page has no editable text";
        // A fatal assertion cannot be used in a function that returns a value. The test has
        // already failed at the check above, and the page's first item merely gives the caller
        // something to refer to.
        if (found == nullptr) return *pageItemList.At(0);
        found->text = text;
        // The search for misspellings goes on from the end of the selection, so all three
        // positions must be 0 for the opening window to find the first one.
        found->caret = found->selectionStart = found->selectionEnd = 0;
        // Left over from an earlier pass, a selected word could make a test believe that the
        // window had found it.
        editorChoices.selectedText.clear();
        return *found;
    }
    static PageItem* ActiveText() {
        for (PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.active == 1) return &item;
        return nullptr;
    }
    static SpellcheckerSelection SelectionOf(const PageItem& item) { return {item.selectionStart, item.selectionEnd}; }

    // Sends one control event through the real queue and then empties the queue, including events
    // that handlers add meanwhile. Control events of the spellchecker window go to its handler,
    // which must accept them; others are taken out and dropped.
    static void Post(int control, int subtype = tk::kSubClick) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = kSpellcheckerWindow;
        event.control = control;
        event.subtype = subtype;
        tk::QueueEvent(event);
        for (tk::Event got = tk::PollEvent(); got.kind != tk::kEventNone; got = tk::PollEvent())
            if (got.kind == tk::kEventControl && got.window == kSpellcheckerWindow) {
                EXPECT_TRUE(HandleSpellcheckerControl(got)) << got.control;
            }
    }
    // The change event is posted by hand after the text is set. Tests that call tk::SetText alone
    // fill the field without posting a change, so they do not exercise the verdict.
    static void Type(const QString& word) {
        tk::SetText(kSpellWordField, word);
        Post(kSpellWordField, tk::kSubChange);
    }
    static QStringList Items(int list) {
        QStringList items;
        for (int row = 0; row < tk::ItemCount(list); ++row) items << tk::ItemText(list, row);
        return items;
    }
    // The row is set before the event is posted, because the handler looks at the list's current
    // row. An unlisted word fails the test and returns before anything is posted, but the calling
    // test still runs on.
    static void Choose(int list, const QString& word, int subtype) {
        const int row = int(Items(list).indexOf(word));
        ASSERT_GE(row, 0) << word.toStdString() << " is not listed";
        tk::SetState(list, row);
        Post(list, subtype);
    }
    // Keeps the questions and leaves out plain notices, so an empty result means the user was
    // given nothing to decide, even if a notice appeared.
    QStringList Asked() const {
        QStringList asked;
        for (const test::Recorded& r : recorded.messages)
            if (r.kind == test::Recorded::Asked) asked << r.notice.text;
        return asked;
    }
    static bool CheckButtonsShown() {
        return Shown(kCheckSubjectButton) && Shown(kCheckSelectedButton) && Shown(kCheckAllListedButton);
    }
};

// ---- the window ----

TEST_F(Spellchecker, OpensAtItsPlacesWithTheFirstMisspellingAndGrabsToPng) {
    PageItem& text = EditText(u"the cat sat on teh mat"_s);
    ASSERT_EQ(OpenSpellcheckerWindow(kMainWindow), 0);
    ASSERT_TRUE(tk::WindowVisible(kSpellcheckerWindow));
    EXPECT_EQ(tk::InnerWidth(kSpellcheckerWindow), 944);
    EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kSpellcheckerWindow)].icon, 127);
    EXPECT_EQ(tk::StatusText(kSpellStatusBar, 0), u"Please select an option or exit the spellchecker."_s);

    // The command buttons have a row of their own under the header strip,
    // which keeps its icon and title clear.
    struct Place { int control, x, y, w, h; };
    // The edges are 4 apart in most places. The first button ends at 4 + 90 = 94 and the next
    // begins at 98; the rows begin at 60, 89 and 118, each 25 high with 4 between; the user word
    // list ends at 799 + 141 = 940 in a window 944 wide. Moving one control therefore means
    // checking its neighbours' numbers too.
    const std::vector<Place> places = {
        {kSpellHelpButton, 4, 60, 90, 25},       {kCheckSubjectButton, 98, 60, 184, 25},
        {kCheckSelectedButton, 286, 60, 278, 25}, {kCheckAllListedButton, 589, 60, 184, 25},
        {kSpellDeleteUserWordButton, 799, 60, 141, 25}, {kSpellWordField, 4, 89, 184, 25},
        {kSpellVerdictLabel, 192, 93, 90, 25},  {kSpellAddButton, 286, 89, 90, 25},
        {kSpellSkipButton, 380, 89, 90, 25},    {kSpellReplaceButton, 474, 89, 90, 25},
        {kSpellDeleteButton, 568, 89, 90, 25},  {kSpellSuggestionList, 662, 118, 133, 228},
        {kSpellUserWordList, 799, 118, 141, 228}, {kSpellPaneArea, 4, 118, 654, 228}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(tk::ControlWindowX(p.control), p.x);
        EXPECT_EQ(tk::ControlWindowY(p.control), p.y);
        EXPECT_EQ(tk::ControlWidth(p.control), p.w);
        EXPECT_EQ(tk::ControlHeight(p.control), p.h);
        EXPECT_GE(tk::ControlWindowY(p.control), kHeaderHeight) << "on the header strip";
    }
    // The lists and the pane area end at 118 + 228 = 346, and the status bar has to fit below that
    // without covering them.
    EXPECT_GE(tk::InnerHeight(kSpellcheckerWindow) - tk::StatusBarHeight(kSpellStatusBar), 118 + 228);
    for (int pane = kSpellFirstPane; pane < kSpellFirstPane + kEditorPanes; ++pane) {
        EXPECT_EQ(tk::ControlWidth(pane), 603);
        EXPECT_TRUE(Shown(pane)) << pane;
    }
    // The pane at index 2 holds the text being checked; the replacement test reads the same one
    // after a change.
    EXPECT_EQ(editorPanes.editorPaneItems[2].text, u"the cat sat on teh mat"_s);

    EXPECT_EQ(tk::GetText(kSpellWordField), u"teh"_s);
    EXPECT_EQ(SelectionOf(text), (SpellcheckerSelection{15, 18}));
    EXPECT_EQ(tk::GetText(kSpellVerdictLabel), u"Incorrect"_s);
    EXPECT_TRUE(Items(kSpellSuggestionList).contains(u"the"_s)) << Items(kSpellSuggestionList).join(u',').toStdString();
    EXPECT_TRUE(CheckButtonsShown());
    // The owner stays disabled while the spellchecker is open over it, so the text cannot be
    // edited underneath the check.
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));

    QWidget* window = tk::detail::ControlWidget(kSpellWordField)->window();
    const QImage shot = window->grab().toImage();
    // A grab is measured in device pixels, so its width equals the inner width of 944 at a scale
    // factor of 1.
    EXPECT_EQ(shot.width(), 944);
    EXPECT_TRUE(shot.save(qm_test::BinaryPath(u"/spellchecker_window.png")));
}

TEST_F(Spellchecker, WordFieldJudgesEachChange) {
    EditText(u"the cat"_s);
    OpenSpellcheckerWindow(kMainWindow);
    struct Row { QString word, verdict; bool suggestions; };
    // The order of the rows is part of the test. "cta" fills the suggestion list and the blank
    // word after it must empty the list again, with no verdict at all. "Cat" is correct although
    // the dictionary has only "cat".
    for (const Row& row : {Row{u"Cat"_s, u"Correct"_s, false}, Row{u"cta"_s, u"Incorrect"_s, true},
                           Row{u"  "_s, QString(), false}, Row{u"ten"_s, u"Correct"_s, false}}) {
        SCOPED_TRACE(row.word.toStdString());
        Type(row.word);
        EXPECT_EQ(tk::GetText(kSpellVerdictLabel), row.verdict);
        EXPECT_EQ(tk::ItemCount(kSpellSuggestionList) > 0, row.suggestions);
    }
}

TEST_F(Spellchecker, BatchscribeOffersOnlyCheckSubject) {
    EditText(u"the cat"_s);
    for (int batchscribe : {0, 1}) {
        // The window is not hidden between the two passes, so the second opening has to take away
        // buttons that the first one showed. Opening with owner 0 puts it over no particular
        // window.
        reportPage.batchscribeMode = batchscribe;
        OpenSpellcheckerWindow(0);
        EXPECT_TRUE(Shown(kCheckSubjectButton));
        EXPECT_EQ(Shown(kCheckSelectedButton), batchscribe == 0);
        EXPECT_EQ(Shown(kCheckAllListedButton), batchscribe == 0);
    }
}

TEST_F(Spellchecker, ASecondOpeningOverAnotherWindowIsRefused) {
    EditText(u"the cat"_s);
    ASSERT_TRUE(tk::OpenWindow(56, 300, 200, u"Pupils"_s, 0));
    tk::ShowWindow(56);
    OpenSpellcheckerWindow(kMainWindow);
    recorded.messages.clear();
    // The spellchecker already belongs to the main window, so this opening must end in the message
    // and leave the owner, both in the window's data and in spellcheckState, as it was.
    OpenSpellcheckerWindow(56);
    EXPECT_EQ(Messages(), QStringList{u"Cannot open window as already in use."_s});
    EXPECT_EQ(tk::WindowData(kSpellcheckerWindow), kMainWindow);
    EXPECT_EQ(spellcheckState.spellcheckOwner, kMainWindow);
    EXPECT_FALSE(windowDisableState.disabledByDialog[56]) << "the refused owner keeps its title";
}

TEST_F(Spellchecker, ClosingGivesBackOnlyWhatOpeningDisabled) {
    EditText(u"the cat"_s);
    for (int window : {56, 57, 58, 59}) {
        ASSERT_TRUE(tk::OpenWindow(window, 300, 200, u"Other"_s, 0));
        tk::ShowWindow(window);
    }
    // The first argument is the dialog that holds and the second the window held. Window 58 thus
    // has a holder of its own before the spellchecker opens.
    HoldWindowForDialog(59, 58);  // another dialog has 58 already
    OpenSpellcheckerWindow(kMainWindow);
    // If this second opening took further holds, the single hide below would not be enough and 56
    // and 57 would stay disabled.
    OpenSpellcheckerWindow(0);  // shown again: still one hold each
    for (int window : {56, 57, 58}) EXPECT_FALSE(tk::WindowEnabled(window)) << window;
    EXPECT_FALSE(tk::WindowExists(67));

    // Hiding releases the spellchecker's own holds and no others. Windows 56 and 57 come back at
    // once, while 58 waits until window 59 lets go of it too.
    HideDialogWindow(kSpellcheckerWindow);  // the close box's way
    EXPECT_FALSE(tk::WindowVisible(kSpellcheckerWindow));
    EXPECT_TRUE(tk::WindowEnabled(56));
    EXPECT_TRUE(tk::WindowEnabled(57));
    EXPECT_FALSE(tk::WindowEnabled(58)) << "the other dialog still holds it";
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    ReleaseWindowsHeldBy(59);
    EXPECT_TRUE(tk::WindowEnabled(58));

    // Free again: it opens over another window.
    OpenSpellcheckerWindow(56);
    EXPECT_EQ(tk::WindowData(kSpellcheckerWindow), 56);
    EXPECT_FALSE(tk::WindowEnabled(56));
}

// ---- checking the subject ----

TEST_F(Spellchecker, CheckSubjectRunsFromTheSelectionAndOffersToStartAgain) {
    // The text has "teh" at 0..3 and again at 15..18. Opening selects the first, the check goes on
    // after position 3 and finds the second, and the skip then reaches the end and brings up the
    // question.
    for (const int answer : {kAnswerYes, kAnswerNo}) {
        SCOPED_TRACE(answer);
        PageItem& text = EditText(u"teh cat sat on teh mat"_s);
        OpenSpellcheckerWindow(0);
        ASSERT_EQ(SelectionOf(text), (SpellcheckerSelection{0, 3}));
        recorded.messages.clear();

        Post(kCheckSubjectButton);
        EXPECT_EQ(SelectionOf(text), (SpellcheckerSelection{15, 18})) << "from the selection on";
        EXPECT_EQ(editorChoices.selectedText, u"teh"_s);
        EXPECT_FALSE(Shown(kCheckSubjectButton));
        EXPECT_FALSE(Shown(kCheckSelectedButton));

        // The answer must be waiting before the click, because the question is asked while the
        // click is being handled.
        recorded.answers = {answer};
        Post(kSpellSkipButton);
        EXPECT_EQ(Asked(), QStringList{kAtTheEnd});
        if (answer == kAnswerYes) {
            EXPECT_EQ(SelectionOf(text), (SpellcheckerSelection{0, 3})) << "from the start again";
            EXPECT_EQ(tk::GetText(kSpellWordField), u"teh"_s);
            EXPECT_FALSE(Shown(kCheckSubjectButton)) << "the check goes on";
        } else {
            // With No the last misspelling stays selected and the check ends, which brings the
            // check buttons back.
            EXPECT_EQ(SelectionOf(text), (SpellcheckerSelection{15, 18}));
            EXPECT_TRUE(CheckButtonsShown());
        }
        EXPECT_EQ(text.text, u"teh cat sat on teh mat"_s);
        // Hiding ends this pass, so the next one opens the window afresh and begins with its own
        // first misspelling.
        HideDialogWindow(kSpellcheckerWindow);
    }
}

TEST_F(Spellchecker, CheckSubjectWithoutMisspellingsSaysSo) {
    EditText(u"the cat sat"_s);
    OpenSpellcheckerWindow(kMainWindow);
    // With nothing misspelt the click leads to a plain notice, and the question about starting
    // again is not asked.
    Post(kCheckSubjectButton);
    EXPECT_EQ(Messages(), QStringList{u"No spelling errors found"_s + kClickOk});
    EXPECT_TRUE(CheckButtonsShown());
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow)) << "still under the open window after the message";
}

// ---- acting on a misspelling ----

TEST_F(Spellchecker, ReplaceDeleteAndSkipChangeOnlyAnEditableSchoolText) {
    struct Row {
        const char* name;
        int button;
        QString field;
        qint32 reportSet;
        QString after;
        bool advances;
    };
    // In "the teh cat" the misspelling is 4..7. Deleting it takes the blank at 3 as well, which
    // leaves "the cat" and not two blanks in a row. The field "tea " goes in with its own blank,
    // giving two before "cat", yet a field of blanks alone counts as empty and changes nothing.
    const std::vector<Row> rows = {
        {"delete takes the blank before", kSpellDeleteButton, u"teh"_s, kSpellcheckerSchoolSet, u"the cat"_s, true},
        {"replace by the field", kSpellReplaceButton, u"tea"_s, kSpellcheckerSchoolSet, u"the tea cat"_s, true},
        {"replace keeps the field untrimmed", kSpellReplaceButton, u"tea "_s, kSpellcheckerSchoolSet, u"the tea  cat"_s, true},
        {"skip", kSpellSkipButton, u"teh"_s, kSpellcheckerSchoolSet, u"the teh cat"_s, true},
        {"empty field", kSpellReplaceButton, u" "_s, kSpellcheckerSchoolSet, u"the teh cat"_s, false},
        {"past report set: replace", kSpellReplaceButton, u"tea"_s, kSpellcheckerPastSet, u"the teh cat"_s, false},
        {"past report set: delete", kSpellDeleteButton, u"teh"_s, kSpellcheckerPastSet, u"the teh cat"_s, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The text is set up and the window opened under the school's set, so that "teh" is found
        // and selected. The row's own set is put in place only afterwards, just before the click.
        schoolRecords.currentReportId = kSpellcheckerSchoolSet;
        PageItem& text = EditText(u"the teh cat"_s);
        OpenSpellcheckerWindow(kMainWindow);
        ASSERT_EQ(editorChoices.selectedText, u"teh"_s);
        schoolRecords.currentReportId = row.reportSet;
        tk::SetText(kSpellWordField, row.field);
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        Post(row.button);
        EXPECT_EQ(text.text, row.after);
        // No other word of the text is misspelt, so moving on reaches the end and asks exactly
        // once. The number of questions therefore tells whether the button went on to the next
        // word or stopped.
        EXPECT_EQ(Asked().size(), row.advances ? 1 : 0);
        EXPECT_EQ(tk::StatusText(kSpellStatusBar, 0), u"Please select an option or exit the spellchecker."_s);
        if (row.button != kSpellSkipButton && row.advances) {
            EXPECT_TRUE(editorChoices.selectedText.isEmpty());
            EXPECT_EQ(editorPanes.editorPaneItems[2].text, row.after) << "the panes follow";
            // The change is one undo step, and only the change.
            EXPECT_EQ(UndoLastEdit(), 1);
            // The undo brings back the word and the blank together, so a deletion must not be
            // recorded as two edits.
            EXPECT_EQ(text.text, u"the teh cat"_s);
        }
        HideDialogWindow(kSpellcheckerWindow);
    }
}

TEST_F(Spellchecker, ListClicksTakeTheWordAndDoubleClicksPutItInTheText) {
    // With 0 as its second argument this adds the word to the user's list, and 1 is the result on
    // success. The word stays listed for both passes, as a double click changes the text and not
    // the list.
    ASSERT_EQ(ToggleUserWord(u"zog"_s, 0), 1);
    for (const int list : {kSpellSuggestionList, kSpellUserWordList}) {
        SCOPED_TRACE(list);
        const QString word = list == kSpellSuggestionList ? u"the"_s : u"zog"_s;
        // The word "a" is not among the ten, so it is the first misspelling at 0..1 and the skip
        // moves on to "teh" at 2..5. After the double click the search continues behind the new
        // word and does not return to "a".
        PageItem& text = EditText(u"a teh cat"_s);
        OpenSpellcheckerWindow(kMainWindow);
        ASSERT_EQ(editorChoices.selectedText, u"a"_s);
        Post(kSpellSkipButton);
        ASSERT_EQ(editorChoices.selectedText, u"teh"_s);
        EXPECT_EQ(Items(kSpellUserWordList), QStringList{u"zog"_s});

        // A click with no row chosen has no word to take, and the field must keep what it had.
        tk::SetState(list, -1);
        Post(list);
        EXPECT_EQ(tk::GetText(kSpellWordField), u"teh"_s) << "nothing chosen";

        Choose(list, word, tk::kSubClick);
        EXPECT_EQ(tk::GetText(kSpellWordField), word);
        EXPECT_EQ(tk::GetText(kSpellVerdictLabel), u"Correct"_s);
        EXPECT_EQ(text.text, u"a teh cat"_s) << "a single click only takes the word";

        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        Choose(list, word, tk::kSubDoubleClick);
        EXPECT_EQ(text.text, u"a "_s + word + u" cat"_s);
        EXPECT_TRUE(editorChoices.selectedText.isEmpty());
        EXPECT_EQ(Asked(), QStringList{kAtTheEnd}) << "then on to the next";
        HideDialogWindow(kSpellcheckerWindow);
    }
}

TEST_F(Spellchecker, AddRefusesWithItsReasons) {
    struct Row {
        QString field;
        QString message;
    };
    const std::vector<Row> rows = {
        {u"a.b"_s, u"Word cannot be added because it contains a '.' character."_s},
        {u"e.g."_s, u"Word cannot be added because it contains a '.' character."_s},
        {u"x\u00A3y!"_s, u"Word cannot be added because it contains a '\u00A3' character."_s},
        {u"a b"_s, u"Word cannot be added because it contains a space character."_s},
        {QString(), u"Nothing to add, please try again."_s},
        {u"   "_s, u"Nothing to add, please try again."_s},
        {u"cat"_s, u"Word cannot be added because it is already in the dictionary."_s},
        {u"Cat"_s, u"Word cannot be added because it is already in the dictionary."_s},
    };
    PageItem& text = EditText(u"the teh cat"_s);
    OpenSpellcheckerWindow(kMainWindow);
    // One window serves all the rows. This works because a refusal changes neither the text nor
    // the user's words, so each row starts from the same state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field.toStdString());
        tk::SetText(kSpellWordField, row.field);
        recorded.messages.clear();
        Post(kSpellAddButton);
        EXPECT_EQ(Messages(), QStringList{row.message});
        EXPECT_TRUE(spellingState.userWordList.isEmpty());
        EXPECT_EQ(text.text, u"the teh cat"_s);
    }

    // Still loading: the dictionary takes nothing.
    spellingFlags.dictionaryReady.store(0);
    // "zog" has none of the faults in the table above, so the refusal can come only from the
    // dictionary that is not ready.
    tk::SetText(kSpellWordField, u"zog"_s);
    recorded.messages.clear();
    Post(kSpellAddButton);
    EXPECT_EQ(Messages(), QStringList{u"Unable to add word to user dictionary."_s});
    spellingFlags.dictionaryReady.store(1);
}

TEST_F(Spellchecker, AddPutsTheWordInPlaceOfTheMisspellingOnlyInTheSchoolsSet) {
    for (const qint32 reportSet : {kSpellcheckerSchoolSet, kSpellcheckerPastSet}) {
        SCOPED_TRACE(reportSet);
        // Without a fresh dictionary the second pass would be refused, since "don't" was added in
        // the first.
        spellingState.reset();
        spellingFlags.reset();
        LoadTenWords();
        schoolRecords.currentReportId = kSpellcheckerSchoolSet;
        PageItem& text = EditText(u"the teh cat dgo"_s);
        OpenSpellcheckerWindow(kMainWindow);
        ASSERT_EQ(editorChoices.selectedText, u"teh"_s);
        schoolRecords.currentReportId = reportSet;
        // The added word differs from the selected "teh" on purpose. This shows that the field's
        // word is put into the text, and that under the past set it enters the dictionary while
        // the text keeps "teh".
        tk::SetText(kSpellWordField, u"don't"_s);
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        Post(kSpellAddButton);
        // value(0) gives an empty string when nothing was recorded, so a missing message fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(Messages().value(0), u"Word added to user dictionary."_s + kClickOk);
        EXPECT_EQ(spellingState.userWordList, QStringList{u"don't"_s});
        EXPECT_EQ(Items(kSpellUserWordList), QStringList{u"don't"_s});
        if (reportSet == kSpellcheckerSchoolSet) {
            EXPECT_EQ(text.text, u"the don't cat dgo"_s);
            EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1);
        } else {
            EXPECT_EQ(text.text, u"the teh cat dgo"_s) << "a past set's text stays as it was";
        }
        // The search goes on after the selection, so this holds under the past set too, where
        // "teh" is still in the text.
        EXPECT_EQ(editorChoices.selectedText, u"dgo"_s) << "on to the next misspelling";
        EXPECT_EQ(tk::GetText(kSpellWordField), u"dgo"_s);
        HideDialogWindow(kSpellcheckerWindow);
    }
}

TEST_F(Spellchecker, DeleteUserWordNeedsAChosenWord) {
    ASSERT_EQ(ToggleUserWord(u"zog"_s, 0), 1);
    PageItem& text = EditText(u"the zog sat"_s);
    OpenSpellcheckerWindow(kMainWindow);
    EXPECT_TRUE(editorChoices.selectedText.isEmpty()) << "zog is an own word";

    tk::SetState(kSpellUserWordList, -1);
    Post(kSpellDeleteUserWordButton);
    EXPECT_EQ(Messages(), QStringList{u"First select a word from the list above."_s});
    EXPECT_EQ(spellingState.userWordList, QStringList{u"zog"_s});

    recorded.messages.clear();
    // Adding "zog" may already have asked for a redraw. Clearing the flag makes sure that the 1
    // found below comes from the deletion.
    spellingFlags.spellingRedrawPending.store(0);
    Choose(kSpellUserWordList, u"zog"_s, tk::kSubClick);
    Post(kSpellDeleteUserWordButton);
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_TRUE(spellingState.userWordList.isEmpty());
    EXPECT_TRUE(Items(kSpellUserWordList).isEmpty());
    EXPECT_FALSE(IsKnownWord(u"zog"_s));
    EXPECT_EQ(spellingFlags.spellingRedrawPending.load(), 1);
    // Nothing was selected when the window opened. Deleting the word has to search the text again,
    // and that finds "zog" at 4..7.
    EXPECT_EQ(SelectionOf(text), (SpellcheckerSelection{4, 7})) << "the word is a misspelling again";
}

// ---- walking pupils ----

TEST_F(Spellchecker, CheckSelectedWalksThePupilsInListOrder) {
    // Pupils 2 and 3 selected, pupil 1 open: pupil 1 misspells "dgo", pupil
    // 2 "wrok", pupil 3 nothing.
    QList<qint32> order;
    // The expected order is read from the list itself, so the test does not depend on how the list
    // is sorted. Pupil 1 is not selected but is put in the order as well, because the walk
    // includes the pupil whose report is open.
    for (StudentRecord& row : ListedStudentRows()) {
        row.selected = row.id == 2 || row.id == 3 ? 1 : 0;
        if (row.id >= 1 && row.id <= 3) order << row.id;
    }
    ASSERT_EQ(order.size(), 3);
    OpenSpellcheckerWindow(kMainWindow);
    // The downloads are counted at the end, so those made while signing in and opening pupil 1
    // have to go first.
    hub->ClearLog();

    Post(kCheckSelectedButton);
    EXPECT_TRUE(Asked().isEmpty()) << "three pupils of one form";
    // Mode 1 is the walk over the selected pupils, 2 the walk over all those listed, and 0 means
    // that no walk is under way.
    EXPECT_EQ(spellcheckState.spellcheckMode, 1);
    EXPECT_EQ(spellcheckState.spellcheckQueue, order);
    for (const qint32 pupil : order) {
        // Pupil 3 has nothing to stop at. The walk opens the report and passes on by itself, so
        // there is no word to see or to skip.
        if (pupil == 3) continue;
        SCOPED_TRACE(pupil);
        EXPECT_EQ(reportPage.currentStudentId, pupil);
        EXPECT_EQ(tk::GetText(kSpellWordField), pupil == 1 ? u"dgo"_s : u"wrok"_s);
        EXPECT_FALSE(Shown(kCheckSubjectButton));
        EXPECT_TRUE(recorded.messages.isEmpty());
        // Each of these pupils has a single misspelling, so one skip finishes the report and opens
        // the next in the queue.
        Post(kSpellSkipButton);
    }
    EXPECT_EQ(reportPage.currentStudentId, order.back()) << "every queued pupil was opened";
    EXPECT_EQ(Messages(), QStringList{u"No more spelling errors found"_s + kClickOk});
    EXPECT_EQ(spellcheckState.spellcheckMode, 0);
    EXPECT_TRUE(CheckButtonsShown());
    EXPECT_EQ(CountOf("downloaddocument"), 2u) << "pupils 2 and 3; pupil 1's was loaded";
}

TEST_F(Spellchecker, ManyPupilsOrSeveralFormsAskForCaution) {
    const auto listed = ListedStudentRows();
    // These are copies, because the loop below writes over the rows of the list they are found in.
    StudentRecord first;
    StudentRecord otherForm;
    for (const StudentRecord& row : listed) {
        if (row.id == 1) first = row;
        if (row.id == 11) otherForm = row;
    }
    ASSERT_EQ(first.id, 1);
    ASSERT_NE(otherForm.form_id, first.form_id);

    struct Row {
        const char* name;
        int pupils;
        bool withOtherForm;
        bool asked;
        bool formsLine;
        bool largeLine;
    };
    // The pair 36 and 35 marks the limit: 36 pupils are a large amount and 35 are not. Three
    // pupils in two forms show that the line about forms appears without the one about numbers.
    for (const Row& row : {Row{"36 of one form", 36, false, true, false, true},
                           Row{"35 of one form", 35, false, false, false, false},
                           Row{"two forms", 3, true, true, true, false}}) {
        SCOPED_TRACE(row.name);
        // Pupil 1 first; the others are never opened unless the walk gets past it.
        auto& rows = schoolRecords.studentRows;
        // Row 0 is pupil 1 and the rest are copies of that record with made-up ids, such as 9002
        // for i = 2. In the row with two forms, position 1 is pupil 11 with the real id and form.
        for (int i = 0; i < row.pupils; ++i) {
            rows[size_t(i)] = row.withOtherForm && i == 1 ? otherForm : first;
            if (i > 0 && !(row.withOtherForm && i == 1)) rows[size_t(i)].id = 9000 + i;
        }
        // The count decides how many rows are listed. Those behind it still hold older records and
        // must not be looked at.
        schoolRecords.studentRowCount = row.pupils;
        OpenSpellcheckerWindow(kMainWindow);
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};

        Post(kCheckAllListedButton);
        const QStringList asked = Asked();
        ASSERT_EQ(asked.size(), row.asked ? 1 : 0);
        if (row.asked) {
            const QString question = asked[0];
            EXPECT_TRUE(question.startsWith(u"Caution required.\x1bYou are about to spell check: ~red \r"_s));
            EXPECT_EQ(question.contains(u"\r[Students] from different [forms].\r"_s), row.formsLine);
            EXPECT_EQ(question.contains(u"\rA large amount of [students].\r"_s), row.largeLine);
            EXPECT_TRUE(question.endsWith(
                u" ~black \rYou should only do this when you are sure that others have finished editing these "
                u"[student]s.\r\rAre you sure you want to continue?"_s));
            EXPECT_EQ(spellcheckState.spellcheckMode, 0) << "declined";
            EXPECT_TRUE(CheckButtonsShown());
        } else {
            EXPECT_EQ(spellcheckState.spellcheckMode, 2);
            EXPECT_EQ(tk::GetText(kSpellWordField), u"dgo"_s) << "the walk began with pupil 1";
        }
        HideDialogWindow(kSpellcheckerWindow);
        // In the row with 35 pupils the walk really starts and leaves mode 2 behind. It is cleared
        // here so that the next row's check for mode 0 means something.
        spellcheckState.spellcheckMode = 0;
    }
}

TEST_F(Spellchecker, NoListedPupilsNothingToCheck) {
    EditText(u"the cat"_s);
    OpenSpellcheckerWindow(kMainWindow);
    // The list is emptied after the window is open, so the click itself has to notice that there
    // is nobody to check.
    schoolRecords.studentRowCount = 0;
    recorded.messages.clear();
    Post(kCheckAllListedButton);
    EXPECT_EQ(Messages(), QStringList{u"No [student]s to check spelling for!"_s});
    EXPECT_TRUE(CheckButtonsShown());
}

}  // namespace
}  // namespace qm
