// Sleeping until an event is queued without taking it: the main loop's idle
// sleep. What it leaves, what ends it, and a wake from another thread.

#include "tk_fixture.h"

#include <QTimer>

#include <chrono>
#include <thread>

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
