/*
 * Times the conversion of one in-memory metafile into PDF image data. The file is built once and
 * copied into a byte buffer that every pass reads again, while each pass fills a new image.
 */
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QPoint>

#include <cstring>

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_metafile.h"
#include "pdf/pdf_state.h"
#include "wmf_builder.h"

namespace {

// About 1 MB of polygons of 100 points each, under one pen and one brush.
QByteArray PolygonMetafile() {
    qm::test::wmf::WmfBuilder records;
    // Objects are numbered in order of creation, so Select(0) takes the pen and Select(1) the
    // brush.
    records.WindowExt(2000, 2000).Pen(0, 20, 0, 0, 0).Brush(0, 200, 200, 0).Select(0).Select(1);
    QList<QPoint> points;
    // The remainders keep each point inside the 2000 by 2000 window: i = 60 gives x = 2220 % 2000
    // = 220.
    for (int i = 0; i < 100; ++i)
        points.append(QPoint((i * 37) % 2000, (i * 91) % 2000));
    while (records.Records().size() < 1024 * 1024)
        records.Polygon(points);
    return records.Eof().Placeable(0, 0, 2000, 2000);
}

void BM_PdfConvertWmfPolygons(benchmark::State& state) {
    const QByteArray file = PolygonMetafile();
    qm::PdfByteBuffer bytes;
    bytes.data = qm::PdfAllocate(file.size());
    std::memcpy(bytes.data, file.constData(), size_t(file.size()));
    bytes.length = bytes.capacity = file.size();
    qm::PdfDocument doc;
    doc.scale = 1;
    for (auto _ : state) {
        qm::PdfImage image;
        benchmark::DoNotOptimize(qm::PdfConvertWmf(image, bytes));
        benchmark::DoNotOptimize(image.data.length);
    }
    // Throughput counts metafile bytes read, not PDF bytes produced.
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_PdfConvertWmfPolygons)->Unit(benchmark::kMillisecond);

}  // namespace
