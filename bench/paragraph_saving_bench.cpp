// Saving a queue of 100 edited paragraphs (one per pupil) to an in-process
// stand-in on loopback: backups, one request each, the maps updated and the
// queue file written. Goal: under 1 s. Without an interface installed the
// wait for each request polls its end; interface_waits_bench.cpp runs the
// same road with the program's pump. "ui_cpu_s" is the user-interface
// thread's own work, "cpu_s" that of the whole process, the stand-in's
// included.

#include "bench_hub.h"
#include "bench_report_set.h"
#include "bench_support.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "sync/paragraph_saving.h"
#include "sync/report_set_paragraphs.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <ctime>


namespace {

constexpr int kParagraphPupils = 100;
constexpr int kReport = 7;
constexpr int kFirstParagraph = 100001;  // the generated set numbers them so
const QString kLogin = QStringLiteral("teacher1");
const QString kPassword = QStringLiteral("Heather2025");

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct BenchSaving : bench::BenchHub {
    bool ready = false;

    BenchSaving() {
        bench::EnsureApplication();
        if (!StartHub(bench::GeneratedReportSet(kParagraphPupils, 1))) return;
        const QString root = QDir(dir.path()).canonicalPath();
        qm::dataFolders.programDataFolder = root + QStringLiteral("/data/");
        qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder + QStringLiteral("brackenfield/");
        qm::dataFolders.documentsFolder = qm::dataFolders.programDataFolder + QStringLiteral("data/");
        qm::dataFolders.userFolder = root + QStringLiteral("/user/");
        QDir().mkpath(qm::dataFolders.userFolder);
        qm::startupState.loginMode = 0;
        qm::signedIn.currentUserId = 1;
        qm::schoolRecords.currentReportId = kReport;
        ready = qm::DownloadParagraphs(kLogin, kPassword, kReport, 0) == kParagraphPupils;
        if (!ready) error = "the paragraphs did not arrive";
    }

    // Every pupil's paragraph edited once more, as queueing leaves it.
    void QueueEdits(int round) const {
        QList<qm::PendingParagraph>& queue = qm::reportContent.pendingParagraphList;
        queue.clear();
        for (int pupil = 1; pupil <= kParagraphPupils; ++pupil) {
            const QString key = QString::number(kFirstParagraph - 1 + pupil);
            const qm::ParagraphRecord& p = qm::reportContent.paragraphMap[key];
            qm::PendingParagraph e;
            e.id = key.toInt();
            e.original = p.original;
            e.checksum = p.checksum;
            e.user = 1;
            e.document = p.document_id;
            e.report = kReport;
            e.student = pupil;
            e.subject = p.subject_id;
            e.state = 2;
            e.assessment = 2;
            e.words = 10;
            e.text = QStringLiteral("[Forename] reads with growing confidence, round %1.").arg(round);
            e.grade = p.grade;
            queue.append(e);
        }
    }
};

void BM_SaveHundredQueuedParagraphs(benchmark::State& state) {
    static BenchSaving saving;
    if (!saving.ready) {
        state.SkipWithError(saving.error.c_str());
        return;
    }
    int round = 0;
    double cpu = 0;
    double uiCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        saving.QueueEdits(++round);
        state.ResumeTiming();
        const double before = bench::ProcessCpuSeconds();
        const double uiBefore = ThreadCpuSeconds();
        qm::SaveParagraphs(kLogin, kPassword, 0);
        uiCpu += ThreadCpuSeconds() - uiBefore;
        cpu += bench::ProcessCpuSeconds() - before;
        if (!qm::reportContent.pendingParagraphList.isEmpty()) {
            state.SkipWithError("not every paragraph was saved");
            return;
        }
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu / double(round));
    state.counters["ui_cpu_s"] = benchmark::Counter(uiCpu / double(round));
}
BENCHMARK(BM_SaveHundredQueuedParagraphs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
