// The pupil wizard's imports of a whole school of 3,000 pupils, from the
// file's bytes to the rows of its list: a CSV export decoded, its header
// found, every name capitalised, date read and form matched among 40 forms
// (goal: under 300 ms); and a school data transfer file parsed with its
// forms by RegGroup or year group (goal: under 200 ms).

#include "bench_support.h"

#include "core/csv_import.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

namespace {

// Builds a school's forms and two synthetic import files in memory, then times turning each file's
// bytes into import rows. Both benchmarks first fill the global form list, which the generated
// form names are meant to be looked up in, and then generate their file once outside the timed
// loop. The generators derive each value from the row number, so a given size yields the same file
// in every run.
void ImportBenchForms() {
    using namespace qm;
    schoolRecords.formList.clear();
    for (int f = 0; f < 40; ++f) {
        FormRecord form;
        form.id = 100 + f;
        form.year = 1 + f % 6;
        // The year cycles fastest and the letter moves on after six forms: form 8 is "Year 3B" and
        // form 39, the last, is "Year 4G". Letter G therefore exists for years 1 to 4 only.
        form.name = QStringLiteral("Year %1%2").arg(form.year).arg(QChar(u'A' + f / 6));
        form.matched = QStringLiteral("Y%1%2, %1 %2").arg(form.year).arg(QChar(u'A' + f / 6));
        schoolRecords.formList.append(form);
    }
    // Row 8 of the CSV has a blank gender (8 % 3 is 2) and a forename listed here; row 7 is listed
    // too but already says "Boy".
    startupResources.firstNameGenders = {{QStringLiteral("forename7"), 1}, {QStringLiteral("forename8"), 2}};
}

QByteArray SchoolCsv(int pupils) {
    // Two lines stand before the column names, so the header is not the first line and has to be
    // searched for.
    QByteArray csv = "Larkspur Primary School export\r\n,,,,,,,\r\n"
                     "UPN,Legal Forename,Forename,Surname,Gender,Date of Birth,Reg Group,Primary Email\r\n";
    for (int i = 0; i < pupils; ++i) {
        const int year = 1 + i % 6;
        // Row 3 becomes a999123400003,FORENAME3,forename3,"mcsurname-3",Girl,4/4/2015,4D and two
        // addresses. Those are quoted because the comma between them would otherwise start a ninth
        // column.
        csv += QStringLiteral("a9991234%1,FORENAME%2,forename%2,\"mcsurname-%2\",%3,%4/%5/20%6,%7%8,\"p%2@x.org, q%2@x.org\"\r\n")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(i % 3 == 0 ? QStringLiteral("Girl") : i % 3 == 1 ? QStringLiteral("Boy") : QString())
                   .arg(1 + i % 28)
                   .arg(1 + i % 12)
                   .arg(12 + i % 6)
                   .arg(year)
                   .arg(QChar(u'A' + i % 7))  // "G" matches no form: every test is tried
                   .toUtf8();
    }
    return csv;
}

QByteArray SchoolCtf(int pupils) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CTfile>\n<Header><DocumentName>Common Transfer "
                     "File</DocumentName></Header>\n<CTFpupilData>\n";
    for (int i = 0; i < pupils; ++i) {
        const int year = 1 + i % 6;
        // Even rows carry a RegGroup, such as "year 3b" for row 2; odd rows leave it out and have
        // only NCyearActual to place them by.
        const QString form = i % 2 == 0 ? QStringLiteral("<RegGroup>year %1b</RegGroup>").arg(year) : QString();
        xml += QStringLiteral("<Pupil><UPN>A9991234%1</UPN><Surname>Surname%2</Surname><Forename>Forename%2</Forename>"
                              "<DOB>2015-%3-%4</DOB><Gender>%5</Gender><BasicDetails>%6<NCyearActual>%7</NCyearActual>"
                              "</BasicDetails></Pupil>\n")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i % 2 == 0 ? QStringLiteral("F") : QStringLiteral("M"))
                   .arg(form)
                   .arg(year)
                   .toUtf8();
    }
    xml += "</CTFpupilData>\n</CTfile>\n";
    return xml;
}

void BM_CsvExportToRows(benchmark::State& state) {
    ImportBenchForms();
    const QByteArray csv = SchoolCsv(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        // All three stages run on each pass, starting from the raw bytes, so no decoded text or
        // parsed table is carried over.
        const qm::ImportBatch batch = qm::BuildCsvRows(qm::ReadCsvTable(qm::DecodeImportText(csv)));
        rows = batch.rows.size();
        benchmark::DoNotOptimize(batch.rows.data());
    }
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(qint64(state.iterations()) * csv.size());
}
BENCHMARK(BM_CsvExportToRows)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_CtfFileToRows(benchmark::State& state) {
    ImportBenchForms();
    const QByteArray xml = SchoolCtf(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        const qm::CtfOutcome outcome = qm::ReadCtfRows(xml);
        rows = outcome.batch.rows.size();
        benchmark::DoNotOptimize(outcome.batch.rows.data());
    }
    // The count from the last pass is reported beside the time, so rows dropped by the import
    // would show.
    state.counters["rows"] = double(rows);
    state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}
BENCHMARK(BM_CtfFileToRows)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
