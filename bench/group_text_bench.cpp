// Batchscribe's "Add" for 300 ticked pupils offline: each pupil's layout
// writes 15 subjects, each pupil has a stored paragraph of every subject and
// a few have waiting edits. One run queues the group text for all of them
// and leaves Batchscribe. Goal: under 100 ms.

#include "bench_support.h"
#include "editor/group_text.h"
#include "model/content_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/signed_in.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The report set has to be the same in the school details, the stored paragraphs and the waiting
// edits, or the edits would not belong to the current set.
constexpr qint32 kGroupBenchSet = 5;
constexpr int kGroupBenchPupils = 300;
constexpr int kGroupBenchSubjects = 15;
constexpr int kGroupBenchForms = 10;
constexpr qint32 kGroupBenchSubject = 7;

// Builds the part of the school that is set up once, before the timed loop. What a run uses up is
// restored by GroupBenchStart instead.
void GroupBenchSchool() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::startupState.loginMode = 1;
    qm::signedIn.currentUserId = 3;
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = kGroupBenchSet;
    for (int f = 1; f <= kGroupBenchForms; ++f) {
        qm::FormRecord form;
        form.id = f;
        form.profile_id = 100 + f;
        qm::schoolRecords.formList.append(form);
        qm::ProfileRecord profile;
        profile.id = 100 + f;
        profile.advanced = 1;
        // Two opening records and three for each of the 15 subjects give 47 records, joined by
        // colons. Every layout therefore contains the subject that the group text is for.
        QStringList records = {QStringLiteral("0,0,0,Title"), QStringLiteral("1,0,0")};
        for (int s = 1; s <= kGroupBenchSubjects; ++s)
            records << QStringLiteral("3,0,%1").arg(s) << QStringLiteral("6,0,%1,0,0,-12").arg(s)
                    << QStringLiteral("7,0,%1").arg(s);
        profile.sectionlist = records.join(u':');
        qm::schoolRecords.profileList.append(profile);
    }
    qint32 paragraphId = 1;
    for (int p = 1; p <= kGroupBenchPupils; ++p) {
        // The rows are a table that is reused in place, so each one is first set back to an empty
        // record. The table counts as filled through studentRowCount, which is set after the loop.
        qm::StudentRecord& row = qm::schoolRecords.studentRows[size_t(p - 1)];
        row = qm::StudentRecord();
        row.id = p;
        // Spreads the pupils evenly, 30 to a form: pupil 9 goes into form 10 and pupil 10 into
        // form 1.
        row.form_id = 1 + p % kGroupBenchForms;
        row.documentId = 1000 + p;
        row.selected = 1;
        for (int s = 1; s <= kGroupBenchSubjects; ++s) {
            qm::ParagraphRecord paragraph;
            paragraph.report_id = kGroupBenchSet;
            paragraph.student_id = p;
            paragraph.subject_id = s;
            paragraph.document_id = row.documentId;
            paragraph.text = QStringLiteral("Pupil %1 has worked steadily in this subject all term.").arg(p);
            paragraph.original = paragraph.text;
            // The id runs on across pupils, so the keys are unique: pupil 1 has 1 to 15, pupil 2
            // starts at 16 and the last key is 4500.
            qm::reportContent.paragraphMap.insert(QString::number(paragraphId++), paragraph);
        }
    }
    qm::schoolRecords.studentRowCount = kGroupBenchPupils;
    qm::reportPage.currentStudentId = 1;
    qm::batchscribeEntry.batchscribeSubjectId = kGroupBenchSubject;
    qm::batchscribeEntry.batchscribeReturnStudentId = 1;
}

// The state a run starts from: Batchscribe on, its text written, every
// pupil ticked, a waiting edit for every tenth pupil.
void GroupBenchStart() {
    // The queue is emptied first, because the previous run left its entries there and each further
    // run would otherwise start with a longer list.
    auto& queue = qm::reportContent.pendingParagraphList;
    queue.clear();
    // Gives pupils 10, 20 and so on up to 300 an edit, 30 in all. User, set and subject match
    // those of the group text, so the run meets pupils who already have an entry for it.
    for (int p = 10; p <= kGroupBenchPupils; p += 10) {
        qm::PendingParagraph waiting;
        waiting.user = 3;
        waiting.report = kGroupBenchSet;
        waiting.student = p;
        waiting.subject = kGroupBenchSubject;
        waiting.text = QStringLiteral("Already written.");
        queue.append(waiting);
    }
    qm::reportContent.reportStatusList.clear();
    for (int p = 0; p < kGroupBenchPupils; ++p) qm::schoolRecords.studentRows[size_t(p)].selected = 1;
    // A run leaves Batchscribe, so the mode has to be switched on again each time.
    qm::reportPage.batchscribeMode = 1;
    // After the reset the list holds just the one item added here, which carries the text to be
    // given to the pupils.
    qm::pageItemList.reset();
    qm::PageItem& item = qm::pageItemList.Add();
    item.type = qm::kReportTextSection;
    item.subjectId = kGroupBenchSubject;
    item.text = QStringLiteral("  [He/She] has tried hard in every lesson this term.");
    item.state = 2;
    item.words = 9;
}

void BM_ApplyGroupTextOffline(benchmark::State& state) {
    bench::EnsureApplication();
    GroupBenchSchool();
    for (auto _ : state) {
        state.PauseTiming();
        // Restoring the state is kept out of the time, as it rebuilds the queue and the ticks for
        // all 300 pupils.
        GroupBenchStart();
        state.ResumeTiming();
        qm::ApplyGroupText(0);
    }
    // The length of the queue after the last run, shown beside the time as evidence that entries
    // were really queued.
    state.counters["entries"] = double(qm::reportContent.pendingParagraphList.size());
}
BENCHMARK(BM_ApplyGroupTextOffline)->Unit(benchmark::kMillisecond);

}  // namespace
