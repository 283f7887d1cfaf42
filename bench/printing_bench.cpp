#include "bench_support.h"
#include "core/image_handle.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "render/page_composition.h"
#include "toolkit/image.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::EnsureApplication;

// `pages` report pages of twelve items each, drawn `renderWidth` dots wide,
// reaching from the top of the page to 2800.
void MakeDrawnPupil(int pages, int renderWidth) {
    qm::startupState.pageWidth = 2100;
    qm::startupState.pageHeight = 2970;
    qm::pageItemList.TakeAll();
    for (int page = 0; page < pages; ++page) {
        for (int i = 0; i < 12; ++i) {
            qm::PageItem& item = qm::pageItemList.Add();
            item.type = qm::kReportTextSection;
            item.pageIndex = page;
            item.pageY = 100 + i * 225;
            item.height = 225;
            auto image = std::make_shared<QImage>(renderWidth, 225 * renderWidth / 2100, QImage::Format_RGB32);
            image->fill(0xFF000000u | quint32(0x101010 * (i + 1)));
            item.image = image;
        }
    }
}

// One side of a turned landscape report or half a booklet side: a page
// composed at one pixel per tenth of a millimetre from items drawn at the
// printer's width (A4 in quarter points), then turned a quarter turn.
void BM_ComposeAndTurnA4Page(benchmark::State& state) {
    EnsureApplication();
    MakeDrawnPupil(1, 2381);
    // As printing does side after side: the page and its turned copy are
    // made once and drawn over.
    const int page = tk::CreateImage(tk::kNewImage, 2100, 2970, 32);
    int turned = tk::kNewImage;
    int counter = 0;
    for (auto _ : state) {
        qm::ComposeReportPage(*tk::ImageObject(page), 0, 1.0);
        turned = qm::TurnReportPage(page, counter++, turned);
        benchmark::DoNotOptimize(turned);
    }
    tk::FreeImage(page);
    tk::FreeImage(turned);
    qm::pageItemList.TakeAll();
}
BENCHMARK(BM_ComposeAndTurnA4Page)->Unit(benchmark::kMillisecond);

// The preview's pages of a four-page report once its items are drawn at the
// preview's width: four white 24-bit pages at half resolution, composed.
void BM_ComposeFourPreviewPages(benchmark::State& state) {
    EnsureApplication();
    MakeDrawnPupil(4, 1050);
    for (auto _ : state) {
        QList<qm::ImageHandle> pages;
        for (int page = 0; page < 4; ++page) {
            const int number = tk::CreateImage(tk::kNewImage, 1050, 1485, 24, 0xFFFFFF);
            auto image = std::make_shared<QImage>(*tk::ImageObject(number));
            tk::FreeImage(number);
            qm::ComposeReportPage(*image, page, 0.5);
            pages.append(std::move(image));
        }
        benchmark::DoNotOptimize(pages);
    }
    qm::pageItemList.TakeAll();
}
BENCHMARK(BM_ComposeFourPreviewPages)->Unit(benchmark::kMillisecond);

}  // namespace
