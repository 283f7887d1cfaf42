// The program's own roads to the stand-in on loopback with the interface as
// the program installs it: the progress windows built, the sinks pointing at
// them, every wait pumping window events. What these measure is the waiting
// around each request, not the request. Goals: saving 100 queued paragraphs
// under 1 s; opening a pupil from the service (its progress window shown,
// the document asked for, the window hidden) well under 100 ms.

#include "bench_hub.h"
#include "bench_report_set.h"
#include "bench_support.h"
#include "core/sinks.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "sync/paragraph_saving.h"
#include "sync/pupil_document.h"
#include "sync/report_set_paragraphs.h"
#include "ui/interface_sinks.h"
#include "ui/progress_windows.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWaitsPupils = 100;
constexpr int kWaitsSubjects = 1;
constexpr int kWaitsReport = 7;
constexpr int kWaitsFirstParagraph = 100001;  // the generated set numbers them so
constexpr int kWaitsStatusBar = 8;            // the progress window's, as opening a pupil names it
const QString kWaitsLogin = QStringLiteral("teacher1");
const QString kWaitsPassword = QStringLiteral("Heather2025");

struct WaitsSchool : bench::BenchHub {
    bool ready = false;

    WaitsSchool() {
        bench::EnsureApplication();
        if (!StartHub(bench::GeneratedReportSet(kWaitsPupils, kWaitsSubjects))) return;
        const QString root = QDir(dir.path()).canonicalPath();
        qm::dataFolders.programDataFolder = root + QStringLiteral("/data/");
        qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder + QStringLiteral("brackenfield/");
        qm::dataFolders.documentsFolder = qm::dataFolders.programDataFolder + QStringLiteral("data/");
        qm::dataFolders.userFolder = root + QStringLiteral("/user/");
        QDir().mkpath(qm::dataFolders.userFolder);
        qm::startupState.loginMode = 0;
        qm::signedIn.currentUserId = 1;
        qm::schoolRecords.currentReportId = kWaitsReport;
        ready = qm::DownloadParagraphs(kWaitsLogin, kWaitsPassword, kWaitsReport, 0) == kWaitsPupils;
        if (!ready) error = "the paragraphs did not arrive";
    }

    // Every pupil's paragraph edited once more, as queueing leaves it.
    void QueueEdits(int round) const {
        QList<qm::PendingParagraph>& queue = qm::reportContent.pendingParagraphList;
        queue.clear();
        for (int pupil = 1; pupil <= kWaitsPupils; ++pupil) {
            const QString key = QString::number(kWaitsFirstParagraph - 1 + pupil);
            const qm::ParagraphRecord& p = qm::reportContent.paragraphMap[key];
            qm::PendingParagraph e;
            e.id = key.toInt();
            e.original = p.original;
            e.checksum = p.checksum;
            e.user = 1;
            e.document = p.document_id;
            e.report = kWaitsReport;
            e.student = pupil;
            e.subject = p.subject_id;
            e.state = 2;
            e.assessment = 2;
            e.words = 10;
            e.text = QStringLiteral("[Forename] writes with care, round %1.").arg(round);
            e.grade = p.grade;
            queue.append(e);
        }
    }
};

WaitsSchool& WaitsSchoolOnce() {
    static WaitsSchool school;
    return school;
}

// The interface's sinks for one benchmark; the others run without them.
struct InterfaceInstalled {
    InterfaceInstalled() {
        static const bool built = [] {
            qm::CreateProgressWindows();
            return true;
        }();
        (void)built;
        qm::InstallInterfaceSinks();
    }
    ~InterfaceInstalled() { qm::sinks.reset(); }
};

void BM_SaveHundredParagraphsWithInterface(benchmark::State& state) {
    WaitsSchool& school = WaitsSchoolOnce();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    const InterfaceInstalled installed;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        school.QueueEdits(++round);
        state.ResumeTiming();
        qm::SaveParagraphs(kWaitsLogin, kWaitsPassword, 0);
        if (!qm::reportContent.pendingParagraphList.isEmpty()) {
            state.SkipWithError("not every paragraph was saved");
            return;
        }
    }
}
BENCHMARK(BM_SaveHundredParagraphsWithInterface)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// As opening a pupil the computer has not loaded yet asks for it: the
// progress window, the document and its paragraphs, the window hidden.
void BM_OpenPupilFromServiceWithInterface(benchmark::State& state) {
    WaitsSchool& school = WaitsSchoolOnce();
    if (!school.ready) {
        state.SkipWithError(school.error.c_str());
        return;
    }
    const InterfaceInstalled installed;
    int pupil = 0;
    for (auto _ : state) {
        pupil = pupil % kWaitsPupils + 1;
        qm::ShowTransferProgress(QStringLiteral("Loading document from the Internet."), 1, 1);
        const int paragraphs = qm::DownloadDocument(kWaitsLogin, kWaitsPassword, 0, 5000 + pupil, pupil, 101,
                                                    kWaitsReport, 0, 3, kWaitsStatusBar);
        qm::ShowTransferProgress(QString(), 0, 0);
        if (paragraphs != kWaitsSubjects) {
            state.SkipWithError("the pupil's paragraphs did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_OpenPupilFromServiceWithInterface)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
