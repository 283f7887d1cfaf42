// The paragraphs of a GDPR import read and prepared up to their request
// bodies, without sending: 10,000 paragraph entries of 600 pupils in two
// report sets against an account that holds half of them (some equal, some
// changed). Goal: under 300 ms.

#include "bench_support.h"
#include "core/crc.h"
#include "core/markers.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/gdpr_archive_entries.h"
#include "model/gdpr_import_check.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/vocabulary_tables.h"
#include "net/request_envelope.h"
#include "sync/gdpr_import_reports.h"

#include <benchmark/benchmark.h>

namespace {

// The expected number of writes is three quarters of this, so it should stay a multiple of 4.
// Above 10,800, which is 2 sets x 600 pupils x 9 subjects, entries would begin to repeat the same
// paragraph.
constexpr int kReportsBenchEntries = 10000;
constexpr int kReportsBenchPupils = 600;
constexpr int kReportsBenchSubjects = 9;  // built-in subjects -1 to -9

// The entries are the raw bytes of the paragraph files, and the maps lead from archived ids to
// those of the account.
struct ReportsBenchSchool {
    QList<QByteArray> entries;
    qm::GdprImportMaps maps;
};

// Archived ids: report sets 501 and 502, pupils 1000 on; the account's: 41 and
// 42, pupils 1 on.
ReportsBenchSchool& ReportsBenchData() {
    // Runs once, at the first call. Besides the returned data it fills the global record lists,
    // which have to agree with the maps: each id a map leads to is also a record in those lists.
    static ReportsBenchSchool school = [] {
        ReportsBenchSchool s;
        qm::FillVocabularyTables();
        qm::schoolRecords.reportList = {};
        for (int r = 0; r < 2; ++r) {
            qm::ReportRecord report;
            report.id = 41 + r;
            report.name = r == 0 ? QStringLiteral("Summer 2024") : QStringLiteral("Spring 2025");
            qm::schoolRecords.reportList.append(report);
            s.maps.reports.Set(501 + r, report.id);
        }
        qm::schoolRecords.studentList.clear();
        for (int p = 0; p < kReportsBenchPupils; ++p) {
            qm::StudentRecord pupil;
            pupil.id = p + 1;
            pupil.knownas = QStringLiteral("Pupil");
            pupil.surname = QStringLiteral("Number %1").arg(p);
            qm::schoolRecords.studentList.append(pupil);
            s.maps.pupils.Set(1000 + p, pupil.id);
        }
        // The bracketed markers make the stripped text differ from the full one, which the stored
        // half below uses to get both equal and changed paragraphs.
        const QString text = QStringLiteral(
            "[Forename] has worked hard this term and reads with growing confidence; [he/she] [?checks] answers.");
        qm::reportContent.paragraphMap.clear();
        for (int i = 0; i < kReportsBenchEntries; ++i) {
            // Each block of 1,200 entries covers both sets and all pupils for one subject, so no
            // combination occurs twice. Entry 1203 belongs to set 502, pupil 1001 and subject -2.
            const int report = i % 2, pupil = (i / 2) % kReportsBenchPupils, subject = -(1 + (i / 1200) % kReportsBenchSubjects);
            const QString body = text + QStringLiteral(" %1").arg(i);
            QByteArray entry = "Report = " + QByteArray::number(501 + report) + "\nDocument = 0\nStudent = " +
                               QByteArray::number(1000 + pupil) + "\nSubject = " + QByteArray::number(subject) +
                               "\nState = 3\nAssessment = 2\nAssesstext = \nWords = 17\nUser = 4\nCreated = 2025-01-01 "
                               "08:00:00\nUpdated = 2025-01-02 08:00:00\nLocked = \nBody = " +
                               qm::EncodeServerText(body).toLatin1() + "\nGrade = " +
                               qm::EncodeServerText(QStringLiteral("EXS")).toLatin1() + "\nOriginal = " +
                               qm::EncodeServerText(body).toLatin1() + "\nOGrade = " +
                               qm::EncodeServerText(QStringLiteral("EXS")).toLatin1() +
                               "\nScaler = 0\nOScaler = 0\nChecksum = 0\n";
            s.entries.append(entry);
            // Even entries are those of set 501, so the account holds paragraphs of its set 41 and
            // none of set 42.
            if (i % 2 != 0) continue;
            // Half of them on the account: every other one of those changed.
            qm::ParagraphRecord stored;
            // Stored records use the account's own ids, as the maps would give them. State,
            // assessment, words and grade repeat the values of the entry, so a difference can come
            // from the text alone.
            stored.report_id = 41 + report;
            stored.student_id = pupil + 1;
            stored.subject_id = subject;
            stored.state = 3;
            stored.assessment = 2;
            stored.words = 17;
            stored.original = i % 4 == 0 ? qm::StripMarkers(body) : body;
            stored.ograde = QStringLiteral("EXS");
            // Computed from the text actually stored, so that record and checksum agree in both
            // variants.
            stored.checksum = qm::ComputeTextChecksum(stored.original);
            qm::reportContent.paragraphMap.insert(QString::number(50000 + i), stored);
        }
        return s;
    }();
    return school;
}

void BM_GdprImportParagraphsPrepared(benchmark::State& state) {
    ReportsBenchSchool& school = ReportsBenchData();
    for (auto _ : state) {
        QList<qm::ArchivedParagraphEntry> paragraphs;
        paragraphs.reserve(school.entries.size());
        for (qsizetype i = 0; i < school.entries.size(); ++i) {
            bool numbers = true;
            paragraphs.append({QStringLiteral("paragraph%1.txt").arg(i), qm::ReadArchivedParagraph(school.entries[i], &numbers)});
        }
        // Matches the entries against the global lists filled above, using the maps, and returns a
        // write for each paragraph that is missing or changed.
        const QList<qm::ImportedParagraphWrite> writes = qm::PrepareImportedParagraphs(paragraphs, school.maps);
        qsizetype bytes = 0;
        // Builds each request body in full and adds up the sizes, so the envelope is part of the
        // time although nothing is sent.
        for (const qm::ImportedParagraphWrite& write : writes)
            bytes += qm::BuildRequestEnvelope(qm::Credentials{QStringLiteral("harewood"), QStringLiteral("Heather2025")}, write.members).size();
        // Of 10,000 entries, 5,000 are missing from the account and half of the 5,000 stored ones
        // differ, which makes 7,500 writes. Any other number means that the comparison went wrong
        // and the time says nothing.
        if (writes.size() != kReportsBenchEntries * 3 / 4) {
            state.SkipWithError("the writes are not the changed and missing paragraphs");
            return;
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GdprImportParagraphsPrepared)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
