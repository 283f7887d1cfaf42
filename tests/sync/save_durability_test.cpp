// Which writes of a save and of a download reach the disk before going on,
// against the stand-in: a save pass syncs the queue of unsent edits and the
// backups of what it sends once, at its end; the local copies of what the
// service confirmed, and the paragraphs a download caches, are never synced.
// Their files are whole all the same, and still read back.

#include "paragraph_saving_fixture.h"

#include "core/file_writer.h"
#include "model/edit_queue_file.h"
#include "model/paragraph_cache.h"
#include "sync/paragraph_backups.h"
#include "sync/report_set_paragraphs.h"
#include "support/upward_stand_ins.h"

#include <QDir>
#include <QSet>

namespace save_durability {

using namespace qm;
using download_test::kPassword;
using paragraph_test::kCurrentSet;
using namespace saving_test;

struct SaveDurability : SavingFixture {
    qm_test::StandInSaveViews saveViews;

    void SetUp() override {
        SavingFixture::SetUp();
        dataFolders.userFolder = dataFolder + QStringLiteral("user/");
        ASSERT_TRUE(QDir().mkpath(dataFolders.userFolder + QStringLiteral("backups")));
        sessionFolders.backupFolder = dataFolders.userFolder + QStringLiteral("backups/");
        saveViews.Install();
        fileSyncWatch.reset();
    }
    void TearDown() override {
        fileSyncWatch.reset();
        SavingFixture::TearDown();
    }

    // The synced paths by kind of file.
    struct Syncs {
        int queue = 0, queueBackup = 0, backups = 0, cache = 0, other = 0;
        QSet<QString> distinct;
        int total = 0;
    };
    Syncs Sorted() const {
        Syncs s;
        for (const QString& path : fileSyncWatch.synced) {
            ++s.total;
            s.distinct.insert(path);
            if (path.endsWith(QLatin1String("/istack.txt"))) ++s.queue;
            else if (path.endsWith(QLatin1String("/istack.bak"))) ++s.queueBackup;
            else if (path.startsWith(dataFolders.userFolder + QStringLiteral("backups/"))) ++s.backups;
            else if (path.startsWith(ParagraphCacheRoot())) ++s.cache;
            else ++s.other;
        }
        return s;
    }
};

TEST_F(SaveDurability, ASavePassSyncsTheQueueAndTheBackupsOnceAtItsEndAndNeverTheCopies) {
    ASSERT_GT(OpenPupil(1), 0);
    auto& queue = reportContent.pendingParagraphList;
    queue = {EditOf(1001, QStringLiteral("Reads with care.")), NewEdit(1, kMaths, QStringLiteral("Counts in fives.")),
             EditOf(1002, QStringLiteral("Joins letters."))};
    WriteIstackFile();  // as queueing the page's edits leaves it

    fileSyncWatch.watching = true;
    int syncedWhileSending = -1;
    sinks.progress = [&](const QString& text, int, int) {
        if (!text.isEmpty() && syncedWhileSending < 0) syncedWhileSending = int(fileSyncWatch.synced.size());
    };
    SaveParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0);

    ASSERT_TRUE(queue.isEmpty()) << "all three saved";
    EXPECT_EQ(syncedWhileSending, 0) << "nothing waits for the disk before the first request";
    const Syncs s = Sorted();
    EXPECT_EQ(s.total, s.distinct.size()) << fileSyncWatch.synced.join(u'\n').toStdString();
    EXPECT_EQ(s.queue, 1);
    EXPECT_LE(s.queueBackup, 1);
    EXPECT_EQ(s.backups, 3) << "one backup of each text sent";
    EXPECT_EQ(s.cache, 0) << "the service's confirmed texts";
    EXPECT_EQ(s.other, 0) << fileSyncWatch.synced.join(u'\n').toStdString();

    // The copies written without a sync are the texts the service holds.
    for (const qint32 subject : {kReading, kMaths}) {
        const std::vector<Stored> stored = StoredFor(1, subject);
        ASSERT_EQ(stored.size(), 1u);
        ParagraphRecord copy;
        ASSERT_TRUE(ReadParagraphCacheFile(CacheFile(kCurrentSet, 1, stored[0].id), copy));
        EXPECT_EQ(copy.original, stored[0].text);
    }

    // Outside a save the queue is synced as it is written.
    fileSyncWatch.synced.clear();
    queue = {EditOf(1001, QStringLiteral("Reads aloud."))};
    WriteIstackFile();
    EXPECT_EQ(Sorted().queue, 1);
}

TEST_F(SaveDurability, ADownloadedReportSetIsCachedWithoutASync) {
    fileSyncWatch.watching = true;
    ASSERT_GT(DownloadParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, kCurrentSet, 0).count, 0);
    EXPECT_TRUE(fileSyncWatch.synced.isEmpty()) << fileSyncWatch.synced.join(u'\n').toStdString();

    // What was written reads back whole into a new run.
    const int held = int(reportContent.paragraphMap.size());
    reportContent.paragraphMap.clear();
    EXPECT_EQ(LoadParagraphCache(kCurrentSet), held);
}

}  // namespace save_durability
