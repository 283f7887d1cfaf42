// The Images window's list over a full image table (goal: under 50 ms) and
// a camera photo fitted into a picture box (goal: under 30 ms).

#include "bench_support.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "render/image_fitting.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"
#include "ui/images_list.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <QStringList>

namespace {

constexpr int kImagesBenchWindow = 21;

// distinctStamps: every image added at its own second (the worst case);
// otherwise in batches of 50 that share their stamps.
void FillTable(bool distinctStamps) {
    auto& table = qm::reportContent.imageTable;
    // Stops one short of the end, so the last place in the table stays as it was. Ids start at 1
    // although the index starts at 0.
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        table[i].id = qint32(i + 1);
        table[i].name = QStringLiteral("image-%1.png").arg(i);
        table[i].imagetype_id = qint32(i % 4);
        // Images name users 0 to 29 while the list below has 1 to 24, so some of them belong to a
        // user who cannot be found.
        table[i].user_id = qint32(i % 30);
        // In batches, image 120 falls into batch 2 and is stamped 2 x 3917 = 7834 seconds after
        // 08:00, at 10:10:34. With distinct stamps it would be 120 steps later.
        const qint64 step = distinctStamps ? qint64(i) : qint64(i / 50);
        const QDateTime created = QDateTime(QDate(2024, 9, 1), QTime(8, 0), QTimeZone::utc()).addSecs(step * 3917);
        table[i].created_on = created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        table[i].updated_on = created.addSecs(600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    qm::schoolRecords.userList.clear();
    for (int u = 1; u < 25; ++u) {
        qm::UserRecord user;
        user.id = u;
        user.login = QStringLiteral("teacher%1").arg(u);
        qm::schoolRecords.userList.append(user);
    }
}

void BM_FillImagesList(benchmark::State& state) {
    bench::EnsureApplication();
    FillTable(state.range(0) != 0);
    tk::OpenWindow(kImagesBenchWindow, 800, 600, QStringLiteral("Images"), 0);
    QStringList titles;
    QList<int> widths;
    // Titles and widths are filled together, so that each of the eleven columns has both.
    for (int c = 0; c < 11; ++c) {
        titles << QString::number(c);
        widths << 60;
    }
    tk::AddMultiList(qm::kImagesList, tk::Place{kImagesBenchWindow, 0, 0, 800, 600}, titles, widths);
    for (auto _ : state) qm::FillImagesList(-1);
    state.counters["rows"] = tk::ItemCount(qm::kImagesList);
    tk::CloseWindow(kImagesBenchWindow);
    // Empties the large image table again, so that it does not weigh on benchmarks that run later.
    qm::reportContent.reset();
}
// Argument 0 runs with the shared stamps and 1 with a stamp for each image.
BENCHMARK(BM_FillImagesList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FitPhotoIntoBox(benchmark::State& state) {
    bench::EnsureApplication();
    // Twelve million pixels, made before the loop and so not timed. The 32-bit format matters: the
    // rows are written as QRgb values, which fit no narrower pixel.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::FitImageIntoBox(&photo, qm::kFormPhotoBoxImage, 278, 141, qm::kPlainBox, 0, true));
    // The fitted picture stays under this image number after the loop, so it is released here.
    tk::FreeImage(qm::kFormPhotoBoxImage);
}
BENCHMARK(BM_FitPhotoIntoBox)->Unit(benchmark::kMillisecond);

}  // namespace
