/*
 * Drives controls and windows by number through the toolkit's functions, then checks the result
 * through the matching getters or on the Qt widgets behind the numbers. Many tests run on the
 * fixture's example window and name its controls by constants; the others open windows of their
 * own and close them at the end. Events share one queue, so several tests drain it after their
 * setup, and an empty drain later proves that the calls in between queued nothing. The last tests
 * draw the window or a control and compare pixels to see whether the focus shows.
 */
#include "tk_fixture.h"

#include "support/test_paths.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include <functional>

using namespace tk;
using namespace tktest;

namespace {

// Pairs a control of the example window with the kind that ControlKindOf must report for it.
struct KindCase {
    int control;
    int kind;
};

TEST_F(ExampleWindow, EveryKindIsCreatedByNumberAndFreedByNumber) {
    const KindCase cases[] = {
        {cLabel, kLabel}, {cLink, kHyperlink}, {cButton, kButton}, {cImageButton, kImageButton},
        {cRadioA, kRadio}, {cCheck, kCheckBox}, {cField, kTextField}, {cEditor, kTextEditor}, {cSpin, kSpin},
        {cSlider, kSlider}, {cDropDown, kDropDown}, {cCombo, kEditableCombo}, {cList, kList},
        {cMultiList, kMultiList}, {cTree, kTree}, {cTabs, kTabStrip}, {cSplitter, kSplitter},
        {cContainer, kContainer}, {cScrollArea, kScrollArea}, {cScrollBar, kScrollBar},
        {cProgress, kProgressBar}, {cCanvas, kCanvas}, {cPicture, kPictureBox}, {cSwatch, kSwatch},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_TRUE(ControlExists(c.control));
        EXPECT_EQ(ControlKindOf(c.control), c.kind);
        EXPECT_EQ(ControlWindow(c.control), kWin);
        // Freed inside the loop, so each later control is looked up after the earlier ones are
        // gone. Freeing one must not disturb the numbers of the rest.
        FreeControl(c.control);
        EXPECT_FALSE(ControlExists(c.control));
        EXPECT_EQ(ControlKindOf(c.control), kNoControl);
    }
    // Freeing controls may not queue events. Stray ones are reported one by one with their
    // details, as a bare count would not tell which control sent them.
    for (const Event& e : Drain()) ADD_FAILURE() << "kind " << e.kind << " control " << e.control << " sub " << e.subtype;
}

// A dialog over a disabled owner must stay usable, and a window the program
// disabled itself stays disabled when its owner comes back.
TEST(OwnedWindows, KeepTheirOwnEnabledStateWhenTheOwnerIsDisabled) {
    ASSERT_TRUE(OpenWindow(30, 200, 100, QStringLiteral("Owner"), kWindowCloseBox));
    ASSERT_TRUE(OpenWindow(31, 100, 50, QStringLiteral("Dialog"), kWindowCloseBox, 30));
    ASSERT_TRUE(OpenWindow(32, 100, 50, QStringLiteral("Other dialog"), kWindowCloseBox, 30));
    ASSERT_TRUE(AddButton(3101, Place{31, 0, 0, 80, 25}, QStringLiteral("Ok")));
    // The second dialog is disabled before the owner is, so its own state must outlast the owner
    // being disabled and enabled again. The first dialog shows the other half: it stays enabled
    // throughout, although its owner is not.
    SetWindowEnabled(32, false);
    SetWindowEnabled(30, false);
    EXPECT_FALSE(WindowEnabled(30));
    EXPECT_TRUE(WindowEnabled(31));
    EXPECT_FALSE(WindowEnabled(32));
    SetWindowEnabled(30, true);
    EXPECT_TRUE(WindowEnabled(30));
    EXPECT_TRUE(WindowEnabled(31));
    EXPECT_FALSE(WindowEnabled(32));
    // The owned windows are closed before their owner, so each call still meets an open window.
    CloseWindow(31);
    CloseWindow(32);
    CloseWindow(30);
    ClearEvents();
}

// The substitute interface font is wider than the one the layouts were made
// for: a label that would be cut off is set smaller instead.
TEST(Labels, TextTooWideForItsBoxIsSetSmallerToFit) {
    ASSERT_TRUE(OpenWindow(33, 300, 100, QStringLiteral("Labels"), kWindowCloseBox));
    // The same text goes into a box 200 wide and one 40 wide, so any difference between the two
    // fonts comes from the width alone.
    ASSERT_TRUE(AddLabel(3301, Place{33, 4, 4, 200, 25}, QStringLiteral("Username:"), kAlignRight));
    ASSERT_TRUE(AddLabel(3302, Place{33, 4, 34, 40, 25}, QStringLiteral("Username:"), kAlignRight));
    auto* roomy = static_cast<QLabel*>(detail::ControlWidget(3301));
    auto* tight = static_cast<QLabel*>(detail::ControlWidget(3302));
    // A label with enough room must keep the application's font untouched, which makes it the
    // measure for the tight one.
    EXPECT_EQ(roomy->font(), QApplication::font(roomy));
    EXPECT_LT(tight->font().pointSizeF(), roomy->font().pointSizeF());
    // The text may shrink to three quarters of the full size but no further: a 10 point font stops
    // at 7.5. The 0.01 allows for rounding in the point size.
    EXPECT_GE(tight->font().pointSizeF(), roomy->font().pointSizeF() * 0.75 - 0.01);
    SetText(3302, QStringLiteral("Id:"));  // short again: back to the full size
    EXPECT_EQ(tight->font().pointSizeF(), roomy->font().pointSizeF());
    CloseWindow(33);
    ClearEvents();
}

TEST_F(ExampleWindow, NumbersAreNotReusedWhileTakenAndHoldersMustExist) {
    // The button's number is taken, so the call must fail and leave the first button's caption as
    // it was, not replace or rename it.
    EXPECT_FALSE(AddButton(cButton, Place{kWin, 0, 0, 10, 10}, QStringLiteral("again")));
    EXPECT_EQ(GetText(cButton), QStringLiteral("Save & close"));
    // Holder 12345 and window 42 do not exist. Both calls must fail before anything is registered,
    // so that 900 and 901 stay unused.
    EXPECT_FALSE(AddLabel(900, Place{kWin, 0, 0, 10, 10, 12345}, QStringLiteral("no holder")));
    EXPECT_FALSE(AddLabel(901, Place{42, 0, 0, 10, 10}, QStringLiteral("no window")));
    EXPECT_FALSE(ControlExists(900));
    EXPECT_FALSE(ControlExists(901));
}

TEST_F(ExampleWindow, FreeingAContainerForgetsTheControlsInside) {
    FreeControl(cScrollArea);
    // Only the scroll area was freed by number. The control inside must lose its number as well,
    // or later calls would reach a widget that Qt has already deleted with its parent.
    EXPECT_FALSE(ControlExists(cInScroll));
    SetText(cInScroll, QStringLiteral("x"));  // must not touch a freed widget
    EXPECT_EQ(GetText(cInScroll), QString());
}

TEST_F(ExampleWindow, CallsOnAMissingNumberDoNothing) {
    // No control has this number. Setters must return quietly and getters give a neutral value: 0,
    // an empty text or a null store, but -1 for the window.
    const int missing = 4242;
    SetText(missing, QStringLiteral("x"));
    SetState(missing, 3);
    MoveControl(missing, 1, 2, 3, 4);
    AddItem(missing, QStringLiteral("row"));
    SetControlData(missing, 9);
    FreeControl(missing);
    SetFocus(missing);
    EXPECT_EQ(GetText(missing), QString());
    // 0 is also an ordinary state, so a caller that must tell a missing control from an unset one
    // has to ask ControlExists.
    EXPECT_EQ(GetState(missing), 0);
    EXPECT_EQ(ControlX(missing), 0);
    EXPECT_EQ(ControlWidth(missing), 0);
    EXPECT_EQ(ItemCount(missing), 0);
    EXPECT_EQ(ItemText(missing, 0), QString());
    EXPECT_EQ(ControlData(missing), 0);
    EXPECT_EQ(ControlWindow(missing), -1);
    EXPECT_EQ(CanvasBackStore(missing), nullptr);
    // The same holds for windows: 60 is not open, so its size is 0 and its title empty.
    EXPECT_EQ(InnerWidth(60), 0);
    EXPECT_EQ(WindowTitle(60), QString());
    EXPECT_TRUE(Drain().empty());
}

// One setter with the check that reads its value back. Both find their control by number and so
// need no captures; the name appears in the failure message.
struct ValueCase {
    const char* name;
    int control;
    std::function<void()> set;
    std::function<bool()> check;
};

TEST_F(ExampleWindow, SettersWriteWhatGettersReadAndQueueNothing) {
    // The cases below need something to act on: rows to select, a scroll range that includes 250,
    // and an inner height of 1000 so that the scroll area can move at all.
    AddItem(cDropDown, QStringLiteral("Autumn"), 10);
    AddItem(cDropDown, QStringLiteral("Spring"), 20);
    AddItem(cList, QStringLiteral("first"));
    AddItem(cList, QStringLiteral("second"));
    AddItem(cTabs, QStringLiteral("Pupils & forms"));
    AddItem(cTabs, QStringLiteral("Subjects"));
    SetRange(cScrollBar, 0, 500);
    SetInnerSizeIfChanged(cScrollArea, kLeaveUnchanged, 1000);
    // Whatever the setup queued is dropped here, so that an event found in the loop belongs to the
    // case just run.
    Drain();
    // The cases run in order on the same window, so a later one sees what an earlier one left: the
    // drop-down goes from Spring to no selection. Values out of range are clamped, as with
    // progress 140, which reads back as 100. In the editor both a lone CR and a CR LF pair come
    // back as one line feed.
    const ValueCase cases[] = {
        {"label", cLabel, [] { SetText(cLabel, QStringLiteral("Name:")); }, [] { return GetText(cLabel) == QStringLiteral("Name:"); }},
        {"button caption keeps &", cButton, [] { SetText(cButton, QStringLiteral("A & B")); },
         [] { return GetText(cButton) == QStringLiteral("A & B"); }},
        {"toggle", cToggle, [] { SetState(cToggle, 1); }, [] { return GetState(cToggle) == 1; }},
        {"check", cCheck, [] { SetState(cCheck, 1); }, [] { return GetState(cCheck) == 1; }},
        {"field", cField, [] { SetText(cField, QStringLiteral("Jo")); }, [] { return GetText(cField) == QStringLiteral("Jo"); }},
        {"editor CR", cEditor, [] { SetText(cEditor, QStringLiteral("a\rb\r\nc")); },
         [] { return GetText(cEditor) == QStringLiteral("a\nb\nc"); }},
        {"spin value", cSpin, [] { SetState(cSpin, 1234); }, [] { return GetState(cSpin) == 1234; }},
        {"spin as text", cSpin, [] { SetText(cSpin, QStringLiteral("77")); }, [] { return GetState(cSpin) == 77; }},
        {"slider", cSlider, [] { SetState(cSlider, 7); }, [] { return GetState(cSlider) == 7; }},
        {"drop-down by data", cDropDown, [] { SelectItemByData(cDropDown, 20); },
         [] { return GetState(cDropDown) == 1 && GetText(cDropDown) == QStringLiteral("Spring"); }},
        {"drop-down none", cDropDown, [] { SetState(cDropDown, -1); }, [] { return GetState(cDropDown) == -1; }},
        {"combo text", cCombo, [] { SetText(cCombo, QStringLiteral("typed")); },
         [] { return GetText(cCombo) == QStringLiteral("typed") && GetState(cCombo) == -1; }},
        {"list row", cList, [] { SetState(cList, 1); }, [] { return GetState(cList) == 1 && GetText(cList) == QStringLiteral("second"); }},
        {"tab", cTabs, [] { SetState(cTabs, 0); },
         [] { return GetState(cTabs) == 0 && GetText(cTabs) == QStringLiteral("Pupils & forms"); }},
        {"scroll bar", cScrollBar, [] { SetState(cScrollBar, 250); }, [] { return GetState(cScrollBar) == 250; }},
        {"scroll area clamps", cScrollArea, [] { SetState(cScrollArea, 100000); },
         [] { return GetState(cScrollArea) > 0 && GetState(cScrollArea) <= 1000; }},
        {"progress clamps", cProgress, [] { SetState(cProgress, 140); }, [] { return GetState(cProgress) == 100; }},
        {"splitter", cSplitter, [] { SetState(cSplitter, 60); }, [] { return GetState(cSplitter) == 60; }},
        {"data", cCanvas, [] { SetControlData(cCanvas, Q_INT64_C(1) << 40); },
         [] { return ControlData(cCanvas) == (Q_INT64_C(1) << 40); }},
        {"move keeps unchanged", cLabel, [] { MoveControl(cLabel, 10, kLeaveUnchanged, kLeaveUnchanged, 30); },
         [] { return ControlX(cLabel) == 10 && ControlY(cLabel) == 4 && ControlWidth(cLabel) == 90 && ControlHeight(cLabel) == 30; }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_TRUE(c.check());
        // Drained after each case, not once at the end, so the trace names the setter that queued
        // something.
        EXPECT_TRUE(Drain().empty()) << "a setter queued an event";
    }
    // Qt takes a single & in a tab's text as the mark of a shortcut letter. The caption must read
    // back with its plain & all the same.
    EXPECT_EQ(ItemText(cTabs, 0), QStringLiteral("Pupils & forms"));
}

TEST_F(ExampleWindow, RadioGroupAllowsOneOrNone) {
    SetState(cRadioA, 1);
    EXPECT_EQ(GetState(cRadioA), 1);
    SetState(cRadioB, 1);
    EXPECT_EQ(GetState(cRadioA), 0);
    EXPECT_EQ(GetState(cRadioB), 1);
    // An exclusive button group in Qt does not let its checked button simply be unchecked, so
    // clearing the chosen radio takes more than a plain call on the button.
    SetState(cRadioB, 0);
    EXPECT_EQ(GetState(cRadioA) + GetState(cRadioB), 0);
    // A check box in between starts a new group.
    AddRadio(60, Place{kWin, 0, 460, 50, 20}, QStringLiteral("C"));
    SetState(60, 1);
    // Choosing a button of the first group must leave button 60 on. Were they in one group, this
    // call would switch it off.
    SetState(cRadioA, 1);
    EXPECT_EQ(GetState(60), 1);
}

// A radio group goes with its last button, its container or its window,
// whichever goes first; nothing may touch it afterwards (under
// AddressSanitizer a read of the freed group fails this test).
TEST(RadioGroups, GoWithTheirLastButtonTheirContainerOrTheirWindow) {
    constexpr int kRadios = 34;
    // Places a radio in the test's window at a given height; without a holder it lies directly in
    // the window.
    const auto at = [](int y, int holder = -1) { return Place{kRadios, 0, y, 80, 20, holder}; };
    ASSERT_TRUE(OpenWindow(kRadios, 300, 300, QStringLiteral("Radios"), kWindowCloseBox));
    QWidget* radios = detail::WindowWidget(kRadios);
    ASSERT_TRUE(AddRadio(3401, at(0), QStringLiteral("A")));
    ASSERT_TRUE(AddRadio(3402, at(20), QStringLiteral("B")));
    FreeControl(3401);
    FreeControl(3402);
    // findChildren looks through the whole window, so a group left behind by its last button would
    // be found here.
    EXPECT_TRUE(radios->findChildren<QButtonGroup*>().isEmpty());

    ASSERT_TRUE(AddContainer(3403, at(40)));
    ASSERT_TRUE(AddRadio(3404, at(0, 3403), QStringLiteral("C")));
    ASSERT_TRUE(AddRadio(3405, at(20, 3403), QStringLiteral("D")));
    // The second way to go: the container takes both radios with it while their group still has
    // members.
    FreeControl(3403);
    EXPECT_FALSE(ControlExists(3404));
    // A new container after the freed one must start a fresh group for its radios. That E goes off
    // when F goes on shows that the group works.
    ASSERT_TRUE(AddContainer(3406, at(140)));
    ASSERT_TRUE(AddRadio(3407, at(0, 3406), QStringLiteral("E")));
    ASSERT_TRUE(AddRadio(3408, at(20, 3406), QStringLiteral("F")));
    SetState(3407, 1);
    SetState(3408, 1);
    EXPECT_EQ(GetState(3407), 0);  // one group of two

    // These two, and E and F in their container, are still alive when the window closes, which is
    // the third way for a group to go.
    ASSERT_TRUE(AddRadio(3409, at(240), QStringLiteral("G")));
    ASSERT_TRUE(AddRadio(3410, at(260), QStringLiteral("H")));
    CloseWindow(kRadios);
    EXPECT_FALSE(WindowExists(kRadios));
    ClearEvents();
}

TEST_F(ExampleWindow, DropDownStartsWithNoneAndKeepsItsSelectionAcrossARefill) {
    AddItem(cDropDown, QStringLiteral("Autumn"), 1);
    AddItem(cDropDown, QStringLiteral("Spring"), 2);
    // Qt's own combo box selects the first entry as soon as it gets one. Here nothing may be
    // chosen until the program or the user does it.
    EXPECT_EQ(GetState(cDropDown), -1);
    SetState(cDropDown, 1);
    // Row 1 is selected when the list is emptied and must be selected again once the refill has
    // brought it back. The refill uses the same rows, so the test does not tell whether place,
    // text or data decides.
    ClearItems(cDropDown);
    AddItem(cDropDown, QStringLiteral("Autumn"), 1);
    AddItem(cDropDown, QStringLiteral("Spring"), 2);
    EXPECT_EQ(GetState(cDropDown), 1);
    EXPECT_EQ(ItemData(cDropDown, 1), 2);
    // No entry carries the data 99, so the call reports false.
    EXPECT_FALSE(SelectItemByData(cDropDown, 99));
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ExampleWindow, EditableComboTellsTypedTextFromAChosenEntry) {
    AddItem(cCombo, QStringLiteral("school1"));
    AddItem(cCombo, QStringLiteral("school2"));
    SetState(cCombo, 1);
    EXPECT_EQ(GetState(cCombo), 1);
    auto* combo = static_cast<QComboBox*>(widget(cCombo));
    combo->lineEdit()->setFocus();
    // The key goes to the line edit inside the combo, where typing happens. It adds an x to the
    // chosen text, and school2x matches no entry, so the state drops from 1 to -1.
    QTest::keyClick(combo->lineEdit(), Qt::Key_X);
    EXPECT_EQ(GetText(cCombo), QStringLiteral("school2x"));
    EXPECT_EQ(GetState(cCombo), -1);
    const auto subtypes = Subtypes(ControlEvents(cCombo));
    // Searched for and not compared with a whole list, because setting the focus may queue events
    // of this control as well.
    EXPECT_NE(std::find(subtypes.begin(), subtypes.end(), int(kSubChange)), subtypes.end());
}

TEST_F(ExampleWindow, MultiListRowsCellsTicksAndSelection) {
    // Line feeds separate the rows and tabs the cells, so this makes three rows of two cells.
    // ItemText gives a row back in the same form, with its tab.
    SetItemLines(cMultiList, QStringLiteral("Ann\t7A\nBen\t7B\nCal\t8C"));
    EXPECT_EQ(ItemCount(cMultiList), 3);
    EXPECT_EQ(CellText(cMultiList, 1, 1), QStringLiteral("7B"));
    EXPECT_EQ(ItemText(cMultiList, 2), QStringLiteral("Cal\t8C"));
    SetItemState(cMultiList, 0, kRowSelected | kRowTicked);
    SetItemState(cMultiList, 2, kRowSelected);
    // Selection and tick are separate bits of one row state. Row 0 has both, row 2 only the
    // selection, so the selected count is 2.
    EXPECT_EQ(ItemState(cMultiList, 0), kRowSelected | kRowTicked);
    EXPECT_EQ(ItemState(cMultiList, 1), 0);
    EXPECT_EQ(SelectedCount(cMultiList), 2);
    // The new row becomes row 0 and pushes the others down, so Ann moves from row 0 to row 1.
    // Removing row 0 afterwards leaves the three original rows.
    InsertItemAtTop(cMultiList, QStringLiteral("Abe\t7C"), 5);
    EXPECT_EQ(ItemData(cMultiList, 0), 5);
    EXPECT_EQ(CellText(cMultiList, 1, 0), QStringLiteral("Ann"));
    RemoveItem(cMultiList, 0);
    EXPECT_EQ(ItemCount(cMultiList), 3);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ExampleWindow, TreeNodesNestByLevelInCreationOrder) {
    // The second argument is the level, and a node goes under the latest one a level above it.
    // Statement, at level 2, lands under Section, and the next level 1 node goes back under Bank.
    AddTreeItem(cTree, 0, QStringLiteral("Bank"), 1, QStringLiteral("r|1"));
    AddTreeItem(cTree, 1, QStringLiteral("Section"), 2, QStringLiteral("p|2"));
    AddTreeItem(cTree, 2, QStringLiteral("Statement"), 3, QStringLiteral("s|3|path"));
    AddTreeItem(cTree, 1, QStringLiteral("Section 2"), 4);
    AddTreeItem(cTree, 0, QStringLiteral("Bank 2"), 5);
    ExpandAll(cTree);
    // Rows are counted through the whole tree from 0 and not per parent: Bank is 0, Section 1,
    // Statement 2, Section 2 is 3 and Bank 2 is 4. Row 3 therefore has the data 4.
    EXPECT_EQ(ItemCount(cTree), 5);
    EXPECT_EQ(ItemText(cTree, 2), QStringLiteral("Statement"));
    EXPECT_EQ(ItemReference(cTree, 2), QStringLiteral("s|3|path"));
    EXPECT_EQ(ItemData(cTree, 3), 4);
    SetState(cTree, 3);
    EXPECT_EQ(GetState(cTree), 3);
}

TEST_F(ExampleWindow, TabStripHidesWhenEmpty) {
    EXPECT_FALSE(widget(cTabs)->isVisible());
    AddItem(cTabs, QStringLiteral("One"));
    EXPECT_TRUE(widget(cTabs)->isVisible());
    EXPECT_GT(TabStripHeight(cTabs), 0);
    ClearItems(cTabs);
    EXPECT_FALSE(widget(cTabs)->isVisible());
    // With no tabs left there is no current one, which reads as -1, while 0 would mean the first
    // tab.
    EXPECT_EQ(GetState(cTabs), -1);
}

TEST_F(ExampleWindow, MaskingInPlaceKeepsTextDataGeometryAndFocus) {
    SetControlData(cField, 1);
    EnableControl(cField, false);
    EnableControl(cField, true);
    SetFocus(cField);
    // Switching the field off and on and giving it the focus may queue events. They are dropped so
    // that the last check sees only what masking does.
    Drain();
    const QRect before = widget(cField)->geometry();
    SetMasked(cField, true);
    // The mask must be set on the existing line edit. A new widget in its place would have to be
    // given the text, data, geometry and focus checked below all over again.
    EXPECT_EQ(static_cast<QLineEdit*>(widget(cField))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(GetText(cField), QStringLiteral("field"));
    EXPECT_EQ(ControlData(cField), 1);
    EXPECT_EQ(widget(cField)->geometry(), before);
    EXPECT_EQ(FocusedControl(kWin), cField);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ExampleWindow, CanvasBackStoreFollowsTheCanvasSize) {
    QImage* store = CanvasBackStore(cCanvas);
    ASSERT_NE(store, nullptr);
    // The size is compared in device independent units, as the image has more pixels than this on
    // a scaled screen.
    EXPECT_EQ(store->deviceIndependentSize().toSize(), QSize(200, 120));
    store->fill(Qt::red);
    MoveControl(cCanvas, kLeaveUnchanged, kLeaveUnchanged, 300, 150);
    // Fetched again after the resize, because the pointer from before may no longer be the
    // canvas's store.
    store = CanvasBackStore(cCanvas);
    EXPECT_EQ(store->deviceIndependentSize().toSize(), QSize(300, 150));
    // The old picture stays where it was.
    EXPECT_EQ(store->pixelColor(5, 5), QColor(Qt::red));
    CanvasUpdated(cCanvas);
    // A dynamic canvas takes no number from the caller; the toolkit picks one and returns it.
    const int dynamic = AddDynamicCanvas(Place{kWin, 0, 0, 10, 10});
    EXPECT_TRUE(IsDynamicControl(dynamic));
    EXPECT_NE(CanvasBackStore(dynamic), nullptr);
}

// A column of tall canvases in a scroll area must not hold pixels for canvases
// nothing has drawn on yet.
TEST_F(ExampleWindow, CanvasBackStoreIsMadeByTheFirstDrawing) {
    // At four bytes a pixel, the 500 by 4000 this canvas grows to would take 8 million bytes,
    // which is why a store is not made in advance.
    const int canvas = AddDynamicCanvas(Place{kWin, 0, 0, 400, 3000, cScrollArea});
    ASSERT_NE(canvas, 0);
    MoveControl(canvas, kLeaveUnchanged, kLeaveUnchanged, 500, 4000);
    // Draws the whole window into a picture, so that painting is covered too and not just creating
    // and resizing.
    window->grab();
    EXPECT_FALSE(CanvasHasBackStore(canvas)) << "created, resized and painted without a store";
    // Asking for the store is what creates it, so code that only wants to know whether there is
    // one must call CanvasHasBackStore.
    ASSERT_NE(CanvasBackStore(canvas), nullptr);
    EXPECT_TRUE(CanvasHasBackStore(canvas));
    EXPECT_EQ(CanvasBackStore(canvas)->deviceIndependentSize().toSize(), QSize(500, 4000));
    // A control that is no canvas and a number that does not exist both answer false.
    EXPECT_FALSE(CanvasHasBackStore(cButton));
    EXPECT_FALSE(CanvasHasBackStore(99999));
}

// Counts the hide events of the widget it is installed on. A window hidden and shown again within
// one call would look unchanged afterwards, so the events themselves have to be watched.
struct HideCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++count;
        // False passes the event on, so the window behaves as it would without the filter.
        return false;
    }
};

// A shown window's keep-above hint changes on the native window it has: the
// same window stays on screen where it was, with its focus, and nothing is
// re-created (which on X costs a tenth of a second and a second first paint).
TEST(Windows, KeepAboveOnAShownWindowKeepsItsNativeWindow) {
    ASSERT_TRUE(OpenWindow(6, 400, 120, QStringLiteral("Progress"), kWindowTitleOnly));
    AddTextField(601, Place{6, 10, 10, 200, 25}, QStringLiteral("typed"));
    ShowWindow(6);
    SetFocus(601);
    QWidget* widget = detail::WindowWidget(6);
    ASSERT_NE(widget, nullptr);
    // A widget has a native window only once it has been shown or otherwise created, so this comes
    // after ShowWindow.
    QWindow* native = widget->windowHandle();
    ASSERT_NE(native, nullptr);
    const QRect placed = widget->geometry();
    HideCounter hides;
    widget->installEventFilter(&hides);
    // Covers switching on, off and on again. QWidget's setWindowFlags would hide the window at
    // each step, so the hint has to reach the native window another way.
    for (const bool on : {true, false, true}) {
        SetKeepAbove(6, on);
        EXPECT_EQ(KeepAbove(6), on);
        EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), on) << "the native window carries the hint";
        EXPECT_EQ(widget->windowHandle(), native) << "not re-created";
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(widget->geometry(), placed);
        EXPECT_EQ(widget->focusWidget(), detail::ControlWidget(601));
    }
    EXPECT_EQ(hides.count, 0) << "never hidden and shown again";
    widget->removeEventFilter(&hides);
    CloseWindow(6);
    ClearEvents();
}

TEST(Windows, SizesFlagsDataAndFreeing) {
    ASSERT_TRUE(OpenWindow(6, 400, 89, QStringLiteral("Progress"), kWindowTitleOnly));
    // Only the height changes, from 89 to 118; the marker in place of the width keeps 400.
    SetInnerSize(6, kLeaveUnchanged, 118);
    EXPECT_EQ(InnerWidth(6), 400);
    EXPECT_EQ(InnerHeight(6), 118);
    // An ordinary negative width is not taken for the marker that leaves a size unchanged, but is
    // raised to 0.
    SetInnerSize(6, -20, 50);
    EXPECT_EQ(InnerWidth(6), 0);
    SetWindowData(6, 7);
    EXPECT_EQ(WindowData(6), 7);
    SetKeepAbove(6, true);
    EXPECT_TRUE(KeepAbove(6));
    SetWindowEnabled(6, false);
    EXPECT_FALSE(WindowEnabled(6));
    // Reopening refills the same window.
    AddLabel(600, Place{6, 0, 0, 10, 10}, QStringLiteral("kept"));
    // Opening a number that is already open succeeds and takes over the new title, while the
    // controls inside stay. A caller that wants an empty window has to close it first.
    ASSERT_TRUE(OpenWindow(6, 300, 100, QStringLiteral("Again"), kWindowTitleOnly));
    EXPECT_EQ(GetText(600), QStringLiteral("kept"));
    EXPECT_EQ(WindowTitle(6), QStringLiteral("Again"));
    CloseWindow(6);
    EXPECT_FALSE(WindowExists(6));
    EXPECT_FALSE(ControlExists(600));
    // The data went with the window, so a later window with this number does not inherit the 7.
    EXPECT_EQ(WindowData(6), 0);
    EXPECT_FALSE(OpenWindow(69, 10, 10, QString(), 0));
    ClearEvents();
}

}  // namespace

namespace {

// A list, text or scroll area that has the keys is ringed in the highlight
// colour, and loses the ring with the keys: the style alone shows nothing
// on a list without a current row or on a text.
TEST_F(ExampleWindow, AViewWithTheKeysShowsItsFocus) {
    const QColor highlight = window->palette().color(QPalette::Highlight);
    // Reads the colour in the middle of the view's top edge. The point is mapped to the window
    // because the picture is taken of the whole window.
    const auto topEdge = [this](int control) {
        QWidget* view = widget(control);
        const QPoint at = view->mapTo(window, QPoint(view->width() / 2, 0));
        return window->grab().toImage().pixelColor(at.x(), at.y());
    };
    for (const int control : {cList, cMultiList, cTree, cEditor, cScrollArea}) {
        SCOPED_TRACE(control);
        // The field takes the keys first, so each view is seen without the ring before it is seen
        // with it, and the view before it has lost the focus.
        SetFocus(cField);
        QCoreApplication::processEvents();
        EXPECT_NE(topEdge(control), highlight);
        SetFocus(control);
        QCoreApplication::processEvents();
        // Without the focus the colour check would prove nothing, so the test stops here if the
        // view did not take it.
        ASSERT_TRUE(widget(control)->hasFocus());
        EXPECT_EQ(topEdge(control), highlight);
    }
    // The scroll area is last in the list and still has the focus, so the saved picture shows its
    // ring.
    window->grab().save(qm_test::BinaryPath(QStringLiteral("/focused_scroll_area.png")));
    SetFocus(cField);
    QCoreApplication::processEvents();
    EXPECT_NE(topEdge(cScrollArea), highlight);
    Drain();
}

}  // namespace

namespace {

// Whatever takes the keys shows that it has them, by a caret, a ring or the
// style's own focus mark: the control drawn with the keys differs from the
// control drawn without them. Kinds that never take keys are passed over.
TEST_F(ExampleWindow, EveryControlWithTheKeysLooksIt) {
    const int controls[] = {cLink,   cButton,   cImageButton, cRadioA, cCheck, cField,     cEditor,
                            cSpin,   cSlider,   cDropDown,    cCombo,  cList,  cMultiList, cTree,
                            cTabs,   cScrollArea, cScrollBar, cCanvas, cPicture, cSwatch};
    // Pending events are handled first, so that the control has taken in the focus change before
    // it is drawn.
    const auto look = [this](int control) {
        QCoreApplication::processEvents();
        return widget(control)->grab().toImage();
    };
    for (const int control : controls) {
        SCOPED_TRACE(control);
        QWidget* view = widget(control);
        if (view->focusPolicy() == Qt::NoFocus || !view->isEnabled()) continue;
        // The focus has to start on another control. The field serves for all but itself, and the
        // editor stands in for it there.
        SetFocus(control == cField ? cEditor : cField);
        const QImage without = look(control);
        SetFocus(control);
        // Some controls hand the focus to a widget inside them, as an editable combo does to its
        // line edit, and this counts as having the keys. A control that did not take them is
        // skipped.
        if (!view->hasFocus() && !view->isAncestorOf(QApplication::focusWidget())) continue;
        EXPECT_NE(look(control), without) << "takes the keys without showing it";
        // Pictures of these two are kept, so that their focus marks can also be looked at by eye.
        if (control == cDropDown || control == cCheck)
            window->grab().save(qm_test::BinaryPath(QStringLiteral("/focused_%1.png").arg(control)));
    }
    Drain();
}

}  // namespace
