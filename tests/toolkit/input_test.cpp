// Real Qt input on the example window becomes the documented tk events.

#include "tk_fixture.h"

#include "toolkit/shortcuts.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace tk;
using namespace tktest;

namespace {

// Input sent to the QWindow passes through Qt's own delivery to the widget under the pointer, as
// real input does. The handle is null until the native window exists, so the window has to be
// created first.
QWindow* Handle(QWidget* w) { return w->window()->windowHandle(); }
QPoint InWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }

// A click may also move the focus, depending on what had it before. Dropping those events leaves a
// sequence that does not depend on the earlier state.
std::vector<Event> WithoutFocus(const std::vector<Event>& events) {
    std::vector<Event> result;
    for (const Event& e : events)
        if (e.subtype != kSubGotFocus && e.subtype != kSubLostFocus) result.push_back(e);
    return result;
}

// The point is in the widget's own coordinates and is mapped here, since the mouse functions of
// QTest that take a QWindow expect window coordinates.
void ClickAt(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(Handle(w), b, m, InWindow(w, p));
}

// One call sends both clicks of the pair, so the events of an ordinary first click come before
// those of the double click.
void DoubleClickAt(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseDClick(Handle(w), b, {}, InWindow(w, p));
}

TEST_F(ExampleWindow, ButtonAndCheckBoxClicksGiveClickEvents) {
    for (int control : {cButton, cImageButton, cCheck, cLink, cSwatch}) {
        SCOPED_TRACE(control);
        ClickAt(widget(control), QPoint(8, 8));
        // The whole list is compared, so an extra press, release or second click event fails as
        // well. ControlEvents hands over what has gathered since the last read, so each control
        // starts afresh.
        EXPECT_EQ(Subtypes(WithoutFocus(ControlEvents(control))), std::vector<int>{kSubClick});
    }
    ClickAt(widget(cToggle), widget(cToggle)->rect().center());
    EXPECT_EQ(GetState(cToggle), 1);
}

TEST_F(ExampleWindow, CanvasClickSequences) {
    QWidget* canvas = widget(cCanvas);
    const QPoint p(20, 30);
    struct Case {
        const char* name;
        std::function<void()> input;
        std::vector<int> expected;
    } cases[] = {
        {"single", [&] { ClickAt(canvas, p); }, {kSubLeftDown, kSubLeftUp, kSubClick}},
        {"double: no second click",
         [&] { DoubleClickAt(canvas, p); },
         {kSubLeftDown, kSubLeftUp, kSubClick, kSubLeftDown, kSubLeftUp, kSubDoubleClick}},
        {"right at release", [&] { ClickAt(canvas, p, Qt::RightButton); }, {kSubRightClick}},
        {"Meta+click is a right click", [&] { ClickAt(canvas, p, Qt::LeftButton, Qt::MetaModifier); }, {kSubRightClick}},
        {"Ctrl+Alt+click is a right click",
         [&] { ClickAt(canvas, p, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier); },
         {kSubRightClick}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left in the queue, so the comparison covers this case's
        // input alone.
        Drain();
        c.input();
        std::vector<Event> events;
        // Moves, enters and leaves depend on where the pointer was before, and focus on which
        // control had it, so they are left out of the comparison.
        for (const Event& e : ControlEvents(cCanvas))
            if (e.subtype != kSubMouseMove && e.subtype != kSubMouseEnter && e.subtype != kSubMouseLeave &&
                e.subtype != kSubGotFocus && e.subtype != kSubLostFocus)
                events.push_back(e);
        EXPECT_EQ(Subtypes(events), c.expected);
        if (!events.empty()) {
            // Positions count from the canvas's corner, not the window's, so the event must carry
            // the same point that was clicked.
            EXPECT_EQ(events.back().x, p.x());
            EXPECT_EQ(events.back().y, p.y());
        }
    }
}

TEST_F(ExampleWindow, RightClickEmulationReportsTheControlFlag) {
    ClickAt(widget(cCanvas), QPoint(5, 5), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    for (const Event& e : ControlEvents(cCanvas))
        if (e.subtype == kSubRightClick) {
            // Ctrl+Alt stands in for Control, so the event carries that flag alone, with none for
            // the keys really held.
            EXPECT_EQ(e.modifiers, kModControl);
        }
}

TEST_F(ExampleWindow, ListClicksDoubleClicksAndRightClicks) {
    for (const char* row : {"zero", "one", "two"}) AddItem(cList, QString::fromLatin1(row));
    auto* list = static_cast<QListWidget*>(widget(cList));
    // Item views receive mouse input on their viewport, and visualItemRect is given in viewport
    // coordinates, so the clicks must be mapped from there and not from the list itself.
    QWidget* viewport = list->viewport();
    const QPoint row1 = list->visualItemRect(list->item(1)).center();
    ClickAt(viewport, row1);
    auto events = WithoutFocus(ControlEvents(cList));
    ASSERT_EQ(Subtypes(events), std::vector<int>{kSubClick});
    // The event carries the row, counted from 0: the click on the second row gives 1, the same
    // value GetState returns.
    EXPECT_EQ(events[0].data, 1);
    EXPECT_EQ(GetState(cList), 1);
    DoubleClickAt(viewport, row1);
    // The first half of the pair counts as a normal click. Unlike the canvas, the list sends no
    // press or release events.
    EXPECT_EQ(Subtypes(ControlEvents(cList)), (std::vector<int>{kSubClick, kSubDoubleClick}));
    ClickAt(viewport, row1, Qt::RightButton);
    EXPECT_EQ(Subtypes(ControlEvents(cList)), std::vector<int>{kSubRightClick});
    DoubleClickAt(viewport, row1, Qt::RightButton);
    EXPECT_EQ(Subtypes(ControlEvents(cList)), (std::vector<int>{kSubRightClick, kSubRightDoubleClick}));
}

TEST_F(ExampleWindow, KeysGiveTextBeforeKeyDownAndRepeat) {
    QWidget* canvas = widget(cCanvas);
    canvas->setFocus(Qt::MouseFocusReason);
    // Setting the focus queues events of its own, which would otherwise stand before the first
    // key.
    Drain();
    QTest::keyClick(canvas, Qt::Key_A, Qt::NoModifier);
    auto events = ControlEvents(cCanvas);
    ASSERT_EQ(Subtypes(events), (std::vector<int>{kSubTextInput, kSubKeyDown, kSubKeyUp}));
    EXPECT_EQ(events[0].character, u'a');
    // The key code of a letter is its lower-case character, whereas Qt::Key_A has the value of a
    // capital A.
    EXPECT_EQ(events[1].keyCode, 'a');

    // Ctrl+letter types nothing; Return and keypad Enter are both 13; Tab stays in the canvas.
    QTest::keyClick(canvas, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Subtypes(ControlEvents(cCanvas)), (std::vector<int>{kSubKeyDown, kSubKeyUp}));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt sends the Enter key of the number pad with the keypad modifier, which must not change
        // the key code.
        QTest::keyClick(canvas, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        events = ControlEvents(cCanvas);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().subtype, kSubKeyDown);
        EXPECT_EQ(events.front().keyCode, kKeyReturn);
    }
    QTest::keyClick(canvas, Qt::Key_Tab);
    events = ControlEvents(cCanvas);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().keyCode, kKeyTab);
    // Tab would normally move the focus on to the next control; here the canvas takes it as a key
    // like the others.
    EXPECT_EQ(FocusedControl(kWin), cCanvas);

    // Auto-repeat: every repeated press gives text and key-down; repeated releases are dropped.
    for (int i = 0; i < 3; ++i) {
        // The first press is a real one and the later two are marked as repeats. The releases
        // between them are marked too, and no final release is sent, so three text and key-down
        // pairs are expected without any key-up.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), i > 0);
        QApplication::sendEvent(canvas, &press);
        if (i < 2) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
            QApplication::sendEvent(canvas, &release);
        }
    }
    EXPECT_EQ(Subtypes(ControlEvents(cCanvas)), (std::vector<int>{kSubTextInput, kSubKeyDown, kSubTextInput,
                                                                   kSubKeyDown, kSubTextInput, kSubKeyDown}));
}

// Keys come to the window that has the keyboard, as X sends them. An Alt
// chord is a command, never typing (X still gives it the letter's text); a
// character composed with AltGr types, whether the platform reports AltGr as
// the group switch (X) or not at all (Wayland).
TEST_F(ExampleWindow, AltChordsTypeNothingButAltGrCharactersType) {
    QWidget* canvas = widget(cCanvas);
    canvas->window()->activateWindow();
    canvas->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Keys sent to the window reach the canvas only while it is the active window and the canvas
    // has the focus, so the test stops here if activation did not happen.
    ASSERT_EQ(QGuiApplication::focusWindow(), Handle(canvas));
    Drain();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The text the platform delivers with the key. Ctrl+B arrives with the control character
        // 2, so having text is not enough to count as typing.
        const char16_t* text;
        char16_t typed;  // 0: nothing
    } cases[] = {
        {"Alt+F", Qt::Key_F, Qt::AltModifier, u"f", 0},
        {"Alt+Shift+F", Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, u"F", 0},
        {"Ctrl+Alt+F", Qt::Key_F, Qt::AltModifier | Qt::ControlModifier, u"f", 0},
        {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, u"\x02", 0},
        {"Shift+F", Qt::Key_F, Qt::ShiftModifier, u"F", u'F'},
        {"AltGr+E on X", Qt::Key_E, Qt::GroupSwitchModifier, u"\u20ac", u'\u20ac'},
        {"AltGr+E with Alt also reported", Qt::Key_E, Qt::GroupSwitchModifier | Qt::AltModifier, u"\u20ac",
         u'\u20ac'},
        {"AltGr+E on Wayland", Qt::Key_E, Qt::NoModifier, u"\u20ac", u'\u20ac'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is passed explicitly because QTest::keyClick works it out from the key, and
        // could not produce a euro sign for the E key.
        QTest::sendKeyEvent(QTest::Click, Handle(canvas), c.key, QString::fromUtf16(c.text), c.modifiers);
        const std::vector<Event> events = ControlEvents(cCanvas);
        ASSERT_FALSE(events.empty());
        // A chord that types nothing still reports its key going down and up, so the program can
        // act on it.
        if (c.typed == 0) {
            EXPECT_EQ(Subtypes(events), (std::vector<int>{kSubKeyDown, kSubKeyUp}));
        } else {
            ASSERT_EQ(Subtypes(events), (std::vector<int>{kSubTextInput, kSubKeyDown, kSubKeyUp}));
            EXPECT_EQ(events[0].character, c.typed);
        }
    }
}

TEST_F(ExampleWindow, WheelDeltasAddUpToWholeNotches) {
    QWidget* canvas = widget(cCanvas);
    struct Step {
        int delta;
        int notches;  // 0 = no event
    } steps[] = {{60, 0}, {60, 1}, {120, 1}, {-40, 0}, {-40, 0}, {-40, -1}, {-360, -3}, {30, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.delta);
        // The pixel delta is empty, so the angle delta alone drives the count.
        QWheelEvent wheel(QPointF(10, 10), canvas->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, s.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        const auto events = ControlEvents(cCanvas);
        if (s.notches == 0) {
            EXPECT_TRUE(events.empty());
        } else {
            // Several notches in one movement make one event with a larger count, not one event
            // for each notch.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].subtype, kSubWheel);
            EXPECT_EQ(events[0].wheel, s.notches);
        }
    }
}

TEST_F(ExampleWindow, EnterAndLeaveOfACanvas) {
    QWidget* canvas = widget(cCanvas);
    // The three points are the same spot in canvas, window and screen coordinates; the event must
    // report the first. Sending the event directly makes the test independent of where the real
    // pointer is.
    QEnterEvent enter(QPointF(3, 4), canvas->mapTo(window, QPointF(3, 4)), canvas->mapToGlobal(QPointF(3, 4)));
    QApplication::sendEvent(canvas, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    const auto events = ControlEvents(cCanvas);
    ASSERT_EQ(Subtypes(events), (std::vector<int>{kSubMouseEnter, kSubMouseLeave}));
    EXPECT_EQ(events[0].x, 3);
}

TEST_F(ExampleWindow, FocusMovesAreReportedButNotWindowActivation) {
    SetFocus(cField);
    Drain();
    widget(cSpin)->setFocus(Qt::TabFocusReason);
    // Drain takes the events of all controls, so this also checks the order across them: the old
    // control loses the focus before the new one gains it.
    auto events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].control, cField);
    EXPECT_EQ(events[0].subtype, kSubLostFocus);
    EXPECT_EQ(events[1].control, cSpin);
    EXPECT_EQ(events[1].subtype, kSubGotFocus);

    // Another window takes over and gives back the activation: no focus events.
    ASSERT_TRUE(OpenWindow(2, 200, 100, QStringLiteral("Other"), kWindowCloseBox));
    // Gives the second window a control that can hold the keyboard focus, so that switching
    // windows really moves the focus within Qt.
    AddTextField(700, Place{2, 0, 0, 100, 20}, QString());
    ShowWindow(2);
    ActivateWindow(2);
    // The window system activates a window some time after the request. Without waiting, the
    // switch back could come before the first switch had happened, and the test would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(detail::WindowWidget(2)));
    ActivateWindow(kWin);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const Event& e : Drain()) {
        EXPECT_NE(e.subtype, kSubLostFocus) << e.control;
        EXPECT_NE(e.subtype, kSubGotFocus) << e.control;
    }
    EXPECT_EQ(FocusedControl(kWin), cSpin);
    CloseWindow(2);
}

TEST_F(ExampleWindow, UserChangesGiveChangeEvents) {
    SetFocus(cField);
    Drain();
    QTest::keyClick(widget(cField), Qt::Key_Q);
    EXPECT_EQ(Subtypes(ControlEvents(cField)), std::vector<int>{kSubChange});
    SetFocus(cSpin);
    Drain();
    QTest::keyClick(widget(cSpin), Qt::Key_Up);
    // A step with the arrow key reports the changed value first and the direction of the step
    // after it.
    EXPECT_EQ(Subtypes(ControlEvents(cSpin)), (std::vector<int>{kSubChange, kSubStepUp}));
    EXPECT_EQ(GetState(cSpin), 6);
}

// Shortcut table of a window: codes as the program writes them, chords as a
// Linux keyboard sends them.
struct ShortcutCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int focus;       // control holding the focus
    int menu;        // expected menu event, 0 = none
};

TEST_F(ExampleWindow, ShortcutsMatchExactModifiersAndSpareEditingKeys) {
    // The codes use Control, Option and Command, which on this keyboard are Meta, Alt and Ctrl;
    // Ctrl+Alt also counts as Control. Ctrl+D alone is therefore Command+D, which is not in the
    // table, and gives no menu event.
    AddShortcut(kWin, kShortcutControl | 'd', 611);
    AddShortcut(kWin, kShortcutF5, 32);
    AddShortcut(kWin, kShortcutOption | 'v', 188);
    AddShortcut(kWin, kShortcutCommand | 'c', 185);
    AddShortcut(kWin, kShortcutCommand | 'a', 182);
    AddShortcut(kWin, kShortcutCommand | 'z', 202);
    // With Shift the code is written with the capital letter. It has to stay apart from plain
    // Command+z, so that the two chords give 203 and 202.
    AddShortcut(kWin, kShortcutCommand | kShortcutShift | 'Z', 203);
    // The last argument ties the shortcut to one control: Return gives menu event 3 while the
    // field has the focus, and nothing on the canvas.
    AddShortcut(kWin, 13, 3, cField);
    // Ctrl+C and Ctrl+A are in the table, yet in a field or an editor they belong to text editing
    // and give no menu event; on the canvas Ctrl+C gives 185. Alt+V edits nothing, so it works in
    // the field too.
    const ShortcutCase cases[] = {
        {"Meta+D", Qt::Key_D, Qt::MetaModifier, cCanvas, 611},
        {"Ctrl+Alt+D stands for Control", Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, cCanvas, 611},
        {"Ctrl+D is Command, not listed", Qt::Key_D, Qt::ControlModifier, cCanvas, 0},
        {"Meta+Shift+D is not exact", Qt::Key_D, Qt::MetaModifier | Qt::ShiftModifier, cCanvas, 0},
        {"F5", Qt::Key_F5, Qt::NoModifier, cCanvas, 32},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, cCanvas, 0},
        {"Alt+V in a field", Qt::Key_V, Qt::AltModifier, cField, 188},
        {"Ctrl+C in a field edits the field", Qt::Key_C, Qt::ControlModifier, cField, 0},
        {"Ctrl+A in an editor edits the editor", Qt::Key_A, Qt::ControlModifier, cEditor, 0},
        {"Ctrl+C on the canvas", Qt::Key_C, Qt::ControlModifier, cCanvas, 185},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, cCanvas, 202},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, cCanvas, 203},
        {"Return while the field has the focus", Qt::Key_Return, Qt::NoModifier, cField, 3},
        {"Return elsewhere", Qt::Key_Return, Qt::NoModifier, cCanvas, 0},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the text for each row, because a key that is no shortcut may have edited the
        // field in the row before.
        SetText(cField, QStringLiteral("abc"));
        widget(c.focus)->setFocus(Qt::OtherFocusReason);
        Drain();
        // Sends the key to the widget that really holds the focus, which may be an inner widget of
        // the control that was asked to take it.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        int menu = 0;
        bool keyReachedCanvas = false;
        for (const Event& e : Drain()) {
            if (e.kind == kEventMenu) {
                EXPECT_EQ(e.window, kWin);
                menu = e.menu;
            }
            if (e.kind == kEventControl && e.control == cCanvas && e.subtype == kSubKeyDown) keyReachedCanvas = true;
        }
        EXPECT_EQ(menu, c.menu);
        // A shortcut's key never reaches the focused control.
        if (c.menu != 0) {
            EXPECT_FALSE(keyReachedCanvas);
            EXPECT_EQ(GetText(cField), QStringLiteral("abc"));
        }
    }
    RemoveShortcut(kWin, kShortcutF5);
    widget(cCanvas)->setFocus();
    Drain();
    QTest::keyClick(widget(cCanvas), Qt::Key_F5);
    // With F5 removed the same key must give no menu event, although the other shortcuts are still
    // in the table.
    for (const Event& e : Drain()) EXPECT_NE(e.kind, kEventMenu);
    RemoveAllShortcuts(kWin);
}

TEST_F(ExampleWindow, CloseBoxOnlyAsks) {
    // The close request turns into an event and the window stays open; closing it is left to the
    // program, which does so with CloseWindow.
    window->close();
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kEventClose);
    EXPECT_EQ(events[0].window, kWin);
    EXPECT_TRUE(WindowVisible(kWin));
}

TEST_F(ExampleWindow, SizeEventsOfOneWindowCoalesce) {
    SetInnerSize(kWin, 710, 500);
    SetInnerSize(kWin, 720, 500);
    SetInnerSize(kWin, 730, 500);
    int sizes = 0;
    // The comparison counts as 1 or 0, so this adds up the size events. The three changes are made
    // without reading the queue in between, which is what lets them merge into one.
    for (const Event& e : Drain()) sizes += e.kind == kEventSize;
    EXPECT_EQ(sizes, 1);
}

// The teacher drags a column's header to another place: the columns show
// in the new order, and the program still reads and writes each cell by the
// column's number at creation.
TEST_F(ExampleWindow, HeaderDraggedByMouseReordersTheColumnsButNotTheirNumbers) {
    // Lines are rows and tabs separate the cells, so Ann and 7A fill columns 0 and 1 of row 0.
    SetItemLines(cMultiList, QStringLiteral("Ann\t7A\nBen\t7B"));
    QHeaderView* header = static_cast<QTreeWidget*>(widget(cMultiList))->header();
    QWidget* area = header->viewport();
    const int y = header->height() / 2;
    // The press lands 20 pixels inside the section, away from its edge, where a drag would change
    // the column's width instead of moving it.
    const QPoint from(header->sectionViewportPosition(1) + 20, y);  // "Form"
    const QPoint to(header->sectionViewportPosition(0) + 5, y);     // over the start of "Name"
    QTest::mousePress(Handle(area), Qt::LeftButton, {}, InWindow(area, from));
    // Moves in eight small steps, as a hand would, because a header starts dragging only after the
    // pointer has gone a minimum distance. The eighth step lands exactly on the target.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(Handle(area), InWindow(area, from + (to - from) * step / 8));
    QTest::mouseRelease(Handle(area), Qt::LeftButton, {}, InWindow(area, to));

    // logicalIndex turns a shown position into a creation number: the first place now holds column
    // 1. If the order had not changed, the cell checks below would pass without testing anything.
    ASSERT_EQ(header->logicalIndex(0), 1) << "the drag did not move the column";
    EXPECT_EQ(CellText(cMultiList, 0, 0), QStringLiteral("Ann"));
    EXPECT_EQ(CellText(cMultiList, 1, 1), QStringLiteral("7B"));
    SetItemLines(cMultiList, QStringLiteral("Cal\t8C"));
    // The arguments are row and column. The text after the tab goes to the column created second,
    // although that one is now shown first.
    EXPECT_EQ(CellText(cMultiList, 0, 1), QStringLiteral("8C"));
    // Reading the whole row joins the cells in creation order too, so the text comes back just as
    // it was written.
    EXPECT_EQ(ItemText(cMultiList, 0), QStringLiteral("Cal\t8C"));
}

}  // namespace
