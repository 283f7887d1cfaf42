// The data-protection archive: saving a generated school of 600 pupils, 12
// subjects and 2 report sets from its cache through the export window (goal:
// under 3 s), and finding an entry in the index of a 100,000-entry archive
// (goal: under 1 µs).

#include "bench_support.h"
#include "core/archive_reader.h"
#include "core/sinks.h"
#include "exchange/gdpr_export_window.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <archive.h>
#include <archive_entry.h>

#include <random>
#include <vector>

namespace {

// These give 600 * 12 * 2 = 14,400 paragraph files.
constexpr int kBenchPupils = 600;
constexpr int kBenchSubjects = 12;
constexpr int kBenchReportSets = 2;
constexpr int kBenchEntries = 100000;

void PutCachedFile(const QString& path, const QByteArray& bytes) {
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// A school's cache as a full download leaves it: the lists, a documents
// list and one paragraph file per pupil and subject in each report set.
struct GdprCachedSchool {
    // Deletes the folder and everything in it when the school is destroyed.
    QTemporaryDir dir;
    QString root;
    GdprCachedSchool() {
        // Ends in a slash because file names are added straight onto it.
        root = QDir(dir.path()).canonicalPath() + QLatin1Char('/');
        QByteArray pupils = "{\"status\":\"ok\",\"students\":[";
        for (int p = 1; p <= kBenchPupils; ++p)
            pupils += "{\"id\":" + QByteArray::number(p) + ",\"forename\":\"Rm9yZW5hbWU\",\"surname\":\"U3VybmFtZQ\"},";
        // Takes off the comma after the last pupil, which JSON does not allow. This counts on at
        // least one pupil having been written.
        pupils.chop(1);
        pupils += "]}";
        PutCachedFile(root + "getstudents.json", pupils);
        for (const char* list : {"getdetails", "getusers", "getforms", "getprofiles", "getsubjects", "getimages"})
            PutCachedFile(root + list + ".json", QByteArray("{\"status\":\"ok\",\"") + list + "\":[]}");
        QByteArray reports = "{\"status\":\"ok\",\"reports\":[";
        for (int r = 1; r <= kBenchReportSets; ++r) reports += "{\"id\":" + QByteArray::number(40 + r) + "},";
        reports.chop(1);
        reports += "]}";
        PutCachedFile(root + "getreports.json", reports);
        // Runs on through both report sets, so no file name comes twice: the first set has 1 to
        // 7200, the second 7201 to 14400.
        int paragraph = 1;
        const QByteArray body = "body = " + QByteArray(400, 'Q') + "\n";
        for (int r = 1; r <= kBenchReportSets; ++r) {
            const QString set = root + "data/" + QString::number(40 + r) + "/";
            PutCachedFile(set + "getdocuments.json", QByteArray(20000, ' '));
            for (int p = 1; p <= kBenchPupils; ++p)
                for (int s = 0; s < kBenchSubjects; ++s)
                    PutCachedFile(set + QString::number(p) + "/" + QString::number(paragraph++) + ".txt",
                            "\xEF\xBB\xBF\nreport = 41\nstudent = " + QByteArray::number(p) + "\n" + body);
        }
    }
};

// Clicks a button without a mouse by sending it a press and a release. Both are needed, as a Qt
// button acts on a release that follows its own press. A control that does not exist is passed
// over.
void ClickExportButton(int control) {
    QWidget* button = tk::detail::ControlWidget(control);
    if (button == nullptr) return;
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The second button argument is what is still held down after the event: the left button for
    // the press, none for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
}

// From opening the window (only the cache to save) to the archive closed.
void BM_SaveGdprCachedSchool(benchmark::State& state) {
    bench::EnsureApplication();
    // Writing the thousands of files happens here, before the loop, and so is not timed.
    static GdprCachedSchool school;
    qm::dataFolders.programDataFolder = school.root;
    qm::dataFolders.cacheFolder = school.root;
    qm::signInState.gdprBackupDate = 0;
    // Kept so that the real questions and notices can be put back after the loop; until then both
    // are answered at once without a dialog.
    const qm::Sinks saved = qm::sinks;
    qm::sinks.ask = [](const qm::Notice&) { return int(qm::kAnswerNo); };
    qm::sinks.show = [](const qm::Notice&) { return int(qm::kAnswerOk); };
    QTemporaryDir out;
    tk::requesterScript.active = true;
    qint64 bytes = 0;
    for (auto _ : state) {
        // One answer per pass for the file requester. The name has no extension, yet the result is
        // looked for as school.gdpr.
        tk::requesterScript.answers.push_back(out.filePath(QStringLiteral("school")));
        bool clicked = false;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&clicked] {
            QWidget* save = tk::detail::ControlWidget(qm::kGdprExportSaveButton);
            // Checked every 5 ms until the button exists and is enabled, so a pass may include a
            // few milliseconds of waiting. The flag keeps a later tick from clicking again.
            if (!clicked && save != nullptr && save->isEnabled()) {
                clicked = true;
                ClickExportButton(qm::kGdprExportSaveButton);
            }
        });
        // Must start before the window opens, because the call that opens it runs the whole export
        // and the ticks arrive while it is running.
        ticker.start();
        qm::OpenGdprDataExportWindow(qm::Credentials{QStringLiteral("larkspur"), QStringLiteral("secret")}, 7);
        ticker.stop();
        bytes = QFileInfo(out.filePath(QStringLiteral("school.gdpr"))).size();
        // Removed so that the next pass does not meet an existing file.
        QFile::remove(out.filePath(QStringLiteral("school.gdpr")));
    }
    tk::requesterScript.reset();
    qm::sinks = saved;
    state.counters["archive_bytes"] = double(bytes);
    state.counters["paragraphs"] = double(kBenchPupils * kBenchSubjects * kBenchReportSets);
}
BENCHMARK(BM_SaveGdprCachedSchool)->Unit(benchmark::kMillisecond)->Iterations(3);

// An archive of 100,000 small entries, indexed once.
qm::ArchiveReader& LargeIndex() {
    // The function literal runs once, on the first call, and later calls get the finished index.
    static qm::ArchiveReader reader = [] {
        // The buffer does not grow. At 64 MiB it leaves about 671 bytes for each of the 100,000
        // entries, including names and headers.
        std::vector<char> buffer(64 << 20);
        size_t used = 0;
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        archive_write_set_options(a, "zip:compression=store");
        archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
        for (int i = 1; i <= kBenchEntries; ++i) {
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, ("paragraph" + std::to_string(i) + ".txt").c_str());
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0600);
            // The size has to be given before the header is written and must match the one byte of
            // data that follows.
            archive_entry_set_size(entry, 1);
            archive_write_header(a, entry);
            archive_write_data(a, "x", 1);
            archive_entry_free(entry);
        }
        // Closing writes the zip's central directory, so the length in used is final only after
        // this.
        archive_write_close(a);
        archive_write_free(a);
        qm::ArchiveReader indexed;
        // QByteArray takes a copy of the bytes, so the index does not depend on the buffer, which
        // is gone when the function returns.
        qm::OpenArchiveBytes(QByteArray(buffer.data(), qsizetype(used)), indexed);
        return indexed;
    }();
    return reader;
}

void BM_FindArchiveEntry(benchmark::State& state) {
    qm::ArchiveReader& reader = LargeIndex();
    if (reader.names.size() != kBenchEntries) {
        state.SkipWithError("the archive was not indexed");
        return;
    }
    // A fixed seed gives the same names in each run, which keeps the times comparable.
    std::mt19937 pick(7);
    std::vector<QString> wanted;
    // The names are made before the loop so that building them is not timed. They differ from the
    // stored ones by a leading space and capitals. Numbers run from 1 to 100,100, so about one in
    // a thousand names an entry that does not exist.
    for (int i = 0; i < 1024; ++i)
        wanted.push_back(QStringLiteral(" Paragraph%1.TXT").arg(1 + int(pick() % (kBenchEntries + 100))));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::FindArchiveEntry(reader, wanted[next]));
        // Goes round the 1,024 names without a division: 1023 + 1 is 1024, and 1024 & 1023 is 0.
        // It works only while the number of names is a power of two.
        next = (next + 1) & 1023;
    }
}
BENCHMARK(BM_FindArchiveEntry);

}  // namespace
