// The main window's toolbars and combo boxes by real input on the window as
// the sign-in builds it: what a click posts, where pop-ups open, the hover,
// the "Advanced" switch, and a past report set shown read-only.

#include "app/session_window_fixture.h"

#include "app/end_of_startup.h"
#include "handlers/main_window_handling.h"

#include "handlers/dispatch_tables.h"
#include "handlers/session_commands.h"
#include "handlers/toolbar_commands.h"
#include "model/signed_in.h"
#include "toolkit/menus.h"
#include "ui/terminology.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

#include <QEnterEvent>
#include <QMenu>
#include <QSplitter>
#include <QKeyEvent>

namespace {

using namespace qm;
using session_test::SessionWindow;

// Drives the signed-in main window with synthetic mouse, key and control events and checks what
// comes out. The fixture puts a recording row over the menu numbers, so a click or key normally
// ends in the menus list instead of running its command; tests that need a command's effect call
// its handler directly or reset the dispatch tables first. Combo boxes are set from code and then
// announced with a queued change event. Toolbar items, toolbar state and the signed-in user are
// globals shared with the program, so tests read results there and look positions up afresh after
// the layout changes.
struct MainWindowControls : SessionWindow {
    // Menu events are kept where the dispatcher takes them, whatever their
    // number; rows other tests left are dropped first.
    void SetUp() override {
        ResetDispatchTables();
        SessionWindow::SetUp();
        SetMenuRow(0, kDispatchNumberLimit - 1, [this](const tk::Event& e) { menus.push_back(e); });
    }
    void TearDown() override {
        // The recording row captures this fixture, so it has to go before the fixture does; a menu
        // event dispatched later would otherwise write to a dead list.
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    // The pop-up shown last, closed again.
    static QPoint TakeShownPopup() {
        // Gives the pop-up's position, or (-1, -1) when none is open, which then fails the
        // caller's comparison. The position is read before hiding, and events are processed so
        // that the next case starts with no pop-up active.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return QPoint(-1, -1);
        const QPoint at = popup->pos();
        popup->hide();
        QApplication::processEvents();
        return at;
    }

    // Matches the label without regard to case, so callers may write "save" for "Save". The first
    // match decides. An unknown label records a failure and returns false, so a renamed button
    // cannot pass quietly as an enabled one.
    static bool Disabled(int canvas, const char* label) {
        for (const ToolbarItem& item : ItemsOf(canvas))
            if (item.label.compare(QLatin1String(label), Qt::CaseInsensitive) == 0) return item.disabled != 0;
        ADD_FAILURE() << "no toolbar item " << label;
        return false;
    }

    // Queues the change event for a control whose state was set from code, then lets the program
    // handle it. Call it after SetState, because the handlers read the new choice from the
    // control.
    static void Changed(int control) {
        tk::Event change;
        change.kind = tk::kEventControl;
        change.window = kMainWindow;
        change.control = control;
        change.subtype = tk::kSubChange;
        tk::QueueEvent(change);
        Settle();
    }

    static void ActivateMainWindow() {
        QWidget* window = tk::detail::WindowWidget(kMainWindow);
        window->activateWindow();
        // Activation is granted by the window system in its own time, so up to 100 rounds of
        // events are allowed before giving up. A failed ASSERT leaves only this helper; the
        // calling test runs on.
        for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i) Settle();
        ASSERT_EQ(QApplication::activeWindow(), window);
    }

    // Finds the row by the report id kept as its item data, not by its text or position. An id
    // that is not in the combo leaves the old choice standing, which the ASSERT catches before a
    // change is announced.
    void ChooseReportSet(qint32 reportId) {
        for (int i = 0; i < tk::ItemCount(kReportSetCombo); ++i)
            if (tk::ItemData(kReportSetCombo, i) == reportId) tk::SetState(kReportSetCombo, i);
        ASSERT_EQ(tk::ItemData(kReportSetCombo, tk::GetState(kReportSetCombo)), reportId);
        Changed(kReportSetCombo);
    }
};

TEST_F(MainWindowControls, AClickOnAnItemPostsItsMenuEventAndAnEdgePostsNothing) {
    struct Case {
        const char* what;
        int canvas;
        const char* label;
        int at;  // 0 the middle, -1 the left edge, 1 the right edge
        Qt::KeyboardModifiers modifiers;
        int menu;  // -1: nothing posted
        int type;
        qint64 data;
    };
    // Menu number 0 is a real command here (Quit), which is why -1 stands for no event. Shift
    // reaches the event's data as 1 for "Smaller" but leaves it 0 for "Quit", so the two Shift
    // rows are not interchangeable.
    const Case cases[] = {
        {"main toolbar", kMainToolbarCanvas, "Save", 0, Qt::NoModifier, 141, 0, 0},
        {"main toolbar, Shift held", kMainToolbarCanvas, "Quit", 0, Qt::ShiftModifier, 0, 0, 0},
        {"editor toolbar", kEditorToolbarCanvas, "Bold", 0, Qt::NoModifier, 204, kEditorToolbarEventType, 0},
        {"editor toolbar, Shift held", kEditorToolbarCanvas, "Smaller", 0, Qt::ShiftModifier, 193,
         kEditorToolbarEventType, 1},
        {"pupil toolbar", kPupilToolbarCanvas, "Next", 0, Qt::NoModifier, 143, 0, 0},
        {"left edge", kMainToolbarCanvas, "Save", -1, Qt::NoModifier, -1, 0, 0},
        {"right edge", kMainToolbarCanvas, "Save", 1, Qt::NoModifier, -1, 0, 0},
        {"separator", kEditorToolbarCanvas, "", 0, Qt::NoModifier, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menus.clear();
        const ToolbarItem& item = Item(c.canvas, QLatin1String(c.label));
        // An item running from 100 to 140 is clicked at 120, or at exactly 100 or 140 for the
        // edges. Both end pixels count as outside the item.
        const int x = c.at < 0 ? item.xStart : c.at > 0 ? item.xEnd : (item.xStart + item.xEnd) / 2;
        ClickAt(c.canvas, x, c.modifiers);
        if (c.menu < 0) {
            EXPECT_TRUE(menus.empty());
            // Nothing was posted, so there is no first event for the checks below to read.
            continue;
        }
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].menu, c.menu);
        EXPECT_EQ(menus[0].type, c.type);
        EXPECT_EQ(menus[0].data, c.data);
    }
}

TEST_F(MainWindowControls, ADisabledItemPostsNothing) {
    UpdateMainToolbarButton(QStringLiteral("Save"), -1, 1);
    ClickItem(kMainToolbarCanvas, QStringLiteral("Save"));
    EXPECT_TRUE(menus.empty());
    // The same click with the item enabled again must post one event. This shows that the first
    // click did land on the item and that only the disabled flag held it back.
    UpdateMainToolbarButton(QStringLiteral("Save"), -1, 0);
    ClickItem(kMainToolbarCanvas, QStringLiteral("Save"));
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(MainWindowControls, PopupsOpenUnderTheirItems) {
    // The divider is moved to a known place and the layout settled before any position is read;
    // the expected points below are computed from the widgets as they then stand.
    tk::SetState(kSideSplitter, 286);
    QCoreApplication::processEvents();
    const auto globalLeft = [](int control) { return Widget(control)->mapToGlobal(QPoint(0, 0)).x(); };
    const auto below = [](int canvas) {
        return Widget(canvas)->mapToGlobal(QPoint(0, 0)).y() + Widget(canvas)->height();
    };
    // The editor toolbar's left edge is taken as the side splitter's divider.
    const int editorLeft =
        globalLeft(kStatementSplitter) + qobject_cast<QSplitter*>(Widget(kSideSplitter))->sizes().value(0);
    struct Case {
        int canvas;
        const char* label;
        int popup;
        int left;
        int inset;
    };
    // Pop-ups of the main and pupil toolbars open 4 pixels left of their item, those of the editor
    // toolbar flush with it: an item at 120 on a canvas at 0 gives 116 with the inset and 120
    // without.
    const Case cases[] = {
        {kMainToolbarCanvas, "Print", 2, globalLeft(kMainToolbarCanvas), 4},
        {kMainToolbarCanvas, "View", 3, globalLeft(kMainToolbarCanvas), 4},
        {kPupilToolbarCanvas, "Sort", 1, globalLeft(kPupilToolbarCanvas), 4},
        {kEditorToolbarCanvas, "More", 8, editorLeft, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The show count runs on over the pop-up's life, so it is compared with its value before
        // the click instead of with 1.
        const int shownBefore = tk::PopupShowCount(c.popup);
        const ToolbarItem& item = Item(c.canvas, QLatin1String(c.label));
        const QPoint expected(c.left + item.xStart - c.inset, below(c.canvas));
        ClickItem(c.canvas, QLatin1String(c.label));
        EXPECT_EQ(tk::PopupShowCount(c.popup), shownBefore + 1);
        // Taking the position also closes the pop-up, which the next case relies on.
        EXPECT_EQ(TakeShownPopup(), expected);
        EXPECT_TRUE(menus.empty());
    }
}

TEST_F(MainWindowControls, TheHoveredItemFollowsTheMouseAndLeavingClearsIt) {
    for (const int canvas : {kMainToolbarCanvas, kEditorToolbarCanvas, kPupilToolbarCanvas}) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Widget(canvas)->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(Widget(canvas), &enter);
        Settle();
        EXPECT_FALSE(Widget(canvas)->hasFocus()) << "pointing at a toolbar leaves the keys where they were: " << canvas;
    }
    const ToolbarItem& save = Item(kMainToolbarCanvas, QStringLiteral("Save"));
    // Hover numbers count from 1 so that 0 can mean no item: the third button has index 2 and
    // number 3. The subtraction holds only because Item returns a reference into this same list,
    // not a copy.
    const int saveNumber = int(&save - toolbarItems.mainToolbarItems.data()) + 1;
    SendMouse(kMainToolbarCanvas, QEvent::MouseMove, QPoint((save.xStart + save.xEnd) / 2, 20), Qt::NoModifier);
    Settle();
    EXPECT_EQ(toolbarState.mainDrawing.hovered, saveNumber);
    SendMouse(kMainToolbarCanvas, QEvent::MouseMove, QPoint(save.xEnd, 20), Qt::NoModifier);
    Settle();
    EXPECT_EQ(toolbarState.mainDrawing.hovered, 0) << "an edge hovers no item";
    // Hovers the item again first; the number is already 0 after the edge, so without this the
    // Leave event would have nothing to clear.
    SendMouse(kMainToolbarCanvas, QEvent::MouseMove, QPoint((save.xStart + save.xEnd) / 2, 20), Qt::NoModifier);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Widget(kMainToolbarCanvas), &leave);
    Settle();
    EXPECT_EQ(toolbarState.mainDrawing.hovered, 0);
}

TEST_F(MainWindowControls, ControlDShowsTheAdvancedButtonThenHidesIt) {
    // Two separate facts are watched: the item's visible flag, and whether the layout gave it a
    // place, a negative xStart meaning none. Each call looks the item up again, so it sees the
    // state after the latest switch.
    const auto shown = [] { return Item(kMainToolbarCanvas, QStringLiteral("Advanced")).visible != 0; };
    const auto drawn = [] { return Item(kMainToolbarCanvas, QStringLiteral("Advanced")).xStart >= 0; };
    ASSERT_FALSE(shown()) << "the button starts hidden";
    // The third press proves that the switch can be turned on again after it was hidden, not just
    // once from the starting state.
    const bool expected[] = {true, false, true};
    for (const bool state : expected) {
        tk::Event controlD;
        controlD.kind = tk::kEventMenu;
        controlD.window = kMainWindow;
        controlD.menu = 138;
        // Called directly because the fixture's recording row would only note the event if it went
        // through the dispatcher.
        HandleSessionCommand(controlD);
        EXPECT_EQ(shown(), state);
        EXPECT_EQ(drawn(), state);
        EXPECT_EQ(sessionCommands.advancedButtonShown, state ? 1 : 0);
    }
}

TEST_F(MainWindowControls, APastReportSetIsShownReadOnlyAndTheCurrentOneEditableAgain) {
    const char* const mainButtons[] = {"batchscribe", "save", "spellchecker"};
    const char* const editorButtons[] = {"pasteai", "cut", "paste from pages/word", "undo", "AI", "more"};
    // Built since: they follow the set as the other buttons do.
    const char* const mainEither[] = {"manager", "assessment"};
    const char* const pupilEither[] = {"add", "edit"};
    // Checks the whole set of controls in one direction or the other. "Disabled" is compared with
    // the opposite of editable, while menu items and the attendance toggle report being enabled
    // and are compared directly. Bold must stay enabled both times, so disabling the entire editor
    // toolbar would fail.
    const auto expectEditable = [&](bool editable) {
        for (const char* label : mainButtons) EXPECT_EQ(Disabled(kMainToolbarCanvas, label), !editable) << label;
        for (const char* label : editorButtons) EXPECT_EQ(Disabled(kEditorToolbarCanvas, label), !editable) << label;
        for (const char* label : mainEither) EXPECT_EQ(Disabled(kMainToolbarCanvas, label), !editable) << label;
        for (const char* label : pupilEither) EXPECT_EQ(Disabled(kPupilToolbarCanvas, label), !editable) << label;
        EXPECT_EQ(tk::MenuItemEnabled(kBackupsPopup, 123), editable);
        EXPECT_EQ(tk::MenuItemEnabled(kBackupsPopup, 181), editable);
        EXPECT_EQ(Widget(kAttendanceToggle)->isEnabled(), editable);
        EXPECT_EQ(Disabled(kEditorToolbarCanvas, "bold"), false) << "not in the list";
    };
    // The starting state is checked too; otherwise buttons that were disabled all along would pass
    // the read-only check.
    expectEditable(true);

    ChooseReportSet(session_test::kPastSet);
    EXPECT_EQ(schoolRecords.currentReportId, session_test::kPastSet);
    expectEditable(false);
    EXPECT_EQ(tk::GetText(kFormCombo), ApplyTerminology(QStringLiteral("All [forms]")));
    EXPECT_GE(CountOf("getdocuments"), 1u) << "the past set's documents are fetched";
    EXPECT_FALSE(ListedIds().empty());
    GrabWindow(kMainWindow, QStringLiteral("main_window_past_report_set.png"));

    // Going back must undo every change made for the past set, the form choice included: it was
    // widened to all forms and returns to the teacher's own.
    ChooseReportSet(session_test::kSchoolSet);
    EXPECT_EQ(schoolRecords.currentReportId, session_test::kSchoolSet);
    expectEditable(true);
    const FormRecord* own = FindFormById(SignedInFormAccess().userFormId);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(tk::GetText(kFormCombo), own->name) << "the teacher's own form again";
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(MainWindowControls, ChoosingAFormListsItsPupilsAlone) {
    signedIn.isAdministrator = 1;
    // The combo is filled again after the role changes, since its choices depend on the signed-in
    // user's form access. The list shown for the choice it then stands on is the yardstick for the
    // single form below.
    FillFormCombo(kFormCombo, 0, kFormCombo, SignedInFormAccess());
    Changed(kFormCombo);
    const std::vector<qint32> everyone = ListedIds();
    ASSERT_GE(tk::ItemCount(kFormCombo), 2);
    tk::SetState(kFormCombo, 1);
    const qint32 form = qint32(tk::ItemData(kFormCombo, 1));
    Changed(kFormCombo);
    const std::vector<qint32> listed = ListedIds();
    EXPECT_FALSE(listed.empty());
    // Strictly fewer: an equal count would mean that choosing the form filtered nothing. The loop
    // after it then checks that the remaining rows belong to that form.
    EXPECT_LT(listed.size(), everyone.size());
    for (const StudentRecord& row : ListedStudentRows()) EXPECT_EQ(row.form_id, form) << row.id;
}

TEST_F(MainWindowControls, DraggingTheDividerUnderThePupilListToTheTopLeavesTheListRoomToDraw) {
    auto* splitter = qobject_cast<QSplitter*>(Widget(kStatementSplitter));
    ASSERT_NE(splitter, nullptr);
    QSplitterHandle* handle = splitter->handle(1);
    ASSERT_NE(handle, nullptr);
    // Sends one mouse event to the divider's handle. The point is converted from screen to handle
    // coordinates each time, because the handle moves with the drag and a fixed local point would
    // drift. As Qt reports it, a move names no changed button but has the left one held, and a
    // release names the left button with none held.
    const auto post = [handle](QEvent::Type type, QPoint global) {
        const QPoint at = handle->mapFromGlobal(global);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
        Settle();
    };
    const QPoint grip = handle->mapToGlobal(handle->rect().center());
    const int top = splitter->mapToGlobal(QPoint(0, 0)).y();
    post(QEvent::MouseButtonPress, grip);
    // Up in steps, as a hand drags, to the very top of the splitter and past it.
    for (int y = grip.y(); y > top - 40; y -= 60) post(QEvent::MouseMove, QPoint(grip.x(), y));
    // The loop stops short of its limit: from 500 with the top at 100 it visits 500, 440 and so on
    // to 80, and this move adds the last point, 60.
    post(QEvent::MouseMove, QPoint(grip.x(), top - 40));
    post(QEvent::MouseButtonRelease, QPoint(grip.x(), top - 40));
    // Guards the next check, which would also pass if the drag had done nothing at all.
    EXPECT_LT(splitter->sizes().value(0), 400) << "the divider moved up";
    // 100 for the header and 27 for each row, so at least 154 pixels.
    EXPECT_GE(tk::ControlHeight(kPupilGrid), 100 + 2 * 27) << "the header and two pupils stay in view";
    // The pointer over the list tints a row; the list draws and the window goes on.
    SendMouse(kPupilGrid, QEvent::MouseMove, QPoint(40, tk::ControlHeight(kPupilGrid) - 5), Qt::NoModifier);
    Settle();
    ClickItem(kPupilToolbarCanvas, QStringLiteral("Next"));
    // One event from a fresh click shows that the window still handles input after the drag and
    // the redraw.
    EXPECT_EQ(menus.size(), 1u);
    GrabWindow(kMainWindow, QStringLiteral("divider_at_top.png"));
}

// A teacher at the keyboard: the desktop's keys beside the program's own
// reach their commands from wherever the keys are.
TEST_F(MainWindowControls, TheDesktopsKeysReachTheirCommands) {
    // The fixture's set-up does not add these keys, so the test does, and then makes the window
    // active before keys are sent to it.
    AddMainWindowShortcuts();
    ActivateMainWindow();
    struct Case {
        const char* what;
        int control;  // where the keys are
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int menu;
    };
    // The keys start now in the pupil list, now in the statements, so that a shortcut working from
    // only one of them is found out.
    const Case cases[] = {
        {"save", kStatementCanvas, Qt::Key_S, Qt::ControlModifier, 141},
        {"print the selected pupils", kPupilGrid, Qt::Key_P, Qt::ControlModifier, 89},
        {"next area", kPupilGrid, Qt::Key_F6, Qt::NoModifier, kNextKeyAreaCommand},
        {"previous area", kStatementCanvas, Qt::Key_F6, Qt::ShiftModifier, kPreviousKeyAreaCommand},
        {"the toolbar", kPupilGrid, Qt::Key_F10, Qt::NoModifier, kToolbarKeysCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menus.clear();
        Widget(c.control)->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(Widget(c.control), &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QApplication::sendEvent(Widget(c.control), &release);
        Settle();
        // Press and release together must give one command; a second event would mean that the key
        // was handled twice.
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0].menu, c.menu);
    }
}

TEST_F(MainWindowControls, F6MovesTheKeysBetweenThePupilListThePageAndTheStatements) {
    ActivateMainWindow();
    Widget(kPupilGrid)->setFocus(Qt::OtherFocusReason);
    MoveKeyArea(1);
    // Which text of the page takes the keys is not fixed here, so its number is kept. The last
    // step backwards must land on this same control and not merely somewhere on the page.
    const int page = tk::FocusedControl(kMainWindow);
    EXPECT_NE(page, kPupilGrid);
    EXPECT_NE(page, kStatementCanvas);
    EXPECT_TRUE(qobject_cast<QWidget*>(Widget(page)) != nullptr) << "a text of the page";
    MoveKeyArea(1);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), kStatementCanvas);
    MoveKeyArea(1);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), kPupilGrid);
    MoveKeyArea(-1);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), kStatementCanvas);
    MoveKeyArea(-1);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), page) << "back to the text it was in";
}

// In the pupil list the arrows open the pupil below or above and the list
// keeps the keys, so the next arrow steps on; Return goes on to the page.
TEST_F(MainWindowControls, ThePupilListsArrowsOpenThePupilBelowOrAboveAndReturnGoesToThePage) {
    ResetDispatchTables();  // the commands run as in the program
    ActivateMainWindow();
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 3u);
    // Puts the keys in the list before each press, so a check that the list kept them has to be
    // made right after the call. The release goes to whichever widget has the keys by then, as
    // Return moves them away during the press.
    const auto key = [](Qt::Key k) {
        Widget(kPupilGrid)->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        Settle();
    };
    const qint32 first = reportPage.currentStudentId;
    const auto at = std::find(listed.begin(), listed.end(), first) - listed.begin();
    // Two pupils must follow the open one for the two Down keys: position 0 of 3 passes, position
    // 1 of 3 does not. If the open pupil is not listed, the position equals the size and the test
    // stops here as well.
    ASSERT_LT(size_t(at) + 2, listed.size());
    key(Qt::Key_Down);
    EXPECT_EQ(reportPage.currentStudentId, listed[size_t(at) + 1]);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), kPupilGrid) << "the list keeps the keys";
    key(Qt::Key_Down);
    EXPECT_EQ(reportPage.currentStudentId, listed[size_t(at) + 2]);
    key(Qt::Key_Up);
    EXPECT_EQ(reportPage.currentStudentId, listed[size_t(at) + 1]);
    key(Qt::Key_Return);
    EXPECT_NE(tk::FocusedControl(kMainWindow), kPupilGrid) << "on to the page";
    EXPECT_NE(tk::FocusedControl(kMainWindow), kStatementCanvas);
}

// After F10 the arrows walk the main toolbar's buttons, passing over the
// greyed ones, and Return presses the chosen one as a click would; Escape
// gives the keys back to the text.
TEST_F(MainWindowControls, AfterF10TheArrowsWalkTheToolbarAndReturnPressesTheChosenButton) {
    ActivateMainWindow();
    const auto press = [](Qt::Key k) {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(Widget(kMainToolbarCanvas), &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(Widget(kMainToolbarCanvas), &up);
        Settle();
    };
    // The keyboard's choice counts from 1, with 0 for none, so 1 reads the item at index 0 and 0
    // gives an empty label.
    const auto chosen = [] {
        const int at = toolbarState.keyboardItem;
        return at > 0 ? toolbarItems.mainToolbarItems.at(at - 1).label : QString();
    };
    UpdateMainToolbarButton(QStringLiteral("Batchscribe"), -1, 1);  // greyed: passed over
    TakeToolbarKeys();
    EXPECT_EQ(tk::FocusedControl(kMainWindow), kMainToolbarCanvas);
    EXPECT_EQ(chosen(), u"Manager"_s);
    press(Qt::Key_Left);
    EXPECT_EQ(chosen(), u"Quit"_s) << "round to the last";
    // The first Right undoes the Left and wraps from Quit to Manager; the other two go on to Save,
    // which they reach only because Batchscribe takes no step.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(chosen(), u"Save"_s) << "Batchscribe is greyed";
    // Drops whatever was recorded on the way, so that the one event counted below comes from
    // Return.
    menus.clear();
    press(Qt::Key_Return);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].menu, 141);
    EXPECT_EQ(toolbarState.keyboardItem, 0);
    // Return has ended the walk and cleared the choice, so the keys are taken again to give Escape
    // something to leave.
    TakeToolbarKeys();
    press(Qt::Key_Escape);
    EXPECT_EQ(toolbarState.keyboardItem, 0);
    EXPECT_NE(tk::FocusedControl(kMainWindow), kMainToolbarCanvas) << "back to the text";
}

}  // namespace
