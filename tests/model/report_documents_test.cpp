/*
 * Checks how JSON replies are merged into the shared reportContent: its documents, paragraphs,
 * status rows and image table. Most tests seed reportContent, parse a literal reply, run one fill
 * or merge function and inspect what changed. The parts are linked: paragraphs stamp documents
 * already in documentMap and update rows of reportStatusList, and a status fill also takes in the
 * edits waiting in pendingParagraphList. Body, grade and assessment texts travel encoded, so the
 * replies are built with ReportEnc.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "core/crc.h"
#include "core/json.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/model_fixture.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

JsonDocument Parse(const QString& text) { return test::ParseJsonForTest(text); }

QString ReportEnc(const char* text) {
    return EncodeServerText(QString::fromUtf8(text));
}

class ReportDocumentsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The two signs matter to the paragraph tests: subject -2 is written as "Literacy",
        // subject 4 as "* Maths".
        SubjectRecord maths;
        maths.id = 4;
        maths.name = QStringLiteral("Maths");
        SubjectRecord literacy;
        literacy.id = -2;
        literacy.name = QStringLiteral("Literacy");
        schoolRecords.subjectList = {literacy, maths};
    }
};

// ---- documents ----

TEST(DocumentKeys, ReportSetFirstThenPupil) {
    EXPECT_EQ(DocumentKey(7, 12), QStringLiteral("7_12"));
    EXPECT_EQ(DocumentKey(0, -3), QStringLiteral("0_-3"));
}

TEST_F(ReportDocumentsTest, TwoElementsForOneKeyGiveOneRecordWithTheLaterValues) {
    // Seven elements give three documents. Ids 1 and 2 meet in 7_12, since quoted and bare
    // numbers, and member names in either case, read alike; 7_14 and 8_12 are the others. The
    // empty pupil, the missing report set and the plain string add nothing.
    ASSERT_TRUE(FillDocumentMap(Parse(QStringLiteral(R"({"Documents":[
        {"id":1,"Report_ID":"7","student_id":12,"state_id":1,"attended":"150","form_id":5,"app1":"A"},
        {"id":2,"report_id":7,"student_id":"12","state_id":2,"app2":"B"},
        {"report_id":7,"student_id":"","id":3},
        {"student_id":13,"id":4},
        "text",
        {"report_id":7,"student_id":14,"form_id":6},
        {"report_id":8,"student_id":12,"form_id":5}
    ]})"))));
    auto& map = reportContent.documentMap;
    ASSERT_EQ(map.size(), 3);
    ASSERT_TRUE(map.contains(QStringLiteral("7_12")));
    const DocumentRecord& doc = map[QStringLiteral("7_12")];
    EXPECT_EQ(doc.id, 2);
    EXPECT_EQ(doc.state_id, 2);
    EXPECT_EQ(doc.attended, 150);  // not in the later element: kept
    EXPECT_EQ(doc.app1, QStringLiteral("A"));
    EXPECT_EQ(doc.app2, QStringLiteral("B"));
    EXPECT_TRUE(map.contains(QStringLiteral("8_12")));
    // Forms are keyed by their id, so form 5, named by documents of two report sets, is held once
    // beside form 6.
    EXPECT_EQ(reportContent.formsWithDocuments.size(), 2);
    EXPECT_EQ(reportContent.formsWithDocuments.value(QStringLiteral("6")), 6);
}

TEST_F(ReportDocumentsTest, DocumentsOfEarlierSetsStayAndFormsAreCountedAfresh) {
    DocumentRecord earlier;
    earlier.paragraphsLoadedAt = 1000;
    reportContent.documentMap.insert(QStringLiteral("3_1"), earlier);
    reportContent.documentMap.insert(QStringLiteral("7_12"), earlier);
    reportContent.formsWithDocuments.insert(QStringLiteral("99"), 99);
    ASSERT_TRUE(FillDocumentMap(Parse(QStringLiteral(R"({"documents":[{"report_id":7,"student_id":12,"state_id":3}]})"))));
    // 3_1 is not in the reply and stays, while 7_12 is updated in place, so there are still two.
    // The load time set above has to survive that update.
    EXPECT_EQ(reportContent.documentMap.size(), 2);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_12")].paragraphsLoadedAt, 1000);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_12")].state_id, 3);
    // The reply's only document names no form, so the rebuilt collection is empty and the old
    // entry 99 is gone.
    EXPECT_TRUE(reportContent.formsWithDocuments.isEmpty());
    // The top level has to be an object; an array is refused.
    EXPECT_FALSE(FillDocumentMap(Parse(QStringLiteral("[]"))));
}

// ---- paragraphs ----

TEST_F(ReportDocumentsTest, ParagraphTextDoesNotDependOnMemberOrder) {
    const QString body = ReportEnc("Good work in [Subject] and [SUBJECT] [?really].");
    const QString grade = ReportEnc("B+");
    // The first and third orders give the body before subject_id, the second gives it after. The
    // subject's name can therefore be put into the text only when all members have been read.
    const QString orders[] = {
        QStringLiteral(R"({"id":"31","body":"%1","grade":"%2","subject_id":4,"scaler":"2"})"),
        QStringLiteral(R"({"subject_id":4,"scaler":2,"grade":"%2","body":"%1","id":31})"),
        QStringLiteral(R"({"grade":"%2","id":31,"body":"%1","scaler":"2","subject_id":"4"})"),
    };
    for (const QString& order : orders) {
        // Without this, the second and third orders would be merged into the record left by the
        // one before, and a member lost on the way would go unnoticed.
        reportContent.paragraphMap.clear();
        // Both values go in with a single arg call, so a percent sign and digit inside the encoded
        // body could not be taken for the next place marker.
        const QString reply = QStringLiteral(R"({"paragraphs":[)") + order.arg(body, grade) + QStringLiteral("]}");
        ASSERT_EQ(FillParagraphMap(Parse(reply), 500), 1);
        ASSERT_TRUE(reportContent.paragraphMap.contains(QStringLiteral("31")));
        const ParagraphRecord& p = reportContent.paragraphMap[QStringLiteral("31")];
        EXPECT_EQ(p.text, QStringLiteral("Good work in * Maths and * Maths really.")) << order.toStdString();
        // The original keeps the subject marks in their own spelling and loses only the "[?" and
        // "]" around "really"; the name goes into text alone.
        EXPECT_EQ(p.original, QStringLiteral("Good work in [Subject] and [SUBJECT] really."));
        EXPECT_EQ(p.grade, QStringLiteral("B+"));
        // A freshly loaded paragraph has ograde equal to grade, and oscaler equal to scaler.
        EXPECT_EQ(p.ograde, QStringLiteral("B+"));
        EXPECT_EQ(p.scaler, 2);
        EXPECT_EQ(p.oscaler, 2);
        EXPECT_EQ(p.cached, 0);
    }
}

TEST_F(ReportDocumentsTest, ParagraphSubjectNamesAndUnknownSubjects) {
    // Subject 99 is not in the subject list, so the mark becomes "- - -" and does not stay in the
    // text.
    const struct { int subject; const char* body; } cases[] = {
        {-2, "Literacy is fine."},  // built-in: plain name
        {4, "* Maths is fine."},
        {99, "- - - is fine."},
    };
    for (const auto& c : cases) {
        ParagraphRecord record;
        const QString json = QStringLiteral(R"({"body":"%1","subject_id":%2})")
                                 .arg(ReportEnc("[subject] is fine."))
                                 .arg(c.subject);
        ApplyParagraphMembers(record, Parse(json));
        EXPECT_EQ(record.text, QString::fromUtf8(c.body)) << c.subject;
    }
}

TEST_F(ReportDocumentsTest, ParagraphsWithoutIdAreSkippedAndDocumentsStamped) {
    DocumentRecord doc;
    reportContent.documentMap.insert(QStringLiteral("7_1"), doc);
    reportContent.documentMap.insert(QStringLiteral("7_2"), doc);
    StatusRecord status;
    status.report_id = 7;
    status.student_id = 2;
    status.subject_id = 4;
    reportContent.reportStatusList = {status};

    // Six elements come in and four count: an empty id and a missing id are both dropped. The
    // second argument, 1234, is the time written to paragraphsLoadedAt.
    EXPECT_EQ(FillParagraphMap(Parse(QStringLiteral(R"({"paragraphs":[
        {"id":1,"report_id":7,"student_id":1,"subject_id":4},
        {"id":"","report_id":7,"student_id":2},
        {"report_id":7,"student_id":2},
        {"id":2,"report_id":7,"student_id":2,"subject_id":4,"state_id":3,"words":"42","assessment_id":2,"assesstext":"%1"},
        {"id":3,"report_id":7,"student_id":3,"subject_id":4},
        {"id":4,"report_id":7,"student_id":1,"subject_id":5}
    ]})").arg(ReportEnc("At expected"))),
                               1234),
              4);
    EXPECT_EQ(reportContent.paragraphMap.size(), 4);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_1")].paragraphsLoadedAt, 1234);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_2")].paragraphsLoadedAt, 1234);
    EXPECT_FALSE(reportContent.documentMap.contains(QStringLiteral("7_3")));  // never added
    const StatusRecord& updated = reportContent.reportStatusList[0];
    // These values come from paragraph 2, the one that matches the seeded row in report set 7,
    // pupil 2 and subject 4. Its words arrive as the text "42" and are read as a number.
    EXPECT_EQ(updated.state, 3);
    EXPECT_EQ(updated.words, 42);
    EXPECT_EQ(updated.assessment, 2);
    EXPECT_EQ(updated.assesstext, QStringLiteral("At expected"));
    EXPECT_EQ(reportContent.reportStatusList.size(), 1);  // no status added
}

TEST_F(ReportDocumentsTest, OnePupilsReplyTakesItsParagraphsAndADocumentThatNamesItsPupil) {
    StatusRecord listed;
    listed.report_id = 41;
    listed.student_id = 3;
    listed.subject_id = 4;
    reportContent.reportStatusList = {listed};
    const struct {
        const char* name;
        const char* reply;
        // Counts the paragraphs taken and not the document: the first reply has four paragraphs,
        // two of them without a usable id, so it gives 2.
        int count;
        const char* documentKey;  // nullptr: no document added
    } rows[] = {
        {"paragraphs and a document",
         R"({"status":"ok","paragraphs":[{"id":7,"report_id":41,"student_id":3,"subject_id":4,"state_id":3,"words":12},
             {"id":"","report_id":41},{"report_id":41},{"id":8,"report_id":41,"student_id":3,"subject_id":5}],
             "document":{"id":101,"report_id":"41","student_id":"3","year_id":5,"year":9,"attended":"118"}})",
         2, "41_3"},
        {"a document without its pupil", R"({"document":{"id":101,"report_id":41,"year_id":5}})", 0, nullptr},
        {"a document whose pupil is empty", R"({"document":{"id":101,"report_id":41,"student_id":""}})", 0, nullptr},
        {"only an error status", R"({"status":"Document locked."})", 0, nullptr},
        {"paragraphs that are no array", R"({"paragraphs":{"id":7}})", 0, nullptr},
        {"two paragraph arrays", R"({"paragraphs":[{"id":1}],"paragraphs":[{"id":2}]})", 2, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the documents are cleared between rows. Paragraphs pile up in paragraphMap, so the
        // returned count is checked and not the size of that map.
        reportContent.documentMap.clear();
        EXPECT_EQ(MergeDocumentReply(Parse(QString::fromUtf8(row.reply))), row.count);
        EXPECT_EQ(reportContent.documentMap.size(), row.documentKey ? 1 : 0);
    }
    // The last rows leave no document behind, so the first reply is merged again to look at its
    // values.
    reportContent.documentMap.clear();
    MergeDocumentReply(Parse(QString::fromUtf8(rows[0].reply)));
    const DocumentRecord& added = reportContent.documentMap.value(QStringLiteral("41_3"));
    EXPECT_EQ(added.id, 101);
    EXPECT_EQ(added.year, 5);  // "year_id" here; "year" belongs to the report set's documents
    EXPECT_EQ(added.attended, 118);
    // This merge leaves the load time at 0, although the same reply brought paragraphs for 41_3;
    // FillParagraphMap would have stamped it.
    EXPECT_EQ(added.paragraphsLoadedAt, 0);
    EXPECT_EQ(reportContent.reportStatusList.size(), 1);  // the unmatched paragraph added none
    EXPECT_EQ(reportContent.reportStatusList[0].state, 3);
    EXPECT_EQ(reportContent.reportStatusList[0].words, 12);
    EXPECT_EQ(reportContent.paragraphMap[QStringLiteral("7")].cached, 0);
}

// Only the first status row of a report set, pupil and subject takes a
// paragraph's state; rows of other report sets, pupils or subjects keep theirs.
TEST_F(ReportDocumentsTest, EachParagraphUpdatesTheFirstStatusRowOfItsPupilAndSubject) {
    const struct {
        qint32 report, student, subject;
        qint32 stateAfter;
    } rows[] = {
        {7, 1, 4, 9},  // the first row of 7/1/4: the last paragraph of it wins
        {7, 1, 4, 0},  // a second row of 7/1/4
        {7, 1, 5, 0},
        {8, 1, 4, 0},  // another report set
        {7, 2, 4, 5},
    };
    QList<StatusRecord> list;
    for (const auto& row : rows) {
        StatusRecord status;
        status.report_id = row.report;
        status.student_id = row.student;
        status.subject_id = row.subject;
        list.append(status);
    }
    reportContent.reportStatusList = list;
    // Paragraphs 1 and 4 both reach the first row, where state 3 is replaced by 9. Paragraph 3 has
    // subject 6, which no row has, so it counts towards the 4 but changes no state.
    ASSERT_EQ(FillParagraphMap(Parse(QStringLiteral(R"({"paragraphs":[
        {"id":1,"report_id":7,"student_id":1,"subject_id":4,"state_id":3},
        {"id":2,"report_id":7,"student_id":2,"subject_id":4,"state_id":5},
        {"id":3,"report_id":7,"student_id":1,"subject_id":6,"state_id":6},
        {"id":4,"report_id":7,"student_id":1,"subject_id":4,"state_id":9}]})")), 100), 4);
    // This has to hold before the loop indexes the list by the rows, and it shows that subject 6
    // added no row.
    ASSERT_EQ(reportContent.reportStatusList.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(reportContent.reportStatusList[qsizetype(i)].state, rows[i].stateAfter) << "row " << i;
}

TEST_F(ReportDocumentsTest, PupilMetAgainLaterIsStampedAgain) {
    reportContent.documentMap.insert(QStringLiteral("7_1"), DocumentRecord());
    reportContent.documentMap.insert(QStringLiteral("7_2"), DocumentRecord());
    ASSERT_EQ(FillParagraphMap(Parse(QStringLiteral(R"({"paragraphs":[
        {"id":1,"report_id":7,"student_id":1},{"id":2,"report_id":7,"student_id":2}]})")), 100), 2);
    // The two documents now differ, 0 against 100, so the second load meets one unstamped and one
    // stamped.
    reportContent.documentMap[QStringLiteral("7_1")].paragraphsLoadedAt = 0;
    // Pupil 1 comes back after pupil 2, so the paragraphs of a pupil need not stand together in a
    // reply. Both documents must end at 200, which means an older time is overwritten.
    EXPECT_EQ(FillParagraphMap(Parse(QStringLiteral(R"({"paragraphs":[
        {"id":1,"report_id":7,"student_id":1},{"id":2,"report_id":7,"student_id":2},
        {"id":3,"report_id":7,"student_id":1}]})")), 200), 3);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_1")].paragraphsLoadedAt, 200);
    EXPECT_EQ(reportContent.documentMap[QStringLiteral("7_2")].paragraphsLoadedAt, 200);
}

// ---- status ----

PendingParagraph Queued(qint32 id, qint32 report, qint32 student, qint32 subject, qint32 state, qint32 words) {
    PendingParagraph p;
    p.id = id;
    p.report = report;
    p.student = student;
    p.subject = subject;
    p.state = state;
    p.words = words;
    return p;
}

TEST_F(ReportDocumentsTest, StatusMergesQueuedEditsAndSortsByPupil) {
    // Matches the reply's row for pupil 20 and subject 4, so it is merged into that row and adds
    // none.
    PendingParagraph listed = Queued(501, 7, 20, 4, 2, 9);
    listed.assessment = 3;
    listed.assesstext = QStringLiteral("Above");
    PendingParagraph unlisted = listed;
    unlisted.id = 0;
    unlisted.student = 5;
    unlisted.subject = 8;  // a subject the server does not list yet
    // Belongs to report set 6 while the fill asks for 7. It is added all the same and keeps its
    // own set.
    PendingParagraph otherSet = listed;
    otherSet.report = 6;
    otherSet.student = 1;
    reportContent.pendingParagraphList = {listed, unlisted, otherSet};

    // The 3 counts the reply's rows without the empty object. The two rows added from the queue
    // are not in it, which is why the list holds 5. The argument 7 becomes the report set of the
    // reply's rows, even where one says 99.
    ASSERT_EQ(FillReportStatusList(Parse(QStringLiteral(R"({"status":"ok","stats":[
        {"id":11,"student_id":30,"subject_id":4,"state_id":1,"report_id":99},
        {"id":12,"student_id":20,"subject_id":4,"state_id":1,"words":3,"assesstext":"%1"},
        {},
        {"id":13,"student_id":10,"subject_id":4,"updated_on":"2024-05-01 09:00:00"}
    ]})").arg(ReportEnc("Below"))),
                                   7),
              3);
    const auto& list = reportContent.reportStatusList;
    ASSERT_EQ(list.size(), 5);
    QList<qint32> pupils;
    for (const StatusRecord& s : list) pupils.append(s.student_id);
    // The reply lists pupils 30, 20 and 10, and the queue adds 5 and 1. The fixed indexes used
    // below rely on this sorted order.
    EXPECT_EQ(pupils, (QList<qint32>{1, 5, 10, 20, 30}));
    for (const StatusRecord& s : list) {
        if (s.student_id != 1) {
            EXPECT_EQ(s.report_id, 7) << s.student_id;  // report_id member not read
        }
    }
    // Pupil 20: the queued edit replaces id 12, state 1, 3 words and "Below" from the reply with
    // 501, 2, 9 and "Above".
    const StatusRecord& merged = list[3];
    EXPECT_EQ(merged.id, 501);
    EXPECT_EQ(merged.state, 2);
    EXPECT_EQ(merged.words, 9);
    EXPECT_EQ(merged.assessment, 3);
    EXPECT_EQ(merged.assesstext, QStringLiteral("Above"));
    const StatusRecord& added = list[1];
    EXPECT_EQ(added.subject_id, 8);
    EXPECT_EQ(added.state, 2);
    EXPECT_TRUE(added.updated_on.isEmpty());
    EXPECT_EQ(list[0].report_id, 6);  // the queue's own report set
    EXPECT_EQ(list[2].updated_on, QStringLiteral("2024-05-01 09:00:00"));
}

TEST_F(ReportDocumentsTest, FailedStatusDownloadLeavesTheList) {
    reportContent.reportStatusList = {StatusRecord()};
    // A reply that is no object gives -1 and keeps the old rows. An object without "stats" counts
    // as an empty answer instead: it gives 0 and clears them, as the next call shows.
    EXPECT_EQ(FillReportStatusList(Parse(QStringLiteral("null")), 7), -1);
    EXPECT_EQ(reportContent.reportStatusList.size(), 1);
    EXPECT_EQ(FillReportStatusList(Parse(QStringLiteral(R"({"status":"error"})")), 7), 0);
    EXPECT_TRUE(reportContent.reportStatusList.isEmpty());
}

TEST_F(ReportDocumentsTest, StatusCountsOnlyTheServiceRowsAndTheLaterQueuedEditWins) {
    // The first two edits are for the same pupil and subject, so the second must win. The third
    // has subject 9, which the reply lacks, and becomes a row of its own.
    reportContent.pendingParagraphList = {Queued(0, 7, 20, 4, 1, 3), Queued(88, 7, 20, 4, 3, 40),
                                          Queued(0, 7, 20, 9, 1, 3)};
    EXPECT_EQ(FillReportStatusList(Parse(QStringLiteral(R"({"stats":[{"id":5,"student_id":20,"subject_id":4}]})")), 7),
              1);
    const auto& list = reportContent.reportStatusList;
    // One row came from the reply and one from the queue, though the fill returned 1. Both are for
    // pupil 20, and the reply's row comes first.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 88);
    EXPECT_EQ(list[0].state, 3);
    EXPECT_EQ(list[0].words, 40);
    EXPECT_EQ(list[1].subject_id, 9);
}

// ---- images ----

QString ImagesReply(int count, int firstId = 1) {
    QString reply = QStringLiteral(R"({"images":[)");
    for (int i = 0; i < count; ++i) {
        if (i) reply += QLatin1Char(',');
        reply += QStringLiteral(R"({"id":%1,"name":"img%2","imagetype_id":%3})")
                     .arg(firstId + i)
                     .arg(count - i, 5, 10, QLatin1Char('0'))
                     .arg(i % 5);
    }
    return reply + QStringLiteral("]}");
}

TEST_F(ReportDocumentsTest, MoreImagesThanSlotsFillEverySlotAndTheUserIsTold) {
    ASSERT_TRUE(FillImageTable(Parse(ImagesReply(8005))));
    const auto& table = reportContent.imageTable;
    ASSERT_EQ(table.size(), size_t(kImageSlots));
    for (const ImageRecord& slot : table) ASSERT_NE(slot.id, 0);
    // Sorted by name; the first 8001 of the reply were taken.
    EXPECT_EQ(table[0].name, QStringLiteral("img00005"));
    EXPECT_EQ(table[8000].name, QStringLiteral("img08005"));
    // Here id k has the name number 8006 - k, so id 8001 is "img00005" in slot 0 and id 1 is in
    // the last slot, 8000. Id 8002 is the first one cut off, and id 0 marks an empty slot, so
    // neither is found.
    EXPECT_EQ(FindImageSlot(8001), 0);
    EXPECT_EQ(FindImageSlot(8002), -1);
    EXPECT_EQ(FindImageSlot(0), -1);
    EXPECT_EQ(FindImageSlot(1), 8000);
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].contains(QStringLiteral("8001")));
    // The same overflow a second time fills the table again but adds no second warning.
    ASSERT_TRUE(FillImageTable(Parse(ImagesReply(8005))));
    EXPECT_EQ(Warnings().size(), 1);
}

TEST_F(ReportDocumentsTest, RefillClearsTheOldSlotsAndSkipsImagesWithoutId) {
    ASSERT_TRUE(FillImageTable(Parse(ImagesReply(10))));
    // Slot 3 gets a picture so that the refill, which has only two images to place, must be seen
    // to drop it.
    reportContent.imageTable[3].image = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    // Id 0, a missing id and the bare 3 are skipped, which leaves ids 40 and 41. "apple" sorts
    // before "Zebra" although a capital Z has the lower character code, so case does not decide
    // the order.
    ASSERT_TRUE(FillImageTable(Parse(QStringLiteral(
        R"({"Images":[{"id":0,"name":"a"},{"name":"b"},{"ID":"40","Name":"Zebra","imagetype_id":7},{"id":41,"name":"apple"},3]})"))));
    const auto& table = reportContent.imageTable;
    EXPECT_EQ(table[0].id, 41);
    EXPECT_EQ(table[1].id, 40);
    EXPECT_EQ(table[2].id, 0);
    EXPECT_EQ(table[3].id, 0);
    EXPECT_EQ(table[3].image, nullptr);
    EXPECT_EQ(FindImageSlot(5), -1);
    // Kind 7 has no name, and like -1 it gives "- - -" instead of failing.
    EXPECT_EQ(ImageKindName(table[1].imagetype_id), QStringLiteral("- - -"));
    EXPECT_EQ(ImageKindName(2), QStringLiteral("Signature"));
    EXPECT_EQ(ImageKindName(-1), QStringLiteral("- - -"));
    EXPECT_TRUE(Warnings().isEmpty());

    // A reply that is no object is refused before the table is touched, so id 41 is still in slot
    // 0.
    EXPECT_FALSE(FillImageTable(Parse(QStringLiteral("\"x\""))));
    EXPECT_EQ(FindImageSlot(41), 0);
}

// Each row: the slot taken out of a table of five, and the ids left in order.
TEST_F(ReportDocumentsTest, ARemovedImageLeavesNoGapBeforeTheImagesAfterIt) {
    const struct {
        // Slot 5 exists but is empty and -1 lies outside the table; both must leave the five
        // images alone.
        int slot;
        std::vector<qint32> left;
    } cases[] = {
        {0, {2, 3, 4, 5}}, {2, {1, 2, 4, 5}}, {4, {1, 2, 3, 4}}, {5, {1, 2, 3, 4, 5}}, {-1, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        reportContent.reset();
        for (int i = 0; i < 5; ++i) {
            reportContent.imageTable[size_t(i)].id = i + 1;
            // The picture's width equals the id, so a record that moves without its picture shows
            // up in the width check below.
            reportContent.imageTable[size_t(i)].image = std::make_shared<QImage>(i + 1, 1, QImage::Format_RGB32);
        }
        RemoveImageSlot(c.slot);
        std::vector<qint32> left;
        for (const ImageRecord& image : reportContent.imageTable) {
            // Images fill the table from slot 0 without gaps, so the first id of 0 ends them.
            if (image.id == 0) break;
            left.push_back(image.id);
            EXPECT_EQ(image.image->width(), image.id) << "each picture stays with its image";
        }
        EXPECT_EQ(left, c.left);
        // The lookup has to follow the move: after slot 0 is removed, id 5 is found in slot 3 and
        // no longer in slot 4.
        EXPECT_EQ(FindImageSlot(c.left.back()), int(c.left.size()) - 1);
        // The slot behind the last image must let go of its picture. After a removal that is slot
        // 4, which would otherwise still hold the picture that moved down or was removed.
        EXPECT_EQ(reportContent.imageTable[c.left.size()].image, nullptr);
    }
}

}  // namespace
}  // namespace qm
