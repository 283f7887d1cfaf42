#include "ui/timer_dispatch.h"

#include "ui/ui_state.h"

namespace qm {

int OnTimer(int timer) {
    const auto found = timerDispatch.work.constFind(timer);
    if (found == timerDispatch.work.constEnd() || !*found) return 0;
    // A copy: the work may replace its own registration while it runs.
    const std::function<void()> work = *found;
    work();
    return 0;
}

void SetTimerWork(int timer, std::function<void()> work) {
    if (work) timerDispatch.work.insert(timer, std::move(work));
    else timerDispatch.work.remove(timer);
}

}  // namespace qm
