// Metafiles placed in a PDF at their natural size, opened by independent
// readers: Ghostscript (stopping at the first error) and poppler render the
// page, libwmf renders the metafile itself, and the pictures must agree
// pixel for pixel within a small tolerance. The fixtures are the converter's
// fuzz seeds and a table of metafiles that each show one part of the format.

#include "pdf_test_support.h"
#include "support/test_paths.h"
#include "wmf_builder.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_image_placement.h"
#include "pdf/pdf_save.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace qm {
namespace {

using test::wmf::WmfBuilder;

constexpr int kReaderDpi = 144;
// The share of inked pixels two readers may disagree on: lines a pixel
// wider, curves flattened differently.
constexpr double kReaderTolerance = 0.08;

struct RenderedPicture {
    QImage image;     // RGB, transparent parts white
    QString problem;  // what went wrong making it, or empty
};

// Transparent pixels (libwmf leaves the background so) count as white paper.
QImage OnWhitePaper(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(line[x]);
            const auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            line[x] = qRgb(mix(qRed(line[x])), mix(qGreen(line[x])), mix(qBlue(line[x])));
        }
    }
    return out.convertToFormat(QImage::Format_RGB32);
}

RenderedPicture ReadRendering(const QString& path) {
    QImage image(path);
    if (image.isNull())
        return {QImage(), QStringLiteral("no picture at ") + path};
    return {OnWhitePaper(image), QString()};
}

RenderedPicture RenderWith(const QString& tool, const QStringList& arguments, const QString& output) {
    const test::ToolResult result = test::RunTool(tool, arguments);
    if (result.exitCode != 0 || result.output.contains("Error"))
        return {QImage(), tool + QStringLiteral(" failed: ") + QString::fromUtf8(result.output)};
    return ReadRendering(output);
}

// The metafile at the top left of a PDF page, `placed` wide with its
// proportions kept, or at its natural size when `placed` is 0.
QString WriteMetafilePdf(PdfDocument& doc, const QByteArray& metafile, float placed, const QString& path, QSizeF* size) {
    EXPECT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QStringLiteral("400,400")), 1);
    EXPECT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    PdfPlaceImage(doc, QStringLiteral("picture.wmf"), reinterpret_cast<const unsigned char*>(metafile.constData()),
                  metafile.size(), 0, 0, 0, placed, 0);
    if (doc.status != 0)
        return QStringLiteral("the writer refused the metafile: status %1").arg(doc.status);
    // The placed form's size, from its drawing line "q sx 0 0 sy tx ty cm /FO1 Do Q".
    const QList<QByteArray> words = test::PageBytes(doc, 1).trimmed().split('\n').constLast().split(' ');
    if (words.size() < 7)
        return QStringLiteral("no form placed");
    *size = QSizeF(std::fabs(words[1].toDouble() * doc.images.front().width),
                   std::fabs(words[4].toDouble() * doc.images.front().height));
    PdfSave(doc, path);
    return doc.status == 0 ? QString() : QStringLiteral("not saved");
}

double ColourDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool IsMetafileInk(QRgb colour) {
    return ColourDistance(colour, qRgb(255, 255, 255)) >= 48;
}

qint64 InkedPixels(const QImage& image) {
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += IsMetafileInk(image.pixel(x, y)) ? 1 : 0;
    return inked;
}

QRect MetafileInkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsMetafileInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The share of inked pixels, in either picture, that the other leaves a
// clearly different colour, looking two pixels round each for a match so
// that edges drawn apart by rounding, and a one-pixel pen that libwmf draws
// a point wide, count as the same. libwmf stretches what it draws
// over its whole picture, so the pictures are compared with the ink of one
// laid over the ink of the other.
double MismatchedInk(const QImage& reference, const QImage& picture) {
    const QRect from = MetafileInkBounds(reference), to = MetafileInkBounds(picture);
    if (from.isEmpty() || to.isEmpty())
        return 1;
    const auto missed = [](const QImage& a, QRect ra, const QImage& b, QRect rb, qint64& inked) {
        qint64 count = 0;
        for (int y = ra.top(); y <= ra.bottom(); ++y) {
            for (int x = ra.left(); x <= ra.right(); ++x) {
                const QRgb want = a.pixel(x, y);
                if (!IsMetafileInk(want))
                    continue;
                ++inked;
                const int bx = rb.left() + int(double(x - ra.left()) * rb.width() / ra.width());
                const int by = rb.top() + int(double(y - ra.top()) * rb.height() / ra.height());
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy)
                    for (int dx = -2; dx <= 2 && !found; ++dx)
                        found = b.valid(bx + dx, by + dy) && ColourDistance(want, b.pixel(bx + dx, by + dy)) < 64;
                count += found ? 0 : 1;
            }
        }
        return count;
    };
    qint64 inked = 0;
    const qint64 wrong = missed(reference, from, picture, to, inked) + missed(picture, to, reference, from, inked);
    return double(wrong) / double(inked);
}

struct MetafileProbe {
    double x, y;
    QRgb colour;
};

struct MetafileReaderCheck {
    float placed = 0;         // the width placed, 0 for the natural size
    bool likeLibwmf = true;   // compared with libwmf's picture
    QList<MetafileProbe> probes;      // colours Ghostscript and poppler must show
};

class PdfMetafileReadersTest : public test::PdfWriterTest {
protected:
    void SetUp() override {
        PdfWriterTest::SetUp();
        // QM_KEEP_RENDERINGS=1 keeps the pictures to look at.
        if (qEnvironmentVariableIsSet("QM_KEEP_RENDERINGS")) {
            dir_.setAutoRemove(false);
            std::printf("renderings in %s\n", qPrintable(dir_.path()));
        }
        for (const char* tool : {"gs", "pdftoppm", "wmf2gd"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " is missing: scripts/deps.sh installs it";
    }

    // Renders the metafile through the PDF with Ghostscript and poppler,
    // compares each with libwmf's picture of it unless libwmf is known to
    // draw it otherwise, and checks the colours at the probes (places given
    // as fractions of the picture's width and height).
    void ExpectReadersAgree(const QString& name, const QByteArray& metafile, const MetafileReaderCheck& check) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
        const QString wmf = dir_.filePath(name + QStringLiteral(".wmf"));
        QFile file(wmf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(metafile);
        file.close();
        QSizeF size;
        const QString written = WriteMetafilePdf(doc, metafile, check.placed, pdf, &size);
        ASSERT_TRUE(written.isEmpty()) << written.toStdString();
        const int w = int(std::lround(size.width() * kReaderDpi / 72)), h = int(std::lround(size.height() * kReaderDpi / 72));
        ASSERT_GT(w, 4);
        ASSERT_GT(h, 4);

        const QString gsPpm = dir_.filePath(name + QStringLiteral("-gs.ppm"));
        const RenderedPicture gs = RenderWith(
            QStringLiteral("gs"),
            {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
             QStringLiteral("-dPDFSTOPONERROR"), QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-r%1").arg(kReaderDpi),
             QStringLiteral("-sOutputFile=") + gsPpm, pdf},
            gsPpm);
        ASSERT_TRUE(gs.problem.isEmpty()) << gs.problem.toStdString();

        const QString popplerBase = dir_.filePath(name + QStringLiteral("-poppler"));
        const RenderedPicture poppler = RenderWith(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(kReaderDpi), QStringLiteral("-aa"), QStringLiteral("no"),
             QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"), pdf, popplerBase},
            popplerBase + QStringLiteral(".ppm"));
        ASSERT_TRUE(poppler.problem.isEmpty()) << poppler.problem.toStdString();

        for (const MetafileProbe& probe : check.probes) {
            const int x = int(probe.x * w), y = int(probe.y * h);
            EXPECT_LT(ColourDistance(gs.image.pixel(x, y), probe.colour), 64) << "Ghostscript at " << x << "," << y;
            EXPECT_LT(ColourDistance(poppler.image.pixel(x, y), probe.colour), 64) << "poppler at " << x << "," << y;
        }

        const QString libwmfPng = dir_.filePath(name + QStringLiteral("-libwmf.png"));
        const RenderedPicture libwmf = RenderWith(
            QStringLiteral("wmf2gd"),
            {QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("--maxwidth=%1").arg(w),
             QStringLiteral("--maxheight=%1").arg(h), QStringLiteral("--maxsize"), QStringLiteral("-o"), libwmfPng, wmf},
            libwmfPng);
        ASSERT_TRUE(libwmf.problem.isEmpty()) << libwmf.problem.toStdString();
        if (check.placed == 0) {
            // Without a size asked for, libwmf draws one pixel a point.
            const QString naturalPng = dir_.filePath(name + QStringLiteral("-libwmf-natural.png"));
            const RenderedPicture natural = RenderWith(
                QStringLiteral("wmf2gd"),
                {QStringLiteral("-t"), QStringLiteral("png"), QStringLiteral("-o"), naturalPng, wmf}, naturalPng);
            ASSERT_TRUE(natural.problem.isEmpty()) << natural.problem.toStdString();
            EXPECT_NEAR(natural.image.width(), size.width(), 1.0) << "width in points";
            EXPECT_NEAR(natural.image.height(), size.height(), 1.0) << "height in points";
        }
        if (!check.likeLibwmf)
            return;
        ASSERT_GT(InkedPixels(libwmf.image), qint64(w) * h / 100) << "libwmf draws the fixture";
        EXPECT_LE(MismatchedInk(libwmf.image, gs.image), kReaderTolerance) << "Ghostscript against libwmf";
        EXPECT_LE(MismatchedInk(libwmf.image, poppler.image), kReaderTolerance) << "poppler against libwmf";
    }

    QTemporaryDir dir_{QStringLiteral("/tmp/qm-metafile-readers-XXXXXX")};
};

TEST_F(PdfMetafileReadersTest, TheFuzzSeedsRenderAsLibwmfDrawsThem) {
    const QDir seeds(qm_test::SourcePath(u"/fuzz/corpus/pdf_metafile"));
    const QStringList names = seeds.entryList({QStringLiteral("*.wmf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        doc = PdfDocument();
        InitPdfWriter(doc);
        // libwmf takes a metafile without the placeable header at 72 units
        // an inch, this program at 96: such a seed is placed at a given size.
        const bool placeable = bytes.startsWith("\xD7\xCD\xC6\x9A");
        ExpectReadersAgree(QFileInfo(name).baseName(), bytes, {placeable ? 0.0f : 200.0f, true, {}});
    }
}

TEST_F(PdfMetafileReadersTest, EachPartOfTheFormatDrawsAsTheReadersDrawIt) {
    const QList<QPoint> star{{50, 0}, {80, 95}, {0, 35}, {100, 35}, {20, 95}};
    const QRgb white = qRgb(255, 255, 255), green = qRgb(0, 160, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    // libwmf fills every polygon even-odd whatever the mode and leaves
    // ellipses unfilled; those cases are checked at their probes only.
    const struct {
        const char* name;
        WmfBuilder records;
        quint16 unitsPerInch;  // 0: no placeable header, placed 100 points wide
        MetafileReaderCheck check;
    } cases[] = {
        {"lines from the current point",
         WmfBuilder().Pen(0, 6, 0, 0, 200).Select(0).MoveTo(10, 10).LineTo(90, 10).LineTo(10, 90).LineTo(90, 90), 72,
         {0, true, {{0.5, 0.1, qRgb(0, 0, 200)}, {0.5, 0.5, qRgb(0, 0, 200)}, {0.5, 0.9, qRgb(0, 0, 200)}}}},
        {"a pen as wide as the metafile says",
         WmfBuilder().Pen(0, 20, 200, 0, 0).Select(0).MoveTo(10, 50).LineTo(90, 50), 72,
         {0, true, {{0.5, 0.42, qRgb(200, 0, 0)}, {0.5, 0.58, qRgb(200, 0, 0)}, {0.5, 0.35, white}}}},
        {"the device context's white brush and black pen",
         WmfBuilder().Rectangle(10, 10, 90, 90).Ellipse(30, 30, 70, 70), 72,
         {0, true, {{0.2, 0.2, white}, {0.5, 0.5, white}, {0.1, 0.5, black}}}},
        {"a polyline stays open", WmfBuilder().Pen(0, 4, 0, 0, 0).Select(0).Polyline({{10, 90}, {50, 10}, {90, 90}}),
         72, {0, true, {{0.5, 0.9, white}, {0.5, 0.1, black}}}},
        {"alternate fill by default",
         WmfBuilder().Brush(0, 0, 160, 0).Pen(5, 0, 0, 0, 0).Select(0).Select(1).Polygon(star), 72,
         {0, true, {{0.5, 0.5, white}, {0.5, 0.2, green}}}},
        {"winding fill",
         WmfBuilder().Brush(0, 0, 160, 0).Pen(5, 0, 0, 0, 0).Select(0).Select(1).FillMode(2).Polygon(star), 72,
         {0, false, {{0.5, 0.5, green}, {0.5, 0.2, green}}}},
        {"an ellipse", WmfBuilder().Brush(0, 250, 200, 0).Select(0).Ellipse(5, 20, 95, 80), 72,
         {0, false, {{0.5, 0.5, qRgb(250, 200, 0)}, {0.5, 0.1, white}, {0.03, 0.5, white}}}},
        {"an ellipse's outline", WmfBuilder().Brush(1, 0, 0, 0).Select(0).Ellipse(5, 20, 95, 80), 72,
         {0, true, {{0.5, 0.5, white}}}},
        {"a hatched brush", WmfBuilder().Brush(2, 0, 0, 255, 1).Select(0).Rectangle(10, 10, 90, 90), 72,
         {0, false, {{0.1, 0.5, black}}}},
        {"96 units per inch", WmfBuilder().Brush(0, 0, 0, 255).Select(0).Rectangle(10, 10, 90, 60), 96,
         {0, true, {{0.5, 0.3, blue}, {0.5, 0.8, white}}}},
        {"no placeable header", WmfBuilder().Brush(0, 0, 0, 255).Select(0).Rectangle(10, 10, 90, 60), 0,
         {100, true, {{0.5, 0.3, blue}, {0.5, 0.8, white}}}},
    };
    for (const auto& c : cases) {
        doc = PdfDocument();
        InitPdfWriter(doc);
        WmfBuilder file;
        file.WindowOrg(0, 0).WindowExt(100, 100).Append(c.records).Eof();
        const QByteArray bytes = c.unitsPerInch ? file.Placeable(0, 0, 100, 100, c.unitsPerInch) : file.Plain();
        ExpectReadersAgree(QString::fromLatin1(c.name).replace(u' ', u'-').remove(u'\''), bytes, c.check);
    }
}

}  // namespace
}  // namespace qm
