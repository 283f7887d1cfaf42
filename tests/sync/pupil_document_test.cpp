// One pupil's document: what opening a pupil brings into the model and onto
// disk, documents made on demand, and the teacher kept writing from the
// local copies when the service cannot be reached.

#include "paragraph_test_support.h"

#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/school_records.h"
#include "net/request_pipeline.h"
#include "support/test_names.h"

#include <QFile>

using namespace qm;
using download_test::kAccount;
using download_test::kPassword;
using paragraph_test::kCurrentSet;
using paragraph_test::ParagraphFixture;

namespace {

const StatusRecord* StatusOf(qint32 student, qint32 subject) {
    for (const StatusRecord& s : reportContent.reportStatusList)
        if (s.report_id == kCurrentSet && s.student_id == student && s.subject_id == subject) return &s;
    return nullptr;
}

QString SetStamp(qint32 reportId) {
    for (const ReportRecord& r : std::as_const(schoolRecords.reportList))
        if (r.id == reportId) return r.documents;
    return QString();
}

}  // namespace

TEST_F(ParagraphFixture, OpeningAPupilFillsTheModelAndWritesOneCacheFilePerParagraph) {
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 28);
    for (StatusRecord& s : reportContent.reportStatusList) s.state = s.words = 0;
    hub->ClearLog();

    EXPECT_EQ(OpenPupil(1), 2);
    // The fields after the credentials, in the service's order.
    const auto sent = Received("downloaddocument");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find(R"("document":"101","student":"1","form":"11","report":"41","profile":"0","year":"0"})"),
              std::string::npos)
        << sent[0].body;
    EXPECT_EQ(sent[0].body.find("idonly"), std::string::npos);

    const DocumentRecord& document = reportContent.documentMap.value(DocumentKey(kCurrentSet, 1));
    EXPECT_EQ(document.id, 101);
    EXPECT_EQ(document.attended, 118);
    ASSERT_TRUE(reportContent.paragraphMap.contains("1001"));
    ASSERT_TRUE(reportContent.paragraphMap.contains("1002"));
    EXPECT_EQ(StatusOf(1, -17)->state, 3);  // the matching rows brought up to date
    EXPECT_EQ(StatusOf(1, -20)->words, 15);
    EXPECT_EQ(StatusOf(2, -20)->state, 0);  // another pupil's untouched
    EXPECT_TRUE(LastError().isEmpty());

    for (const char* id : {"1001", "1002"}) {
        SCOPED_TRACE(id);
        const ParagraphRecord& held = reportContent.paragraphMap[id];
        EXPECT_EQ(held.cached, 1);
        const QString path = CacheFile(kCurrentSet, 1, QString(id).toInt());
        PreferenceFile file;
        ASSERT_TRUE(OpenPreferences(file, path));
        PreferenceGroup(file, QString());
        const QStringList keys = PreferenceKeys(file);
        ASSERT_EQ(keys.size(), 19);
        EXPECT_EQ(keys.first(), "Report");
        EXPECT_EQ(keys.last(), "Checksum");
        ParagraphRecord back;
        ASSERT_TRUE(ReadParagraphCacheFile(path, back));
        EXPECT_EQ(back.text, held.text);
        EXPECT_EQ(back.original, held.original);
        EXPECT_EQ(back.checksum, held.checksum);
        EXPECT_NE(back.checksum, 0);
    }

    // Nothing changed since: the next save writes nothing.
    ASSERT_TRUE(QFile::remove(CacheFile(kCurrentSet, 1, 1001)));
    SaveParagraphCache(0);
    EXPECT_FALSE(QFileInfo::exists(CacheFile(kCurrentSet, 1, 1001)));
}

TEST_F(ParagraphFixture, APupilWithoutADocumentGetsOneUnlessThePastSetOnlyLooksItUp) {
    const QString stampBefore = SetStamp(kCurrentSet);
    ASSERT_FALSE(reportContent.documentMap.contains(DocumentKey(kCurrentSet, 7)));

    // Only the id is wanted: the document comes without paragraphs.
    EXPECT_EQ(OpenPupil(7, 1), 0);
    EXPECT_NE(Received("downloaddocument")[0].body.find(R"("idonly":"1","student":"7")"), std::string::npos);
    const DocumentRecord made = reportContent.documentMap.value(DocumentKey(kCurrentSet, 7));
    EXPECT_GT(made.id, 0);
    EXPECT_EQ(made.form_id, 11);
    EXPECT_EQ(made.student_id, 7);
    EXPECT_EQ(DownloadReports(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 3);
    const QString stampAfter = SetStamp(kCurrentSet);
    EXPECT_NE(stampAfter, stampBefore);  // other computers learn of the new document

    // Asked again, by id or by the pupil, the same document comes back.
    reportContent.documentMap.clear();
    EXPECT_EQ(OpenPupil(7, 1, made.id), 0);
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kCurrentSet, 7)).id, made.id);
    reportContent.documentMap.clear();
    EXPECT_EQ(OpenPupil(7, 1, -1), 0);
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kCurrentSet, 7)).id, made.id);

    // -1 never makes one.
    EXPECT_EQ(OpenPupil(8, 0, -1), 0);
    EXPECT_NE(Received("downloaddocument").back().body.find(R"("document":"-1")"), std::string::npos);
    EXPECT_FALSE(reportContent.documentMap.contains(DocumentKey(kCurrentSet, 8)));
    EXPECT_EQ(DownloadReports(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 3);
    EXPECT_EQ(SetStamp(kCurrentSet), stampAfter);
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 14);
}

// A request that fails: the reason for the caller, and the whole report
// set's texts from the local copies.
struct DocumentFailure {
    const char* name;
    const char* mode;  // stand-in fault; "down" stops both listeners
    const char* text;
    QString reason;  // the result's reason before any offline notice
    bool noAnswer;   // the offline notice follows and connectionFailed is set
};

void PrintTo(const DocumentFailure& row, std::ostream* out) { *out << row.name; }

class DocumentFailures : public ParagraphFixture, public ::testing::WithParamInterface<DocumentFailure> {};

TEST_P(DocumentFailures, LeaveTheReasonAndReadTheWholeSetFromTheCache) {
    const DocumentFailure& row = GetParam();
    ASSERT_EQ(Paragraphs(kCurrentSet, 0), 28);
    const QMap<QString, QString> online = BodiesOf(kCurrentSet);

    // A new run: only the files are left, and one text typed since.
    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    ParagraphRecord typed;
    typed.report_id = kCurrentSet;
    typed.student_id = 1;
    typed.text = QStringLiteral("Typed while the line was down");
    typed.cached = 1;
    reportContent.paragraphMap.insert("1001", typed);
    signInState.connectionFailed = 0;
    connectionSettings.ServerConnection = 1;  // hands every reply over as it came
    if (QLatin1String(row.mode) == QLatin1String("down")) BothHostsDown();
    else AddFault("downloaddocument", row.mode, -1, row.text);

    EXPECT_EQ(OpenPupil(1), 0);
    EXPECT_EQ(LastError(), row.noAnswer ? row.reason + kOfflineNotice : row.reason);
    EXPECT_EQ(signInState.connectionFailed, row.noAnswer ? 1 : 0);
    EXPECT_TRUE(recorded.messages.isEmpty());  // the caller decides what to show

    QMap<QString, QString> offline = BodiesOf(kCurrentSet);
    EXPECT_EQ(offline.take("1001"), typed.text);  // memory wins over the file
    QMap<QString, QString> expected = online;
    expected.remove("1001");
    EXPECT_EQ(offline, expected);  // every pupil of the set, not only the one opened
}

INSTANTIATE_TEST_SUITE_P(
    PupilDocument, DocumentFailures,
    ::testing::Values(DocumentFailure{"connection refused", "down", "", "Request failed.", true},
                      DocumentFailure{"connection reset", "cut", "", "Request failed.", true},
                      DocumentFailure{"service error", "http", "", "503\r\nService Unavailable", true},
                      DocumentFailure{"html page", "html", "", kNoServiceReply, true},
                      DocumentFailure{"empty reply", "empty", "", kNoServiceReply, true},
                      DocumentFailure{"not JSON", "truncated", "", "Cannot open JSON data.", false},
                      DocumentFailure{"nothing in it", "body", "null",
                                      "Problem with the JSON file returned by Quillhub.", false}),
    [](const ::testing::TestParamInfo<DocumentFailure>& info) { return test::CaseName(info.param.name); });

// Replies of the service as they might come, and what they leave.
struct OddReply {
    const char* name;
    const char* reply;
    int count;
    QString key;          // a paragraph to look at, empty for none
    QString body;         // its display body
    bool documentAdded;   // pupil 30's document
};

void PrintTo(const OddReply& row, std::ostream* out) { *out << row.name; }

class OddReplies : public ParagraphFixture, public ::testing::WithParamInterface<OddReply> {};

TEST_P(OddReplies, AreReadMemberByMember) {
    const OddReply& row = GetParam();
    const QString forest = EncodeServerText("[subject] and [SUBJECT] [?Check]");
    const QString reply = QString::fromUtf8(row.reply).arg(forest);
    AddFault("downloaddocument", "body", 1, reply.toStdString());
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 28);
    ParagraphRecord waiting;  // changed, not yet in its file
    waiting.report_id = kCurrentSet;
    waiting.student_id = 2;
    reportContent.paragraphMap.insert("777", waiting);
    LastError() = "earlier";

    EXPECT_EQ(OpenPupil(1), row.count);
    EXPECT_TRUE(LastError().isEmpty());
    EXPECT_EQ(reportContent.reportStatusList.size(), 28);  // rows are updated, never added
    EXPECT_TRUE(QFileInfo::exists(CacheFile(kCurrentSet, 2, 777)));  // the cache was saved
    EXPECT_EQ(reportContent.documentMap.contains(DocumentKey(kCurrentSet, 30)), row.documentAdded);
    if (!row.key.isEmpty()) {
        ASSERT_TRUE(reportContent.paragraphMap.contains(row.key));
        EXPECT_EQ(reportContent.paragraphMap[row.key].text, row.body);
        EXPECT_EQ(reportContent.paragraphMap[row.key].original, "[subject] and [SUBJECT] Check");
    }
}

INSTANTIATE_TEST_SUITE_P(
    PupilDocument, OddReplies,
    ::testing::Values(
        OddReply{"only an error status", R"({"status":"Document is locked."})", 0, "", "", false},
        OddReply{"paragraphs without an id or with an empty one",
                 R"({"status":"ok","paragraphs":[{"report_id":41,"student_id":1,"body":"%1"},
                     {"id":"","report_id":41,"student_id":1,"body":"%1"},
                     {"id":"9001","report_id":41,"student_id":30,"subject_id":999,"body":"%1"}]})",
                 1, "9001", "- - - and - - - Check", false},
        OddReply{"a school subject", R"({"paragraphs":[{"id":9002,"subject_id":30,"body":"%1"}]})", 1, "9002",
                 "* Forest School and * Forest School Check", false},
        OddReply{"a document without its pupil", R"({"document":{"id":5,"report_id":41}})", 0, "", "", false},
        OddReply{"a document of another pupil", R"({"document":{"id":5,"report_id":41,"student_id":30}})", 0, "",
                 "", true}),
    [](const ::testing::TestParamInfo<OddReply>& info) { return test::CaseName(info.param.name); });

TEST_F(ParagraphFixture, WithoutACurrentSetNothingIsAskedAndOfflineTheCacheIsRead) {
    ASSERT_EQ(Paragraphs(kCurrentSet, 0), 28);
    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    hub->ClearLog();

    schoolRecords.currentReportId = 0;
    LastError() = "earlier";
    EXPECT_EQ(OpenPupil(1), 0);
    EXPECT_TRUE(Received("downloaddocument").empty());
    EXPECT_TRUE(lastResult.ok);  // nothing was asked, so nothing failed
    EXPECT_TRUE(LastError().isEmpty());
    EXPECT_TRUE(reportContent.paragraphMap.isEmpty());

    schoolRecords.currentReportId = kCurrentSet;
    startupState.loginMode = 1;
    signInState.connectionFailed = 0;
    EXPECT_EQ(OpenPupil(1), 0);
    EXPECT_TRUE(Received("downloaddocument").empty());
    EXPECT_TRUE(LastError().isEmpty());
    EXPECT_EQ(signInState.connectionFailed, 0);
    EXPECT_EQ(BodiesOf(kCurrentSet).size(), 28);
    EXPECT_EQ(reportContent.paragraphMap["1005"].text, QStringLiteral("[Forename]'s stories are lively and full of detail. check rhythm spelling"));
}

TEST_F(ParagraphFixture, DisplayBodiesDoNotDependOnTheOrderOfMembers) {
    ASSERT_EQ(OpenPupil(3), 1);
    ASSERT_EQ(Paragraphs(kCurrentSet, 0), 28);
    const QMap<QString, QString> inOrder = BodiesOf(kCurrentSet);
    const QString subjectName = GetMarkedSubjectName(-17);
    EXPECT_EQ(inOrder["1004"], "In " + subjectName + " lessons [he/she] shares ideas readily and listens to others.");

    reportContent.paragraphMap.clear();
    hub->ReverseMemberOrder(true);
    ASSERT_EQ(OpenPupil(3), 1);
    EXPECT_EQ(reportContent.paragraphMap["1004"].text, inOrder["1004"]);
    ASSERT_EQ(Paragraphs(kCurrentSet, 0), 28);
    EXPECT_EQ(BodiesOf(kCurrentSet), inOrder);
}
