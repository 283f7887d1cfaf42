// A picture's upload encoding (JPEG and 8-bit PNG both made, the shorter
// kept). Goal: under 30 ms for a signature and for a portrait.

#include "bench_support.h"
#include "render/upload_encoding.h"
#include "toolkit/image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Pen strokes on white with soft edges, the size of a scanned signature.
int Signature() {
    const int n = tk::CreateImage(tk::kNewImage, 466, 228, 32);
    for (int y = 0; y < 228; ++y)
        for (int x = 0; x < 466; ++x) {
            const double d = std::abs(y - 114 - 60 * std::sin(x / 37.0) * std::cos(x / 91.0));
            const int ink = d < 2 ? 20 : d < 4 ? int(20 + (d - 2) * 110) : 255;
            tk::SetImagePixel(n, x, y, 0xFF000000u | quint32(ink) * 0x010101u);
        }
    return n;
}

// A camera portrait: smooth shading with a little sensor noise.
int Portrait() {
    const int n = tk::CreateImage(tk::kNewImage, 345, 423, 32);
    std::srand(7);
    for (int y = 0; y < 423; ++y)
        for (int x = 0; x < 345; ++x) {
            const int noise = std::rand() % 9 - 4;
            const int r = std::clamp(150 + int(60 * std::sin(x / 40.0)) + noise, 0, 255);
            const int g = std::clamp(110 + int(50 * std::cos(y / 55.0)) + noise, 0, 255);
            const int b = std::clamp(90 + (x + y) / 12 + noise, 0, 255);
            tk::SetImagePixel(n, x, y, 0xFF000000u | quint32(r) | quint32(g) << 8 | quint32(b) << 16);
        }
    return n;
}

void BM_EncodeSignatureForUpload(benchmark::State& state) {
    bench::EnsureApplication();
    const int image = Signature();
    for (auto _ : state) benchmark::DoNotOptimize(qm::EncodeImageForUpload(image));
    tk::FreeImage(image);
}
BENCHMARK(BM_EncodeSignatureForUpload)->Unit(benchmark::kMillisecond);

void BM_EncodePortraitForUpload(benchmark::State& state) {
    bench::EnsureApplication();
    const int image = Portrait();
    for (auto _ : state) benchmark::DoNotOptimize(qm::EncodeImageForUpload(image));
    tk::FreeImage(image);
}
BENCHMARK(BM_EncodePortraitForUpload)->Unit(benchmark::kMillisecond);

}  // namespace
