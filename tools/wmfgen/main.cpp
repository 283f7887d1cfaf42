// Writes the sample metafiles with the tests' metafile builder: the fuzz
// seeds of the converter and of the image loader (which also get the image
// tests' small JPEG, PNG and JPEG 2000 images), and a demo crest.
//
//   qm_wmfgen metafiles DIR   the converter's seeds
//   qm_wmfgen images DIR      the loader's seeds
//   qm_wmfgen crest FILE      the demo crest

#include "pdf_image_fixtures.h"
#include "wmf_builder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

using namespace qm::test;
using wmf::WmfBuilder;

namespace {

using Sample = QPair<const char*, QByteArray>;

// Each Create-style call puts its object in the lowest free slot of the metafile's object table,
// and Select and Delete name objects by that slot, so the order of calls fixes the numbers.
QList<Sample> Metafiles() {
    WmfBuilder pens;
    pens.WindowOrg(-10, -10).WindowExt(400, 300);
    // Nothing is deleted, so pen `style` lands in slot `style`: six pens fill 0 to 5 and the brush
    // below gets 6. Changing the loop's bounds shifts that number.
    for (qint16 style = 0; style <= 5; ++style)
        pens.Pen(style, qint16(20 * style), 10, 20, 30).Select(style).LineTo(qint16(60 * style), 100);
    pens.Brush(1, 0, 0, 0).Select(6).Rectangle(0, 0, 50, 50).Eof();

    WmfBuilder shapes;
    shapes.WindowExt(200, 200).Brush(2, 200, 10, 10, 3).Select(0).FillMode(1);
    // The square crosses the triangle's slanted edge, with (80, 20) inside and (20, 80) outside,
    // so the two outlines overlap only in part.
    shapes.PolyPolygon({{{0, 0}, {100, 0}, {100, 100}}, {{20, 20}, {80, 20}, {80, 80}, {20, 80}}});
    shapes.Polyline({{0, 150}, {50, 190}, {100, 150}});
    shapes.Arc({0, 0}, {200, 100}, {200, 50}, {0, 50}).Arc({10, 10}, {30, 30}, {30, 20}, {20, 10}).Eof();

    WmfBuilder objects;
    // Exercises slot reuse: the font takes 0 and the pen 1, Delete(0) lets the brush take 0, and
    // Delete(1) frees the slot that the next pen fills.
    objects.WindowExt(100, 100).Font().Pen(0, 10, 0, 0, 0).Delete(0).Brush(0, 1, 2, 3).Select(0).Delete(1);
    objects.Pen(2, 1, 9, 9, 9).Select(1).MoveTo(5, 5).LineTo(95, 95).Rectangle(20, 10, 80, 40).Eof();

    WmfBuilder plain;
    plain.WindowExt(50, 50).Pen(0, 2, 0, 0, 0).Select(0).Polygon({{1, 1}, {49, 1}, {25, 49}}).Eof();

    // The names are kept as bare pointers, which is fine for literals; a name built at run time
    // would dangle.
    return {
        {"crest.wmf", wmf::DemoCrest()},
        {"pens.wmf", pens.Placeable(0, 0, 400, 300, 144)},
        {"shapes.wmf", shapes.Placeable(0, 0, 200, 200, 72)},
        {"objects.wmf", objects.Placeable(0, 0, 100, 100, 36)},
        {"plain.wmf", plain.Plain()},
    };
}

QList<Sample> Images() {
    using namespace image_fixtures;
    // File names must stay distinct across both lists, since a later sample would overwrite an
    // earlier one.
    QList<Sample> samples = Metafiles();
    samples.append({"grey.jpg", Hex(kGreyJpeg8x8)});
    samples.append({"progressive.jpg", Jpeg(Frame("C2", 8, 30, 60, 3))});
    samples.append({"grey.png", Png(Ihdr(1, 1, 8, 0), Chunk("IDAT", Hex(kGrey1x1)))});
    samples.append({"indexed.png", Png(Ihdr(2, 2, 8, 3), Chunk("PLTE", Hex(kTwoColours)) +
                                                            Chunk("IDAT", Hex(kIndexed2x2)))});
    samples.append({"codestream.j2k", Hex(kCodestream)});
    return samples;
}

// Replaces an existing file but creates no directory; a short write counts as failure.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "qm_wmfgen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // With a wrong argument count both stay null, match no mode and end in the usage message.
    const QString what = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString target = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (what == QLatin1String("crest"))
        return Write(target, wmf::DemoCrest()) ? 0 : 1;
    if (what != QLatin1String("metafiles") && what != QLatin1String("images")) {
        std::fprintf(stderr, "usage: qm_wmfgen metafiles|images DIR, or qm_wmfgen crest FILE\n");
        return 2;
    }
    // Crest mode has returned by now, so its FILE needs an existing directory.
    QDir().mkpath(target);
    for (const Sample& sample : what == QLatin1String("images") ? Images() : Metafiles())
        if (!Write(QDir(target).filePath(QLatin1String(sample.first)), sample.second))
            return 1;
    return 0;
}
