// Going to a subject's text on the page and the Spellchecker's preview panes
// of it, on canvases made in the test where the windows put them.

#include "editor/editor_panes.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor_panes_state.h"
#include "editor/editor_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/page_fixture.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "render/word_positions_state.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kPaneArea = 848;
// Pane i is canvas kFirstPane + i, so the canvases need consecutive numbers. SetUp creates them
// with this sum, and EditorShown and the stacking test find them with it.
constexpr int kFirstPane = 849;

// Asks whether the control would show once its window does, so the answer does not depend on the
// window really being on the screen. A control with no widget counts as not shown.
bool EditorShown(int control) {
    QWidget* widget = tk::detail::ControlWidget(control);
    return widget && widget->isVisibleTo(widget->window());
}

SubjectRecord EditorSubject(qint32 id, const QString& name) {
    SubjectRecord subject;
    subject.id = id;
    subject.name = name;
    return subject;
}

// Builds both windows with tk and puts the shared globals (page items, panes, choices, school
// records) into a known state. The derived fixtures add a page on top of this, and the tests then
// call the editor functions and read the results back from those same globals and controls.
// Drawing is replaced by a recorder, so a test can tell which items were drawn and in which order.
class SubjectPanes : public test::PageTest {
protected:
    QStringList drawn;   // items drawn, by text or type

    void SetUp() override {
        PageTest::SetUp();
        openDocument.reset();
        editorChoices.reset();
        editorPanes.editorPaneItems.assign(kEditorPanes, PageItem());
        // The school's report set and the open one are both 5, so the page counts as the current
        // set. Rows that test a past set change currentReportId to 4 so that the two differ.
        schoolDetails.report = 5;
        schoolRecords.currentReportId = 5;
        // Ids and names that the pages below refer to. "Science>Physics" is the one name with a
        // ">" part, which the heading pane has to split.
        schoolRecords.subjectList = {EditorSubject(5, u"English"_s), EditorSubject(12, u"Maths"_s),
                                     EditorSubject(13, u"Science>Physics"_s), EditorSubject(20, u"Art"_s)};
        // Stands in for real drawing: it notes the item's text, or "#" and its type when the text
        // is empty, and sets drawn to 1. An item that is still 0 after a call was therefore marked
        // for redrawing but not drawn yet.
        sectionRendering.draw = [this](PageItem& item) {
            drawn << (item.text.isEmpty() ? u"#"_s + QString::number(item.type) : item.text);
            item.drawn = 1;
        };

        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 900, 700, u"Main"_s, 0));
        ASSERT_TRUE(tk::AddScrollArea(kReportPageArea, {kMainWindow, 0, 0, 800, 600, -1}));
        // The inner height of 6000 far exceeds the 600 shown, so the area can really scroll to the
        // positions the tests expect, up to 1970.
        tk::SetInnerSizeIfChanged(kReportPageArea, 780, 6000);
        ASSERT_TRUE(tk::OpenWindow(kSpellcheckerWindow, 640, 500, u"Spelling"_s, 0));
        ASSERT_TRUE(tk::AddScrollArea(kPaneArea, {kSpellcheckerWindow, 0, 0, 630, 400, -1}));
        for (int i = 0; i < kEditorPanes; ++i) {
            // All the canvases start at the top with a height of 10, so the positions and heights
            // checked later can only come from RefreshEditorPanes.
            ASSERT_TRUE(tk::AddCanvas(kFirstPane + i, {kSpellcheckerWindow, 0, 0, 603, 10, kPaneArea}));
            // Pane units to pixels: 2100 units span the 603 pixel width of a pane canvas.
            editorPanes.editorPaneItems[size_t(i)].zoom = 603.0 / 2100.0;
        }
        tk::ShowWindow(kMainWindow);
        tk::ShowWindow(kSpellcheckerWindow);
    }
    void TearDown() override {
        tk::CloseWindow(kSpellcheckerWindow);
        tk::CloseWindow(kMainWindow);
        editorPanes.editorPaneItems.assign(kEditorPanes, PageItem());
        editorChoices.reset();
        openDocument.reset();
        // The pupil's gender set by a test would otherwise carry over into the next row or test.
        openPupil = OpenPupilValues();
        PageTest::TearDown();
    }

    // Appends an item that counts as already drawn. Its index is its place in the order of the Add
    // calls, which is what At and the item constants rely on.
    PageItem& Add(qint32 type, qint32 subject = 0, const QString& text = QString(), qint32 canvasY = 0) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = subject;
        item.text = text;
        item.canvasY = canvasY;
        item.height = 100;
        item.zoom = 0.3;
        item.drawn = 1;
        return item;
    }
    // A text also needs a canvas of its own in the page area: the rows that set gadget to 0 expect
    // such a text not to be activated.
    PageItem& AddText(qint32 subject, const QString& text, qint32 canvasY) {
        PageItem& item = Add(kReportTextSection, subject, text, canvasY);
        WidgetOf(item).gadget = tk::AddDynamicCanvas({kMainWindow, 0, canvasY, 630, 30, kReportPageArea});
        return item;
    }
    // A fresh page for the next row of a table.
    void Restart() {
        TearDown();
        drawn.clear();
        SetUp();
    }
    PageItem* At(int index) const { return pageItemList.At(index); }
    QList<int> ActiveItems() const {
        QList<int> active;
        for (int i = 0; i < pageItemList.Count(); ++i)
            if (At(i)->active == 1) active << i;
        return active;
    }
};

// English (its text active), Maths, then Art whose EditorSubject End comes before
// its text. Item numbers are those of the texts below.
class GoingToASubject : public SubjectPanes {
protected:
    // These count the Add calls in SetUp from 0: Header 0, Subject Start 1, Title 2, English text
    // 3, and so on. Adding or moving an item there means changing these too.
    static constexpr int kEnglishText = 3, kMathsText = 7, kArtText = 11;
    void SetUp() override {
        SubjectPanes::SetUp();
        Add(kHeaderSection);
        Add(kSubjectStartSection, 0, {}, 100);
        Add(kTitleSection, 5, u"English"_s, 200);
        AddText(5, u"Reads well."_s, 260).active = 1;
        Add(kSubjectEndSection, 0, {}, 400);
        Add(kSubjectStartSection, 0, {}, 1000);
        Add(kTitleSection, 12, u"Maths"_s, 1200);
        AddText(12, u"Counts to ten."_s, 1260);
        Add(kSubjectEndSection, 0, {}, 1400);
        Add(kTitleSection, 20, u"Art"_s, 2000);
        Add(kSubjectEndSection, 0, {}, 2100);
        AddText(20, u"Paints."_s, 2200);
        Add(kFooterSection);
        // No subject has id 99, so finding it afterwards shows that currentSubjectId was left
        // alone.
        editorChoices.currentSubjectId = 99;
        // A starting position that no Title leads to, so a row expecting 50 proves that nothing
        // scrolled.
        tk::SetState(kReportPageArea, 50);
    }
};

// One row: change alters the fresh page, then the other fields give the subject to go to and the
// state expected afterwards.
struct GoCase {
    const char* name;
    std::function<void()> change;
    QString subject;
    int scrolledTo;
    int activated;        // the text given the caret, -1 none (the English text stays active)
    qint32 subjectAfter;  // currentSubjectId afterwards
    qint32 caretAtStart;
};

TEST_F(GoingToASubject, FollowsTheEdgeCasesOfTheSubjectSearch) {
    // The expected scroll position is the Title's canvasY less 30: Maths 1200 gives 1170, English
    // 200 gives 170, Art 2000 gives 1970. The lambdas look items up with At only when they run,
    // which is after Restart, so they change the new page.
    const std::vector<GoCase> cases = {
        {"title matched without regard to case", [] {}, u"mATHS"_s, 1170, kMathsText, 12, 0},
        {"a name no Title carries does nothing, not even scrolling", [] {}, u"Music"_s, 50, -1, 99, 0},
        {"Batchscribe goes to the first Title whatever the name",
         [] { reportPage.batchscribeMode = 1; }, u"Music"_s, 170, kEnglishText, 99, 0},
        {"a read-only text takes the caret, as a click would put it there (typing in it is named as not kept)",
         [this] { At(kMathsText)->readOnly = 1; }, u"Maths"_s, 1170, kMathsText, 12, 0},
        {"a text that shows no caret: scrolled, nothing activated",
         [this] { At(kMathsText)->readOnly = 2; }, u"Maths"_s, 1170, -1, 99, 0},
        {"a Subject End before the text stops the search", [] {}, u"Art"_s, 1970, -1, 99, 0},
        {"a text without a canvas is not activated",
         [this] { WidgetOf(*At(kMathsText)).gadget = 0; }, u"Maths"_s, 1170, -1, 99, 0},
        {"an empty text puts the caret at its start",
         [this] { At(kMathsText)->text.clear(); }, u"Maths"_s, 1170, kMathsText, 12, 1},
        {"a past report set's text is activated but never corrected",
         [] { schoolRecords.currentReportId = 4; }, u"Maths"_s, 1170, kMathsText, 12, 0},
    };
    for (const GoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.change();
        PageItem& maths = *At(kMathsText);
        // Plants a selection in the Maths text so the checks can tell a cleared selection from an
        // untouched one.
        maths.selectionStart = 2;
        maths.selectionEnd = 5;
        editorChoices.selectedText = u"nts"_s;

        // The result is 0 in each row, even where no Title matches, so the outcome has to be read
        // from the page state.
        EXPECT_EQ(GoToSubjectText(c.subject), 0);

        EXPECT_EQ(tk::GetState(kReportPageArea), c.scrolledTo);
        EXPECT_EQ(ActiveItems(), QList<int>{c.activated < 0 ? int(kEnglishText) : c.activated});
        EXPECT_EQ(editorChoices.currentSubjectId, c.subjectAfter);
        EXPECT_EQ(openDocument.caretAtTextStart, c.caretAtStart);
        if (c.activated >= 0) {
            const PageItem& text = *At(c.activated);
            // The caret goes behind the last character, and a selection that starts and ends there
            // is empty. For "Counts to ten." that is 14, for the cleared text 0.
            EXPECT_EQ(text.caret, text.text.size());
            EXPECT_EQ(text.selectionStart, text.caret);
            EXPECT_EQ(text.selectionEnd, text.caret);
            EXPECT_TRUE(editorChoices.selectedText.isEmpty());
            EXPECT_EQ(tk::FocusedControl(kMainWindow), WidgetOf(text).gadget);
            // Just the new text is drawn during the call. The emptied text is recorded by its
            // type, as "#6".
            EXPECT_EQ(drawn, QStringList{text.text.isEmpty() ? u"#6"_s : text.text});
            if (c.activated != kEnglishText) {
                EXPECT_EQ(At(kEnglishText)->drawn, 0) << "the old caret is redrawn away";
            }
        } else {
            // Without an activation the planted selection, the selected text and the old caret's
            // drawing must all stay as they were.
            EXPECT_EQ(maths.selectionEnd, 5);
            EXPECT_EQ(editorChoices.selectedText, u"nts"_s);
            EXPECT_EQ(At(kEnglishText)->drawn, 1);
            EXPECT_TRUE(drawn.isEmpty());
        }
    }
}

// The word before the caret is corrected only in a text the caret went to and
// the teacher may change: here a pronoun at the end of each text.
TEST_F(GoingToASubject, TheWordAtTheCaretIsCorrectedWhereTheTextMayChange) {
    // Both texts are checked in every row, so a correction made in the wrong one shows up as well.
    // Rows where nothing is corrected expect "her" in both.
    const struct {
        const char* name;
        std::function<void()> change;
        QString subject;
        QString english;  // the texts afterwards
        QString maths;
    } cases[] = {
        {"the school's set", [] {}, u"Maths"_s, u"Reads well with her"_s, u"Counts to ten with [=him/her]"_s},
        {"Batchscribe: the first Title's text", [] { reportPage.batchscribeMode = 1; }, u"Music"_s,
         u"Reads well with [=him/her]"_s, u"Counts to ten with her"_s},
        {"read-only: not activated", [this] { At(kMathsText)->readOnly = 1; }, u"Maths"_s,
         u"Reads well with her"_s, u"Counts to ten with her"_s},
        {"without a canvas: not activated", [this] { WidgetOf(*At(kMathsText)).gadget = 0; }, u"Maths"_s,
         u"Reads well with her"_s, u"Counts to ten with her"_s},
        {"a past report set", [] { schoolRecords.currentReportId = 4; }, u"Maths"_s, u"Reads well with her"_s,
         u"Counts to ten with her"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Has to follow Restart, whose TearDown clears the pupil. With this gender the "her"
        // before the caret becomes "[=him/her]".
        openPupil.currentStudentGender = 1;
        // Both texts end in the pronoun because going to a text puts the caret at its end, which
        // makes "her" the word before it.
        At(kEnglishText)->text = u"Reads well with her"_s;
        At(kMathsText)->text = u"Counts to ten with her"_s;
        c.change();
        GoToSubjectText(c.subject);
        EXPECT_EQ(At(kEnglishText)->text, c.english);
        EXPECT_EQ(At(kMathsText)->text, c.maths);
    }
}

TEST_F(GoingToASubject, RecordsTheWordPositionsOfTheNewText) {
    WordPosition stale;
    // Far beyond the 14 characters of the Maths text, so the loop below fails if this entry
    // survives.
    stale.charIndex = 999;  // of the text that had the caret before
    wordPositions.wordPositionList.append(stale);
    GoToSubjectText(u"Maths"_s);
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(wordPositions.wordPositionList.isEmpty());
    for (const WordPosition& word : wordPositions.wordPositionList)
        EXPECT_LE(word.charIndex, At(kMathsText)->text.size());
}

// The page around one subject block whose text is active.
class SpellcheckerPanes : public SubjectPanes {
protected:
    // Kept while more items are added after it, so it relies on the list not moving its items.
    // Restart sets it again for the new page.
    PageItem* text = nullptr;
    void SetUp() override {
        SubjectPanes::SetUp();
        Add(kHeaderSection);
        Add(kSubjectStartSection);
        // The height of 90 differs from the 100 that Add gives, so the heading pane's height can
        // be traced to this Title.
        Add(kTitleSection, 13, u"Physics"_s).height = 90;
        text = &AddText(13, u"Knows forces."_s, 400);
        text->active = 1;
        // Border, overrun, caret and height get distinctive values here, so the tests can
        // recognise them when they turn up in the panes.
        text->height = 350;
        text->border = 2;
        text->overrun = 120;
        text->caret = 5;
        text->words = 2;
        Add(kSubjectEndSection);
        Add(kFooterSection);
    }
    std::vector<PageItem>& Panes() { return editorPanes.editorPaneItems; }
    QList<bool> Visible() const {
        QList<bool> shown;
        for (int i = 0; i < kEditorPanes; ++i) shown << EditorShown(kFirstPane + i);
        return shown;
    }
};

// One row: change alters the active text or the mode, then the panes are refreshed. The heading is
// checked even when the panes are hidden, where it must be an empty Title.
struct PaneCase {
    const char* name;
    std::function<void(PageItem& text)> change;
    bool shown;
    qint32 headingType;
    QString heading;
};

// The heading comes from the subject record of the text's subjectId, not from the Title on the
// page: with id 12 the pane reads "Maths" although the page's Title still says "Physics".
TEST_F(SpellcheckerPanes, FillOnlyFromAnEditableActiveText) {
    const std::vector<PaneCase> cases = {
        {"a sub-subject shows its part after \">\" as a Sub-Heading", [](PageItem&) {}, true, kSubHeadingSection,
         u"Physics"_s},
        {"a plain subject shows a Title", [](PageItem& t) { t.subjectId = 12; }, true, kTitleSection, u"Maths"_s},
        {"Batchscribe always shows its own heading",
         [](PageItem&) {
             reportPage.batchscribeMode = 1;
             reportPage.batchscribeSubjectName = u"* Maths"_s;
         },
         true, kTitleSection, u"Batchscribe: * Maths"_s},
        {"no active text hides the panes", [](PageItem& t) { t.active = 0; }, false, kTitleSection, QString()},
        {"a read-only active text hides the panes", [](PageItem& t) { t.readOnly = 1; }, false, kTitleSection,
         QString()},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.change(*text);

        EXPECT_EQ(RefreshEditorPanes(), 0);

        EXPECT_EQ(Visible(), QList<bool>(kEditorPanes, c.shown));
        EXPECT_EQ(drawn.size(), kEditorPanes) << "hidden or not, every pane is drawn";
        // Pane 1 is the heading and pane 2 the text, between the frame panes 0 and 3.
        EXPECT_EQ(Panes()[1].type, c.headingType);
        EXPECT_EQ(Panes()[1].text, c.heading);
        if (c.shown) {
            EXPECT_EQ(Panes()[2].text, text->text);
            EXPECT_EQ(Panes()[2].caret, 5);
            EXPECT_EQ(Panes()[2].subjectId, text->subjectId);
            // Border and overrun are copied from the active text to the frames and the heading
            // too, not just to the text pane.
            for (const PageItem& pane : Panes()) {
                EXPECT_EQ(pane.border, 2);
                EXPECT_EQ(pane.overrun, 120);
            }
        }
    }
}

TEST_F(SpellcheckerPanes, StackThePanesAtTheirOwnScale) {
    RefreshEditorPanes();
    // Frames: boxw 3 + boxm 20 + 60; the heading pane the Title's 90 + 10.
    const std::vector<qint32> heights = {83, 100, 350, 83};
    int y = 0;
    for (int i = 0; i < kEditorPanes; ++i) {
        SCOPED_TRACE(i);
        const PageItem& pane = Panes()[size_t(i)];
        EXPECT_EQ(pane.height, heights[size_t(i)]);
        // Cut down to whole pixels for each pane before adding up: 83, 100, 350 and 83 become 23,
        // 28, 100 and 23. The panes therefore start at 0, 23, 51 and 151, and the scroll area's
        // inner height is 174. Rounding the total instead could leave gaps or overlaps.
        const int pixels = int(heights[size_t(i)] * 603.0 / 2100.0);
        EXPECT_EQ(tk::ControlY(kFirstPane + i), y);
        EXPECT_EQ(tk::ControlHeight(kFirstPane + i), pixels);
        EXPECT_EQ(WidgetOf(pane).canvasHeight, pixels);
        EXPECT_EQ(WidgetOf(pane).canvasWidth, 603);
        y += pixels;
    }
    EXPECT_EQ(tk::ScrollInnerHeight(kPaneArea), y);
}

TEST_F(SpellcheckerPanes, KeepTheHeadingHeightWithoutAShownTitle) {
    RefreshEditorPanes();
    ASSERT_EQ(Panes()[1].height, 100);
    // The Title gets a new height while it is suppressed. If it were still read, the pane would
    // become 310 at once; it has to stay at the earlier 100 until the Title is shown again.
    At(2)->suppressed = 1;
    At(2)->height = 300;
    RefreshEditorPanes();
    EXPECT_EQ(Panes()[1].height, 100);
    At(2)->suppressed = 0;
    RefreshEditorPanes();
    EXPECT_EQ(Panes()[1].height, 310);
}

}  // namespace
}  // namespace qm
