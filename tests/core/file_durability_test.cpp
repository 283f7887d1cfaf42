// When the writer syncs: at once, at the end of the open batch (each file
// once, however often written meanwhile), or never; and a write that is not
// synced is as whole as one that is: a failure part-way leaves the old file
// and no temporary file, and what it creates is the owner's alone.

#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace qm;

namespace {

// Writes small files under each kind of durability, with and without an open SyncBatch, and
// compares the paths recorded in fileSyncWatch with those expected. A batch ends with its scope,
// so the tests open one inside inner braces and look at the record before and after the closing
// brace. Both the watch and fileWriterFault are shared by the whole program, so the fixture sets
// them up afresh around each test.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// B lies in a folder that does not exist yet, so its first write has to make the folder as well.
struct FileDurability : ::testing::Test {
    QTemporaryDir dir;
    QString A, B;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        A = dir.filePath(QStringLiteral("a.txt"));
        B = dir.filePath(QStringLiteral("sub/b.txt"));
        fileWriterFault.reset();
        fileSyncWatch.reset();
        // Turned on after the reset, so that the reset cannot undo it.
        fileSyncWatch.watching = true;
    }
    void TearDown() override {
        fileWriterFault.reset();
        fileSyncWatch.reset();
    }
    QStringList Synced() const { return fileSyncWatch.synced; }
    // Hidden files are listed too, so a temporary file with a leading dot would show.
    QStringList Entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(FileDurability, EachKindSyncsWhenItSays) {
    struct Case {
        const char* name;
        Durability durability;
        bool inBatch;
        int syncedBeforeBatchEnds;
        int syncedAfter;
    };
    // Each case writes the same file three times. Deferred to the end of an open batch, the three
    // writes come to one sync; with no batch open, AtBatchEnd syncs at each write, as Now does.
    const Case cases[] = {
        {"now", Durability::Now, false, 3, 3},
        {"now, in a batch", Durability::Now, true, 3, 3},
        {"at the batch's end, no batch open", Durability::AtBatchEnd, false, 3, 3},
        {"at the batch's end", Durability::AtBatchEnd, true, 0, 1},
        {"never", Durability::Never, false, 0, 0},
        {"never, in a batch", Durability::Never, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the record is emptied here; a full reset would call for turning the watch on again.
        fileSyncWatch.synced.clear();
        {
            // The optional opens a batch just for the cases that want one, and its destructor ends
            // the batch at the closing brace, before the second count.
            std::optional<SyncBatch> batch;
            if (c.inBatch) batch.emplace();
            for (const char* text : {"one", "two", "three"}) ASSERT_TRUE(WriteFileAtomically(A, QByteArray(text), c.durability));
            EXPECT_EQ(Synced().size(), c.syncedBeforeBatchEnds);
            EXPECT_EQ(Read(A), "three");
        }
        EXPECT_EQ(Synced().size(), c.syncedAfter);
        for (const QString& path : Synced()) EXPECT_EQ(path, A);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("a.txt")}) << "no temporary file left";
    }
}

TEST_F(FileDurability, NestedBatchesSyncOnceWhenTheOutermostEnds) {
    {
        const SyncBatch outer;
        ASSERT_TRUE(WriteFileAtomically(A, "a", Durability::AtBatchEnd));
        {
            const SyncBatch inner;
            ASSERT_TRUE(WriteFileAtomically(B, "b", Durability::AtBatchEnd));
            ASSERT_TRUE(WriteFileAtomically(A, "a2", Durability::AtBatchEnd));
        }
        EXPECT_TRUE(Synced().isEmpty()) << "the inner batch's end is not the pass's";
    }
    // A comes first because its first write came first; writing it again after B neither moves it
    // nor adds a second entry.
    EXPECT_EQ(Synced(), (QStringList{A, B}));

    // A file removed before the batch ended is simply not there to sync.
    {
        const SyncBatch batch;
        ASSERT_TRUE(WriteFileAtomically(A, "gone", Durability::AtBatchEnd));
        ASSERT_TRUE(QFile::remove(A));
    }
    // The record was not cleared in between, so these two are still A and B from the batch before.
    EXPECT_EQ(Synced().size(), 2);
}

TEST_F(FileDurability, AWriteThatIsNotSyncedIsStillWholeOrNotAtAll) {
    for (const Durability durability : {Durability::Never, Durability::AtBatchEnd}) {
        SCOPED_TRACE(int(durability));
        // Open for the whole pass, so that with AtBatchEnd nothing has been synced yet when the
        // checks below run.
        const SyncBatch batch;
        ASSERT_TRUE(WriteFileAtomically(B, "old text", Durability::Now));
        // The new text has 17 bytes, so the write breaks off after the third.
        fileWriterFault.failAfterBytes = 3;
        EXPECT_FALSE(WriteFileAtomically(B, "a longer new text", durability));
        EXPECT_EQ(Read(B), "old text");
        EXPECT_EQ(Entries(QFileInfo(B).path()), QStringList{QStringLiteral("b.txt")});
        // Without this the next write would meet the same fault.
        fileWriterFault.reset();

        // The durability's number in the name gives each pass a file that does not exist yet.
        const QString fresh = dir.filePath(QStringLiteral("new/%1.txt").arg(int(durability)));
        ASSERT_TRUE(WriteFileAtomically(fresh, "x", durability));
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(QFile::encodeName(QFileInfo(fresh).path()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

}  // namespace
