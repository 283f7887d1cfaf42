#pragma once

#include <QtGlobal>

#include <atomic>

namespace qm {

// A flag one thread sets and another reads (acquire/release). It belongs to
// its holder, not to the holder's values: a copy starts at 0, and assigning
// keeps the flag the holder had.
class ThreadFlag {
public:
    ThreadFlag() = default;
    ThreadFlag(const ThreadFlag&) {}
    ThreadFlag& operator=(const ThreadFlag&) { return *this; }
    qint32 load() const { return value_.load(std::memory_order_acquire); }
    void store(qint32 value) { value_.store(value, std::memory_order_release); }

private:
    std::atomic<qint32> value_{0};
};

}  // namespace qm
