// The pupil wizard's Ok over a whole new school: 10,000 rows in its list,
// each a new pupil with a UPN, sent to an in-process stand-in on loopback,
// with the program's own progress window and event pump, until the list is
// empty, the pupils are fetched again and the window closes (goal: under
// 60 s); and the same school sent again, each row an update found by its
// UPN among the school's pupils. The counter "per_second" is the rate of the
// whole run.

#include "admin/pupil_wizard_window.h"
#include "bench_demo_school.h"
#include "bench_hub.h"
#include "bench_support.h"
#include "core/sinks.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/sign_in_validation.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/interface_sinks.h"
#include "ui/window_numbers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QString kWizardBenchSchool = QStringLiteral("larkspur");
const QString kWizardBenchPassword = QStringLiteral("Bluebell2024");

struct WizardBenchSchool : bench::BenchHub {
    bool ready = false;
    WizardBenchSchool() {
        if (!bench::StartDemoHub(*this)) return;
        ready = qm::ValidateLogin(kWizardBenchSchool, qm::Credentials{kWizardBenchSchool, kWizardBenchPassword}, 0).ok != 0 &&
                qm::DownloadDetails(kWizardBenchSchool, qm::Credentials{kWizardBenchSchool, kWizardBenchPassword}, 0, 1) != 0 &&
                qm::DownloadForms(kWizardBenchSchool, qm::Credentials{kWizardBenchSchool, kWizardBenchPassword}, 0, 1) != 0 &&
                qm::DownloadStudents(kWizardBenchSchool, qm::Credentials{kWizardBenchSchool, kWizardBenchPassword}, 0, 1) != 0;
        qm::signedIn.accountCode = kWizardBenchSchool;
        qm::signedIn.credentials = {kWizardBenchSchool, kWizardBenchPassword};
        qm::signedIn.isAdministrator = 1;
    }
};

WizardBenchSchool& WizardBench() {
    static WizardBenchSchool school;
    return school;
}

// Rows as a CSV import leaves them; `run` keeps each run's UPNs new.
void FillWizardBenchRows(int pupils, int run) {
    const QString forms[] = {QStringLiteral("3P"), QStringLiteral("4M")};
    tk::ClearItems(qm::kWizardList);
    for (int i = 0; i < pupils; ++i) {
        const qm::ImportRow row{QStringLiteral("B%1%2").arg(run, 3, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("Forename%1").arg(i),
                                QStringLiteral("Forename%1").arg(i),
                                QStringLiteral("Surname%1").arg(i),
                                QStringLiteral("%1/%2/2015").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                                i % 2 == 0 ? QStringLiteral("She") : QStringLiteral("He"),
                                forms[i % 2],
                                QString()};
        tk::AddItem(qm::kWizardList, qm::ImportRowText(row));
    }
}

void ClickWizardOk() {
    tk::Event ok;
    ok.kind = tk::kEventControl;
    ok.window = qm::kStudentWizardWindow;
    ok.control = qm::kWizardOkButton;
    ok.subtype = tk::kSubClick;
    qm::HandleStudentWizardControl(ok);
}

// The run's figures, and the list and sinks put back for the next benchmark.
void EndWizardRun(benchmark::State& state, int pupils, int left) {
    qm::sinks.reset();
    qm::eventPump.reset();
    state.counters["left"] = left;
    state.counters["pupils"] = double(qm::schoolRecords.studentList.size());
    state.counters["per_second"] = benchmark::Counter(double(pupils) * double(state.iterations()), benchmark::Counter::kIsRate);
    tk::CloseWindow(qm::kStudentWizardWindow);
}

bool StartWizardRun(benchmark::State& state) {
    if (!WizardBench().ready) {
        state.SkipWithError(WizardBench().error.empty() ? "the demo school did not sign in" : WizardBench().error.c_str());
        return false;
    }
    if (!tk::WindowExists(qm::kMainWindow))
        tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Quillmark"), tk::kWindowCloseBox);
    tk::ShowWindow(qm::kMainWindow);
    qm::InstallInterfaceSinks();
    return true;
}

int wizardRuns = 0;  // each run's UPNs are new to the school

void BM_WizardSendsNewSchool(benchmark::State& state) {
    if (!StartWizardRun(state)) return;
    const int pupils = int(state.range(0));
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qm::OpenStudentWizardWindow(qm::kMainWindow);
        FillWizardBenchRows(pupils, wizardRuns++);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ClickWizardOk();
        left = tk::ItemCount(qm::kWizardList);
    }
    EndWizardRun(state, pupils, left);
}
BENCHMARK(BM_WizardSendsNewSchool)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same file sent again: every row now updates the pupil with its UPN.
void BM_WizardUpdatesSchoolByUpn(benchmark::State& state) {
    if (!StartWizardRun(state)) return;
    const int pupils = int(state.range(0));
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int run = wizardRuns++;
        qm::OpenStudentWizardWindow(qm::kMainWindow);
        FillWizardBenchRows(pupils, run);
        ClickWizardOk();
        qm::OpenStudentWizardWindow(qm::kMainWindow);
        FillWizardBenchRows(pupils, run);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ClickWizardOk();
        left = tk::ItemCount(qm::kWizardList);
    }
    EndWizardRun(state, pupils, left);
}
BENCHMARK(BM_WizardUpdatesSchoolByUpn)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
