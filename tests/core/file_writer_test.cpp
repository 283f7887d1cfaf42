// The one atomic writer: a write that fails part-way (the seam standing in for
// a full disk) leaves the old file whole and no temporary file behind, and
// what it creates is the owner's alone.

#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>

using namespace qm;

namespace {

// Writes files through WriteFileAtomically and then looks at what is on the disk: contents, folder
// listings and permission bits. Failures come from fileWriterFault, whose failAfterBytes is a
// budget of bytes and whose pathPart narrows the writes that count against it. Old files are put
// down with plain QFile, so they neither spend that budget nor take the writer's permissions. The
// fault is shared by the whole program, so the fixture resets it after each test.
QByteArray FileReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A failed ASSERT returns from this helper alone; the test that called it goes on with the failure
// recorded.
void WriteOld(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives 0 when the path cannot be looked up, which matches none of the modes expected here.
unsigned ModeOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

struct FileWriterTest : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { fileWriterFault.reset(); }
};

// Three files of ten new bytes each, written in order under one armed fault.
struct BudgetCase {
    const char* name;
    // Bytes that may still be written before writes fail; -1 leaves the fault unarmed.
    qint64 budget;
    // An empty text matches every path.
    const char* pathPart;
    std::array<bool, 3> written;
};

TEST_F(FileWriterTest, BudgetIsSharedAcrossWritesAndAFailedWriteKeepsTheOldFile) {
    const char* const names[3] = {"a.json", "b.json", "c.json"};
    const QByteArray fresh = "0123456789";
    // With 25 bytes the first two files take 20, and the 5 left are too few for the third. With 9
    // bytes for "c." the first two spend nothing, yet c.json needs 10 and fails. A budget that is
    // used up exactly still lets that write succeed.
    const BudgetCase cases[] = {
        {"unarmed", -1, "", {true, true, true}},
        {"nothing to spend", 0, "", {false, false, false}},
        {"spent inside the first write, later ones fail too", 4, "", {false, false, false}},
        {"the first write fits exactly", 10, "", {true, false, false}},
        {"the third write stops part-way", 25, "", {true, true, false}},
        {"all three fit exactly", 30, "", {true, true, true}},
        {"only the matching path counts", 0, "b.json", {true, false, true}},
        {"matching paths share their own budget", 9, "c.", {true, true, false}},
        {"no path matches", 0, "elsewhere/", {true, true, true}},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, removed at the end of the pass, keeps the listing below exact.
        QTemporaryDir folder(dir.filePath("case"));
        ASSERT_TRUE(folder.isValid());
        fileWriterFault.reset();
        for (const char* name : names) WriteOld(folder.filePath(name), QByteArray("old ") + name);

        // Armed once for all three files and not again in the loop, since the sharing of the
        // budget is what is tested.
        fileWriterFault.failAfterBytes = c.budget;
        fileWriterFault.pathPart = QLatin1String(c.pathPart);
        for (size_t i = 0; i < 3; ++i) {
            const QString path = folder.filePath(names[i]);
            EXPECT_EQ(WriteFileAtomically(path, fresh), c.written[i]) << names[i];
            EXPECT_EQ(FileReadFile(path), c.written[i] ? fresh : QByteArray("old ") + names[i]) << names[i];
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"a.json", "b.json", "c.json"}));  // no temporary file left
    }
}

TEST_F(FileWriterTest, DisarmingLetsTheNextWriteThrough) {
    const QString path = dir.filePath("settings.txt");
    fileWriterFault.failAfterBytes = 0;
    EXPECT_FALSE(WriteFileAtomically(path, "first"));
    // With no old file to keep, a failed write leaves nothing under the name.
    EXPECT_FALSE(QFile::exists(path));
    fileWriterFault.reset();
    EXPECT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(FileReadFile(path), "second");
}

TEST_F(FileWriterTest, FilesAreOwnerOnlyAndEveryMissingFolderLevelIs0700) {
    const QString path = dir.filePath("account/cache/getusers.json");
    ASSERT_TRUE(WriteFileAtomically(path, "{}"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(dir.filePath("account/cache")), 0700u);
    EXPECT_EQ(ModeOf(dir.filePath("account")), 0700u);

    // A file that others could read becomes the owner's on its next write.
    const QString shared = dir.filePath("shared.txt");
    WriteOld(shared, "old");
    // Set outright, so that the starting mode does not hang on the process's umask.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(WriteFileAtomically(shared, "new"));
    EXPECT_EQ(ModeOf(shared), 0600u);
    EXPECT_EQ(FileReadFile(shared), "new");
}

// A regular file stands where a folder is needed, so the folders cannot be made; the write must
// report that and leave the file in the way untouched.
TEST_F(FileWriterTest, FolderThatCannotBeMadeFailsTheWrite) {
    WriteOld(dir.filePath("plain"), "a file, not a folder");
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("plain/inside/x.json"), "{}"));
    EXPECT_EQ(FileReadFile(dir.filePath("plain")), "a file, not a folder");
}

}  // namespace
