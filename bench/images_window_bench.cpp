// Opening the Images window over 8,000 images, laid out and drawn: built the
// first time, then reopened (only refilled) (goal: under 100 ms).

#include "admin/images_window.h"
#include "bench_support.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "toolkit/windows.h"
#include "ui/main_window_state.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr int kWindowImages = 8000;

// Images added in batches of 50 that share their stamps, by 24 teachers.
void FillImagesForWindow() {
    auto& table = qm::reportContent.imageTable;
    const QDateTime start(QDate(2024, 9, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < kWindowImages; ++i) {
        qm::ImageRecord& image = table[size_t(i)];
        image.id = i + 1;
        image.name = QStringLiteral("image-%1.png").arg(i, 4, 10, QLatin1Char('0'));
        image.imagetype_id = i % 4;
        image.user_id = i % 24 + 1;
        const QDateTime created = start.addSecs(qint64(i / 50) * 3917);
        image.created_on = created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        image.updated_on = created.addSecs(600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    qm::schoolRecords.userList.clear();
    for (int u = 1; u <= 24; ++u) {
        qm::UserRecord user;
        user.id = u;
        user.login = QStringLiteral("teacher%1").arg(u);
        qm::schoolRecords.userList.append(user);
    }
}

void CloseImagesWindow() {
    tk::CloseWindow(qm::kImagesWindow);
    qm::ResetWindowHeader(qm::kImagesWindow);
}

// Arg 0: the window is built each time; 1: it exists and is only refilled.
void BM_OpenImagesWindow(benchmark::State& state) {
    bench::EnsureApplication();
    FillImagesForWindow();
    const bool reopen = state.range(0) != 0;
    tk::OpenWindow(qm::kMainWindow, 1000, 700, QStringLiteral("Quillmark"), 0);
    for (auto _ : state) {
        qm::dialogFlags.imagesWindowOwner = qm::kMainWindow;
        qm::OpenImagesWindow(-1, qm::kMainWindow);
        QCoreApplication::processEvents();  // laid out and drawn
        state.PauseTiming();
        if (reopen) tk::HideWindow(qm::kImagesWindow);
        else CloseImagesWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    CloseImagesWindow();
    tk::CloseWindow(qm::kMainWindow);
    qm::reportContent.reset();
    qm::schoolRecords.reset();
    qm::dialogFlags.reset();
}
BENCHMARK(BM_OpenImagesWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
