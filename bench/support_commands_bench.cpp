// The support commands: converting an older product's packed custom bank of
// 10,000 records (goal: under 20 ms), and backing up a generated data folder
// of 5,000 files and 50 MB for support (goal: under 3 s).

#include "bench_support.h"
#include "core/sinks.h"
#include "handlers/support_commands.h"
#include "model/session_state.h"
#include "support/custom_bank_writer.h"
#include "text/custom_bank_conversion.h"
#include "toolkit/requesters.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kBankRecords = 10000;
constexpr int kBackupFiles = 5000;
constexpr int kBackupFileBytes = 10 * 1000;  // 5,000 files, 50 MB

// Headings every 50 records, statements with placeholder codes between.
QByteArray LargeCustomBank(qm_test::CustomBankBody packing) {
    QList<qm_test::CustomBankEntry> records;
    records.reserve(kBankRecords);
    for (int n = 0; n < kBankRecords; ++n) {
        // Gives 200 headings and 9,800 statements. The first number of a heading is 0 at every
        // 500th record and 1 at the others: records 0 and 500 get 0, record 50 gets 1. In the
        // statements a letter after \x1b must not be a hex digit, or the compiler would read it as
        // part of the escape.
        if (n % 50 == 0)
            records.append({n % 500 == 0 ? 0 : 1, 3, "*Heading " + QByteArray::number(n) + "|note"});
        else
            records.append({0, 0, "12 \x1bG works hard and \x1bI effort in lesson " + QByteArray::number(n) +
                                      " shows real progress."});
    }
    return qm_test::CustomBankFile(records, packing);
}

void BM_ConvertPackedCustomBank(benchmark::State& state) {
    // The argument picks the packing, 0 for Zip and 1 for Lzma. The file is packed here, before
    // the loop, so only the conversion is timed.
    const QByteArray file = LargeCustomBank(state.range(0) == 0 ? qm_test::CustomBankBody::Zip
                                                                : qm_test::CustomBankBody::Lzma);
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> bank = qm::ConvertCustomBank(file);
        // A failed conversion shows up as -1 in the bank_bytes counter.
        bytes = bank ? bank->size() : -1;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = kBankRecords;
    state.counters["bank_bytes"] = double(bytes);
}
BENCHMARK(BM_ConvertPackedCustomBank)->Arg(0)->Arg(1)->ArgName("lzma")->Unit(benchmark::kMillisecond);

// Accounts, teachers and report sets, each file of paragraph-like text with
// a random tail, so that it deflates about as a real data folder does.
struct GeneratedDataFolder {
    // Owns the folder on disk and deletes it with everything in it when destroyed, so the object
    // must outlive each use of root.
    QTemporaryDir dir;
    // Ends with a slash, because the folder names below are appended to it directly.
    QString root;
    GeneratedDataFolder() {
        root = QDir(dir.path()).canonicalPath() + QStringLiteral("/data/");
        // The fixed seed gives the same files on each run, so that archive sizes can be compared.
        QRandomGenerator random(11);
        QByteArray tail(kBackupFileBytes / 2, '\0');
        for (int n = 0; n < kBackupFiles; ++n) {
            // 4 and 25 both divide 100, so n % 100 alone settles the path: there are 100 folders
            // with 50 files each. File 57 goes to account1/teacher7/backups/57/.
            const QString folder = root + QStringLiteral("account%1/teacher%2/backups/%3/")
                                              .arg(n % 4)
                                              .arg(n % 25)
                                              .arg(n % 100);
            QDir().mkpath(folder);
            for (char& c : tail) c = char('A' + random.bounded(26));
            // 178 repeats of 28 characters make 4,984; with the 7 in front and the 5,000 of the
            // tail a file has 9,991 bytes, just under the limit that truncate sets.
            QByteArray text = "text = " + QByteArray("Works hard in every lesson. ").repeated(kBackupFileBytes / 56);
            text += tail;
            text.truncate(kBackupFileBytes);
            QFile file(folder + QString::number(n) + QStringLiteral(".000"));
            if (file.open(QIODevice::WriteOnly)) file.write(text);
        }
    }
};

void BM_SupportBackupOfAGeneratedDataFolder(benchmark::State& state) {
    // Static, so the 5,000 files are written only once even if the function is entered again.
    static GeneratedDataFolder data;
    qm::dataFolders.programDataFolder = data.root;
    const qm::Sinks saved = qm::sinks;
    // Answers the questions and notices of the command at once, so that no dialog waits for a
    // user. The real sinks come back after the loop.
    qm::sinks.ask = [](const qm::Notice&) { return int(qm::kAnswerYes); };
    qm::sinks.show = [](const qm::Notice&) { return int(qm::kAnswerOk); };
    QTemporaryDir out;
    // Lies in a temporary folder of its own, outside the data folder, so the archive is not among
    // the files backed up.
    const QString archive = out.filePath(QStringLiteral("support.zip"));
    tk::requesterScript.active = true;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Queues the file name that the save requester would have asked for; each pass needs a new
        // one.
        tk::requesterScript.answers.push_back(archive);
        qm::CreateSupportBackup();
        // Measures and deletes the archive off the clock, so that the next pass starts without an
        // old file at that path.
        state.PauseTiming();
        bytes = QFileInfo(archive).size();
        QFile::remove(archive);
        state.ResumeTiming();
    }
    tk::requesterScript.reset();
    qm::sinks = saved;
    state.counters["files"] = kBackupFiles;
    state.counters["archive_bytes"] = double(bytes);
}
// Fixed at three passes, as one may take seconds; otherwise the library would choose the number
// itself.
BENCHMARK(BM_SupportBackupOfAGeneratedDataFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
