// Sleeping until an event is queued without taking it: the main loop's idle
// sleep. What it leaves, what ends it, and a wake from another thread.

#include "tk_fixture.h"

#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

using namespace tk;
using namespace tktest;

namespace {

TEST_F(ExampleWindow, WaitForEventLeavesTheEventForTheNextPoll) {
    QObject scope;
    QTimer::singleShot(20, &scope, [] { PostEvent(kWin, 44); });
    EXPECT_TRUE(WaitForEvent(60000));
    EXPECT_EQ(PendingEvents(), 1);
    const Event event = PollEvent();
    EXPECT_EQ(event.kind, kEventMenu);
    EXPECT_EQ(event.menu, 44);
}

TEST_F(ExampleWindow, WaitForEventReturnsAtOnceForAQueuedEventAndFalseWhenTheTimeIsUp) {
    PostEvent(kWin, 45);
    QObject scope;
    bool qtRan = false;
    QTimer::singleShot(0, &scope, [&] { qtRan = true; });
    EXPECT_TRUE(WaitForEvent(60000));
    EXPECT_FALSE(qtRan) << "Qt's processing does not run while an event waits";
    Drain();
    // Qt's own events do not end the sleep.
    QTimer::singleShot(0, &scope, [&] { qtRan = true; });
    EXPECT_FALSE(WaitForEvent(30));
    EXPECT_TRUE(qtRan);
    EXPECT_FALSE(WaitForEvent(0));
}

TEST_F(ExampleWindow, EventQueuedOnAnotherThreadEndsTheSleep) {
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostEvent(kWin, 46);
    });
    const bool queued = WaitForEvent(60000);
    worker.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(PollEvent().menu, 46);
}

}  // namespace

namespace {

Event Queued(int kind, int subtype = 0, int control = 0) {
    Event e;
    e.kind = kind;
    e.window = kWin;
    e.subtype = subtype;
    e.control = control;
    if (kind == kEventTimer) e.timer = control;
    return e;
}

// A key held for a window is taken from the head of the queue past the
// events that carry no one's action, and never past one that does: what the
// teacher did after it (a click, a menu, a close) keeps its order.
TEST_F(ExampleWindow, AKeyAtTheHeadIsTakenPastTicksButNeverPastAnAction) {
    const Event key = Queued(kEventControl, kSubTextInput, 501);
    const Event click = Queued(kEventControl, kSubClick, 502);
    const struct {
        const char* name;
        std::vector<Event> queue;
        bool taken;
        int left;  // events left queued
    } cases[] = {
        {"a key alone", {key}, true, 0},
        {"behind ticks, a repaint and a move", {Queued(kEventTimer, 0, 3), Queued(kEventRepaint), Queued(kEventMove), key},
         true, 3},
        {"behind the pointer and the focus passing",
         {Queued(kEventControl, kSubMouseMove, 502), Queued(kEventControl, kSubLostFocus, 502), key}, true, 2},
        {"behind a click", {click, key}, false, 2},
        {"behind a menu", {Queued(kEventMenu), key}, false, 2},
        {"behind a close", {Queued(kEventClose), key}, false, 2},
        {"a click first, no key", {click}, false, 1},
        {"nothing queued", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEvents();
        for (const Event& e : c.queue) QueueEvent(e);
        Event out;
        EXPECT_EQ(TakeKeyAtHead(out), c.taken);
        if (c.taken) {
            EXPECT_EQ(out.control, 501);
            EXPECT_EQ(out.subtype, kSubTextInput);
        }
        EXPECT_EQ(PendingEvents(), c.left);
    }
    ClearEvents();
}

TEST_F(ExampleWindow, KeysPutBackAtTheHeadComeFirstInTheirOrder) {
    PostEvent(kWin, 44);
    PutBackAtHead({Queued(kEventControl, kSubTextInput, 1), Queued(kEventControl, kSubTextInput, 2)});
    EXPECT_EQ(PollEvent().control, 1);
    EXPECT_EQ(PollEvent().control, 2);
    EXPECT_EQ(PollEvent().menu, 44);
}

}  // namespace
