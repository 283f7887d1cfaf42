// The Documents window's list with 3,000 documents in two report sets: names,
// lookups, relative times, state icons and marked cells, laid out and drawn
// once (goal: under 150 ms); and an attendance file of 3,000 rows read and
// every figure checked (goal: under 50 ms).

#include "admin/documents_window.h"
#include "bench_support.h"
#include "list_window_bench.h"
#include "core/csv_import.h"
#include "model/attendance_import_rows.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

namespace {

// Replaces the model's lists with made ones, using remainders to vary the values from row to row.
// The count must be even and at least 2: half of it is the number of pupils, and each pupil gets
// one document in each of the two report sets.
void FillSchoolDocuments(int documents) {
    using namespace qm;
    schoolRecords.formList.clear();
    for (int f = 0; f < 40; ++f) {
        FormRecord form;
        form.id = 100 + f;
        // Forms 9, 19, 29 and 39 get a leading exclamation mark; the other 36 have a plain name.
        form.name = (f % 10 == 9 ? QStringLiteral("!") : QString()) + QStringLiteral("Form%1").arg(f);
        schoolRecords.formList.append(form);
    }
    schoolRecords.reportList.clear();
    for (int r = 0; r < 2; ++r) {
        ReportRecord report;
        report.id = 40 + r;
        report.name = QStringLiteral("Term %1").arg(r);
        schoolRecords.reportList.append(report);
    }
    schoolRecords.profileList.clear();
    for (int p = 0; p < 6; ++p) {
        ProfileRecord profile;
        profile.id = 20 + p;
        profile.name = QStringLiteral("Layout %1").arg(p);
        schoolRecords.profileList.append(profile);
    }
    bench::SetNumberedTeachers(60);
    schoolRecords.studentList.clear();
    reportContent.documentMap.clear();
    const int pupils = documents / 2;
    for (int i = 0; i < pupils; ++i) {
        StudentRecord pupil;
        pupil.id = i + 1;
        pupil.upn = QStringLiteral("A99912341%1").arg(i, 4, 10, QLatin1Char('0'));
        pupil.knownas = QStringLiteral("Known%1").arg(i);
        pupil.surname = QStringLiteral("Surname%1").arg(i);
        schoolRecords.studentList.append(pupil);
    }
    for (int i = 0; i < documents; ++i) {
        DocumentRecord document;
        document.id = 10000 + i;
        // With 3,000 documents there are 1,500 pupils: document 1,499 belongs to pupil 1,500 in
        // report 40, document 1,500 to pupil 1 in report 41. No pair of report and pupil repeats,
        // so no document replaces another in the map.
        document.student_id = i % pupils + 1;
        document.report_id = 40 + i / pupils;
        // There are 41 values for 40 forms: when i % 41 is 40 the id is 140, which no form has, so
        // some documents point at a missing form. Profile id 26 on the next line is missing in the
        // same way.
        document.form_id = 100 + i % 41;
        document.profile_id = 20 + i % 7;
        document.state_id = i % 7;
        document.attended = 100 + i % 20;
        document.total = 124;
        document.user_id = i % 61;
        document.last_id = i % 59;
        // Days run from 01 to 28, padded to two digits so that the stamps keep one length.
        document.created_on = QStringLiteral("2025-01-%1 09:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        document.updated_on = QStringLiteral("2025-03-%1 09:00:00").arg(1 + i % 9, 2, 10, QLatin1Char('0'));
        reportContent.documentMap.insert(DocumentKey(document.report_id, document.student_id), document);
    }
    for (int i = 0; i < 7; ++i) {
        QImage icon(16, 16, QImage::Format_ARGB32);
        // The top byte makes the icon opaque; the rest is a blue from 0 to 180, different for each
        // of the seven.
        icon.fill(0xff000000 | quint32(i * 30));
        tk::StoreImage(icon, 39 + i);
    }
}

void BM_FillDocumentsList(benchmark::State& state) {
    bench::EnsureApplication();
    FillSchoolDocuments(int(state.range(0)));
    bench::MeasureListRefills(
        state, [] { qm::OpenDocumentsWindow(qm::kMainWindow); }, [] { qm::FillDocumentsList(); }, qm::kDocumentsList,
        qm::kDocumentsWindow);
}
BENCHMARK(BM_FillDocumentsList)->Arg(3000)->Unit(benchmark::kMillisecond);

// An export as a records system writes it: a title, then the header, then
// one row per pupil, a few late cells empty.
QByteArray AttendanceExport(int rows) {
    QByteArray bytes = "Attendance report\r\n\r\nUPN,Surname,Forename,Present AEA,Late,Unauthorised,Possible\r\n";
    // One arg call fills all three places marked %1, so row 10 carries 0010 in its UPN, surname
    // and forename. Its late cell is 1, while row 9, a multiple of nine, has an empty one.
    for (int i = 0; i < rows; ++i)
        bytes += QStringLiteral("A99912341%1,Surname%1,Forename%1,%2,%3,%4,124\r\n")
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(100 + i % 20)
                     .arg(i % 9 == 0 ? QString() : QString::number(i % 3))
                     .arg(i % 4)
                     .toUtf8();
    return bytes;
}

void BM_ReadAttendanceFile(benchmark::State& state) {
    const QByteArray bytes = AttendanceExport(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        const qm::AttendanceFile file = qm::ReadAttendanceRows(qm::ReadCsvTable(qm::DecodeImportText(bytes)));
        // Counts the rows set aside as bad too, so a rejected row still shows in the counter.
        rows = file.rows.size() + file.bad.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadAttendanceFile)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
