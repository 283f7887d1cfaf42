// Queueing the page's changed paragraphs: which entry a change goes to, what
// is left unqueued, and what follows the queue (paragraph map, status list,
// loaded values, grids, the file).

#include "editor/edit_queue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "editor/editor_state.h"
#include "grid_windows.h"
#include "model/content_state.h"
#include "model/edit_file_readers.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "render/page_fixture.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr qint32 kSet = 5;
constexpr qint32 kPupil = 100;
constexpr qint32 kEditTeacher = 9;
constexpr qint32 kStored = 700;  // paragraph of subject 12 on the server
constexpr qint64 kEditNow = 1741600800;

// The state 2 and the original "kept" are values an entry made by these edits would not hold, so a
// result ending in "kept" shows that an existing entry was reused and its original left alone.
PendingParagraph Queued(qint32 id, qint32 subject, qint32 status, const QString& text) {
    PendingParagraph p;
    p.id = id;
    p.user = kEditTeacher;
    p.report = kSet;
    p.student = kPupil;
    p.subject = subject;
    p.status = status;
    p.text = text;
    p.state = 2;
    p.original = u"kept"_s;
    return p;
}

// Every test runs as teacher 9 with set 5 and pupil 100 open, on globals that SetUp fills in
// again. The signed-in teacher is forgotten both before and after a test, so no identity carries
// over to the next one.
class QueueingEdits : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        dataFolders.reset();
        dataFolders.userFolder = folder.path() + u"/"_s;
        signInState.reset();
        ForgetSignedInTeacher();
        signedIn.currentUserId = kEditTeacher;
        openDocument.reset();
        openDocument.currentDocumentId = 31;
        // A fixed clock lets the date of an entry be compared with an exact value.
        programClock.secondsNow = [] { return kEditNow; };
        schoolDetails.report = schoolRecords.currentReportId = kSet;
        reportPage.currentStudentId = kPupil;
        StoreParagraph();
        // The open pupil listed, and the grids open to show what a queue builds.
        schoolRecords.studentRows[0] = StudentRecord();
        schoolRecords.studentRows[0].id = kPupil;
        schoolRecords.studentRowCount = 1;
        test::OpenGridWindows();
        // Dropped after the opening, so that the recorded builds are those that a test's own
        // queueing causes.
        test::ForgetGridBuilds();
    }
    void TearDown() override {
        test::CloseGridWindows();
        ForgetSignedInTeacher();
        PageTest::TearDown();
    }
    // Paragraph 700 of subject 12 as the server gave it.
    static void StoreParagraph() {
        // The map is keyed by the paragraph id written in decimal, here "700". The values match
        // what AddItem gives an item of this paragraph, so such an item starts out level with the
        // server in all but perhaps its text.
        ParagraphRecord stored;
        stored.report_id = kSet;
        stored.student_id = kPupil;
        stored.subject_id = 12;
        stored.document_id = 55;
        stored.text = u"Stored text."_s;
        stored.grade = u"B"_s;
        stored.ograde = u"B"_s;
        stored.state = 3;
        stored.assessment = 2;
        stored.words = 2;
        stored.scaler = 10;
        stored.oscaler = 10;
        stored.checksum = 1234;
        reportContent.paragraphMap.insert(QString::number(kStored), stored);
    }
    // An item as the page shows it after loading: unchanged until a test edits it.
    PageItem& AddItem(qint32 subject, qint32 paragraph, const QString& text, qint32 type = kReportTextSection) {
        // Current and loaded values are set as pairs, because a change is the difference between
        // the two. The text may differ from the server's, which lets a row start from something
        // typed earlier. A test may hold the returned reference while it adds another item, so the
        // list must not move its items.
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = subject;
        item.paragraphId = paragraph;
        item.text = item.loaded.text = text;
        item.state = item.loaded.state = paragraph == kStored ? 3 : 1;
        item.assessment = item.loaded.assessment = paragraph == kStored ? 2 : 0;
        item.grade = item.loaded.grade = paragraph == kStored ? u"B"_s : QString();
        item.scaler = item.loaded.scaler = paragraph == kStored ? 10 : 0;
        item.defaultFill = u"Write here"_s;
        return item;
    }
    // SetUp ends userFolder with a slash, so the file name can simply be appended.
    QString IstackPath() const { return dataFolders.userFolder + u"istack.txt"_s; }

    QTemporaryDir folder;
    // A reference to the global list, not a copy: assigning or clearing it changes what the next
    // queueing finds.
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
};

// "id:text:status:original" per entry, "!" in front of an invalid one.
std::vector<std::string> DescribeQueue() {
    // An invalid entry with id 0, text "sent", status 0 and original "kept" reads
    // "!0:sent:0:kept"; an entry without an original ends in a bare colon.
    std::vector<std::string> out;
    for (const PendingParagraph& p : std::as_const(reportContent.pendingParagraphList))
        out.push_back((p.invalid != 0 ? "!" : "") + std::to_string(p.id) + ":" + p.text.toStdString() + ":" +
                      std::to_string(p.status) + ":" + p.original.toStdString());
    return out;
}

// Id and status decide the entry. A sent entry (status 1) with id 700 is taken again and goes back
// to 0, while one with id 0 is marked invalid and a second entry follows it. Subject 13 has no
// record in the map, so its new entries get an empty original; subject 12 gets "Stored text." from
// there.
TEST_F(QueueingEdits, PutEachChangeIntoTheRightEntry) {
    const struct {
        const char* name;
        QList<PendingParagraph> before;
        qint32 subject;
        qint32 paragraph;
        // Becomes both the current and the loaded text of the item, before the first edit.
        QString loaded;
        std::vector<std::function<void(PageItem&)>> edits;  // each followed by a queueing
        std::vector<std::string> after;
    } rows[] = {
        {"typing twice updates one entry", {}, 12, kStored, u"Stored text."_s,
         {[](PageItem& i) { i.text = u"One"_s; }, [](PageItem& i) { i.text = u"Two"_s; }},
         {"700:Two:0:Stored text."}},
        {"a waiting entry of the paragraph is updated in place", {Queued(kStored, 12, 0, u"old"_s)}, 12, kStored,
         u"old"_s, {[](PageItem& i) { i.text = u"new"_s; }}, {"700:new:0:kept"}},
        {"a new paragraph whose entry was sent gets a new entry (the write puts 1 back to 0)", {Queued(0, 13, 1, u"sent"_s)}, 13, 0, u"sent"_s,
         {[](PageItem& i) { i.text = u"newer"_s; }}, {"!0:sent:0:kept", "0:newer:0:"}},
        {"a stored paragraph whose entry was sent reuses that entry", {Queued(kStored, 12, 1, u"sent"_s)}, 12, kStored,
         u"sent"_s, {[](PageItem& i) { i.text = u"newer"_s; }}, {"700:newer:0:kept"}},
        {"the id comes from the paragraph map", {}, 12, 0, u"Stored text."_s,
         {[](PageItem& i) { i.text = u"Changed"_s; }}, {"700:Changed:0:Stored text."}},
        {"text edited back to the server's is not queued", {}, 12, kStored, u"Something typed"_s,
         {[](PageItem& i) { i.text = u"Stored text."_s; }}, {}},
        {"a default fill is queued as no text", {}, 13, 0, u"typed"_s,
         {[](PageItem& i) { i.text = i.defaultFill; }}, {"0::0:"}},
        {"an assessment-only change keeps the text", {}, 12, kStored, u"Stored text."_s,
         {[](PageItem& i) { i.assessment = 3; }}, {"700:Stored text.:0:Stored text."}},
        {"an unchanged page queues nothing", {}, 12, kStored, u"Stored text."_s, {[](PageItem&) {}}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share the fixture's globals, so page, queue and map are all set afresh; an
        // entry or a map text left by one row would change what the next one queues.
        pageItemList.TakeAll();
        queue = row.before;
        reportContent.paragraphMap.clear();
        StoreParagraph();
        PageItem& item = AddItem(row.subject, row.paragraph, row.loaded);
        for (const auto& edit : row.edits) {
            edit(item);
            // The result is 0 whether or not something was queued; the rows with an empty outcome
            // expect it too.
            EXPECT_EQ(QueueChangedParagraphs(), 0);
        }
        EXPECT_EQ(DescribeQueue(), row.after);
        // constLast needs a list that is not empty, and two rows expect an empty one.
        if (!row.after.empty()) {
            EXPECT_EQ(queue.constLast().subject, row.subject);
        }
    }
}

TEST_F(QueueingEdits, ChangeNothingInBatchscribeNotEvenTheFile) {
    reportPage.batchscribeMode = 1;
    // AddItem has already copied the loaded text when this assignment runs, so the item does
    // differ from what was loaded and the mode alone keeps it out of the queue.
    AddItem(12, kStored, u"Stored text."_s).text = u"Group text"_s;
    QueueChangedParagraphs();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(QFile::exists(IstackPath()));
    EXPECT_TRUE(test::GridBuilds().isEmpty());
}

TEST_F(QueueingEdits, KeepTheMapStatusListLoadedValuesGridsAndFileInStep) {
    // Matches the stored paragraph by set, pupil and subject, so queueing subject 12 must update
    // this record, while subject 14 has none and must add one.
    StatusRecord other;
    other.report_id = kSet;
    other.student_id = kPupil;
    other.subject_id = 12;
    reportContent.reportStatusList = {other};
    PageItem& stored = AddItem(12, kStored, u"Stored text."_s);
    stored.text = u"Better text."_s;
    stored.grade = u"A"_s;
    stored.state = 2;
    stored.words = 2;
    stored.assesstext = u"Working at"_s;
    stored.scaler = -4;
    // A second item with no paragraph id and no record in the map, to set against the stored one.
    // Its text holds a tab, which has to survive being written to the file and read back.
    PageItem& fresh = AddItem(14, 0, QString(), kGridSection);
    fresh.text = u"a\tb"_s;
    fresh.assessment = 1;

    QueueChangedParagraphs();

    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(queue.size(), 2);
    const PendingParagraph& entry = queue.at(0);
    EXPECT_EQ(entry.user, kEditTeacher);
    EXPECT_EQ(entry.date, kEditNow);
    EXPECT_EQ(entry.original, u"Stored text."_s) << "the server's text, taken before the map shows the edit";
    EXPECT_EQ(entry.ograde, u"B"_s);
    EXPECT_EQ(entry.checksum, 1234);
    EXPECT_EQ(entry.oscaler, 10);
    EXPECT_EQ(entry.document, 55) << "the paragraph's document";
    // With no map record to give a document, the entry falls back on currentDocumentId; the stored
    // one took 55 from its record.
    EXPECT_EQ(queue.at(1).document, 31) << "the open pupil's document";
    EXPECT_EQ(queue.at(1).id, 0);

    const ParagraphRecord& paragraph = reportContent.paragraphMap[QString::number(kStored)];
    EXPECT_EQ(paragraph.text, u"Better text."_s);
    EXPECT_EQ(paragraph.grade, u"A"_s);
    EXPECT_EQ(paragraph.state, 2);
    EXPECT_EQ(paragraph.scaler, -4);

    ASSERT_EQ(reportContent.reportStatusList.size(), 2);
    EXPECT_EQ(reportContent.reportStatusList.at(0).state, 2) << "the existing record is updated";
    EXPECT_EQ(reportContent.reportStatusList.at(0).assesstext, u"Working at"_s);
    EXPECT_EQ(reportContent.reportStatusList.at(1).subject_id, 14) << "a missing one is appended";
    EXPECT_EQ(reportContent.reportStatusList.at(1).assessment, 1);

    // The loaded values take over what was queued. Without that the same difference would be
    // found, and queued, on each later call.
    EXPECT_EQ(stored.loaded.text, u"Better text."_s);
    EXPECT_EQ(stored.loaded.grade, u"A"_s);
    EXPECT_EQ(stored.loaded.state, 2);
    EXPECT_EQ(stored.loaded.assesstext, u"Working at"_s);
    EXPECT_EQ(stored.loaded.scaler, -4);
    EXPECT_EQ(fresh.loaded.assessment, 1);
    // One build of each grid for the whole call, although two paragraphs were queued.
    EXPECT_EQ(test::GridBuilds(), (QStringList{u"status 100"_s, u"assessment 100"_s}));

    // Clearing the queue leaves this copy as it is, so what comes back can only have been read
    // from the file.
    const QList<PendingParagraph> written = queue;
    queue.clear();
    LoadIstackFile();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue.at(0).text, written.at(0).text);
    EXPECT_EQ(queue.at(1).text, u"a\tb"_s);

    // The earlier builds are dropped first; otherwise the empty list expected below could not show
    // that the second call built nothing.
    test::ForgetGridBuilds();
    QueueChangedParagraphs();
    EXPECT_EQ(queue.size(), 2) << "nothing changed since";
    EXPECT_TRUE(test::GridBuilds().isEmpty());
}

}  // namespace
}  // namespace qm
