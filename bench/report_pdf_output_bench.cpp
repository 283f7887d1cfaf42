#include <QHash>
#include <QString>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_loaded_reports.h"
#include "bench_pupil.h"
#include "bench_support.h"
#include "core/credentials.h"
#include "core/sinks.h"
#include "editor/open_report.h"
#include "editor/output_pages.h"
#include "handlers/output_commands.h"
#include "model/content_state.h"
#include "model/page_range.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "pdf/pdf_state.h"
#include "render/page_item_release.h"
#include "render/page_layout.h"
#include "render/report_pdf.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "toolkit/windows.h"
#include "ui/progress_windows.h"
#include "ui/window_state.h"

namespace {

constexpr int kReportPupils = 30;
constexpr int kReportPdfSubjects = 10;
constexpr qint32 kFirstPupil = 100;

// Thirty listed pupils of the school's report set, each with ten subjects of
// about 1,200 characters, their documents loaded this run: some three pages
// a pupil.
void SetUpClass(const QString& userFolder) {
    bench::ResetLoadedReports(5);
    qm::userSettings = qm::UserSettings();
    qm::dataFolders.userFolder = userFolder;

    qm::ReportRecord set;
    set.id = 5;
    set.name = QStringLiteral("Summer 2025");
    qm::schoolRecords.reportList.append(set);
    const qm::StudentRecord first = bench::AddPupilWithParagraphs(kReportPdfSubjects, kFirstPupil);
    const QHash<QString, qm::ParagraphRecord> paragraphs = qm::reportContent.paragraphMap;
    for (int p = 0; p < kReportPupils; ++p) {
        qm::StudentRecord pupil = first;
        pupil.id = kFirstPupil + p;
        pupil.forename = QStringLiteral("Pupil");
        pupil.surname = QString::number(p + 1);
        pupil.upn = QStringLiteral("A%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        // The first pupil's record is the one made with the paragraphs: it
        // takes the name too, or the progress window would be told no name.
        if (p > 0) qm::schoolRecords.studentList.append(pupil);
        else qm::schoolRecords.studentList.last() = pupil;
        for (auto it = paragraphs.begin(); it != paragraphs.end(); ++it) {
            qm::ParagraphRecord paragraph = it.value();
            paragraph.student_id = pupil.id;
            qm::reportContent.paragraphMap.insert(QString::number(100000 * (p + 1) + it.key().toInt()), paragraph);
        }
        qm::DocumentRecord document;
        document.id = 500 + p;
        document.student_id = pupil.id;
        document.report_id = 5;
        document.paragraphsLoadedAt = 1;
        qm::reportContent.documentMap.insert(qm::DocumentKey(5, pupil.id), document);
        qm::schoolRecords.studentRows[size_t(p)] = pupil;
    }
    qm::schoolRecords.studentRowCount = kReportPupils;
    qm::reportPage.currentStudentId = kFirstPupil;
    bench::OpenEditorSide();
    if (!tk::WindowExists(qm::kPrintingProgressWindow)) qm::CreateProgressWindows();
    qm::OpenStudentDocument(qm::Credentials{}, 1);
}

void TearDownClass() {
    qm::ClearPageItems(0);
    for (const int window : {qm::kMainWindow, qm::kPrintingProgressWindow, qm::kConnectionProgressWindow})
        tk::CloseWindow(window);
}

// "Report as PDF" of all 30 listed pupils into one file at 127 dpi, through
// the command as the menu runs it: questions answered, each pupil opened,
// drawn at half the page width and written, the progress window stepped and
// its Cancel given its 70 ms twice a pupil, the file saved and the first
// pupil opened again. Goal: under 100 ms a pupil.
void BM_ReportAsPdfThirtyPupils(benchmark::State& state) {
    QTemporaryDir dir;
    SetUpClass(dir.path() + QStringLiteral("/"));
    qm::Sinks saved = qm::sinks;
    qm::sinks.ask = [](const qm::Notice&) { return qm::kAnswerYes; };
    qm::sinks.show = [](const qm::Notice&) { return qm::kAnswerOk; };
    tk::systemOpenRecord.recording = true;
    tk::requesterScript.active = true;
    qm::userSettings.HighQualityPDF = 0;
    const double start = bench::WallSeconds();
    for (auto _ : state) {
        tk::requesterScript.answers = {dir.path()};
        qm::ReportAsPdf(true);
    }
    state.counters["msPerPupil"] = (bench::WallSeconds() - start) * 1000.0 / (double(state.iterations()) * kReportPupils);
    tk::requesterScript.reset();
    tk::systemOpenRecord.reset();
    qm::sinks = saved;
    TearDownClass();
}
BENCHMARK(BM_ReportAsPdfThirtyPupils)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same work without the progress window's waits: for each pupil the
// pages composed beside the open pupil, drawn at 127 dpi and written into
// one document, which is then saved.
void BM_PdfWorkOfThirtyPupils(benchmark::State& state) {
    QTemporaryDir dir;
    SetUpClass(dir.path() + QStringLiteral("/"));
    const double start = bench::WallSeconds();
    for (auto _ : state) {
        qm::PdfDocument doc;
        qm::PdfCreateWrapper(doc, QString(), QString(), QString());
        for (int p = 0; p < kReportPupils; ++p) {
            const qm::PageSet pages =
                qm::ComposePupilPages(qm::Credentials(), kFirstPupil + p, [](int pageWidth) { return pageWidth / 2; });
            qm::WriteReportPdf(doc, pages.Pages(), pages.pupilId, pages.SelectedPages(), 0, QStringLiteral("Pupil"), 0);
        }
        qm::PdfSaveWrapper(doc, dir.path() + QStringLiteral("/class.pdf"));
    }
    state.counters["kB"] = double(QFileInfo(dir.path() + QStringLiteral("/class.pdf")).size()) / 1024.0;
    state.counters["msPerPupil"] = (bench::WallSeconds() - start) * 1000.0 / (double(state.iterations()) * kReportPupils);
    TearDownClass();
}
BENCHMARK(BM_PdfWorkOfThirtyPupils)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
