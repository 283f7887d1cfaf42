// The paragraphs of a generated report set (600 pupils, 12 subjects) from an
// in-process stand-in on loopback, with the local cache file of every
// paragraph written; and one pupil's document as opening the pupil asks for
// it. Goals: under 3 s and under 100 ms.

#include "bench_hub.h"
#include "bench_report_set.h"
#include "bench_support.h"
#include "model/content_state.h"
#include "model/paragraph_cache.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "sync/pupil_document.h"
#include "sync/report_set_paragraphs.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kParagraphDownloadsPupils = 600;
constexpr int kParagraphSubjects = 12;
constexpr int kParagraphDownloadsReport = 7;
const QString kParagraphDownloadsLogin = QStringLiteral("teacher1");
const QString kParagraphDownloadsPassword = QStringLiteral("Heather2025");

// A stand-in serving the generated set and a private data folder, kept for
// the whole run.
struct BenchSet : bench::BenchHub {
    bool ready = false;

    BenchSet() {
        bench::EnsureApplication();
        if (!StartHub(bench::GeneratedReportSet(kParagraphDownloadsPupils, kParagraphSubjects))) return;
        qm::dataFolders.programDataFolder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder + QStringLiteral("brackenfield/");
        qm::dataFolders.documentsFolder = qm::dataFolders.programDataFolder + QStringLiteral("data/");
        qm::startupState.loginMode = 0;
        ready = true;
    }

    // A new run of the program with an empty paragraph cache.
    void Clear() const {
        qm::reportContent.reset();
        QDir(qm::dataFolders.documentsFolder).removeRecursively();
        qm::schoolRecords.currentReportId = kParagraphDownloadsReport;
    }
};

BenchSet& Set() {
    static BenchSet set;
    return set;
}

void BM_DownloadParagraphsOfAReportSet(benchmark::State& state) {
    BenchSet& set = Set();
    if (!set.ready) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        set.Clear();
        state.ResumeTiming();
        if (qm::DownloadParagraphs(qm::Credentials{kParagraphDownloadsLogin, kParagraphDownloadsPassword}, kParagraphDownloadsReport, 0).count != kParagraphDownloadsPupils * kParagraphSubjects) {
            state.SkipWithError("the paragraphs did not all arrive");
            return;
        }
    }
    if (!QFile::exists(qm::dataFolders.documentsFolder + QStringLiteral("7/600/107200.txt")))
        state.SkipWithError("the cache was not written");
}
BENCHMARK(BM_DownloadParagraphsOfAReportSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cache-writing part of the download alone: every paragraph of the set
// written again to its own file, over the files of the last run.
void BM_WriteParagraphCacheOfAReportSet(benchmark::State& state) {
    BenchSet& set = Set();
    if (!set.ready) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    set.Clear();
    if (qm::DownloadParagraphs(qm::Credentials{kParagraphDownloadsLogin, kParagraphDownloadsPassword}, kParagraphDownloadsReport, 0).count != kParagraphDownloadsPupils * kParagraphSubjects) {
        state.SkipWithError("the paragraphs did not all arrive");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A changed text, so each file is written rather than found unchanged.
        ++round;
        for (qm::ParagraphRecord& p : qm::reportContent.paragraphMap) {
            p.cached = 0;
            p.words = round;
        }
        state.ResumeTiming();
        qm::SaveParagraphCache(0);
    }
}
BENCHMARK(BM_WriteParagraphCacheOfAReportSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadDocumentOfOnePupil(benchmark::State& state) {
    BenchSet& set = Set();
    if (!set.ready) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    set.Clear();
    int pupil = 0;
    for (auto _ : state) {
        pupil = pupil % kParagraphDownloadsPupils + 1;
        if (qm::DownloadDocument(qm::Credentials{kParagraphDownloadsLogin, kParagraphDownloadsPassword}, 0, 5000 + pupil, pupil, 101, kParagraphDownloadsReport, 0, 3, 0).count != kParagraphSubjects) {
            state.SkipWithError("the pupil's paragraphs did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_DownloadDocumentOfOnePupil)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
