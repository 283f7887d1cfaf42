// Turning a camera photo upright by its Exif orientation. Goal: under 150 ms
// for orientation 6 (a quarter turn) on a 12-megapixel photo.

#include "bench_support.h"
#include "render/photos.h"
#include "toolkit/image.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ApplyExifOrientationSixTo12Megapixels(benchmark::State& state) {
    bench::EnsureApplication();
    const int photo = tk::CreateImage(tk::kNewImage, 4000, 3000, 32);
    tk::SetImagePixel(photo, 0, 0, 0xFF0000FFu);
    for (auto _ : state) qm::ApplyExifOrientation(6, photo);  // alternates 4000x3000 and 3000x4000
    tk::FreeImage(photo);
}
BENCHMARK(BM_ApplyExifOrientationSixTo12Megapixels)->Unit(benchmark::kMillisecond);

}  // namespace
