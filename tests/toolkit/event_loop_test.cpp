// Waits, pumps, bound callbacks, timers, popups and drops on the example window.

#include "tk_fixture.h"

#include "toolkit/menus.h"
#include "toolkit/threads.h"
#include "toolkit/timers.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <thread>

using namespace tk;
using namespace tktest;

namespace {

TEST_F(ExampleWindow, WaitEventReturnsQueuedEventsWithoutWaiting) {
    PostEvent(kWin, 42);
    // Qt's processing does not run while an event is waiting on the queue.
    QObject scope;
    bool qtRan = false;
    QTimer::singleShot(0, &scope, [&] { qtRan = true; });
    const Event queued = WaitEvent(5000);
    EXPECT_EQ(queued.kind, kEventMenu);
    EXPECT_EQ(queued.menu, 42);
    EXPECT_FALSE(qtRan);
    Drain();
}

TEST_F(ExampleWindow, WaitEventRunsQtUntilAnEventArrivesOrTheTimeIsUp) {
    // Qt's own events during the wait do not end it; the time does.
    QObject scope;
    int firedBeforeTheEnd = 0;
    QTimer::singleShot(0, &scope, [&] { ++firedBeforeTheEnd; });
    QTimer::singleShot(20, &scope, [&] { ++firedBeforeTheEnd; });
    EXPECT_EQ(WaitEvent(150).kind, kEventNone);
    EXPECT_EQ(firedBeforeTheEnd, 2);

    // An event that arrives during the wait ends it.
    QTimer::singleShot(50, [] { PostEvent(kWin, 43); });
    const Event later = WaitEvent(60000);
    EXPECT_EQ(later.kind, kEventMenu);
    EXPECT_EQ(later.menu, 43);

    // No wait at all: only what is queued.
    EXPECT_EQ(WaitEvent(0).kind, kEventNone);
}

TEST_F(ExampleWindow, EventsComeOutInArrivalOrder) {
    for (int menu = 1; menu <= 5; ++menu) PostEvent(kWin, menu, 0x40000, menu * 10);
    for (int menu = 1; menu <= 5; ++menu) {
        const Event e = PollEvent();
        EXPECT_EQ(e.menu, menu);
        EXPECT_EQ(e.type, 0x40000);
        EXPECT_EQ(e.data, menu * 10);
    }
    EXPECT_EQ(PollEvent().kind, kEventNone);
}

TEST_F(ExampleWindow, PumpRunsBoundCallbacksAndKeepsEveryOtherEventInOrder) {
    int cancels = 0;
    BindControl(cButton, [&](const Event& e) {
        if (e.subtype == kSubClick) ++cancels;
    });
    int scrolls = 0;
    BindControl(cScrollBar, [&](const Event&) { ++scrolls; });
    SetRange(cScrollBar, 0, 100);
    PostEvent(tktest::kWin, 98);  // queued before the wait
    QTimer::singleShot(20, [&] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget(cButton)->mapTo(window, QPoint(5, 5)));
        static_cast<QScrollBar*>(widget(cScrollBar))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        window->close();
        PostEvent(tktest::kWin, 99);
    });
    PumpEventsFor(120);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(scrolls, 1);
    std::vector<int> kinds;
    for (const Event& e : Drain())
        if (e.kind == kEventMenu || e.kind == kEventClose) kinds.push_back(e.kind == kEventMenu ? e.menu : -e.window);
    EXPECT_EQ(kinds, (std::vector<int>{98, -tktest::kWin, 99}));
    BindControl(cButton, nullptr);
    BindControl(cScrollBar, nullptr);
}

TEST_F(ExampleWindow, PumpTakesOnlyWhatItsCallerActsOn) {
    for (int menu : {1, 2, 3}) PostEvent(tktest::kWin, menu);
    static std::vector<int> acted;  // the pump takes a plain function
    acted.clear();
    PumpEventsFor(30, [](const Event& e) {
        if (e.kind != kEventMenu || e.menu != 2) return false;
        acted.push_back(e.menu);
        return true;
    });
    EXPECT_EQ(acted, std::vector<int>{2});
    const std::vector<Event> left = Drain();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].menu, 1);
    EXPECT_EQ(left[1].menu, 3);
}

// Keys that reach the program while it waits are delivered after the wait,
// in the order they came, to the canvas that has the keyboard focus then, as
// the window system delivers keys it held: the wait may have put the focus
// into a text that did not exist when the keys were pressed.
TEST_F(ExampleWindow, KeysHeldByAWaitGoWhereTheFocusIsWhenTheyAreDelivered) {
    constexpr int cLater = 870;
    ASSERT_TRUE(AddCanvas(cLater, Place{tktest::kWin, 390, 445, 200, 40, -1}, kTakesKeys));
    widget(cCanvas)->setFocus(Qt::MouseFocusReason);
    Drain();
    QTimer::singleShot(10, [&] {
        QTest::keyClick(widget(cCanvas), Qt::Key_A);
        PostEvent(tktest::kWin, 5);
        QTest::keyClick(widget(cCanvas), Qt::Key_B);
    });
    PumpEventsFor(60);
    widget(cLater)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget(cCanvas), Qt::Key_C);  // after the wait: where it was aimed

    std::vector<std::pair<int, int>> typed, pressed;  // (control, character or key); menus as (-menu, 0)
    for (const Event& e : Drain()) {
        if (e.kind == kEventMenu) typed.emplace_back(-e.menu, 0);
        if (e.kind != kEventControl) continue;
        if (e.subtype == kSubTextInput) typed.emplace_back(e.control, e.character);
        if (e.subtype == kSubKeyDown) pressed.emplace_back(e.control, e.keyCode);
    }
    EXPECT_EQ(typed, (std::vector<std::pair<int, int>>{{cLater, 'a'}, {-5, 0}, {cLater, 'b'}, {cCanvas, 'c'}}));
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{cLater, 'a'}, {cLater, 'b'}, {cCanvas, 'c'}}));
    FreeControl(cLater);
}

// The same while the platform reports no window active, as after a message
// or a file dialog closes and before the window manager activates the window
// below: the keys go to the focus of the window that holds the keyboard,
// not to a text the wait has replaced.
TEST_F(ExampleWindow, KeysHeldByAWaitFollowTheFocusAlsoWhileNoWindowIsActive) {
    constexpr int cLater = 870;
    ASSERT_TRUE(AddCanvas(cLater, Place{tktest::kWin, 390, 445, 200, 40, -1}, kTakesKeys));
    widget(cCanvas)->setFocus(Qt::MouseFocusReason);
    Drain();
    QTimer::singleShot(10, [&] { QTest::keyClick(widget(cCanvas), Qt::Key_A); });
    PumpEventsFor(60);
    widget(cLater)->setFocus(Qt::OtherFocusReason);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    std::vector<int> typedInto;
    for (const Event& e : Drain())
        if (e.kind == kEventControl && e.subtype == kSubTextInput) typedInto.push_back(e.control);
    EXPECT_EQ(typedInto, std::vector<int>{cLater});
    FreeControl(cLater);
}

// A pump counts only quiet time; a timer that never lets it be quiet must
// still not hold it for ever.
TEST_F(ExampleWindow, PumpEndsEvenWhenEventsNeverStop) {
    AddTimer(kWin, 9, 5);
    int ticks = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] { ++ticks; });
    counter.start(5);
    PumpEventsFor(50);
    RemoveTimer(kWin, 9);
    EXPECT_GT(ticks, 0) << "the pump ran Qt while it waited";
}

// A wait for a worker ends with the worker's flag, however long its slice;
// the events that came meanwhile are kept in their order, and a flag set
// before the wait still lets the caller act on what is pending.
TEST_F(ExampleWindow, PumpUntilAFlagEndsWithItAndKeepsWhatCame) {
    const struct {
        const char* name;
        bool setBefore;
    } cases[] = {{"set by a worker during the wait", false}, {"set before the wait", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> done{c.setBefore ? 1 : 0};
        for (int menu : {1, 2, 3}) PostEvent(tktest::kWin, menu);
        static std::vector<int> acted;  // the pump takes a plain function
        acted.clear();
        std::thread worker;
        if (!c.setBefore)
            worker = std::thread([&done] {
                SleepMs(20);
                done.store(1, std::memory_order_release);
                WakeEventWait();
            });
        // A minute of quiet time: only the flag can end this wait in time.
        const bool ended = PumpEventsUntil(done, 60000, [](const Event& e) {
            if (e.kind != kEventMenu || e.menu != 2) return false;
            acted.push_back(e.menu);
            return true;
        });
        if (worker.joinable()) worker.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(acted, std::vector<int>{2});
        std::vector<int> left;
        for (const Event& e : Drain())
            if (e.kind == kEventMenu) left.push_back(e.menu);
        EXPECT_EQ(left, (std::vector<int>{1, 3}));
    }
}

// A window waited for until it is on screen: a hidden or unknown one gives
// up at the limit; a shown one is painted with what it holds now.
TEST_F(ExampleWindow, PumpUntilPaintedPaintsAShownWindowAndGivesUpOnAHiddenOne) {
    constexpr int kHidden = 61;
    ASSERT_TRUE(OpenWindow(kHidden, 200, 100, QStringLiteral("Hidden"), 0));
    EXPECT_FALSE(PumpEventsUntilPainted(kHidden, 30));
    EXPECT_FALSE(PumpEventsUntilPainted(kHidden + 1, 30));
    CloseWindow(kHidden);

    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    QWidget* label = widget(cLabel);
    label->installEventFilter(&counter);
    SetText(cLabel, QStringLiteral("changed"));
    EXPECT_TRUE(PumpEventsUntilPainted(tktest::kWin, 5000));
    EXPECT_GT(counter.paints, 0);
    label->removeEventFilter(&counter);
    Drain();
}

TEST_F(ExampleWindow, TimersTickCoalesceAndStop) {
    ASSERT_TRUE(AddTimer(kWin, 2, 20));
    EXPECT_TRUE(TimerExists(kWin, 2));
    const Event tick = WaitEvent(1000);
    EXPECT_EQ(tick.kind, kEventTimer);
    EXPECT_EQ(tick.window, kWin);
    EXPECT_EQ(tick.timer, 2);

    // Many intervals pass without polling: one tick waits, not ten.
    QTest::qWait(250);
    int ticks = 0;
    for (const Event& e : Drain()) ticks += e.kind == kEventTimer;
    EXPECT_EQ(ticks, 1);

    RemoveTimer(kWin, 2);
    EXPECT_FALSE(TimerExists(kWin, 2));
    Drain();
    QTest::qWait(100);
    for (const Event& e : Drain()) EXPECT_NE(e.kind, kEventTimer);
    EXPECT_FALSE(AddTimer(60, 1, 10));
}

// TickSoon puts the tick behind what is queued, once, and the next tick at
// the interval counts from it.
TEST_F(ExampleWindow, TickSoonQueuesOneTickBehindWhatWaits) {
    ASSERT_TRUE(AddTimer(kWin, 8, 10000, TimerRun::WhileWoken));
    Drain();
    Event menu;
    menu.kind = kEventMenu;
    menu.window = kWin;
    menu.menu = 4;
    QueueEvent(menu);
    TickSoon(kWin, 8);
    TickSoon(kWin, 8);
    TickSoon(kWin, 9);  // no such timer
    const std::vector<Event> queued = Drain();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].kind, kEventMenu);
    EXPECT_EQ(queued[1].kind, kEventTimer);
    EXPECT_EQ(queued[1].timer, 8);
    RestTimer(kWin, 8);
    TickSoon(kWin, 8);
    EXPECT_TRUE(TimerRunning(kWin, 8)) << "a tick asked for wakes a resting timer";
    Drain();
    RemoveTimer(kWin, 8);
}

// Timers whose work comes and goes: at rest nothing ticks; what the program
// is told (a key, a click, a menu command) wakes them, a tick does not, and
// an appearance timer answers a palette change once.
TEST_F(ExampleWindow, TimersAtRestTickOnlyWhenWoken) {
    const auto timerTicks = [](int timer) {
        int ticks = 0;
        for (const Event& e : Drain()) ticks += e.kind == kEventTimer && e.timer == timer;
        return ticks;
    };
    ASSERT_TRUE(AddTimer(kWin, 5, 10, TimerRun::WhileWoken));
    ASSERT_TRUE(AddTimer(kWin, 6, 10, TimerRun::OnAppearanceChange));
    EXPECT_TRUE(TimerRunning(kWin, 5)) << "a timer whose work may wait starts awake";
    EXPECT_FALSE(TimerRunning(kWin, 6));
    RestTimer(kWin, 5);
    EXPECT_TRUE(TimerExists(kWin, 5)) << "resting is not removing";
    QTest::qWait(80);
    EXPECT_EQ(timerTicks(5), 0);
    EXPECT_EQ(timerTicks(6), 0);

    const struct {
        const char* name;
        Event event;
        bool wakes;
    } cases[] = {
        {"a menu command", [] { Event e; e.kind = kEventMenu; e.window = kWin; e.menu = 3; return e; }(), true},
        {"a size event", [] { Event e; e.kind = kEventSize; e.window = kWin; return e; }(), true},
        {"another timer's tick", [] { Event e; e.kind = kEventTimer; e.window = kWin; e.timer = 7; return e; }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestTimer(kWin, 5);
        Drain();
        QueueEvent(c.event);
        EXPECT_EQ(TimerRunning(kWin, 5), c.wakes);
        QTest::qWait(200);
        EXPECT_EQ(timerTicks(5) > 0, c.wakes);
    }

    // An event from a worker thread wakes it too, once Qt runs.
    RestTimer(kWin, 5);
    std::thread([] {
        Event e;
        e.kind = kEventControl;
        e.window = kWin;
        e.control = 999;
        QueueEvent(e);
    }).join();
    QTest::qWait(200);
    EXPECT_GT(timerTicks(5), 0);

    // WakeTimer keeps a running timer's phase and starts a resting one.
    RestTimer(kWin, 5);
    WakeTimer(kWin, 5);
    EXPECT_TRUE(TimerRunning(kWin, 5));

    const QPalette before = QApplication::palette();
    QApplication::setPalette(QPalette(Qt::darkGray));
    QApplication::setPalette(before);
    EXPECT_TRUE(TimerRunning(kWin, 6)) << "the palette changed";
    QTest::qWait(200);
    EXPECT_EQ(timerTicks(6), 1) << "one tick after a change, however many changes came together";
    EXPECT_FALSE(TimerRunning(kWin, 6));
    RemoveTimer(kWin, 5);
    RemoveTimer(kWin, 6);
    Drain();
}

TEST_F(ExampleWindow, PopupWithIconsSubmenusAndChecksPostsTheChosenItem) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    CreatePopup(3);
    AddMenuItem(3, 4, QStringLiteral("Symbols & marks"), icon);
    AddMenuItem(3, 5, QStringLiteral("Plain"), QImage(), kItemChecked);
    AddMenuSeparator(3);
    OpenSubmenu(3, QStringLiteral("More"));
    AddMenuItem(3, 620, QStringLiteral("Inner"));
    OpenSubmenu(3, QStringLiteral("Deeper"));
    AddMenuItem(3, 621, QStringLiteral("Deepest"));
    CloseSubmenu(3);
    CloseSubmenu(3);
    AddMenuItem(3, 6, QStringLiteral("After"), QImage(), kItemDisabled);

    CheckMenuItem(3, 621, true);
    EXPECT_TRUE(MenuItemChecked(3, 621));
    CheckMenuItem(3, 5, false);
    EXPECT_FALSE(MenuItemChecked(3, 5));
    EXPECT_TRUE(MenuItemExists(3, 620));

    ShowPopup(3, 7, window->x() + 20, window->y() + 20);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* first = menu->actions().at(0);
    EXPECT_EQ(first->text(), QStringLiteral("Symbols  marks"));
    EXPECT_FALSE(menu->actions().at(1)->icon().isNull()) << "no blank placeholder icon";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
    const Event chosen = WaitEvent(1000);
    EXPECT_EQ(chosen.kind, kEventMenu);
    EXPECT_EQ(chosen.window, 7);
    EXPECT_EQ(chosen.menu, 4);
    EXPECT_FALSE(MenuItemChecked(3, 4)) << "choosing an item must not tick it";
    FreePopup(3);
    EXPECT_FALSE(PopupExists(3));
    CheckMenuItem(3, 4, true);  // missing popup: nothing happens
}

QMimeData* Files(const QStringList& urls) {
    auto* mime = new QMimeData;
    QList<QUrl> list;
    for (const QString& u : urls) list << QUrl(u);
    mime->setUrls(list);
    return mime;
}

// Sends a drag-enter and, when accepted, a drop; true when the drop was accepted.
bool DropOn(QWidget* target, QMimeData* mime, QPoint at = QPoint(5, 5)) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(ExampleWindow, FileDropsReportLineFeedJoinedLocalPaths) {
    AcceptFileDrops(cPicture, true);
    std::unique_ptr<QMimeData> files(Files({QStringLiteral("file:///tmp/a b.png"), QStringLiteral("file:///tmp/c.jpg")}));
    EXPECT_TRUE(DropOn(widget(cPicture), files.get()));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kEventDrop);
    EXPECT_EQ(events[0].control, cPicture);
    EXPECT_EQ(events[0].dropText, QStringLiteral("/tmp/a b.png\n/tmp/c.jpg"));

    std::unique_ptr<QMimeData> web(Files({QStringLiteral("https://example.org/x.png")}));
    EXPECT_FALSE(DropOn(widget(cPicture), web.get()));
    std::unique_ptr<QMimeData> elsewhere(Files({QStringLiteral("file:///tmp/a.png")}));
    EXPECT_FALSE(DropOn(widget(cLabel), elsewhere.get()));
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ExampleWindow, PrivateRowDragsNameTheTargetRowAndSource) {
    for (const char* row : {"a", "b", "c"}) AddItem(cList, QString::fromLatin1(row));
    AddItem(cMultiList, QStringLiteral("x\t1"));
    AddItem(cMultiList, QStringLiteral("y\t2"));
    SetDragSource(cList, true);
    SetDropTarget(cMultiList, true);
    auto* view = static_cast<QAbstractItemView*>(widget(cMultiList));
    const QPoint onRow1 = view->visualRect(view->model()->index(1, 0)).center();
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-quillmark-row"), QByteArray::number(cList));
    EXPECT_TRUE(DropOn(view->viewport(), &mime, onRow1));
    auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].control, cMultiList);
    EXPECT_EQ(events[0].dropRow, 1);
    EXPECT_EQ(events[0].data, cList);
    // Below the last row: at the end.
    EXPECT_TRUE(DropOn(view->viewport(), &mime, QPoint(5, view->viewport()->height() - 2)));
    events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dropRow, 2);
    // Never within one control.
    SetDropTarget(cList, true);
    EXPECT_FALSE(DropOn(static_cast<QAbstractItemView*>(widget(cList))->viewport(), &mime));
}

}  // namespace
