/*
 * Times three text steps on one pupil: expanding placeholders, merging report fields, and turning
 * finished text back into general wording. Each benchmark first fills the global open pupil, which
 * the text functions read besides their arguments, and then makes its input outside the loop. The
 * first two take the raw template; the third takes that template already expanded.
 */
#include <QString>
#include <benchmark/benchmark.h>

#include "model/catalogue_tables.h"
#include "text/field_merge.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/text_state.h"

namespace {

// About 1,000 characters with 20 placeholders: pronoun choices, name forms
// and field tags, as a long report paragraph holds them.
QString ReportParagraph()
{
    const QString sentence = QStringLiteral(
        "[He/She] has worked steadily this term and [his/her] written work shows real care; "
        "[forename] reads widely at home. ");
    const QString fields = QStringLiteral("Attendance of [attended%]% in [year] under [teacher] ([age] years). ");
    QString text;
    // The five rounds alternate, three with the pronoun ending and two with the field tags, and
    // come to 827 characters. The loop below pads them with 173 spaces to exactly 1,000.
    for (int i = 0; i < 5; ++i) text += sentence + (i % 2 ? fields : QStringLiteral("[*his/her] effort pleases [him/her]. "));
    while (text.size() < 1000) text += u' ';
    return text.left(1000);
}

void TextSetUpPupil()
{
    // The tables are filled and the old pupil cleared before any field is set, so that nothing
    // from an earlier benchmark mixes in.
    qm::FillCatalogueTables();
    qm::openPupil.reset();
    qm::openPupil.currentStudentForename = QStringLiteral("Maisie");
    qm::openPupil.currentStudentKnownAs = QStringLiteral("Maisie");
    qm::openPupil.currentStudentSurname = QStringLiteral("Holt");
    qm::openPupil.currentStudentGender = 1;
    qm::openPupil.currentFormTeachers = QStringLiteral("A, B and C");
    qm::openPupil.currentStudentYearName = QStringLiteral("7");
    qm::SetOpenPupilAttendance(180, 4, 3, 190);
}

void BM_ExpandPlaceholders(benchmark::State& state)
{
    TextSetUpPupil();
    const QString text = ReportParagraph();
    for (auto _ : state) benchmark::DoNotOptimize(qm::ExpandPlaceholders(text, true));
}
BENCHMARK(BM_ExpandPlaceholders)->Unit(benchmark::kMicrosecond);

void BM_MergeReportFields(benchmark::State& state)
{
    TextSetUpPupil();
    const QString text = ReportParagraph();
    for (auto _ : state) benchmark::DoNotOptimize(qm::MergeReportFields(text, true));
}
BENCHMARK(BM_MergeReportFields)->Unit(benchmark::kMicrosecond);

void BM_GeneraliseText(benchmark::State& state)
{
    TextSetUpPupil();
    qm::openPupil.currentStudentGender = 1;
    // Expanded beforehand, because the step under test looks for the pupil's own details in
    // finished text, not for tags.
    const QString text = qm::ExpandPlaceholders(ReportParagraph(), true);
    for (auto _ : state) benchmark::DoNotOptimize(qm::GeneraliseText(text, true));
}
BENCHMARK(BM_GeneraliseText)->Unit(benchmark::kMicrosecond);

}  // namespace
