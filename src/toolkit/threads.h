#pragma once

// Threads with a chosen stack size, timed waits, sleeps and clocks. Safe from
// any thread.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <functional>

namespace tk {

using ThreadHandle = quint64;
using ThreadFunction = void (*)(void* argument);

inline constexpr std::size_t kDefaultThreadStack = 1024 * 1024;

// Starts fn(argument) on a new thread; 0 when the thread could not be created.
ThreadHandle StartThread(ThreadFunction fn, void* argument, std::size_t stackBytes = kDefaultThreadStack);
// Waits up to timeoutMs (negative = no limit) for the thread to end. When it
// has ended the handle is released and true returned.
bool JoinThread(ThreadHandle thread, int timeoutMs);
bool ThreadEnded(ThreadHandle thread);

// Calls work(context, i) once for every i below count, on up to `threads`
// threads (the caller's among them), each taking the next index not yet
// begun; returns when all are done. Falls back to fewer threads, down to the
// caller's alone, when no more can be started.
void RunIndexed(std::size_t count, int threads, void (*work)(void* context, std::size_t index), void* context);

// Polls `flag` (acquire) every pollMs until it is true or timeoutMs passed.
bool WaitForFlag(const std::atomic<bool>& flag, int timeoutMs, int pollMs = 2);

void SleepMs(int ms);

// Makes a wait of the user-interface thread for events look again at what it
// waits for: a worker calls it after setting the flag that wait watches, and
// touches nothing of the waiter's after that. No effect without an
// application object.
void WakeEventWait();

// True on the user-interface thread: the application object's thread, or the
// thread that started the program while there is no application object.
bool IsUiThread();

// Windows, controls, menus and events belong to the user-interface thread.
// Debug builds stop with a message when `where` is called from another; other
// builds check nothing.
inline void AssertUiThread([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    if (!IsUiThread()) qFatal("%s called off the user-interface thread", where);
#endif
}

// Monotonic milliseconds since the first call in this process.
qint64 MonotonicMs();

// Processors this process may run on.
int ProcessorCount();
// A random integer in 0..maximum (not for secrets).
int RandomInt(int maximum);
// Cryptographically strong random bytes from the kernel; false when none
// could be had.
bool SecureRandomBytes(unsigned char* out, std::size_t count);

// Sets the C locale's number format to "C" so "." is the decimal point.
void SetNumericLocale();

}  // namespace tk
