/*
 * Times the measuring of one long marked-up paragraph, without drawing it. The text is built once
 * from repeating word, tag and field lists. Pupil and school details are put in the shared state
 * first, and one page item carries the text through every pass. Afterwards the height gives the
 * line count and those details are reset.
 */
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/section_render.h"
#include "text/text_state.h"
#include "ui/font_specs.h"

namespace {

// 300 words; after every tenth word one of ten formatting, list and symbol
// tags (30 in all), and after every thirtieth one of ten fields.
QString MarkedUpParagraph() {
    const QStringList sentence = QStringLiteral(
        "Amelia reads widely and talks about her books with real enthusiasm in class.").split(u' ');
    const QStringList tags = {
        QStringLiteral("[b]"), QStringLiteral("[/b]"), QStringLiteral("[i]"), QStringLiteral("[/i]"),
        QStringLiteral("[red]"), QStringLiteral("[/red]"), QStringLiteral("[He/She]"), QStringLiteral("[his/her]"),
        QStringLiteral("[tick]"), QStringLiteral("[u]"),
    };
    const QStringList fields = {
        QStringLiteral("[forename]"), QStringLiteral("[surname]"), QStringLiteral("[date,dd]"),
        QStringLiteral("[attended%]"), QStringLiteral("[age]"), QStringLiteral("[school]"),
        QStringLiteral("[form]"), QStringLiteral("[pageno]"), QStringLiteral("[dob,month]"),
        QStringLiteral("[name]"),
    };
    QString text;
    for (int i = 1; i <= 300; ++i) {
        text += sentence[(i - 1) % sentence.size()] + u' ';
        // A tag follows the word's space and has none of its own, so it touches the next word. At
        // i = 30 the third tag, [i], comes first and then the field [forename]; i = 110 starts the
        // tags again at [b].
        if (i % 10 == 0) text += tags[(i / 10 - 1) % tags.size()];
        if (i % 30 == 0) text += fields[(i / 30 - 1) % fields.size()] + u' ';
    }
    return text;
}

void BM_MeasureMarkedUpParagraph(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::openPupil.currentStudentForename = QStringLiteral("Amelia");
    qm::openPupil.currentStudentSurname = QStringLiteral("Jones");
    qm::openPupil.currentStudentKnownAs = QStringLiteral("Millie");
    qm::openPupil.currentStudentFormName = QStringLiteral("3P");
    qm::schoolDetails.name = QStringLiteral("Larkspur Primary");
    qm::PageItem item;
    item.type = qm::kReportTextSection;
    item.height = 100;
    item.border = 1;
    item.text = MarkedUpParagraph();
    int height = 0;
    for (auto _ : state) benchmark::DoNotOptimize(height = qm::RenderSection(item, {.draw = false}));
    // The height is the last pass's. This function never sets lineHeight, so the division relies
    // on the item as it stands after rendering.
    state.counters["lines"] = height / item.lineHeight;
    qm::openPupil.reset();
    qm::schoolDetails.reset();
}
BENCHMARK(BM_MeasureMarkedUpParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
