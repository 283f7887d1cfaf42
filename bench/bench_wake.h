#pragma once

// Qt alone: the peer programs use it too.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace bench {

// Calls `wake` once `seconds` have passed and every `repeatMs` after, until
// destroyed: a loop that sleeps until an event wakes at its end however late
// a loaded machine runs the timer, and the loop's own clock agrees that the
// end has come whichever of its passes the first call ended.
class WakeAtEnd {
public:
    WakeAtEnd(double seconds, void (*wake)(), int repeatMs = 20) {
        if (wake == nullptr) return;
        timer_ = std::make_unique<QTimer>();
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        QObject::connect(timer_.get(), &QTimer::timeout, [this, wake, repeatMs, end] {
            if (std::chrono::steady_clock::now() < end) {
                timer_->start(1);  // early: not yet the loop's end
                return;
            }
            wake();
            timer_->start(repeatMs);
        });
        timer_->start(int(seconds * 1000) + 1);
    }

private:
    std::unique_ptr<QTimer> timer_;
};

}  // namespace bench
