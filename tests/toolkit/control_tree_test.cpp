// Which control holds which, creation order, splitters made of controls that
// exist already, splitters placed before their window shows, windows drawn
// inside their owner, and the full-screen key.

#include "toolkit/control_tree.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tk;

// Windows and controls are numbered apart from each other: 52 is the inside window here and also
// the number of a splitter in a later test, and neither disturbs the other.
constexpr int kTreeWindow = 7;
constexpr int kInside = 52;

// The holder comes first because it is what these tests vary; -1 places the control directly in
// the window. The zero sizes will do wherever a test looks only at holders or order, or a splitter
// gives its panes their size.
Place ControlAt(int holder, int x = 0, int y = 0, int w = 0, int h = 0) { return Place{kTreeWindow, x, y, w, h, holder}; }

// Polls the queue until it is empty and returns only the events of one control, in the order they
// came. Events of other controls are taken off and lost, so a second call for another control
// would not find them.
std::vector<Event> ControlEventsOf(int control) {
    // Lets Qt deliver its pending resize and layout events first, so that whatever they queue is
    // already there when polling starts.
    QCoreApplication::processEvents();
    std::vector<Event> events;
    for (Event e = PollEvent(); e.kind != kEventNone; e = PollEvent())
        if (e.kind == kEventControl && e.control == control) events.push_back(e);
    return events;
}

class ControlTree : public ::testing::Test {
protected:
    // The queue is one for the whole program, so events left by an earlier test are dropped before
    // the window opens.
    void SetUp() override {
        ClearEvents();
        ASSERT_TRUE(OpenWindow(kTreeWindow, 600, 400, QStringLiteral("Tree"), kWindowCloseBox | kWindowResizable));
    }
    void TearDown() override {
        // The inside window goes before the window that owns it. Most tests do not open it, so
        // CloseWindow is also called here with a number that has no window.
        for (int window : {kInside, kTreeWindow}) CloseWindow(window);
        ClearEvents();
    }
};

TEST_F(ControlTree, HoldersAreTheContainersCanvasesScrollAreasAndSplittersThatHoldThem) {
    AddContainer(10, ControlAt(-1, 0, 0, 300, 300));
    AddCanvas(11, ControlAt(10, 0, 0, 200, 200));
    AddTextField(12, ControlAt(11, 4, 4, 60, 25), QStringLiteral("in a canvas"));
    AddScrollArea(13, ControlAt(10, 0, 200, 100, 100));
    AddButton(14, ControlAt(13, 0, 0, 90, 25), QStringLiteral("scrolled"));
    AddSplitter(15, ControlAt(-1, 300, 0, 300, 300));
    AddContainer(16, ControlAt(15));
    struct Case {
        int control, holder;
    };
    // Control 99 is not created, yet gives the same -1 as controls 10 and 15, which lie directly
    // in the window. A holder of -1 therefore does not prove that a control exists.
    for (const Case c : {Case{10, -1}, {11, 10}, {12, 11}, {13, 10}, {14, 13}, {15, -1}, {16, 15}, {99, -1}}) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(ControlHolder(c.control), c.holder);
    }
}

TEST_F(ControlTree, CreationOrderIsKeptWhateverTheNumbers) {
    // These numbers neither rise nor fall, so a list sorted by number would give 3, 5, 27, 40 and
    // fail. Button 1 has the lowest number but must come last, because it is made last.
    for (int n : {40, 3, 27, 5}) AddContainer(n, ControlAt(-1));
    AddButton(1, ControlAt(27), QStringLiteral("last"));
    EXPECT_EQ(ControlsInCreationOrder(kTreeWindow), (QList<int>{40, 3, 27, 5, 1}));
    FreeControl(27);  // its button goes with it
    EXPECT_EQ(ControlsInCreationOrder(kTreeWindow), (QList<int>{40, 3, 5}));
}

TEST_F(ControlTree, SplitterOfExistingControlsKeepsTheirContents) {
    AddContainer(20, ControlAt(-1, 0, 0, 100, 100));
    AddButton(21, ControlAt(20, 4, 4, 90, 25), QStringLiteral("left"));
    AddContainer(22, ControlAt(-1, 0, 0, 100, 100));
    // Both panes start directly in the window and are moved into the splitter. Only their own
    // holder changes, from -1 to 23; button 21 stays in container 20 and keeps its caption.
    ASSERT_TRUE(AddSplitterOf(23, ControlAt(-1, 0, 0, 600, 400), 20, 22));
    EXPECT_EQ(ControlHolder(20), 23);
    EXPECT_EQ(ControlHolder(22), 23);
    EXPECT_EQ(ControlHolder(21), 20);
    EXPECT_EQ(GetText(21), QStringLiteral("left"));
    ShowWindow(kTreeWindow);
    QCoreApplication::processEvents();
    // Qt hides a widget when it gets a new parent, so panes that were moved have to be shown
    // again. isVisible is true only when the window and the holders in between are shown too,
    // hence the check after ShowWindow.
    EXPECT_TRUE(detail::ControlWidget(20)->isVisible());
    EXPECT_TRUE(detail::ControlWidget(22)->isVisible());
    EXPECT_LT(ControlX(20), ControlX(22)) << "side by side, in the order given";
}

TEST_F(ControlTree, SplitterOfControlsThatCannotBeItsPanesIsRefused) {
    AddContainer(30, ControlAt(-1));
    AddContainer(31, ControlAt(-1));
    AddContainer(32, ControlAt(30));
    ASSERT_TRUE(OpenWindow(8, 100, 100, QStringLiteral("Other"), kWindowCloseBox));
    AddContainer(33, Place{8, 0, 0, 10, 10, -1});
    struct Case {
        const char* what;
        int first, second, holder;
    };
    // Each case must be refused for a different reason. In the last one control 32 lies inside
    // container 30, so a splitter held by 32 with 30 as a pane would contain itself.
    const Case cases[] = {
        {"missing pane", 30, 99, -1},
        {"the same control twice", 30, 30, -1},
        {"a pane of another window", 30, 33, -1},
        {"placed inside its own pane", 30, 31, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(AddSplitterOf(34, ControlAt(c.holder), c.first, c.second));
        // Number 34 must stay free after a refusal, since the next case tries it again. Control 30
        // must still lie directly in the window, so a refusal may not leave a pane half moved.
        EXPECT_FALSE(ControlExists(34));
        EXPECT_EQ(ControlHolder(30), -1);
    }
    // TearDown closes only windows 7 and 52, so this one has to be closed here.
    CloseWindow(8);
}

TEST_F(ControlTree, PositionsSetBeforeTheWindowShowsAreKept) {
    // Nested as in the main window: a splitter whose pane is a splitter.
    AddContainer(40, ControlAt(-1));
    AddContainer(41, ControlAt(-1));
    AddContainer(42, ControlAt(-1));
    // The inner splitter has to exist before it can be a pane of the outer one, so the nesting is
    // built from the inside out.
    ASSERT_TRUE(AddSplitterOf(43, ControlAt(-1), 41, 42));
    ASSERT_TRUE(AddSplitterOf(44, ControlAt(-1), 40, 43, kVertical));
    // Both splitters were made without a size. This gives the outer one 600 by 400, and the inner
    // one gets its share as the lower pane, so the positions set next have room to hold.
    MoveControl(44, 0, 0, 600, 400);
    // The outer splitter is vertical, so 66 is the height of its upper pane; in the inner one 286
    // is the width of control 41, as the last check confirms.
    SetState(44, 66);
    SetState(43, 286);
    EXPECT_EQ(GetState(44), 66);
    EXPECT_EQ(GetState(43), 286);
    ShowWindow(kTreeWindow);
    QCoreApplication::processEvents();
    // Showing a window lays it out again, and that could share the space out anew, so both
    // positions are read a second time after it.
    EXPECT_EQ(GetState(44), 66);
    EXPECT_EQ(GetState(43), 286);
    EXPECT_EQ(ControlWidth(41), 286);
}

TEST_F(ControlTree, SplittersReportResizesOnlyWhileAsked) {
    AddContainer(50, ControlAt(-1));
    AddContainer(51, ControlAt(-1));
    ASSERT_TRUE(AddSplitterOf(52, ControlAt(-1, 0, 0, 300, 200), 50, 51));
    ShowWindow(kTreeWindow);
    QCoreApplication::processEvents();
    ClearEvents();
    // The width goes from 300 to 320 with reporting still off, then to 340 with it on, to 340
    // again, and to 360 once it is off. Only the second step may queue an event.
    MoveControl(52, 0, 0, 320, 200);
    EXPECT_TRUE(ControlEventsOf(52).empty()) << "a setter queues nothing by itself";
    ReportSplitterResizes(52, true);
    MoveControl(52, 0, 0, 340, 200);
    const std::vector<Event> events = ControlEventsOf(52);
    // One resize must give one event, not one for each pane. The assertion also guards the index
    // below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].subtype, kSubChange);
    MoveControl(52, 0, 0, 340, 200);
    EXPECT_TRUE(ControlEventsOf(52).empty()) << "the same size is no change";
    ReportSplitterResizes(52, false);
    MoveControl(52, 0, 0, 360, 200);
    EXPECT_TRUE(ControlEventsOf(52).empty());
}

TEST_F(ControlTree, WindowInsideItsOwnerIsPlacedInTheOwnersContent) {
    ShowWindow(kTreeWindow);
    ASSERT_TRUE(OpenWindow(kInside, 120, 80, QString(), kWindowBorderless | kWindowInsideOwner, kTreeWindow));
    AddButton(60, Place{kInside, 4, 4, 90, 25}, QStringLiteral("Next"));
    // The position counts from the owner's content, not from the screen: at 470 the window's 120
    // pixels end at 590, inside the owner's 600.
    MoveWindow(kInside, 470, 2);
    ShowWindow(kInside);
    QCoreApplication::processEvents();
    QWidget* inside = detail::WindowWidget(kInside);
    // Drawn inside its owner it is a plain child widget to Qt, but the toolkit still has to treat
    // it as a window with its own number, frame and controls.
    EXPECT_FALSE(inside->isWindow());
    EXPECT_EQ(inside->parentWidget(), detail::WindowWidget(kTreeWindow));
    EXPECT_EQ(FrameX(kInside), 470);
    EXPECT_EQ(FrameY(kInside), 2);
    EXPECT_EQ(FrameWidth(kInside), 120);
    EXPECT_TRUE(WindowVisible(kInside));
    // Showing and placing may have queued events, and the check below takes just the first one, so
    // the queue has to be empty before the click.
    ClearEvents();
    QTest::mouseClick(detail::ControlWidget(60), Qt::LeftButton);
    const Event click = PollEvent();
    EXPECT_EQ(click.kind, kEventControl);
    EXPECT_EQ(click.control, 60);
    EXPECT_EQ(click.window, kInside) << "its controls report their own window";
    EXPECT_EQ(detail::WindowOf(detail::ControlWidget(60)), kInside);
    // The inside window's widget is a child of another window, as controls are, but must not be
    // taken for a control.
    EXPECT_EQ(detail::ControlOf(inside), -1);
}

TEST_F(ControlTree, F11TakesAWindowToFullScreenAndBackOnlyWhenAsked) {
    AddTextField(70, ControlAt(-1, 4, 4, 100, 25), QString());
    ShowWindow(kTreeWindow);
    QWidget* field = detail::ControlWidget(70);
    QWidget* window = detail::WindowWidget(kTreeWindow);
    // The key goes to the text field and not to the window, so the shortcut has to work while a
    // control inside has the focus.
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen());
    SetFullScreenKey(kTreeWindow, true);
    QTest::keyClick(field, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_FALSE(window->isFullScreen()) << "only the plain key";
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen());
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen());
    SetFullScreenKey(kTreeWindow, false);
    QTest::keyClick(field, Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen());
}

}  // namespace
