// The memory the three CSV imports take, from the file on disk to what the
// import keeps at its end, in a process of its own: its peak above where it
// started (peak_x_file, as a multiple of the file's size) and what it still
// held at the end (kept_x_file). The pupil wizard keeps its rows' texts for
// its list; a case of its own keeps them as the list's compact rows keep
// them, the floor of that import, and another the whole wizard window: the
// CSV chosen through its button, every row in its list and the list drawn
// into the window. The attendance and assessment imports read the file
// twice, once to check every value and once to send, and keep no rows.
// Shapes that are no school's export but any file can have: the wizard fed
// short rows ("a,b" a line, names repeated or each once) as a CSV, as a
// names text file and as a transfer file of countless one-name pupils, an
// assessment file whose one header row has millions of columns, and a
// transfer file with one element of countless attributes.
//
// The goal: a peak of at most four times the file, and of at most 4 MB for
// a file under 1 MB. A listed row costs the window about 90 bytes whatever
// its length in the file (the view's item 40, the row's index 12, its text),
// so a file of short rows costs more than its size; the list holds at most
// 20,000 rows, so that cost is the window's own and bounded (under 2 MB),
// not a growth over the file: from 1 MB on it is under 4 times the file, and
// at 100 KB it is still some 1 MB (11 to 13 times the file), which the
// 100 KB cases show.

#include "bench_process.h"
#include "bench_support.h"

#include "admin/pupil_wizard_window.h"
#include "core/sinks.h"

#include "core/csv_import.h"
#include "model/assessment_import_rows.h"
#include "model/attendance_import_rows.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "toolkit/compact_rows.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <malloc.h>

namespace {

constexpr qsizetype kCsvPeakKilobyte = 1024;
constexpr qsizetype kCsvPeakMegabyte = 1024 * kCsvPeakKilobyte;

// The sizes of file measured, in KB: 1 MB and 16 MB, and for the wizard and
// the odd shapes 100 KB too, where the list's cost a row outweighs a file
// of short rows.
void PeakSizes(benchmark::internal::Benchmark* b) { b->Arg(1024)->Arg(16 * 1024); }
void ShapePeakSizes(benchmark::internal::Benchmark* b) { b->Arg(100)->Apply(PeakSizes); }

// Rows `row(i)` after `head` until the file is `size` bytes.
QByteArray CsvOfSize(QByteArray head, qsizetype size, const std::function<QByteArray(int)>& row) {
    head.reserve(size + 256);
    for (int i = 0; head.size() < size; ++i) head += row(i);
    return head;
}

QByteArray PupilExportOfSize(qsizetype size) {
    return CsvOfSize("Larkspur Primary School export\r\n,,,,,,,\r\n"
                     "UPN,Legal Forename,Forename,Surname,Gender,Date of Birth,Reg Group,Primary Email\r\n",
                     size, [](int i) {
                         const QByteArray n = QByteArray::number(i);
                         return "A99912" + QByteArray::number(1000000 + i) + ",FORENAME" + n + ",forename" + n +
                                ",\"mcsurname-" + n + "\"," + (i % 2 == 0 ? "Girl" : "Boy") + ',' +
                                QByteArray::number(1 + i % 28) + '/' + QByteArray::number(1 + i % 12) + "/20" +
                                QByteArray::number(12 + i % 6) + ',' + QByteArray::number(1 + i % 6) +
                                char('A' + i % 7) + ",\"p" + n + "@x.org, q" + n + "@x.org\"\r\n";
                     });
}

QByteArray AttendanceExportOfSize(qsizetype size) {
    return CsvOfSize("Attendance report\r\n\r\nUPN,Surname,Forename,Present AEA,Late,Unauthorised,Possible\r\n", size,
                     [](int i) {
                         const QByteArray n = QByteArray::number(i);
                         return "A99912" + QByteArray::number(1000000 + i) + ",Surname" + n + ",Forename" + n + ',' +
                                QByteArray::number(100 + i % 20) + ',' +
                                (i % 9 == 0 ? QByteArray() : QByteArray::number(i % 3)) + ',' +
                                QByteArray::number(i % 4) + ",124\r\n";
                     });
}

QByteArray AssessmentExportOfSize(qsizetype size) {
    return CsvOfSize("Assessment export\r\n\r\nUPN,Surname,ResultMaths,Maths_Judgement,ResultEnglish,"
                     "English_Judgement,ResultScience,Science_Judgement\r\n",
                     size, [](int i) {
                         static const char* const judgements[] = {"Below", "At", "Above", "NULL"};
                         return "A99912" + QByteArray::number(1000000 + i) + ",Surname" + QByteArray::number(i) +
                                ",4b," + judgements[i % 4] + ",5c," + judgements[(i + 1) % 4] + ",," +
                                judgements[(i + 2) % 4] + "\r\n";
                     });
}

QByteArray ShortRowsCsvOfSize(qsizetype size) {
    return CsvOfSize("Forename,Surname\r\n", size, [](int i) { return "a" + QByteArray::number(i % 1000) + ",b\r\n"; });
}

// Each name once: the twin check finds no two rows alike.
QByteArray DistinctShortRowsCsvOfSize(qsizetype size) {
    return CsvOfSize("Forename,Surname\r\n", size, [](int i) { return "a" + QByteArray::number(i) + ",b\r\n"; });
}

QByteArray ShortNamesOfSize(qsizetype size) {
    return CsvOfSize(QByteArray(), size, [](int i) { return "a" + QByteArray::number(i % 1000) + " b\r\n"; });
}

// One header row of as many columns as the size allows, and one pupil.
QByteArray WideAssessmentOfSize(qsizetype size) {
    QByteArray head = "UPN,ResultMaths,Maths_Judgement";
    head.reserve(size + 64);
    for (int i = 0; head.size() < size - 32; ++i) head += ",c";
    return head + "\r\nA1,4b,At\r\n";
}

// Pupils of a forename each until the file is `size` bytes.
QByteArray TransferPupilsOfSize(qsizetype size) {
    QByteArray xml = "<CTfile><CTFpupilData>";
    xml.reserve(size + 64);
    for (int i = 0; xml.size() < size - 32; ++i) xml += "<Pupil><Forename>a" + QByteArray::number(i % 1000) + "</Forename></Pupil>";
    return xml + "</CTFpupilData></CTfile>";
}

// One pupil element carrying attributes until the file is `size` bytes.
QByteArray WideTransferOfSize(qsizetype size) {
    QByteArray xml = "<CTfile><CTFpupilData><Pupil";
    xml.reserve(size + 128);
    for (int i = 0; xml.size() < size - 96; ++i) xml += " a" + QByteArray::number(i) + "=\"\"";
    return xml + "><Forename>Ann</Forename></Pupil></CTFpupilData></CTfile>";
}

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CsvPeakForms() {
    using namespace qm;
    schoolRecords.formList.clear();
    for (int f = 0; f < 42; ++f) {
        FormRecord form;
        form.id = 100 + f;
        form.name = QStringLiteral("%1%2").arg(1 + f % 6).arg(QChar(u'A' + f / 6));
        schoolRecords.formList.append(form);
    }
}

// What each import keeps of the file at its end, and the rows it read.
struct CsvImportRun {
    qsizetype rows = 0;
    QStringList kept;
};

// The pupil wizard's CSV import, up to the row texts its list takes.
CsvImportRun ImportPupilCsv(const QString& path) {
    CsvImportRun run;
    QByteArray bytes = ReadWholeFile(path);
    qm::ImportCounts counts;
    qm::ReadCsvExportRows(bytes, [&run](const qm::ImportRow& row) { run.kept << qm::ImportRowText(row); }, counts);
    bytes = QByteArray();
    run.rows = counts.added;
    return run;
}

// The same, each row kept as the wizard's list keeps it: in compact rows,
// with no view. What the rows hold is the import's floor.
CsvImportRun ImportPupilCsvIntoCompactRows(const QString& path) {
    static std::unique_ptr<tk::CompactRows> rows;
    rows.reset();
    rows = std::make_unique<tk::CompactRows>(QStringList(), qm::kImportColumns);
    CsvImportRun run;
    QByteArray bytes = ReadWholeFile(path);
    qm::ImportCounts counts;
    qm::ReadCsvExportRows(
        bytes, [](const qm::ImportRow& row) { rows->InsertRow(rows->rowCount(), qm::ImportRowText(row)); }, counts);
    bytes = QByteArray();
    run.rows = counts.added;
    return run;
}

// The wizard window as the administrator fills it through one of its import
// buttons (CSV or Text): the button's question answered, the file chosen,
// the summary shown, and the list drawn with all its rows.
CsvImportRun ImportIntoWizard(int button, const QString& path) {
    tk::ClearItems(qm::kWizardList);
    tk::requesterScript.active = true;
    tk::requesterScript.answers = {path};
    tk::Event click;
    click.kind = tk::kEventControl;
    click.window = qm::kStudentWizardWindow;
    click.control = button;
    click.subtype = tk::kSubClick;
    qm::HandleStudentWizardControl(click);
    QCoreApplication::processEvents();
    // Drawn into the window's own buffer, as on screen: a grab would add an
    // image of the list that the program never makes.
    if (QWidget* list = tk::detail::ControlWidget(qm::kWizardList)) list->repaint();
    CsvImportRun run;
    run.rows = tk::ItemCount(qm::kWizardList);
    return run;
}

CsvImportRun ImportPupilCsvIntoWizard(const QString& path) { return ImportIntoWizard(qm::kWizardCsvButton, path); }

CsvImportRun ImportNamesIntoWizard(const QString& path) { return ImportIntoWizard(qm::kWizardTextButton, path); }

CsvImportRun ImportTransferIntoWizard(const QString& path) { return ImportIntoWizard(qm::kWizardCtfButton, path); }

// The transfer file read as the wizard's CTF button reads it; refused or
// read, the file was taken whole (rows counts it once).
CsvImportRun ImportTransferFile(const QString& path) {
    CsvImportRun run;
    const QByteArray bytes = ReadWholeFile(path);
    const qm::CtfOutcome outcome = qm::ReadCtfRows(bytes);
    run.rows = std::max<qsizetype>(1, qsizetype(outcome.batch.rows.size()));
    return run;
}

// The wizard open over the main window before the figures are taken, the
// administrator's questions answered Yes.
bool OpenWizardForPeak() {
    bench::EnsureApplication();
    qm::signedIn.isAdministrator = 1;
    qm::sinks.ask = [](const qm::Notice&) { return int(qm::kAnswerYes); };
    qm::sinks.show = [](const qm::Notice&) { return int(qm::kAnswerOk); };
    if (!tk::WindowExists(qm::kMainWindow))
        tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Quillmark"), tk::kWindowCloseBox);
    tk::ShowWindow(qm::kMainWindow);
    qm::OpenStudentWizardWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    return tk::WindowVisible(qm::kStudentWizardWindow);
}

// The attendance import: every value checked, then each row as it would be
// sent.
CsvImportRun ImportAttendanceCsv(const QString& path) {
    CsvImportRun run;
    const QByteArray bytes = ReadWholeFile(path);
    const qm::AttendancePass check = qm::ReadAttendanceFile(bytes, [](const qm::AttendanceRow&) { return true; }, 20);
    if (!check.bad.empty()) return run;
    qm::ReadAttendanceFile(
        bytes,
        [&run](const qm::AttendanceRow& row) {
            benchmark::DoNotOptimize(row.upn.constData());
            return ++run.rows > 0;
        },
        0);
    return run;
}

// The assessment import: every judgement checked, then each row as it would
// be written to its pupils' pages.
CsvImportRun ImportAssessmentCsv(const QString& path) {
    CsvImportRun run;
    const QByteArray bytes = ReadWholeFile(path);
    const qm::AssessmentPass check = qm::ReadAssessmentFile(bytes, [](const qm::AssessmentRow&) { return true; }, 20);
    if (!check.bad.empty()) return run;
    qm::ReadAssessmentFile(
        bytes,
        [&run](const qm::AssessmentRow& row) {
            benchmark::DoNotOptimize(row.values.size());
            return ++run.rows > 0;
        },
        0);
    return run;
}

struct CsvPeakFigures {
    double peakBytes = -1;
    double keptBytes = 0;
    double rows = 0;
};

// Runs `import` on the file at `path` in this process, once on `warmUp`
// first (the import's code paged in, the heap this process was given handed
// back: the figures are the file's): the peak is the high-water mark, set
// back to the resident size just before, less that size; what is kept, the
// heap in use at the end less that at the start.
CsvPeakFigures MeasureHere(const QString& path, const QString& warmUp, CsvImportRun (*import)(const QString&)) {
    import(warmUp);
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    CsvPeakFigures measured;
    const qint64 before = bench::OwnStatusKb("VmRSS");
    const auto heapInUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        return double(heap.uordblks + heap.hblkhd);
    };
    const double heapBefore = heapInUse();
    {
        const CsvImportRun run = import(path);
        measured.keptBytes = heapInUse() - heapBefore;
        measured.rows = double(run.rows);
    }
    measured.peakBytes = reset ? double(bench::OwnStatusKb("VmHWM") - before) * 1024 : -1;
    return measured;
}

// The figures a child process writes to `channel`, or a peak of -1.
CsvPeakFigures ReadChildFigures(pid_t child, int channel[2]) {
    CsvPeakFigures figures;
    close(channel[1]);
    if (child < 0 || read(channel[0], &figures, sizeof figures) != sizeof figures) figures.peakBytes = -1;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return figures;
}

// MeasureHere in a forked child process.
CsvPeakFigures MeasureCsvImport(const QString& path, const QString& warmUp, CsvImportRun (*import)(const QString&)) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const CsvPeakFigures measured = MeasureHere(path, warmUp, import);
        _exit(write(channel[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
    }
    return ReadChildFigures(child, channel);
}

// A window's figures are measured in this benchmark program started afresh:
// a forked copy would wait for ever on the painting threads of its parent,
// which it does not have. The fresh copy finds the files and its channel in
// these variables and runs the wizard's case alone.
constexpr char kWizardPeakFiles[] = "QM_WIZARD_PEAK_FILES";
constexpr char kWizardPeakChannel[] = "QM_WIZARD_PEAK_CHANNEL";
constexpr char kWizardPeakCase[] = "QM_WIZARD_PEAK_CASE";

// The wizard's imports a fresh copy can be asked to run, by name.
struct WizardPeakCase {
    const char* name;
    CsvImportRun (*import)(const QString&);
};
constexpr WizardPeakCase kWizardPeakCases[] = {
    {"csv", ImportPupilCsvIntoWizard}, {"names", ImportNamesIntoWizard}, {"ctf", ImportTransferIntoWizard}};

CsvPeakFigures MeasureWizardInFreshProcess(const QString& path, const QString& warmUp,
                                           CsvImportRun (*import)(const QString&)) {
    const char* caseName = "csv";
    for (const WizardPeakCase& c : kWizardPeakCases)
        if (c.import == import) caseName = c.name;
    int channel[2];
    if (pipe(channel) != 0) return {};
    const QByteArray self = bench::OwnExecutable().toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        setenv(kWizardPeakFiles, (path + QLatin1Char('\n') + warmUp).toLocal8Bit().constData(), 1);
        setenv(kWizardPeakChannel, QByteArray::number(channel[1]).constData(), 1);
        setenv(kWizardPeakCase, caseName, 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
        execl(self.constData(), self.constData(), "--benchmark_filter=^BM_PupilWizardWindowPeak/1024/", nullptr);
        _exit(127);
    }
    return ReadChildFigures(child, channel);
}

using CsvPeakMeasure = CsvPeakFigures (*)(const QString&, const QString&, CsvImportRun (*)(const QString&));

void RunCsvPeak(benchmark::State& state, QByteArray (*make)(qsizetype), CsvImportRun (*import)(const QString&),
                CsvPeakMeasure measure = MeasureCsvImport) {
    CsvPeakForms();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    const QString warmUp = folder.filePath(QStringLiteral("small.csv"));
    qsizetype size = 0;
    {
        QFile small(warmUp);
        if (!small.open(QIODevice::WriteOnly) || small.write(make(16 * 1024)) <= 0) {
            state.SkipWithError("the export could not be written");
            return;
        }
    }
    {
        const QByteArray bytes = make(state.range(0) * kCsvPeakKilobyte);
        size = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size) {
            state.SkipWithError("the export could not be written");
            return;
        }
    }
    CsvPeakFigures figures;
    for (auto _ : state) figures = measure(path, warmUp, import);
    if (figures.peakBytes < 0 || figures.rows <= 0) {
        state.SkipWithError("the measuring process failed or read no rows");
        return;
    }
    state.counters["peak_x_file"] = figures.peakBytes / double(size);
    state.counters["kept_x_file"] = figures.keptBytes / double(size);
    state.counters["peak_MB"] = figures.peakBytes / kCsvPeakMegabyte;
    state.counters["rows"] = figures.rows;
}

void BM_PupilCsvImportPeak(benchmark::State& state) { RunCsvPeak(state, PupilExportOfSize, ImportPupilCsv); }
BENCHMARK(BM_PupilCsvImportPeak)->Apply(PeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PupilCsvImportIntoCompactRowsPeak(benchmark::State& state) {
    RunCsvPeak(state, PupilExportOfSize, ImportPupilCsvIntoCompactRows);
}
BENCHMARK(BM_PupilCsvImportIntoCompactRowsPeak)->Apply(PeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fresh copy's side: the wizard opened, then measured as the other cases.
[[noreturn]] void MeasureWizardForParent(const QByteArray& files) {
    const QStringList paths = QString::fromLocal8Bit(files).split(QLatin1Char('\n'));
    const int channel = qEnvironmentVariableIntValue(kWizardPeakChannel);
    CsvPeakFigures measured;
    CsvPeakForms();
    CsvImportRun (*import)(const QString&) = ImportPupilCsvIntoWizard;
    const QByteArray caseName = qgetenv(kWizardPeakCase);
    for (const WizardPeakCase& c : kWizardPeakCases)
        if (caseName == c.name) import = c.import;
    if (paths.size() == 2 && OpenWizardForPeak()) measured = MeasureHere(paths[0], paths[1], import);
    else measured.peakBytes = -1;
    _exit(write(channel, &measured, sizeof measured) == sizeof measured ? 0 : 1);
}

void BM_PupilWizardWindowPeak(benchmark::State& state) {
    if (const QByteArray files = qgetenv(kWizardPeakFiles); !files.isEmpty()) MeasureWizardForParent(files);
    RunCsvPeak(state, PupilExportOfSize, ImportPupilCsvIntoWizard, MeasureWizardInFreshProcess);
}
BENCHMARK(BM_PupilWizardWindowPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// Short rows through the whole window: the list holds at most 20,000 of
// them, so a file of millions of rows keeps a bounded share.
void BM_PupilWizardShortRowsPeak(benchmark::State& state) {
    RunCsvPeak(state, ShortRowsCsvOfSize, ImportPupilCsvIntoWizard, MeasureWizardInFreshProcess);
}
BENCHMARK(BM_PupilWizardShortRowsPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PupilWizardDistinctShortRowsPeak(benchmark::State& state) {
    RunCsvPeak(state, DistinctShortRowsCsvOfSize, ImportPupilCsvIntoWizard, MeasureWizardInFreshProcess);
}
BENCHMARK(BM_PupilWizardDistinctShortRowsPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A names text file through the Text button: read a line at a time into
// the list, never into rows of eight strings first.
void BM_PupilWizardNamesTextPeak(benchmark::State& state) {
    RunCsvPeak(state, ShortNamesOfSize, ImportNamesIntoWizard, MeasureWizardInFreshProcess);
}
BENCHMARK(BM_PupilWizardNamesTextPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A transfer file of countless small pupils through the CTF button.
void BM_PupilWizardTransferPupilsPeak(benchmark::State& state) {
    RunCsvPeak(state, TransferPupilsOfSize, ImportTransferIntoWizard, MeasureWizardInFreshProcess);
}
BENCHMARK(BM_PupilWizardTransferPupilsPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// One header row of millions of columns: only the first 4,096 names kept.
void BM_AssessmentWideHeaderPeak(benchmark::State& state) {
    RunCsvPeak(state, WideAssessmentOfSize, ImportAssessmentCsv);
}
BENCHMARK(BM_AssessmentWideHeaderPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// One element of countless attributes: refused before expat takes it.
void BM_TransferWideElementPeak(benchmark::State& state) { RunCsvPeak(state, WideTransferOfSize, ImportTransferFile); }
BENCHMARK(BM_TransferWideElementPeak)->Apply(ShapePeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AttendanceCsvImportPeak(benchmark::State& state) {
    RunCsvPeak(state, AttendanceExportOfSize, ImportAttendanceCsv);
}
BENCHMARK(BM_AttendanceCsvImportPeak)->Apply(PeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AssessmentCsvImportPeak(benchmark::State& state) {
    RunCsvPeak(state, AssessmentExportOfSize, ImportAssessmentCsv);
}
BENCHMARK(BM_AssessmentCsvImportPeak)->Apply(PeakSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
