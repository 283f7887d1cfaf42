// The Grades window's fill and recolour of its 49 rows, which every click on
// the list runs (goal: under 2 ms), and the fields of the school details
// upload for the demo school, read from the stand-in's details (goal: under
// 0.5 ms).

#include "admin/school_tables_windows.h"
#include "bench_hub.h"
#include "bench_support.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/sign_in_validation.h"
#include "sync/list_downloads.h"
#include "sync/school_details_writes.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QString kSchool = QStringLiteral("larkspur");
const QString kSchoolPassword = QStringLiteral("Bluebell2024");

// The demo school's details and grades, as its administrator signs in.
struct DemoDetails : bench::BenchHub {
    bool ready = false;
    DemoDetails() {
        bench::EnsureApplication();
        QFile fixture(QString::fromStdString(localhub::DemoFixturePath()));
        if (!fixture.open(QIODevice::ReadOnly) || !StartHub(fixture.readAll().toStdString())) return;
        qm::dataFolders.programDataFolder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        QDir().mkpath(qm::dataFolders.programDataFolder);
        ready = qm::ValidateLogin(kSchool, qm::Credentials{kSchool, kSchoolPassword}, 0).ok != 0 &&
                qm::DownloadDetails(kSchool, qm::Credentials{kSchool, kSchoolPassword}, 0, 1) != 0;
    }
};

DemoDetails& Demo() {
    static DemoDetails demo;
    return demo;
}

void BM_FillGradesList(benchmark::State& state) {
    if (!Demo().ready) {
        state.SkipWithError(Demo().error.empty() ? "the demo school did not sign in" : Demo().error.c_str());
        return;
    }
    qm::OpenGradesWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        qm::FillGradesList();
        QCoreApplication::processEvents();  // drawn
    }
    tk::CloseWindow(qm::kGradesWindow);
}
BENCHMARK(BM_FillGradesList)->Unit(benchmark::kMicrosecond);

void BM_SchoolDetailsUploadFields(benchmark::State& state) {
    if (!Demo().ready) {
        state.SkipWithError("the demo school did not sign in");
        return;
    }
    qsizetype length = 0;
    for (auto _ : state) {
        const qm::RecordWrite write = qm::UploadSchoolDetailsRequest(qm::schoolDetails);
        length = write.members.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["characters"] = double(length);
}
BENCHMARK(BM_SchoolDetailsUploadFields)->Unit(benchmark::kMicrosecond);

}  // namespace
