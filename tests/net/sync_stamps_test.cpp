// Change stamps and cached replies: when a list is requested again, when the
// cache is read, and that a failed download never looks current.

#include "core/preference_file.h"
#include "net/request_envelope.h"
#include "net/sync_stamps.h"
#include "transport_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qm;
using transport_test::HubTest;

namespace {

// Gives each test a cache folder of its own and helpers for the two things the download rule looks
// at: the stamp in the "Sync" preference group and the cached reply on disk. Both must agree
// before a download is skipped.
struct StampTest : HubTest {
    void SetUp() override {
        HubTest::SetUp();
        dataFolders.reset();
        // Ends with a slash because file names are appended to it directly, as in cacheFolder +
        // "getusers.json".
        dataFolders.cacheFolder = dir.path() + "/cache/larkspur/";
        ASSERT_TRUE(QDir().mkpath(dataFolders.cacheFolder));
        // Clears the login mode too, so offline mode set by one test cannot carry over.
        startupState.reset();
    }

    void TearDown() override {
        HubTest::TearDown();
    }

    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    void Store(const QString& key, const QString& value) {
        ASSERT_TRUE(WritePreferenceKey(LocalFilePath(), "Sync", key, value));
    }

    // The marker "<missing>" keeps an absent key apart from a key stored with an empty value.
    QString Stored(const QString& key) {
        PreferenceFile file;
        OpenPreferences(file, LocalFilePath());
        PreferenceGroup(file, "Sync");
        return ReadPreferenceString(file, key, "<missing>");
    }

    void WriteFile(const QString& path, const QByteArray& bytes) {
        // Opening for writing cuts the file to nothing first, so empty bytes leave a file of
        // length zero, not the old content. The folder must exist already.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadFile(const QString& path) {
        QFile file(path);
        // The marker lets before-and-after comparisons work even when there is no file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Leaves force, cachePath and statusRule at their defaults. The tests that need other values
    // set them on the returned request.
    CachedReplyRequest Users(const QString& stamp) {
        CachedReplyRequest request;
        request.command = "getusers";
        request.body = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString());
        request.stampKey = "users";
        request.serverStamp = stamp;
        return request;
    }
};

TEST_F(StampTest, StoredStampIsCutToNineteenCharactersServerStampIsNot) {
    const struct {
        const char* name;
        const char* stored;  // nullptr = no key
        const char* server;
        // The stored side is trimmed, then cut to 19 characters. "2025-03-10 10:00:00 ; Spring
        // 2025" thus becomes the bare stamp and matches. "2025-03-10 ; Spring 2025" becomes
        // "2025-03-10 ; Spring", which never equals "2025-03-10". A 23-character server stamp is
        // not cut, so it differs even from its own stored copy.
        int changed;
    } rows[] = {
        {"same stamp", "2025-03-10 10:00:00", "2025-03-10 10:00:00", 0},
        {"report set name kept beside it", "2025-03-10 10:00:00 ; Spring 2025", "2025-03-10 10:00:00", 0},
        {"letter case and blanks", "  2025-03-10 AB:00:00 ", " 2025-03-10 ab:00:00  ", 0},
        {"newer stamp", "2025-03-10 10:00:00", "2025-03-10 10:00:01", 1},
        {"server stamp longer than 19", "2025-03-10 10:00:00.250", "2025-03-10 10:00:00.250", 1},
        {"short stamp with a name never matches", "2025-03-10 ; Spring 2025", "2025-03-10", 1},
        {"no stored stamp", nullptr, "2025-03-10 10:00:00", 1},
        {"no stored stamp, none from the server", nullptr, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the last row's key, so that a nullptr row really finds none. An absent stamp
        // then counts as empty, which equals an empty server stamp.
        QFile::remove(LocalFilePath());
        if (row.stored) Store("users", row.stored);
        EXPECT_EQ(HasSyncStampChanged(0, "users", row.server), row.changed);
        // A first argument of 1 reports a change even when the stamps are equal.
        EXPECT_EQ(HasSyncStampChanged(1, "users", row.server), 1);
    }
}

TEST_F(StampTest, WrittenStampWithNameComparesEqual) {
    // Writing and comparing have to agree on the format: the name follows " ; " after the 19
    // characters that are compared. With an empty name the stamp stands alone.
    ASSERT_TRUE(WriteSyncStamp("41", "2025-03-10 10:00:00", "Spring 2025"));
    ASSERT_TRUE(WriteSyncStamp("users", "2025-03-09 08:30:00", QString()));
    EXPECT_EQ(Stored("41"), "2025-03-10 10:00:00 ; Spring 2025");
    EXPECT_EQ(Stored("users"), "2025-03-09 08:30:00");
    EXPECT_EQ(HasSyncStampChanged(0, "41", "2025-03-10 10:00:00"), 0);
    EXPECT_EQ(HasSyncStampChanged(0, "users", "2025-03-09 08:30:00"), 0);
}

TEST_F(StampTest, CacheFileValidity) {
    const struct {
        const char* name;
        const char* content;  // nullptr = no file
        int valid;
    } rows[] = {
        {"missing", nullptr, 0}, {"empty", "", 0},          {"blank", "  \n", 0},
        {"cut short", "{\"users\":[", 0}, {"object", "{\"status\":\"ok\"}", 1}, {"array", "[1,2]", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dataFolders.cacheFolder + "getusers.json";
        QFile::remove(path);
        // The "empty" row holds a pointer to an empty string, so it does write a file of length
        // zero; only nullptr leaves none.
        if (row.content) WriteFile(path, row.content);
        EXPECT_EQ(IsJsonFileValid(path), row.valid);
        // Missing is the opposite of valid, so a blank or cut-short file is downloaded again just
        // like an absent one.
        EXPECT_EQ(IsJsonCacheMissing("getusers", 0), 1 - row.valid);
        EXPECT_EQ(IsJsonCacheMissing("getusers", 1), 1);  // changed: the file is not even looked at
    }
}

TEST_F(StampTest, DownloadRuleOverSuccessiveSignIns) {
    const QString cache = dataFolders.cacheFolder + "getusers.json";
    connectionSettings.ServerConnection = 1;
    // The steps build on each other and cannot be reordered: each starts from the stamp and cache
    // the one before left. The three failing steps offer 10:09 while 10:05 stays stored, so each
    // of them asks again. The last two offer 10:05, equal to the stored stamp, so only the emptied
    // cache or the force flag can cause their request.
    const struct {
        const char* name;
        const char* stamp;
        bool force = false;
        bool offline = false;
        const char* fault = "";  // fault on getusers; "down" = both hosts refuse; "empty cache"
        bool requested;
        bool fromCache;
        const char* storedAfter;
    } steps[] = {
        {"first download", "2025-03-10 10:00:00", false, false, "", true, false, "2025-03-10 10:00:00"},
        {"unchanged stamp reads the cache", "2025-03-10 10:00:00", false, false, "", false, true,
         "2025-03-10 10:00:00"},
        {"changed stamp downloads", "2025-03-10 10:05:00", false, false, "", true, false, "2025-03-10 10:05:00"},
        {"refused status leaves the old stamp", "2025-03-10 10:09:00", false, false, "statustext", true, false,
         "2025-03-10 10:05:00"},
        {"failed transfer leaves the old stamp", "2025-03-10 10:09:00", false, false, "down", true, false,
         "2025-03-10 10:05:00"},
        {"damaged reply leaves the old stamp", "2025-03-10 10:09:00", false, false, "truncated", true, false,
         "2025-03-10 10:05:00"},
        {"offline reads the cache whatever the stamp", "2025-03-10 10:09:00", false, true, "", false, true,
         "2025-03-10 10:05:00"},
        {"empty cache counts as missing", "2025-03-10 10:05:00", false, false, "empty cache", true, false,
         "2025-03-10 10:05:00"},
        {"forced after the program's own write", "2025-03-10 10:05:00", true, false, "", true, false,
         "2025-03-10 10:05:00"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Faults, logged requests and stopped hosts from the step before would otherwise change
        // this one.
        hub->ClearFaults();
        hub->ClearLog();
        hub->SetListener("primary", true);
        hub->SetListener("secondary", true);
        const std::string fault = step.fault;
        if (fault == "down") BothHostsDown();
        else if (fault == "empty cache") WriteFile(cache, QByteArray());
        else if (!fault.empty()) AddFault("getusers", fault, -1, "Database busy");
        startupState.loginMode = step.offline ? 1 : 0;
        // Read after the fault is set up and before the fetch, so it is exactly what the fetch
        // finds.
        const QByteArray cacheBefore = ReadFile(cache);

        CachedReplyRequest request = Users(step.stamp);
        request.force = step.force;
        const CachedReply reply = FetchCachedReply(request);

        EXPECT_EQ(reply.requested, step.requested);
        // With both hosts stopped a request is tried but reaches no log, so requested is true
        // while Received stays empty.
        EXPECT_EQ(Received("getusers").empty(), !step.requested || fault == "down");
        EXPECT_EQ(reply.fromCache, step.fromCache);
        EXPECT_EQ(Stored("users"), step.storedAfter);
        // These steps must end with a usable list, whether it came from the service or from the
        // cache.
        if (fault.empty() || fault == "empty cache") {
            ASSERT_TRUE(reply.loaded) << reply.error.toStdString();
            const JsonValue* users = reply.root.Member("users");
            ASSERT_NE(users, nullptr);
            EXPECT_EQ(users->Items().size(), 5u);
            EXPECT_TRUE(IsJsonFileValid(cache));
        } else {
            EXPECT_EQ(ReadFile(cache), cacheBefore);  // the good copy stays
        }
        if (fault == "down") {
            EXPECT_EQ(reply.error, "Request failed.");
        } else if (fault == "truncated") {
            // Only the fixed start is compared; the text after it is left open.
            EXPECT_TRUE(reply.error.startsWith("Cannot open JSON data.\r\r"));
        } else if (fault == "statustext") {
            EXPECT_TRUE(reply.loaded);  // read anyway; only not cached
        }
    }
    // Others on the computer must not be able to read the cached list. Checked once, on the file
    // the last download left.
    EXPECT_EQ(QFileInfo(cache).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(StampTest, WhichStatusLetsAReplyBeCached) {
    const struct {
        const char* name;
        CacheStatusRule rule;
        const char* fault;
        bool cached;
    } rows[] = {
        {"ok in capitals, any case", CacheStatusRule::kOkAnyCase, "upperok", true},
        {"ok in capitals, exact", CacheStatusRule::kExactOk, "upperok", false},
        {"exact ok", CacheStatusRule::kExactOk, "", true},
        {"no status, any case", CacheStatusRule::kOkAnyCase, "nostatus", false},
        {"no status allowed", CacheStatusRule::kOkOrAbsent, "nostatus", true},
        {"error status with absence allowed", CacheStatusRule::kOkOrAbsent, "statustext", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both the stamp and the file must go, or a row could pass on what an earlier one stored.
        QFile::remove(LocalFilePath());
        const QString cache = dir.path() + "/images/53.json";
        QFile::remove(cache);
        // An empty fault name means an untouched reply. The count of 1 covers the single request
        // this row makes.
        if (*row.fault) AddFault("getusers", row.fault, 1, "Not now");
        CachedReplyRequest request = Users("2025-03-10 10:00:00");
        // Lies outside cacheFolder, which shows that the path in the request decides where the
        // reply is kept.
        request.cachePath = cache;
        request.statusRule = row.rule;
        const CachedReply reply = FetchCachedReply(request);
        EXPECT_TRUE(reply.loaded);
        // Status, file and stamp must go together. A stamp written without its file, or for a
        // refused reply, would make old data look current at the next sign-in.
        EXPECT_EQ(reply.statusOk, row.cached);
        EXPECT_EQ(QFile::exists(cache), row.cached);
        EXPECT_EQ(Stored("users") == "2025-03-10 10:00:00", row.cached);
    }
}

}  // namespace
