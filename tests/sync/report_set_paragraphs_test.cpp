// A report set's paragraphs and its status list: the merge, the documents
// stamped as loaded, the cache written whatever happened, and the status
// cache that belongs to one report set and is asked for at most every half
// hour.

#include "paragraph_test_support.h"

#include "core/preference_file.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "net/sync_stamps.h"
#include "support/test_names.h"

#include <QFile>

using namespace qm;
using download_test::kPassword;
using paragraph_test::kCurrentSet;
using paragraph_test::kNow;
using paragraph_test::ParagraphFixture;

namespace {

constexpr qint32 kPastSet = 40;

// A file that cannot be opened reads as empty, so a missing cache and an empty one look the same
// to the caller.
QByteArray ReportReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the preferences again on each call, so it reports what the download stored there: the set
// that the one status cache file belongs to. A cache is only usable together with this entry.
QString StoredStatusSet() {
    PreferenceFile local;
    OpenPreferences(local, LocalFilePath());
    PreferenceGroup(local, "Sync");
    return ReadPreferenceString(local, "getstatus");
}

// An unsent edit as the queue would hold it. The id follows from the subject alone: subject -17
// gives 4983 for whichever pupil, so rows made from these edits are told apart by pupil and
// subject, not by id.
PendingParagraph Queued(qint32 report, qint32 student, qint32 subject, qint32 state) {
    PendingParagraph p;
    p.id = 5000 + subject;
    p.report = report;
    p.student = student;
    p.subject = subject;
    p.state = state;
    p.words = 4;
    return p;
}

// Compares neighbours only. Equal pupils pass, since a pupil may have rows for several subjects,
// and a list of no rows or one row counts as sorted.
bool SortedByPupil() {
    const auto& list = reportContent.reportStatusList;
    for (qsizetype i = 1; i < list.size(); ++i)
        if (list[i - 1].student_id > list[i].student_id) return false;
    return true;
}

}  // namespace

// ---- paragraphs ----

TEST_F(ParagraphFixture, ASetsParagraphsAreMergedTheirDocumentsStampedAndAllCached) {
    // The status list has to be there first, because the paragraph download updates existing rows.
    // Its states are then set to 0, so that a state other than 0 further down can only come from
    // the paragraphs.
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 28);
    for (StatusRecord& s : reportContent.reportStatusList) s.state = 0;
    hub->ClearLog();

    // Passing 8 does not narrow the download: the request body closes right after the report id,
    // and all 28 paragraphs of the set are counted.
    EXPECT_EQ(Paragraphs(kCurrentSet, 8), 28);
    EXPECT_NE(Received("getparagraphs")[0].body.find(R"(,"report":"41"})"), std::string::npos);
    EXPECT_EQ(BodiesOf(kCurrentSet).size(), 28);
    // Documents of other sets must keep their stamp of 0; a stamp there would claim paragraphs
    // that were not asked for.
    for (auto it = reportContent.documentMap.cbegin(); it != reportContent.documentMap.cend(); ++it)
        EXPECT_EQ(it->paragraphsLoadedAt, it->report_id == kCurrentSet ? kNow : 0) << it.key().toStdString();
    EXPECT_EQ(reportContent.reportStatusList.size(), 28);  // updated in place
    for (const StatusRecord& s : reportContent.reportStatusList) EXPECT_NE(s.state, 0) << s.id;
    for (const ParagraphRecord& p : std::as_const(reportContent.paragraphMap)) EXPECT_EQ(p.cached, 1);
    // One paragraph is one file, found by set, pupil and paragraph id.
    EXPECT_TRUE(QFileInfo::exists(CacheFile(kCurrentSet, 22, 1028)));
    EXPECT_TRUE(LastError().isEmpty());
}

TEST_F(ParagraphFixture, ParagraphsOfAPupilWithoutADocumentStampNothingAndAddNoStatus) {
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 28);
    // Pupil 30 has no document in the set and pupil 1 has one. Both paragraphs count towards the
    // result of 2, but only pupil 1's document is stamped, and the missing one must not be created
    // by the lookup.
    AddFault("getparagraphs", "body", 1,
             R"({"status":"ok","paragraphs":[{"id":9100,"report_id":41,"student_id":30,"subject_id":-17},
                 {"id":9101,"report_id":41,"student_id":1,"subject_id":30}]})");
    EXPECT_EQ(Paragraphs(kCurrentSet, 0), 2);
    EXPECT_FALSE(reportContent.documentMap.contains(DocumentKey(kCurrentSet, 30)));
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kCurrentSet, 1)).paragraphsLoadedAt, kNow);
    // Still the 28 rows of the status download: merging paragraphs changes rows but does not
    // append any.
    EXPECT_EQ(reportContent.reportStatusList.size(), 28);
}

// Whatever happens, the paragraphs changed so far reach their files.
struct ParagraphsFailure {
    const char* name;
    const char* mode;  // stand-in fault; "offline" signs in offline
    QString reason;
    int connectionFailed;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// Without it a failing row is printed as raw bytes.
void PrintTo(const ParagraphsFailure& row, std::ostream* out) { *out << row.name; }

class ParagraphsFailures : public ParagraphFixture, public ::testing::WithParamInterface<ParagraphsFailure> {};

TEST_P(ParagraphsFailures, StillWriteTheCache) {
    const ParagraphsFailure& row = GetParam();
    // This paragraph exists in memory only. Finding it in its file afterwards shows that the cache
    // was written although the download itself returned 0.
    ParagraphRecord typed;
    typed.report_id = kCurrentSet;
    typed.student_id = 4;
    typed.text = QStringLiteral("Typed before the download");
    reportContent.paragraphMap.insert("1005", typed);
    // Both start from known values, so the checks below show what the call changes. Offline, for
    // example, the text "earlier" must be gone even though no request was made.
    signInState.connectionFailed = 0;
    LastError() = "earlier";
    if (QLatin1String(row.mode) == QLatin1String("offline")) startupState.loginMode = 1;
    else AddFault("getparagraphs", row.mode, -1);

    EXPECT_EQ(Paragraphs(kCurrentSet, 0), 0);
    EXPECT_EQ(LastError(), row.reason);
    EXPECT_EQ(signInState.connectionFailed, row.connectionFailed);
    EXPECT_TRUE(recorded.messages.isEmpty());
    // Only the typed paragraph: a failed reply neither adds to the map nor empties it.
    EXPECT_EQ(reportContent.paragraphMap.size(), 1);
    ParagraphRecord back;
    ASSERT_TRUE(ReadParagraphCacheFile(CacheFile(kCurrentSet, 4, 1005), back));
    EXPECT_EQ(back.text, typed.text);
}

// Only a reply that cannot be used at all marks the connection as failed. A truncated one did
// arrive, so it gives a reason but leaves the flag at 0.
INSTANTIATE_TEST_SUITE_P(ReportSet, ParagraphsFailures,
                         ::testing::Values(ParagraphsFailure{"offline", "offline", QString(), 0},
                                           ParagraphsFailure{"no usable reply", "html", kNoServiceReply, 1},
                                           ParagraphsFailure{"not JSON", "truncated", "Cannot open JSON data.", 0}),
                         [](const ::testing::TestParamInfo<ParagraphsFailure>& info) {
                             // gtest allows only letters, digits and underscores in a case name,
                             // and these row names contain spaces.
                             return test::CaseName(info.param.name);
                         });

TEST_F(ParagraphFixture, TheStandInSendsParagraphMembersInWireOrderOrReversedOnRequest) {
    const std::string body =
        SwapRequestQuotes(BuildRequestEnvelope(qm::Credentials{"jpatel", kPassword}, "'report':'41'")).toStdString();
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        hub->ReverseMemberOrder(reversed);
        JsonDocument reply;
        JsonError error;
        ASSERT_TRUE(ParseJson(QByteArray::fromStdString(hub->HandleCommand("getparagraphs", body)), reply, error));
        const JsonValue* paragraphs = reply.Member("paragraphs");
        ASSERT_TRUE(paragraphs);
        ASSERT_EQ(paragraphs->Items().size(), 28u);
        qint64 lastPupil = 0;
        for (const JsonValue& p : paragraphs->Items()) {
            QStringList keys;
            for (const auto& member : p.Members()) keys.append(member.first);
            // Turning the reversed keys round again lets the same checks serve both passes: "id"
            // is first in wire order and therefore last in the reversed reply.
            if (reversed) std::reverse(keys.begin(), keys.end());
            EXPECT_EQ(keys.first(), "id");
            EXPECT_LT(keys.indexOf("subject_id"), keys.indexOf("body"));
            EXPECT_TRUE(keys.contains("checksum"));
            // Reversing concerns the members within a paragraph; the order of the paragraphs
            // themselves stays by pupil. Equal ids are fine, as a pupil has several paragraphs.
            EXPECT_GE(p.Member("student_id")->IntegerValue(), lastPupil);  // grouped by pupil
            lastPupil = p.Member("student_id")->IntegerValue();
        }
    }
}

// ---- status ----

TEST_F(ParagraphFixture, TheStatusListIsCachedForItsSetAndAskedForWhenForcedOrMissing) {
    // The first edit meets a row the service lists and replaces its state; the second has no such
    // row and is added. That makes 28 + 1 = 29 rows, while the return value counts the service's
    // 28 only.
    reportContent.pendingParagraphList = {Queued(kCurrentSet, 1, -17, 1), Queued(kCurrentSet, 8, -17, 2)};
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet), 28);
    // 1800 seconds is the half hour before the next request is due.
    EXPECT_EQ(statusRefresh.statusRefreshTime, kNow + 1800);
    EXPECT_NE(Received("getstatus")[0].body.find(R"({"report":"41","username":"jpatel",)"), std::string::npos);
    ASSERT_EQ(reportContent.reportStatusList.size(), 29);  // a queued edit the service does not list yet
    EXPECT_TRUE(SortedByPupil());
    for (const StatusRecord& s : reportContent.reportStatusList) {
        EXPECT_EQ(s.report_id, kCurrentSet);
        if (s.student_id == 1 && s.subject_id == -17) {
            EXPECT_EQ(s.state, 1);  // the teacher's own latest
        }
    }
    EXPECT_EQ(StoredStatusSet(), "41");
    const QByteArray cache = ReportReadAll(StatusCachePath());
    EXPECT_FALSE(cache.isEmpty());

    // Unforced with this set's cache: no request, and the clock stays.
    const struct {
        const char* name;
        int force;
        size_t requests;
    } rows[] = {{"cache", 0, 0}, {"forced", 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearLog();
        // With the clock at 0 and the list emptied, whatever is found after the call was put there
        // by it. Unforced, the 29 rows come back without a request and the clock stays 0; forced,
        // one request moves it to kNow + 1800.
        statusRefresh.statusRefreshTime = 0;
        reportContent.reportStatusList.clear();
        EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = row.force != 0}), 28);
        EXPECT_EQ(Received("getstatus").size(), row.requests);
        EXPECT_EQ(statusRefresh.statusRefreshTime, row.requests ? kNow + 1800 : 0);
        EXPECT_EQ(reportContent.reportStatusList.size(), 29);
    }

    // A cache file of 0 bytes is no cache.
    ASSERT_TRUE(QFile(StatusCachePath()).resize(0));
    hub->ClearLog();
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet), 28);
    EXPECT_EQ(Received("getstatus").size(), 1u);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(ParagraphFixture, TheStatusCacheOfAnotherSetIsNeverTakenForThisOne) {
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kPastSet), 40);
    EXPECT_EQ(StoredStatusSet(), "40");
    hub->ClearLog();
    // Not forced, and a cache file exists, but it is stored as set 40's. The service is asked, and
    // the entry then changes to 41.
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet), 28);
    EXPECT_EQ(Received("getstatus").size(), 1u);
    EXPECT_EQ(StoredStatusSet(), "41");

    // Offline there is nothing to ask: the other set's rows are not shown as this set's.
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kPastSet, {.force = true}), 40);
    startupState.loginMode = 1;
    hub->ClearLog();
    recorded.messages.clear();
    statusRefresh.statusRefreshTime = 0;
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 0);
    EXPECT_TRUE(hub->Log().empty());
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(statusRefresh.statusRefreshTime, 0);
    EXPECT_EQ(reportContent.reportStatusList.size(), 40);
    EXPECT_EQ(reportContent.reportStatusList[0].report_id, kPastSet);

    // Forced but offline, this set's own cache is read.
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kPastSet, {.force = true}), 40);
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(ParagraphFixture, OfflineWithoutAStatusCacheNothingChangesAndNothingIsShown) {
    // A single blank row as a marker: a list that was cleared or refilled would no longer have
    // size 1.
    reportContent.reportStatusList = {StatusRecord()};
    startupState.loginMode = 1;
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 0);
    EXPECT_EQ(reportContent.reportStatusList.size(), 1);
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_TRUE(hub->Log().empty());
}

// A status request that fails or is refused: the half hour starts all the
// same, the teacher is told as for the other lists, the list and the cache
// stay as they were.
struct StatusFailure {
    const char* name;
    const char* mode;
    // The refusal's message for "statustext" and the whole reply for "body"; the other modes leave
    // it empty.
    const char* text;
    // How many messages the teacher gets: none when no usable reply came, one otherwise.
    int shown;
};

void PrintTo(const StatusFailure& row, std::ostream* out) { *out << row.name; }

class StatusFailures : public ParagraphFixture, public ::testing::WithParamInterface<StatusFailure> {};

TEST_P(StatusFailures, KeepTheListAndTheCache) {
    const StatusFailure& row = GetParam();
    ASSERT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 28);
    const QByteArray cache = ReportReadAll(StatusCachePath());
    // The list now has 27 rows and the cache was written from 28, so rebuilding the list from the
    // cache or the cache from the list would show in the checks below.
    reportContent.reportStatusList.removeLast();
    statusRefresh.statusRefreshTime = 0;
    recorded.messages.clear();
    connectionSettings.ServerConnection = 1;  // hands every reply over as it came
    AddFault("getstatus", row.mode, -1, row.text);

    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 0);
    EXPECT_EQ(statusRefresh.statusRefreshTime, kNow + 1800);
    EXPECT_EQ(reportContent.reportStatusList.size(), 27);
    EXPECT_EQ(ReportReadAll(StatusCachePath()), cache);
    EXPECT_EQ(StoredStatusSet(), "41");
    // Fatal on purpose of order: the first message is read right after, which needs the list not
    // to be empty.
    ASSERT_EQ(Messages().size(), row.shown) << Messages().join('\n').toStdString();
    if (QLatin1String(row.mode) == QLatin1String("statustext")) {
        EXPECT_EQ(Messages()[0], row.text);
    }
}

INSTANTIATE_TEST_SUITE_P(ReportSet, StatusFailures,
                         ::testing::Values(StatusFailure{"no usable reply", "html", "", 0},
                                           StatusFailure{"service error", "http", "", 1},
                                           StatusFailure{"not JSON", "truncated", "", 1},
                                           StatusFailure{"refused", "statustext", "Status is being rebuilt.", 1},
                                           StatusFailure{"nothing in it", "body", "null", 1}),
                         [](const ::testing::TestParamInfo<StatusFailure>& info) {
                             return test::CaseName(info.param.name);
                         });

TEST_F(ParagraphFixture, AReplyWithoutStatsLeavesOnlyTheQueuedEditsSortedByPupil) {
    // One edit belongs to set 40. With no rows from the service the result is 0, yet the queued
    // edits of both sets are listed, reordered from pupils 9, 3, 2 to 2, 3, 9.
    reportContent.pendingParagraphList = {Queued(kCurrentSet, 9, -17, 2), Queued(kPastSet, 3, -17, 3),
                                          Queued(kCurrentSet, 2, -20, 1)};
    AddFault("getstatus", "body", 1, R"({"status":"ok"})");
    EXPECT_EQ(DownloadReportStatus(qm::Credentials{"jpatel", kPassword}, kCurrentSet, {.force = true}), 0);
    const auto& list = reportContent.reportStatusList;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].student_id, 2);
    EXPECT_EQ(list[1].student_id, 3);
    EXPECT_EQ(list[1].report_id, kPastSet);  // the queue's own set, beside this set's rows
    EXPECT_EQ(list[2].student_id, 9);
    EXPECT_TRUE(list[2].updated_on.isEmpty());
}
