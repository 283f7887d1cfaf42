// The documents of the report sets: one cached reply and one stamp per set,
// the map keyed by set and pupil, and what an empty stamp or a failure does.

#include "download_test_support.h"

#include "core/preference_file.h"

#include <QFile>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

// Counts the map entries of one report set by their key prefix. The underscore is part of the
// prefix, so 41 gives "41_" and a count for set 4 would not take in the keys of set 41.
int DocumentsOf(qint32 reportId) {
    int n = 0;
    const QString prefix = QString::number(reportId) + '_';
    for (auto it = reportContent.documentMap.cbegin(); it != reportContent.documentMap.cend(); ++it)
        n += it.key().startsWith(prefix) ? 1 : 0;
    return n;
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller comparing
// contents needs to know that the file was there.
QByteArray DocumentReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(DownloadFixture, DocumentsAreKeptPerReportSetWithTheirOwnCacheAndStamp) {
    ASSERT_EQ(SignIn().validated, 1);
    EXPECT_EQ(DocumentsOf(41), 13);
    // Set 41, pupil 1. value() looks up without inserting, so a missing key would give a default
    // record that fails the checks below rather than adding an entry.
    const DocumentRecord& first = reportContent.documentMap.value(DocumentKey(41, 1));
    EXPECT_EQ(first.id, 101);
    EXPECT_EQ(first.attended, 118);
    EXPECT_EQ(first.total, 124);
    EXPECT_EQ(reportContent.formsWithDocuments.keys().size(), 3);  // forms 10, 11 and 12, each once

    EXPECT_TRUE(IsJsonFileValid(DocumentsCachePath(41)));
    EXPECT_EQ(DocumentsCachePath(41), dataFolder + "data/41/getdocuments.json");
    PreferenceFile local;
    ASSERT_TRUE(OpenPreferences(local, LocalFilePath()));
    PreferenceGroup(local, "Sync");
    // The stamp is filed in the "Sync" group under the set's number. The saved text is the stamp
    // the report list carries for its documents, followed by " ; Spring 2025".
    EXPECT_EQ(ReadPreferenceString(local, "41"), schoolRecords.reportList[1].documents + " ; Spring 2025");

    // Another report set adds its documents beside the first one's.
    hub->ClearLog();
    // Set 40 has no cache yet, so this call has to ask the service. The log was cleared just
    // before, so the count below covers this call alone.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 40), 10);
    EXPECT_EQ(CountOf("getdocuments"), 1u);
    EXPECT_EQ(DocumentsOf(41), 13);
    EXPECT_EQ(DocumentsOf(40), 10);
    EXPECT_EQ(reportContent.formsWithDocuments.keys(), QList<QString>{"11"});  // only the latest call's

    // Unchanged, they come from the set's cache.
    hub->ClearLog();
    // The result is the number of documents loaded, not the number fetched: 10 again, though
    // nothing was sent.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 40), 10);
    EXPECT_EQ(CountOf("getdocuments"), 0u);
}

TEST_F(DownloadFixture, EmptyDocumentsStampDropsOnlyThatSetsDocuments) {
    ASSERT_EQ(SignIn().validated, 1);
    // A planted leftover for set 42, so that the drop has something to remove.
    DocumentRecord stale;
    stale.id = 900;
    reportContent.documentMap.insert(DocumentKey(42, 3), stale);
    schoolRecords.currentReportId = 42;
    // The value -1 differs from the 0 expected later, so finding 0 proves that the call reset the
    // pupils' links and did not just leave them alone.
    for (StudentRecord& s : schoolRecords.studentList) s.documentId = -1;
    hub->ClearLog();

    // An empty stamp wins even over force: the call returns 0 and sends no request at all.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 42, {.force = true}), 0);
    EXPECT_TRUE(hub->Log().empty());
    EXPECT_EQ(DocumentsOf(42), 0);
    EXPECT_EQ(DocumentsOf(41), 13);
    for (const StudentRecord& s : schoolRecords.studentList) EXPECT_EQ(s.documentId, 0);

    // Offline the stamp cannot be trusted to be current: the cache is read,
    // and without one the teacher is told.
    startupState.loginMode = 1;
    recorded.messages.clear();
    // The stamp is still empty, but in login mode 1 that no longer ends the call early. It goes on
    // to the cache file, which set 42 does not have, and the message comes from there.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 42), 0);
    EXPECT_EQ(Messages(), QStringList{"Cannot open JSON data."});
    EXPECT_EQ(DocumentsOf(41), 13);
}

TEST_F(DownloadFixture, AnotherTeachersDocumentEditFetchesTheSetAgain) {
    ASSERT_EQ(SignIn().validated, 1);
    Mutate("documents", 101, "attended", "121", true);

    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    // The documents' stamp travels in the report list, so getreports has to come before
    // getdocuments for the change to be noticed. The lists whose stamps did not move are read from
    // their caches.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"validate", "getdetails", "getreports", "getdocuments"}));
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).attended, 121);
}

TEST_F(DownloadFixture, RefusedOrBrokenDocumentRepliesChangeNothing) {
    ASSERT_EQ(SignIn().validated, 1);
    const QByteArray cache = DocumentReadAll(DocumentsCachePath(41));
    // The service holds 118 here, so a 7 that survives shows that a failed download left the map
    // untouched.
    reportContent.documentMap[DocumentKey(41, 1)].attended = 7;  // a local edit not yet sent
    const struct {
        const char* name;
        const char* mode;
        const char* text;
        // How many messages the teacher sees for this reply.
        int shown;
    } rows[] = {
        {"refused", "statustext", "Report set is locked by the office.", 1},
        {"no usable reply", "html", "", 0},
        {"not JSON", "truncated", "", 1},
        {"a document without its pupil",
         "body", R"({"status":"ok","documents":[{"id":5,"report_id":41,"attended":1}]})", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearFaults();
        recorded.messages.clear();
        AddFault("getdocuments", row.mode, -1, row.text);
        // Without force the unchanged stamp would let the cache answer, and the fault would never
        // be met.
        EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 41, {.force = true}), 0);
        EXPECT_EQ(Messages().size(), row.shown) << Messages().join('\n').toStdString();
        EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).attended, 7);
        EXPECT_EQ(DocumentsOf(41), 13);
    }
    // Only a refusal or failure keeps the old cache; a good reply replaces it.
    hub->ClearFaults();
    EXPECT_NE(DocumentReadAll(DocumentsCachePath(41)), cache);  // the last reply was good, if empty of pupils
    // The cache now holds the reply without a pupil, so force is needed to get the 13 documents
    // back. This good reply also overwrites the unsent local 7 with 118.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 41, {.force = true}), 13);
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).attended, 118);
}

TEST_F(DownloadFixture, DocumentMembersAreReadWhateverTheirCase) {
    ASSERT_EQ(SignIn().validated, 1);
    AddFault("getdocuments", "body", 1,
             R"({"STATUS":"ok","Documents":[{"ID":"501","Report_ID":"41","Student_Id":"27","Attended":"99",)"
             R"("Form_ID":"12"},{"id":"502","report_id":"41","student_id":"28","form_id":"12"}]})");
    // Numbers written as strings are accepted too, and the second document counts although it has
    // no "attended". Both name form 12, which gives a single key below.
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 41, {.force = true}), 2);
    const DocumentRecord& ruby = reportContent.documentMap.value(DocumentKey(41, 27));
    EXPECT_EQ(ruby.id, 501);
    EXPECT_EQ(ruby.attended, 99);
    EXPECT_EQ(reportContent.formsWithDocuments.keys(), QList<QString>{"12"});
    // The download also links the document to its pupil's record, here pupil 27 to document 501.
    for (const StudentRecord& s : schoolRecords.studentList) {
        if (s.id == 27) {
            EXPECT_EQ(s.documentId, 501);
        }
    }
}
