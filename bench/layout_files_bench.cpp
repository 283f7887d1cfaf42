// Writing and importing a layout file of 300 sections that name 60 school
// subjects, the import through a service that answers at once (goal: under
// 5 ms each).

#include "bench_support.h"
#include "core/server_text.h"
#include "layout/layout_files.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"

#include <benchmark/benchmark.h>

namespace {

struct QuietService final : qm::LayoutImportService {
    int UploadNewSubject(const QString&, const QString&) override { return 1; }
    int UploadNewProfile(const QString&, const QString&, qint64, qint64) override { return 1; }
    int UploadChangedProfile(qint32, const QString&, const QString&, qint64, qint64) override { return 1; }
    void DownloadSubjects() override {}
    void DownloadProfiles() override {}
    QString LastError() const override { return {}; }
};

// 40 built-in subjects, then 60 of the school's; five sections per school
// subject, each with its texts.
qm::ProfileRecord SetUpSchool() {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    auto& subjects = qm::schoolRecords.subjectList;
    subjects.clear();
    for (int i = 1; i <= 40; ++i) {
        qm::SubjectRecord s;
        s.id = -i;
        s.name = s.bank = QStringLiteral("Built-in %1").arg(i);
        subjects.append(s);
    }
    for (int i = 1; i <= 60; ++i) {
        qm::SubjectRecord s;
        s.id = 100 + i;
        s.name = QStringLiteral("Club %1").arg(i);
        s.bank = QStringLiteral("clubs");
        subjects.append(s);
    }
    const QString pre = qm::EncodeServerText(QStringLiteral("Effort and progress this term:\r\n"));
    const QString text = qm::EncodeServerText(QStringLiteral("[name] has worked hard in [subject]."));
    QString list = QStringLiteral("1F,,2500,1");
    for (int i = 0; i < 299; ++i) {
        const int id = 101 + i % 60;
        switch (i % 5) {
        case 0: list += QStringLiteral(":S,%1,%2,%3,,0,600,0,120").arg(id).arg(pre, text); break;
        case 1: list += QStringLiteral(":<,%1,%2").arg(id).arg(pre); break;
        case 2: list += QStringLiteral(":>,%1,%2").arg(id).arg(text); break;
        case 3: list += QStringLiteral(":G,%1,%2,300,%3").arg(id).arg(text, pre); break;
        default: list += QStringLiteral(":B"); break;
        }
    }
    qm::ProfileRecord profile;
    profile.id = 1;
    profile.name = QStringLiteral("Year 6 full");
    profile.advanced = 0;
    profile.sectionlist = list;
    return profile;
}

void BM_WriteLayoutFile(benchmark::State& state) {
    const qm::ProfileRecord profile = SetUpSchool();
    for (auto _ : state) benchmark::DoNotOptimize(qm::LayoutFileBytes(profile));
}
BENCHMARK(BM_WriteLayoutFile)->Unit(benchmark::kMillisecond);

void BM_ImportLayoutFile(benchmark::State& state) {
    const qm::ProfileRecord profile = SetUpSchool();
    const QString text = QString::fromUtf8(qm::LayoutFileBytes(profile));
    QuietService service;
    for (auto _ : state) benchmark::DoNotOptimize(qm::ImportLayoutFile(text, service));
}
BENCHMARK(BM_ImportLayoutFile)->Unit(benchmark::kMillisecond);

}  // namespace
