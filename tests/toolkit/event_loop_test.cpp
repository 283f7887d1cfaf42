// Waits, pumps, bound callbacks, timers, popups and drops on the example window.

#include "tk_fixture.h"

#include "toolkit/menus.h"
#include "toolkit/timers.h"

#include <QAction>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>

using namespace tk;
using namespace tktest;

namespace {

qint64 ProcessCpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

TEST_F(ExampleWindow, WaitEventTimesOutEmptyAndReturnsAtOnceWhenQueued) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitEvent(150).kind, kEventNone);
    EXPECT_GE(clock.elapsed(), 140);

    PostEvent(kWin, 42);
    clock.restart();
    const Event queued = WaitEvent(5000);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(queued.kind, kEventMenu);
    EXPECT_EQ(queued.menu, 42);

    // An event that arrives during the wait ends it.
    QTimer::singleShot(50, [] { PostEvent(kWin, 43); });
    clock.restart();
    const Event later = WaitEvent(5000);
    EXPECT_EQ(later.menu, 43);
    EXPECT_LT(clock.elapsed(), 1000);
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

TEST_F(ExampleWindow, PumpRunsOnlyBoundCallbacksAndKeepsCloseRequests) {
    int cancels = 0;
    BindControl(cButton, [&](const Event& e) {
        if (e.subtype == kSubClick) ++cancels;
    });
    int scrolls = 0;
    BindControl(cScrollBar, [&](const Event&) { ++scrolls; });
    SetRange(cScrollBar, 0, 100);
    QTimer::singleShot(20, [&] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget(cButton)->mapTo(window, QPoint(5, 5)));
        static_cast<QScrollBar*>(widget(cScrollBar))->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        window->close();
        PostEvent(kWin, 99);
    });
    PumpEventsFor(120);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(scrolls, 1);
    const Event kept = PollEvent();
    EXPECT_EQ(kept.kind, kEventClose);
    EXPECT_EQ(kept.window, kWin);
    EXPECT_EQ(PollEvent().kind, kEventNone);
    BindControl(cButton, nullptr);
    BindControl(cScrollBar, nullptr);
}

TEST_F(ExampleWindow, PumpWithoutKeepDropsEverything) {
    PostEvent(kWin, 1);
    window->close();
    PumpEventsFor(30, 0);
    EXPECT_EQ(PollEvent().kind, kEventNone);
}

TEST_F(ExampleWindow, PumpEndsEvenWhenEventsNeverStop) {
    AddTimer(kWin, 9, 5);
    QElapsedTimer clock;
    clock.start();
    PumpEventsFor(50);
    EXPECT_LT(clock.elapsed(), 3000);
    RemoveTimer(kWin, 9);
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

TEST_F(ExampleWindow, AnIdleWindowSleeps) {
    AddTimer(kWin, 3, 2000);
    const qint64 before = ProcessCpuMicroseconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) WaitEvent(1000);
    const qint64 used = ProcessCpuMicroseconds() - before;
    EXPECT_LT(used, clock.elapsed() * 1000 / 100) << "more than 1% of a core while idle";
    RemoveTimer(kWin, 3);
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
    EXPECT_EQ(first->text(), QStringLiteral("Symbols marks"));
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
