// Filling the Pupils window's list with 3,000 pupils: ten columns with a
// date, a pronoun, form and teacher names looked up, a relative time and the
// report's state icon, laid out and drawn once (goal: under 80 ms).

#include "admin/pupils_window.h"
#include "bench_support.h"
#include "list_window_bench.h"
#include "editor/status_icons_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <memory>

namespace {

// Fills the shared school, report and icon tables directly. Many fields cycle over i with periods
// of their own, which mixes the cases from row to row while every run gets the same rows.
void FillSchool(int pupils) {
    using namespace qm;
    schoolRecords.formList.clear();
    for (int f = 0; f < 40; ++f) {
        FormRecord form;
        form.id = 100 + f;
        // The digit runs fastest: f = 0 gives 3A, f = 5 gives 4B and f = 39 gives 6J, so no two of
        // the 40 forms share a name.
        form.name = QStringLiteral("%1%2").arg(3 + f % 4).arg(QChar(u'A' + f / 4));
        schoolRecords.formList.append(form);
    }
    bench::SetNumberedTeachers(60);
    schoolRecords.studentList.clear();
    reportContent.documentMap.clear();
    schoolRecords.currentReportId = 41;
    for (int i = 0; i < pupils; ++i) {
        StudentRecord pupil;
        pupil.id = i + 1;
        pupil.upn = QStringLiteral("A99912341%1").arg(i, 4, 10, QLatin1Char('0'));
        pupil.forename = QStringLiteral("Forename%1").arg(i);
        pupil.knownas = i % 5 == 0 ? QStringLiteral("Known%1").arg(i) : QString();
        pupil.surname = QStringLiteral("Surname%1").arg(i);
        // The product is taken before the remainder, and 31536000 is 365 times 86400, so the dates
        // step by a day and i = 365 gets the same one as i = 0.
        pupil.dob = 1441065600 + i * 86400 % 31536000;
        pupil.gender = i % 3;
        pupil.form_id = 100 + i % 41;  // some in no form the school has
        pupil.edited_id = i % 61;
        pupil.email = QStringLiteral("parent%1@example.org").arg(i);
        pupil.updated_on = QStringLiteral("2025-03-%1 09:00:00").arg(1 + i % 9, 2, 10, QLatin1Char('0'));
        schoolRecords.studentList.append(pupil);
        // Every fourth pupil gets no document, 750 of 3,000. The rest take states 1 to 3, under
        // the report number set as current above.
        if (i % 4 == 0) continue;
        DocumentRecord document;
        document.id = 10000 + i;
        document.student_id = pupil.id;
        document.state_id = i % 4;
        reportContent.documentMap.insert(DocumentKey(41, pupil.id), document);
    }
    for (int slot = 0; slot < kStateIconSlots; ++slot) {
        QImage icon(20, 20, QImage::Format_ARGB32);
        // The high byte keeps the icon opaque and the rest varies by slot: slot 1 becomes
        // 0xff000028.
        icon.fill(0xff000000 | quint32(slot * 40));
        stateIconSet.stateIcons[size_t(slot)] = std::make_shared<QImage>(icon);
    }
}

void BM_FillStudentsList(benchmark::State& state) {
    bench::EnsureApplication();
    FillSchool(int(state.range(0)));
    bench::MeasureListRefills(
        state, [] { qm::OpenStudentsWindow(qm::kMainWindow); }, [] { qm::FillStudentsList(); }, qm::kStudentsList,
        qm::kStudentsWindow);
}
BENCHMARK(BM_FillStudentsList)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
