#pragma once

// What the benchmarks of the administration windows share: a main window to
// own them, the teachers their lists look up, and a list refilled and drawn
// again and again.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "bench_support.h"
#include "model/records_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

namespace bench {

// The main window the administration windows open over, made once.
inline void EnsureMainWindow() {
    EnsureApplication();
    if (!tk::WindowExists(qm::kMainWindow)) tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Quillmark"), 0);
}

// The school's teachers as the lists name them: ids from 1, logins teacher0,
// teacher1 and so on.
inline void SetNumberedTeachers(int count) {
    qm::schoolRecords.userList.clear();
    for (int u = 0; u < count; ++u) {
        qm::UserRecord user;
        user.id = u + 1;
        user.login = QStringLiteral("teacher%1").arg(u);
        qm::schoolRecords.userList.append(user);
    }
}

// Opens the window with `open`, then times `fill` of its list, each refill
// laid out and drawn; the rows are counted and the window closed at the end.
template <typename Open, typename Fill>
void MeasureListRefills(benchmark::State& state, Open open, Fill fill, int list, int window) {
    EnsureMainWindow();
    open();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        fill();
        QCoreApplication::processEvents();  // laid out and drawn
    }
    state.counters["rows"] = tk::ItemCount(list);
    tk::CloseWindow(window);
}

}  // namespace bench
