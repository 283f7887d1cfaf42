// The user-interface thread as the debug-build assertion of the window,
// control and event functions sees it.

#include "toolkit/threads.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

void RecordIsUiThread(void* argument) { static_cast<std::atomic<int>*>(argument)->store(tk::IsUiThread() ? 1 : 0); }

TEST(UiThread, OnlyTheApplicationThreadIsTheUiThread) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(tk::IsUiThread());

    std::atomic<int> onToolkitThread{-1};
    const tk::ThreadHandle thread = tk::StartThread(&RecordIsUiThread, &onToolkitThread);
    ASSERT_NE(thread, 0u);
    ASSERT_TRUE(tk::JoinThread(thread, -1));
    EXPECT_EQ(onToolkitThread.load(), 0) << "a tk worker thread";

    std::atomic<int> onStdThread{-1};
    std::thread([&] { RecordIsUiThread(&onStdThread); }).join();
    EXPECT_EQ(onStdThread.load(), 0) << "a std::thread";

    std::atomic<int> onQThread{-1};
    const std::unique_ptr<QThread> qthread(QThread::create([&] { RecordIsUiThread(&onQThread); }));
    qthread->start();
    ASSERT_TRUE(qthread->wait());
    EXPECT_EQ(onQThread.load(), 0) << "a QThread";

    // Passes here; a debug build would stop on a worker.
    tk::AssertUiThread("UiThread test");
}

}  // namespace
