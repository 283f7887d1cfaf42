// The other list downloaders: their hooks, the work done after every call
// (also after a failure), the image table and the report sets' folders.

#include "download_test_support.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

using OtherDownloader = int (*)(const QString&, const qm::Credentials&, int, int);

// The lists a download asked to show again, and the derived data it rebuilt
// (the taught subjects, the pupils' sort keys), as named counts.
struct Refreshes {
    // A hook that never ran has no entry, so comparing with an empty map proves that none ran, and
    // one that ran twice shows as 2.
    std::map<std::string, int> calls;
    qm_test::StandInDownloadViews views;
    void Bind() {
        views.Install();
        views.showAgain = [this](DownloadedList list) {
            static const std::map<DownloadedList, std::string> names = {
                {DownloadedList::Forms, "forms"},       {DownloadedList::Profiles, "profiles"},
                {DownloadedList::Subjects, "subjects"}, {DownloadedList::Reports, "reports"},
                {DownloadedList::Users, "users"},       {DownloadedList::Translations, "translations"},
                {DownloadedList::TeacherGroups, "groups"}, {DownloadedList::ReportSetsAsked, "setWizardMenuText"}};
            // at() throws for a list that is missing from the table, so a new kind of list cannot
            // go uncounted.
            ++calls[names.at(list)];
        };
        // Rebuilding derived data calls no hook, so a marker is planted in it that a rebuild must
        // remove. Bind therefore has to run before each download that is to be judged.
        workingValues.taughtSubjectNames = {{QStringLiteral("stale"), 1}};
        for (StudentRecord& pupil : schoolRecords.studentList) pupil.sortKey = QStringLiteral("stale");
    }
    // Turns vanished markers into counts, so it belongs after the download and once per Bind; a
    // second call would count the same rebuild again.
    void Collect() {
        if (!workingValues.taughtSubjectNames.contains(QStringLiteral("stale"))) ++calls["subjectNameSet"];
        // none_of is true for an empty range, so without this check a lost pupil list would pass
        // as rebuilt sort keys.
        const bool sorted = !schoolRecords.studentList.isEmpty() &&
                            std::none_of(schoolRecords.studentList.begin(), schoolRecords.studentList.end(),
                                         [](const StudentRecord& pupil) {
                                             // One pupil with an empty or stale key is enough for
                                             // the rebuild not to count.
                                             return pupil.sortKey.isEmpty() || pupil.sortKey == QStringLiteral("stale");
                                         });
        if (sorted) ++calls["studentSortKeys"];
    }
};

}  // namespace

TEST_F(DownloadFixture, EachListCallsItsHooksAndOnlyTheAfterEveryCallOnesOnFailure) {
    ASSERT_EQ(SignIn().validated, 1);
    using Calls = std::map<std::string, int>;
    const struct {
        const char* endpoint;
        OtherDownloader download;
        // Both maps are compared whole, so a hook that is not listed must not run at all.
        Calls onSuccess;
        Calls onFailure;
    } rows[] = {
        {"getforms", DownloadForms, {{"forms", 1}, {"subjectNameSet", 1}}, {}},
        {"getprofiles", DownloadProfiles, {{"profiles", 1}}, {}},
        {"getstudents", DownloadStudents, {{"studentSortKeys", 1}}, {{"studentSortKeys", 1}}},
        {"getsubjects", DownloadSubjects, {{"subjects", 1}, {"subjectNameSet", 1}}, {}},
        {"getreports",
         DownloadReports,
         {{"reports", 1}, {"subjectNameSet", 1}, {"setWizardMenuText", 1}},
         {{"setWizardMenuText", 1}}},
        {"getimages", DownloadImages, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.endpoint);
        // A fresh object for each row keeps the counts of one downloader out of the next one's.
        Refreshes hooks;
        hooks.Bind();
        EXPECT_GT(row.download(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
        hooks.Collect();
        EXPECT_EQ(hooks.calls, row.onSuccess);

        hooks.calls.clear();
        AddFault(row.endpoint, "http", -1, "busy", 500);  // every retry fails too
        // Plants the markers again, since the successful call may have removed them. For
        // "getforms" the name set would otherwise still lack "stale", and Collect would report a
        // rebuild the failed call never made.
        hooks.Bind();
        EXPECT_EQ(row.download(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
        hooks.Collect();
        EXPECT_EQ(hooks.calls, row.onFailure);
        // The fault was set to last through every retry, so it is removed before the next row.
        hub->ClearFaults();
    }
}

TEST_F(DownloadFixture, PupilsLearnTheirDocumentsAfterEveryCall) {
    ASSERT_EQ(SignIn().validated, 1);
    // -5 is neither of the values expected below, so both 914 and 0 show that the call wrote the
    // field.
    for (StudentRecord& s : schoolRecords.studentList) s.documentId = -5;
    schoolRecords.currentReportId = 40;  // the pupils of Summer 2024 have other documents
    DocumentRecord summer;
    summer.id = 914;
    // The key joins report set 40 and pupil 11, so pupil 11 alone finds a document and the others
    // must end at 0.
    reportContent.documentMap.insert(DocumentKey(40, 11), summer);

    AddFault("getstudents", "http", -1, "busy", 503);
    // The download itself fails and returns 0; the document ids must be looked up all the same.
    EXPECT_EQ(DownloadStudents(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    for (const StudentRecord& s : schoolRecords.studentList) EXPECT_EQ(s.documentId, s.id == 11 ? 914 : 0) << s.id;
}

TEST_F(DownloadFixture, SubjectsAreTheBuiltInOnesAndTheSchoolsInOneOrder) {
    ASSERT_EQ(SignIn().validated, 1);
    qsizetype builtIn = 0;
    QStringList names;
    for (const SubjectRecord& s : schoolRecords.subjectList) {
        // Built-in subjects are told apart by their negative ids; the school's own three make up
        // the rest of the list.
        builtIn += s.id < 0 ? 1 : 0;
        names << s.name;
    }
    EXPECT_GT(builtIn, 10);
    EXPECT_EQ(schoolRecords.subjectList.size(), builtIn + 3);
    // Asks that no name sorts before its predecessor, which lets equal names stand side by side.
    for (qsizetype i = 1; i < names.size(); ++i) EXPECT_FALSE(LessWithoutCase(names[i], names[i - 1])) << i;
    for (const SubjectRecord& s : schoolRecords.subjectList) {
        if (s.name != "Spanish Club") continue;
        EXPECT_EQ(s.bank, "languages");
        EXPECT_EQ(s.language, "Spanish");
        EXPECT_EQ(s.country, "Spain");
    }
    // A second download does not add the built-in subjects twice.
    EXPECT_EQ(DownloadSubjects(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 3);
    EXPECT_EQ(schoolRecords.subjectList.size(), builtIn + 3);
}

TEST_F(DownloadFixture, ImageListWithoutAnImagesArrayLeavesTheTable) {
    ASSERT_EQ(SignIn().validated, 1);
    // Fixes the starting state: the first two rows expect the table to stay as it is now, with
    // nine images.
    ASSERT_EQ(reportContent.imageTable[0].name, "ashdown-signature.png");
    const struct {
        const char* name;
        std::string body;
        int expected;
        // Leading slots with a nonzero id after the call. The rows share one table and run in
        // order: 9 stays through the two replies without an array, then the lists replace it,
        // giving 1 and 2 and not 10 and 12.
        int filled;
    } rows[] = {
        {"no images member", R"({"status":"ok"})", 0, 9},
        {"images not an array", R"({"status":"ok","images":{"id":1}})", 0, 9},
        {"one image", R"({"status":"ok","images":[{"id":"7","name":"crest.png","crc":"0"}]})", 1, 1},
        {"two images by name", R"({"status":"ok","images":[{"id":8,"name":"Zebra"},{"id":9,"name":"apple"}]})", 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AddFault("getimages", "body", 1, row.body);
        EXPECT_EQ(DownloadImages(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), row.expected);
        int filled = 0;
        while (filled < kImageSlots && reportContent.imageTable[size_t(filled)].id != 0) ++filled;
        EXPECT_EQ(filled, row.filled);
    }
    // "apple" arrived second but comes first: the table is in name order without regard to case,
    // as plain character order would put "Z" before "a".
    EXPECT_EQ(reportContent.imageTable[0].name, "apple");
    EXPECT_EQ(imageDownloadState.imagesFolder, AccountCacheFolder(kAccount) + "images/");
}

TEST_F(DownloadFixture, ReportSetsGetTheirOwnDataFoldersEvenWhenTheListFails) {
    ASSERT_EQ(SignIn().validated, 1);
    EXPECT_EQ(dataFolders.documentsFolder, dataFolder + "data/");
    for (int id : {40, 41, 42}) {
        const QFileInfo folder(dataFolder + "data/" + QString::number(id));
        EXPECT_TRUE(folder.isDir()) << id;
        // Masks out the group's read bit and the read and write bits of others; none of them may
        // be set.
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0) << id;
    }
    // After a failure the folders of the list already held are still made.
    ASSERT_TRUE(QDir(dataFolder + "data/40").removeRecursively());
    // Folder 40 was deleted just above, so finding it after this failed call proves that the call
    // made it.
    AddFault("getreports", "http", -1, "busy", 503);
    EXPECT_EQ(DownloadReports(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    EXPECT_TRUE(QFileInfo(dataFolder + "data/40").isDir());
    // The failure must also leave the three report sets in memory, as the folders are made from
    // them.
    EXPECT_EQ(schoolRecords.reportList.size(), 3);

    // And after a success, every set's folder again.
    ASSERT_TRUE(QDir(dataFolder + "data/40").removeRecursively());
    // The fault would make the next call fail too, and the success case would go untested.
    hub->ClearFaults();
    DownloadReports(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1);
    EXPECT_TRUE(QFileInfo(dataFolder + "data/40").isDir());
}
