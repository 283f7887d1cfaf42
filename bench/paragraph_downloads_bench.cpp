// The paragraphs of a generated report set (600 pupils, 12 subjects) from an
// in-process stand-in on loopback, with the local cache file of every
// paragraph written; and one pupil's document as opening the pupil asks for
// it. Goals: under 3 s and under 100 ms.

#include "bench_hub.h"
#include "bench_support.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "sync/pupil_document.h"
#include "sync/report_set_paragraphs.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPupils = 600;
constexpr int kSubjects = 12;
constexpr int kReport = 7;
const QString kLogin = QStringLiteral("teacher1");
const QString kPassword = QStringLiteral("Heather2025");

// The stand-in's fixture form of one report set of the benchmark's size.
std::string GeneratedReportSet() {
    const std::string text =
        "[Forename] has worked hard in [subject] this term and [he/she] reads with growing confidence. "
        "[He/She] should keep practising at home [?check]; well done!";
    std::string s = "{\"clock\":\"2025-03-10 10:00:00\",\"accounts\":[{\"code\":\"brackenfield\",\"customer\":4001,";
    s += "\"stamps\":{\"reports\":\"2025-03-03 09:06:00\"},\"details\":{\"report\":7},";
    s += "\"users\":[{\"id\":1,\"login\":\"teacher1\",\"fullname\":\"Teacher 1\",\"access\":\"*|*\",";
    s += "\"password\":\"Heather2025\"}],";
    s += "\"reports\":[{\"id\":7,\"name\":\"Spring 2025\",\"layout_id\":1,\"documents\":\"2025-03-03 15:00:00\"}],";
    std::string students = "\"students\":[";
    std::string documents = "\"documents\":[";
    std::string paragraphs = "\"paragraphs\":[";
    int paragraph = 100000;
    for (int pupil = 1; pupil <= kPupils; ++pupil) {
        const std::string id = std::to_string(pupil);
        const std::string document = std::to_string(5000 + pupil);
        if (pupil > 1) {
            students += ',';
            documents += ',';
        }
        students += "{\"id\":" + id + ",\"forename\":\"Pupil\",\"surname\":\"" + id + "\",\"form_id\":101}";
        documents += "{\"id\":" + document + ",\"state_id\":2,\"student_id\":" + id +
                     ",\"form_id\":101,\"report_id\":7,\"year\":3,\"year_id\":3}";
        for (int subject = 1; subject <= kSubjects; ++subject) {
            if (paragraph > 100000) paragraphs += ',';
            paragraphs += "{\"id\":" + std::to_string(++paragraph) + ",\"report_id\":7,\"document_id\":" + document +
                          ",\"student_id\":" + id + ",\"subject_id\":-" + std::to_string(subject) +
                          ",\"state_id\":2,\"assessment_id\":2,\"assesstext\":\"\",\"words\":27,\"user_id\":1," +
                          "\"created_on\":\"2025-02-10 16:00:00\",\"updated_on\":\"2025-03-03 15:00:00\"," +
                          "\"locked\":\"\",\"body\":\"" + text + "\",\"grade\":\"EXS\",\"scaler\":0}";
        }
    }
    s += students + "]," + documents + "]," + paragraphs + "]}]}";
    return s;
}

// A stand-in serving the generated set and a private data folder, kept for
// the whole run.
struct BenchSet : bench::BenchHub {
    bool ready = false;

    BenchSet() {
        bench::EnsureApplication();
        if (!StartHub(GeneratedReportSet())) return;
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
        qm::schoolRecords.currentReportId = kReport;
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
        if (qm::DownloadParagraphs(kLogin, kPassword, kReport, 0) != kPupils * kSubjects) {
            state.SkipWithError("the paragraphs did not all arrive");
            return;
        }
    }
    if (!QFile::exists(qm::dataFolders.documentsFolder + QStringLiteral("7/600/107200.txt")))
        state.SkipWithError("the cache was not written");
}
BENCHMARK(BM_DownloadParagraphsOfAReportSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadDocumentOfOnePupil(benchmark::State& state) {
    BenchSet& set = Set();
    if (!set.ready) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    set.Clear();
    int pupil = 0;
    for (auto _ : state) {
        pupil = pupil % kPupils + 1;
        if (qm::DownloadDocument(kLogin, kPassword, 0, 5000 + pupil, pupil, 101, kReport, 0, 3, 0) != kSubjects) {
            state.SkipWithError("the pupil's paragraphs did not arrive");
            return;
        }
    }
}
BENCHMARK(BM_DownloadDocumentOfOnePupil)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
