// Writing and importing a layout file of 300 sections that name 60 school
// subjects, the import through a service that answers at once (goal: under
// 5 ms each); and files of 1 MB and 16 MB whose groups switch between
// subjects and sections all through, 40 of their 2,000 subjects missing
// (linear: 16 MB at most about 20 times 1 MB). And the memory a file read
// from disk takes, in a process of its own: the peak above where it started
// as a multiple of the file (goal: at most 4), for files of short groups and
// of long section texts.

#include "bench_process.h"
#include "bench_support.h"
#include "core/server_text.h"
#include "layout/layout_files.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct QuietService final : qm::LayoutImportService {
    qm::RequestResult UploadNewSubject(const QString&, const QString&) override { return qm::RequestResult::Ok(); }
    qm::RequestResult UploadNewProfile(const QString&, const QString&, qint64, qint64) override {
        return qm::RequestResult::Ok();
    }
    qm::RequestResult UploadChangedProfile(qint32, const QString&, const QString&, qint64, qint64) override {
        return qm::RequestResult::Ok();
    }
    void DownloadSubjects() override {}
    void DownloadProfiles() override {}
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

// A subject group and a section group in turn until `megabytes` of text;
// subject numbers cycle through 2,000, every 50th missing from the school.
QString SwitchingLayoutFile(int megabytes) {
    QString text = QStringLiteral("[Settings]\r\nAdvanced = 1\r\nNoSubjects = 2000\r\nName = Switching\r\n");
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    text.reserve(size + 200);
    for (int n = 0; text.size() < size; ++n) {
        const int subject = n % 2000 + 1;
        text += QStringLiteral("[Subject%1]\r\nName = %2 %1\r\nBank = clubs\r\n[Section%3]\r\nType = 5\r\nSubject = %1\r\n")
                    .arg(subject)
                    .arg(subject % 50 == 0 ? QStringLiteral("Missing") : QStringLiteral("Club"))
                    .arg(n + 1);
    }
    return text;
}

void BM_ImportSwitchingLayoutFile(benchmark::State& state) {
    SetUpSchool();
    auto& subjects = qm::schoolRecords.subjectList;
    for (int i = 61; i <= 2000; ++i) {
        qm::SubjectRecord s;
        s.id = 100 + i;
        s.name = QStringLiteral("Club %1").arg(i);
        s.bank = QStringLiteral("clubs");
        subjects.append(s);
    }
    const QString text = SwitchingLayoutFile(int(state.range(0)));
    QuietService service;
    for (auto _ : state) benchmark::DoNotOptimize(qm::ImportLayoutFile(text, service));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ImportSwitchingLayoutFile)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Sections of long texts, each naming one of 60 subjects, until `megabytes`.
QString LongTextLayoutFile(int megabytes) {
    QString text = QStringLiteral("[Settings]\r\nAdvanced = 0\r\nBorder = 1\r\nNoSubjects = 60\r\nName = Long\r\n");
    for (int i = 1; i <= 60; ++i) text += QStringLiteral("[Subject%1]\r\nName = Club %1\r\nBank = clubs\r\n").arg(i);
    const QString words = QStringLiteral("[name] has worked hard in [subject] and read widely; ").repeated(40);
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    text.reserve(size + 4096);
    for (int n = 0; text.size() < size; ++n)
        text += QStringLiteral("[Section%1]\r\nType = S\r\nSubject = %2\r\nPreText = Progress\r\nText = %3\r\n")
                    .arg(n + 1)
                    .arg(n % 60 + 1)
                    .arg(words);
    return text;
}

// The peak resident memory above the start of LoadLayoutFile on `path`, in
// a forked child, after one import of a small file pages the code in.
double LayoutLoadPeakBytes(const QString& path, const QString& warmUp) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QuietService service;
        qm::LoadLayoutFile(warmUp, service);
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const qint64 before = bench::OwnStatusKb("VmRSS");
        const QString failure = qm::LoadLayoutFile(path, service);
        const double peak = reset && failure.isEmpty() ? double(bench::OwnStatusKb("VmHWM") - before) * 1024 : -1;
        _exit(write(channel[1], &peak, sizeof peak) == sizeof peak ? 0 : 1);
    }
    close(channel[1]);
    double peak = -1;
    if (child < 0 || read(channel[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return peak;
}

void RunLayoutLoadPeak(benchmark::State& state, QString (*make)(int)) {
    SetUpSchool();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.pfl"));
    const QString warmUp = folder.filePath(QStringLiteral("small.pfl"));
    const auto writeFile = [](const QString& to, const QByteArray& bytes) {
        QFile file(to);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // Just under the size limit: 16 MB of text less what its last group adds.
    const int megabytes = int(state.range(0));
    QByteArray bytes = make(megabytes).toUtf8();
    if (bytes.size() > qm::kLayoutFileSizeLimit) bytes.truncate(bytes.lastIndexOf("[Section", qm::kLayoutFileSizeLimit));
    if (!writeFile(path, bytes) || !writeFile(warmUp, make(1).toUtf8().left(64 * 1024))) {
        state.SkipWithError("the file could not be written");
        return;
    }
    double peak = -1;
    for (auto _ : state) peak = LayoutLoadPeakBytes(path, warmUp);
    if (peak < 0) {
        state.SkipWithError("the measuring process failed or the import was refused");
        return;
    }
    state.counters["peak_x_file"] = peak / double(bytes.size());
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
}

void BM_LayoutFileLoadPeakSwitching(benchmark::State& state) { RunLayoutLoadPeak(state, SwitchingLayoutFile); }
BENCHMARK(BM_LayoutFileLoadPeakSwitching)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LayoutFileLoadPeakLongTexts(benchmark::State& state) { RunLayoutLoadPeak(state, LongTextLayoutFile); }
BENCHMARK(BM_LayoutFileLoadPeakLongTexts)->Arg(1)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
