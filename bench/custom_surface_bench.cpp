#include <QImage>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "model/content_state.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"
#include "render/custom_surface.h"
#include "text/text_state.h"
#include "toolkit/draw.h"
#include "ui/font_specs.h"

namespace {

// A school with a logo and report fonts, a pupil with a name.
void CustomSetUpSchool() {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    qm::LoadFontSpec(87, QStringLiteral("Arial,12"), qm::kPlainVariant, 1);
    qm::LoadFontSpec(88, QStringLiteral("Arial,20,b"), qm::kPlainVariant, 1);
    qm::LoadFontSpec(89, QStringLiteral("Arial,12"), qm::kPlainVariant, 1);
    qm::schoolDetails.name = QStringLiteral("Demo Primary School");
    qm::schoolDetails.image = 7;
    qm::ImageRecord& logo = qm::reportContent.imageTable[3];
    logo.id = 7;
    logo.name = QStringLiteral("crest");
    auto picture = std::make_shared<QImage>(400, 200, QImage::Format_RGB32);
    picture->fill(Qt::darkGreen);
    logo.image = picture;
    qm::openPupil.currentStudentForename = QStringLiteral("Ann");
    qm::openPupil.currentStudentSurname = QStringLiteral("Smith");
}

// A front page of 24 lines: the "Boxed" page, more text, shapes and comments.
QString TwentyFourLines() {
    QStringList lines;
    for (const qm::FrontPageTemplate& t : qm::frontPageTemplates)
        if (t.name == QLatin1String("Boxed")) lines = t.script.split(QLatin1Char('\r'));
    const char* const more[] = {
        "; the pupil's own picture",
        "portrait 1680,2060,,400",
        "image 300,2200,,200:crest",
        "frame c,1250,1800,2400,6,40,40,200,8,8,0",
        "circle 300,300,80,255,200,0,,4,120,80,0",
        "circle 1800,300,80,255,200,0",
        "box 1050,2440,1700,20,200,200,255",
        "text l,2480,,small:Printed [date,dd/mm/yyyy]",
        "text r,2480,r,small:Page 1",
        "text c,1580,c,3:Academic year 2025-26",
        "text c,700,c,2:Working together|learning together",
        "box 200,1250,40,,0,0,0,64",
        "box 1900,1250,40,,0,0,0,64",
        "logo 1800,2200,,150",
        "text c,2420,c:[school]",
        "frame c,2300,1900,40,2",
        "circle 1050,2300,30,0,0,0",
        "text c,2340,c,1:Well done!",
    };
    for (const char* line : more) lines << QString::fromUtf8(line);
    return lines.join(QLatin1Char('\r'));
}

// Goal: under 5 ms, at 2100 wide.
void BM_DrawCustomSurface24Lines(benchmark::State& state) {
    CustomSetUpSchool();
    const QString script = TwentyFourLines();
    QImage page(2100, 2500, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (auto _ : state) {
        tk::StartDrawingImageObject(&page);
        benchmark::DoNotOptimize(qm::DrawCustomSurface(0, script, 0, 1, 0, 0));
        tk::StopDrawing();
    }
    state.counters["lines"] = double(script.count(QLatin1Char('\r')) + 1);
}
BENCHMARK(BM_DrawCustomSurface24Lines)->Unit(benchmark::kMillisecond);

// Goal: under 1 ms: the editor's hit test of a mouse press, on the scratch
// image that carries the text metrics.
void BM_HitTestCustomSurface200Lines(benchmark::State& state) {
    CustomSetUpSchool();
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const int x = 100 + (i % 20) * 90;
        const int y = 100 + (i / 20) * 120;
        lines << QStringLiteral("box %1,%2,60,40,200,200,255").arg(x).arg(y);
        // Each text across its box's lower half, so that the texts of the row
        // under the point are measured too.
        lines << QStringLiteral("text %1,%2,c,2:[forename] %3").arg(x).arg(y + 60).arg(i);
    }
    const QString script = lines.join(QLatin1Char('\r'));
    tk::StartDrawingScratch();
    qint64 result = 0;
    for (auto _ : state) benchmark::DoNotOptimize(result = qm::DrawCustomSurface(1, script, -1, 0, 1810, 580));
    tk::StopDrawing();
    state.counters["line"] = double(result & 0xFFFF);
}
BENCHMARK(BM_HitTestCustomSurface200Lines)->Unit(benchmark::kMillisecond);

}  // namespace
