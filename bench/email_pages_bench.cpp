#include "bench_support.h"
#include "editor/email_reports.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "toolkit/image.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using bench::EnsureApplication;

// A four-page report whose items are drawn at the pictures' width (half the
// page): twelve bands of text-like stripes a page, so that the encoder has
// edges to work on rather than flat colour.
void MakeEmailedPupil(int renderWidth) {
    qm::startupState.pageWidth = 2100;
    qm::startupState.pageHeight = 2970;
    qm::pageItemList.TakeAll();
    for (int page = 0; page < 4; ++page) {
        for (int i = 0; i < 12; ++i) {
            qm::PageItem& item = qm::pageItemList.Add();
            item.type = qm::kReportTextSection;
            item.pageIndex = page;
            item.pageY = 100 + i * 225;
            item.height = 225;
            auto image = std::make_shared<QImage>(renderWidth, 225 * renderWidth / 2100, QImage::Format_RGB32);
            image->fill(Qt::white);
            for (int y = 4; y < image->height(); y += 9)
                for (int x = 20 + (y * 7 + i) % 13; x < image->width() - 20; x += 3)
                    image->setPixel(x, y, 0xFF202020u + quint32((x * 31 + page) % 64));
            item.image = image;
        }
    }
}

// The attachments of a four-page report at half size: the pages composed as
// 1050 x 1485 pictures, then encoded as 24-bit PNG (goal: under 200 ms). With
// the default four threads.
void BM_EmailAttachmentsFourPagesHalfSize(benchmark::State& state) {
    EnsureApplication();
    MakeEmailedPupil(1050);
    qint64 bytes = 0;
    for (auto _ : state) {
        std::vector<int> pictures = qm::ComposeEmailPages(QStringLiteral("0,1,2,3,"), false);
        bytes = 0;
        for (const QByteArray& page : qm::EncodeEmailPages(pictures, false)) bytes += page.size();
        for (int image : pictures) tk::FreeImage(image);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["attached_bytes"] = double(bytes);
    qm::pageItemList.TakeAll();
}
BENCHMARK(BM_EmailAttachmentsFourPagesHalfSize)->Unit(benchmark::kMillisecond);

}  // namespace
