// Which events of a control are its user's action: a focus moved by the
// window manager or the keyboard, or the pointer passing over, is none; and a
// second click on a control whose action is waiting is dropped by the wait.

#include "tk_fixture.h"

#include "toolkit/control_actions.h"

#include <QMouseEvent>

namespace {

using namespace tktest;

// Every control of the example window, given the focus one after another
// as Tab or a window manager does: only focus events come, and none of them
// is an action of its control.
TEST_F(ExampleWindow, FocusMovesAreNoControlsAction) {
    widget(cLink)->setFocusPolicy(Qt::StrongFocus);
    widget(cLink)->setFocus();
    Drain();
    for (const int control : {cButton, cImageButton, cToggle, cRadioA, cCheck, cField, cEditor, cSpin, cSlider,
                              cDropDown, cCombo, cList, cMultiList, cTree, cCanvas, cSwatch}) {
        SCOPED_TRACE(control);
        QWidget* target = widget(control);
        ASSERT_NE(target, nullptr);
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus(Qt::TabFocusReason);
        const std::vector<tk::Event> events = Drain();
        bool gotFocus = false;
        for (const tk::Event& e : events) {
            EXPECT_FALSE(tk::IsControlAction(e)) << "control " << e.control << " subtype " << e.subtype;
            gotFocus = gotFocus || (e.control == control && e.subtype == tk::kSubGotFocus);
        }
        EXPECT_TRUE(gotFocus);
    }
}

TEST_F(ExampleWindow, AClickIsTheActionOfAButtonAndTheFocusItMovesIsNot) {
    widget(cField)->setFocus();
    Drain();
    QTest::mouseClick(widget(cButton), Qt::LeftButton);
    widget(cButton)->setFocus(Qt::MouseFocusReason);  // what a window manager's click also does
    std::vector<int> actions;
    for (const tk::Event& e : Drain())
        if (tk::IsControlAction(e)) actions.push_back(e.control * 1000 + e.subtype);
    EXPECT_EQ(actions, std::vector<int>{cButton * 1000 + tk::kSubClick});
}

// A click on a control that takes no text leaves the keys with the text
// that has the caret, as the toolbars do; Tab still reaches the control, and
// a click on a text or a list takes the keys.
TEST_F(ExampleWindow, AClickOnAControlThatTakesNoTextLeavesTheKeysWithTheCaretsText) {
    struct Case {
        int control;
        bool takesKeys;
    };
    const Case cases[] = {
        {cButton, false}, {cImageButton, false}, {cToggle, false}, {cRadioA, false}, {cCheck, false},
        {cDropDown, false}, {cTabs, false},      {cSwatch, false}, {cField, true},   {cList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        widget(cCanvas)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget(cCanvas));
        QTest::mousePress(widget(c.control), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(widget(c.control), Qt::LeftButton, {}, QPoint(5, 5));
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        EXPECT_EQ(QApplication::focusWidget() == widget(cCanvas), !c.takesKeys);
        EXPECT_TRUE(widget(c.control)->focusPolicy() & Qt::TabFocus) << "Tab reaches it";
    }
    Drain();
}

TEST(ControlActions, EachKindActsOnItsOwnEventsOnly) {
    using namespace tk;
    const struct {
        int kind;
        std::vector<int> actions;
    } kinds[] = {
        {kButton, {kSubClick}},
        {kImageButton, {kSubClick}},
        {kCheckBox, {kSubClick}},
        {kRadio, {kSubClick}},
        {kSwatch, {kSubClick}},
        {kTextField, {kSubChange}},
        {kDropDown, {kSubChange}},
        {kEditableCombo, {kSubChange}},
        {kSpin, {kSubChange, kSubStepUp, kSubStepDown}},
        {kList, {kSubClick, kSubDoubleClick, kSubRightClick, kSubRightDoubleClick, kSubChange}},
        {kMultiList, {kSubClick, kSubDoubleClick, kSubRightClick, kSubRightDoubleClick, kSubChange}},
        {kCanvas,
         {kSubClick, kSubDoubleClick, kSubRightClick, kSubRightDoubleClick, kSubLeftDown, kSubLeftUp, kSubWheel,
          kSubKeyDown, kSubKeyUp, kSubTextInput}},
    };
    const int every[] = {kSubClick,    kSubRightClick, kSubDoubleClick, kSubRightDoubleClick, kSubGotFocus,
                         kSubLostFocus, kSubChange,    kSubStepUp,      kSubStepDown,         kSubMouseEnter,
                         kSubMouseLeave, kSubMouseMove, kSubLeftDown,   kSubLeftUp,           kSubKeyDown,
                         kSubKeyUp,     kSubTextInput, kSubWheel};
    for (const auto& k : kinds)
        for (const int subtype : every) {
            const bool expected = std::find(k.actions.begin(), k.actions.end(), subtype) != k.actions.end();
            EXPECT_EQ(IsControlAction(k.kind, subtype), expected) << "kind " << k.kind << " subtype " << subtype;
        }
}

// A click that comes while a control's action waits (a request in flight)
// is kept for after the wait, unless it is on that same control.
TEST_F(ExampleWindow, AWaitDropsASecondClickOnTheControlWhoseActionRunsAndKeepsOthers) {
    const int before = tk::SetActingControl(cButton);
    tk::Event click;
    click.kind = tk::kEventControl;
    click.window = kWin;
    click.subtype = tk::kSubClick;
    click.control = cButton;
    tk::QueueEvent(click);
    click.control = cImageButton;
    tk::QueueEvent(click);
    tk::PumpEventsFor(20, nullptr, false);
    tk::SetActingControl(before);
    std::vector<int> kept;
    for (const tk::Event& e : Drain())
        if (e.kind == tk::kEventControl) kept.push_back(e.control);
    EXPECT_EQ(kept, std::vector<int>{cImageButton});

    // With no action running, both are kept.
    tk::QueueEvent(click);
    click.control = cButton;
    tk::QueueEvent(click);
    tk::PumpEventsFor(20, nullptr, false);
    kept.clear();
    for (const tk::Event& e : Drain())
        if (e.kind == tk::kEventControl) kept.push_back(e.control);
    EXPECT_EQ(kept, (std::vector<int>{cImageButton, cButton}));
}

}  // namespace
