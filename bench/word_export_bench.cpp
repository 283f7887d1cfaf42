#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_loaded_reports.h"
#include "core/file_writer.h"
#include "editor/open_report.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "text/rtf_export.h"
#include "text/rtf_template_merge.h"
#include "text/text_state.h"
#include "toolkit/windows.h"
#include "ui/window_state.h"

namespace {

constexpr int kWordPupils = 300;
constexpr int kWordSubjects = 10;
constexpr qint32 kReportSet = 5;

// `kWordPupils` pupils of one layout boxing `kWordSubjects` subjects, each subject a
// paragraph of about 600 characters with placeholders, markup and accents,
// every document's paragraphs already loaded.
void WordSetUpSchool() {
    bench::ResetLoadedReports(kReportSet);
    qm::ReportRecord set;
    set.id = kReportSet;
    set.name = QStringLiteral("Spring 2025");
    qm::schoolRecords.reportList.append(set);
    QString layout = QStringLiteral("1");
    for (int id = 1; id <= kWordSubjects; ++id) {
        qm::SubjectRecord subject;
        subject.id = id;
        subject.name = QStringLiteral("Subject %1").arg(id);
        qm::schoolRecords.subjectList.append(subject);
        layout += QStringLiteral("%1S,%2,,,,0,0,0,0").arg(id == 1 ? QString() : QStringLiteral(":")).arg(id);
    }
    qm::ProfileRecord profile;
    profile.id = 20;
    profile.advanced = 0;
    profile.sectionlist = layout;
    qm::schoolRecords.profileList.append(profile);

    const QString sentence =
        QStringLiteral("[Forename] has worked with [b]real care[/b] in [subject]; [he/she] reads caf\u00e9 menus. ");
    QString body;
    while (body.size() < 600) body += sentence;
    int paragraphId = 1000;
    for (qint32 pupilId = 1; pupilId <= kWordPupils; ++pupilId) {
        qm::StudentRecord pupil;
        pupil.id = pupilId;
        pupil.profile_id = 20;
        pupil.upn = QStringLiteral("U%1").arg(pupilId);
        pupil.forename = QStringLiteral("Pupil");
        pupil.surname = QString::number(pupilId);
        qm::schoolRecords.studentList.append(pupil);
        qm::schoolRecords.studentRows[size_t(pupilId - 1)] = pupil;
        qm::DocumentRecord document;
        document.id = 5000 + pupilId;
        document.student_id = pupilId;
        document.report_id = kReportSet;
        document.paragraphsLoadedAt = 1;
        qm::reportContent.documentMap.insert(qm::DocumentKey(kReportSet, pupilId), document);
        for (int subject = 1; subject <= kWordSubjects; ++subject) {
            qm::ParagraphRecord paragraph;
            paragraph.report_id = kReportSet;
            paragraph.student_id = pupilId;
            paragraph.subject_id = subject;
            paragraph.text = body;
            qm::reportContent.paragraphMap.insert(QString::number(++paragraphId), paragraph);
        }
    }
    qm::schoolRecords.studentRowCount = kWordPupils;
    bench::OpenEditorSide();
}

// Text to Word of 300 pupils into one document, as the command does it for
// each pupil (the page opened for output, its part converted) and once at
// the end (the document written). The output frame's pause of 70 ms a pupil,
// which lets the progress window's Cancel act, is not counted. Goal: under 2 s.
void BM_TextToWordThreeHundredPupils(benchmark::State& state) {
    WordSetUpSchool();
    QTemporaryDir out;
    qint64 bytes = 0;
    for (auto _ : state) {
        QStringList parts;
        for (qint32 pupilId = 1; pupilId <= kWordPupils; ++pupilId) {
            qm::reportPage.currentStudentId = pupilId;
            qm::reportPage.screenRendering = 0;
            qm::OpenStudentDocument(qm::Credentials{QStringLiteral("t"), QStringLiteral("p")}, 1);
            parts.append(qm::RtfExportOpenPupil());
        }
        const QByteArray document = qm::RtfExportDocument(QStringLiteral("Spring 2025"), parts);
        bytes = document.size();
        if (!qm::WriteFileAtomically(out.filePath(QStringLiteral("Spring 2025.rtf")), document))
            state.SkipWithError("the document could not be written");
    }
    state.counters["bytes"] = double(bytes);
    state.counters["items"] = double(qm::pageItemList.Count());
    qm::pageItemList.TakeAll();
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_TextToWordThreeHundredPupils)->Unit(benchmark::kMillisecond)->Iterations(3);

// The merge of one pupil's page into a 200 KB template with a field for each
// subject and the pupil's names.
void BM_MergeTemplateOnePupil(benchmark::State& state) {
    WordSetUpSchool();
    qm::reportPage.currentStudentId = 1;
    qm::OpenStudentDocument(qm::Credentials{QStringLiteral("t"), QStringLiteral("p")}, 1);
    const QList<qm::RtfSection> sections = qm::RtfSectionsOfOpenPage();
    QString templ = QStringLiteral("{\\rtf1\\ansi ");
    while (templ.size() < 200000) {
        templ += QStringLiteral("{\\b Dear [forename] [{\\i sur}name]}\\par ");
        for (int id = 1; id <= kWordSubjects; ++id) templ += QStringLiteral("[Subject %1]\\par Some filler text. ").arg(id);
    }
    templ += u'}';
    for (auto _ : state) benchmark::DoNotOptimize(qm::MergeRtfTemplate(templ, sections, qm::openPupil));
    qm::pageItemList.TakeAll();
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_MergeTemplateOnePupil)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The export's own part of one pupil, the page already open: the sections
// read and converted. 300 of these are what Text to Word adds to the pages'
// opening.
void BM_RtfExportOfOneOpenPage(benchmark::State& state) {
    WordSetUpSchool();
    qm::reportPage.currentStudentId = 1;
    qm::OpenStudentDocument(qm::Credentials{QStringLiteral("t"), QStringLiteral("p")}, 1);
    for (auto _ : state) benchmark::DoNotOptimize(qm::RtfExportOpenPupil());
    qm::pageItemList.TakeAll();
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_RtfExportOfOneOpenPage)->Unit(benchmark::kMicrosecond);

}  // namespace
