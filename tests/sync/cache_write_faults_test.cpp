// A list's change stamp is recorded only once its cache file is written: when
// the write fails (a full disk, a killed process) the sign-in still works from
// the reply, and the next sign-in downloads that list again instead of taking
// an old or missing cache as current.

#include "download_test_support.h"

#include "core/file_writer.h"
#include "support/test_names.h"

#include <QFile>

#include <ostream>

using namespace qm;
using download_test::DownloadFixture;
using download_test::SignInCounts;

namespace {

void ExpectSameCounts(const SignInCounts& a, const SignInCounts& b) {
    EXPECT_EQ(a.validated, b.validated);
    EXPECT_EQ(a.details, b.details);
    EXPECT_EQ(a.users, b.users);
    EXPECT_EQ(a.forms, b.forms);
    EXPECT_EQ(a.profiles, b.profiles);
    EXPECT_EQ(a.students, b.students);
    EXPECT_EQ(a.subjects, b.subjects);
    EXPECT_EQ(a.reports, b.reports);
    EXPECT_EQ(a.documents, b.documents);
    EXPECT_EQ(a.images, b.images);
}

struct CacheWriteFaults : DownloadFixture {
    void TearDown() override {
        DownloadFixture::TearDown();
    }
    static void Arm(const QString& pathPart, qint64 budget) {
        fileWriterFault.pathPart = pathPart;
        fileWriterFault.failAfterBytes = budget;
    }
};

// Another teacher's edit moves a list's stamp; the download that follows
// cannot cache the list (or `endpoint`, which the edit moved with it).
struct StaleCache {
    const char* kind;  // the edited record
    int id;
    const char* member;
    const char* value;
    bool number;
    const char* endpoint;  // whose cache file "<endpoint>.json" cannot be written
    qint64 budget;
};

void PrintTo(const StaleCache& row, std::ostream* out) {
    *out << row.kind << " edited, " << row.endpoint << " fails after " << row.budget << " bytes";
}

struct OneCacheFails : CacheWriteFaults, ::testing::WithParamInterface<StaleCache> {};

TEST_P(OneCacheFails, NextSignInDownloadsThatListAgain) {
    const StaleCache& row = GetParam();
    const SignInCounts first = SignIn();
    ASSERT_EQ(first.validated, 1) << first.refusal.toStdString();
    Mutate(row.kind, row.id, row.member, row.value, row.number);

    Restart();
    Arm(QLatin1Char('/') + QLatin1String(row.endpoint) + QStringLiteral(".json"), row.budget);
    const SignInCounts faulted = SignIn();
    fileWriterFault.reset();
    ASSERT_EQ(faulted.validated, 1);
    ASSERT_EQ(CountOf(row.endpoint), 1u);

    // The old cache is not taken as current...
    Restart();
    ExpectSameCounts(SignIn(), faulted);
    EXPECT_EQ(CountOf(row.endpoint), 1u);

    // ...and once it is written, it is.
    Restart();
    ExpectSameCounts(SignIn(), faulted);
    EXPECT_EQ(Commands(), std::vector<std::string>{"validate"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryList, OneCacheFails,
    ::testing::Values(StaleCache{"users", 3, "fullname", "Miss Rhian Morgan-Ellis", false, "getusers", 0},
                      StaleCache{"forms", 11, "name", "3P (Mr Patel)", false, "getforms", 0},
                      StaleCache{"profiles", 20, "name", "Standard KS2 (2025)", false, "getprofiles", 0},
                      StaleCache{"students", 5, "surname", "Reyes-Rahman", false, "getstudents", 100},
                      StaleCache{"students", 5, "surname", "Reyes-Rahman", false, "getdetails", 0},
                      StaleCache{"subjects", 30, "name", "Forest School Club", false, "getsubjects", 0},
                      StaleCache{"images", 50, "offsetx", "4", true, "getimages", 40},
                      StaleCache{"documents", 101, "attended", "117", true, "getreports", 0},
                      StaleCache{"documents", 101, "attended", "117", true, "getdocuments", 0}),
    [](const ::testing::TestParamInfo<StaleCache>& info) {
        return test::CaseName(std::string(info.param.kind) + " " + info.param.endpoint + " fails");
    });

TEST_F(CacheWriteFaults, FailedWriteKeepsTheOldCacheAndItsStampUntilADownloadLands) {
    ASSERT_EQ(SignIn().validated, 1);
    const QString cache = CachePath(QStringLiteral("getstudents"));
    const QByteArray before = [&] {
        QFile f(cache);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    auto surnameOfPupil5 = [] {
        for (const StudentRecord& s : schoolRecords.studentList)
            if (s.id == 5) return s.surname;
        return QString();
    };

    Mutate("students", 5, "surname", "Reyes-Rahman");
    Restart();
    Arm(QStringLiteral("/getstudents.json"), 100);
    ASSERT_EQ(SignIn().validated, 1);
    fileWriterFault.reset();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"validate", "getdetails", "getstudents"}));
    EXPECT_EQ(surnameOfPupil5(), "Reyes-Rahman");  // this run works from the reply
    QFile after(cache);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"validate", "getstudents"}));
    EXPECT_EQ(surnameOfPupil5(), "Reyes-Rahman");

    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    EXPECT_EQ(Commands(), std::vector<std::string>{"validate"});
    EXPECT_EQ(surnameOfPupil5(), "Reyes-Rahman");  // now from the cache
}

// The disk fills up somewhere during the first sign-in: whatever was not
// saved is downloaded again, and after that everything comes from the caches.
TEST_F(CacheWriteFaults, DiskFullAnywhereInTheSignInIsMadeGoodByTheNextOne) {
    for (const qint64 budget : {0, 3000, 30000, 300000}) {
        SCOPED_TRACE(budget);
        ASSERT_TRUE(QDir(dataFolder).removeRecursively());
        Restart();
        Arm(QString(), budget);
        const SignInCounts faulted = SignIn();
        fileWriterFault.reset();
        ASSERT_EQ(faulted.validated, 1);

        Restart();
        ExpectSameCounts(SignIn(), faulted);
        Restart();
        ExpectSameCounts(SignIn(), faulted);
        EXPECT_EQ(Commands(), std::vector<std::string>{"validate"});
    }
}

}  // namespace
