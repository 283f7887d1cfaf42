/*
 * Exercises the toolkit's clock, threads, random bytes, file helpers, system facts and file-filter
 * conversion against the real system. The thread tests share two atomics: one holds a worker back,
 * the other is set by the worker once it is let go, so results follow the order of events and not
 * the machine's speed. The file tests work in temporary folders of their own that are removed at
 * the end.
 */
#include "toolkit/files.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "toolkit/threads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace tk;

namespace {

TEST(Clock, SleepMovesTheMonotonicClockOn) {
    const qint64 a = MonotonicMs();
    SleepMs(20);
    EXPECT_GT(MonotonicMs(), a) << "a sleep moves the monotonic clock on";
}

// A worker that sets `flag` once the test lets it go, so that what the timed
// waits see depends on the order of events, not on how fast the machine is.
std::atomic<bool> releaseWorker{false};
// Set by the worker and waited for by the test; it has to be cleared before each new worker.
std::atomic<bool> flag{false};
void SetFlagWhenReleased(void*) {
    while (!releaseWorker.load(std::memory_order_acquire)) SleepMs(1);
    flag.store(true, std::memory_order_release);
}

// Both ends are written through a volatile buffer so that the compiler cannot drop it. The result
// is 1 + 2 = 3, which proves that the thread got through with about 700 KB on its stack.
void NeedsDeepStack(void* result) {
    volatile char buffer[700 * 1024];  // fits only in the 1 MB stack
    buffer[0] = 1;
    buffer[sizeof(buffer) - 1] = 2;
    *static_cast<int*>(result) = buffer[0] + buffer[sizeof(buffer) - 1];
}

TEST(Threads, StartJoinAndWaitForFlag) {
    flag = false;
    releaseWorker = false;
    const ThreadHandle h = StartThread(&SetFlagWhenReleased, nullptr);
    ASSERT_NE(h, 0u);
    // The worker cannot finish before releaseWorker is set, so these three must fail however slow
    // the machine is. The timed-out join leaves the handle usable for the joins that follow.
    EXPECT_FALSE(JoinThread(h, 5));
    EXPECT_FALSE(ThreadEnded(h));
    EXPECT_FALSE(WaitForFlag(flag, 30));
    releaseWorker = true;
    EXPECT_TRUE(WaitForFlag(flag, 60000));
    EXPECT_TRUE(JoinThread(h, 60000));
    EXPECT_TRUE(ThreadEnded(h));

    // The first worker left the flag true; without this reset the check after the unlimited join
    // would prove nothing.
    flag = false;
    releaseWorker = false;
    const ThreadHandle held = StartThread(&SetFlagWhenReleased, nullptr);
    releaseWorker = true;
    // A limit of -1 means wait until the thread ends.
    EXPECT_TRUE(JoinThread(held, -1));
    EXPECT_TRUE(flag.load()) << "a join without a limit waits for the end";

    int result = 0;
    const ThreadHandle deep = StartThread(&NeedsDeepStack, &result);
    EXPECT_TRUE(JoinThread(deep, 5000));
    EXPECT_EQ(result, 3);
    // With no function to run there is no thread, and 0 is the handle for that.
    EXPECT_EQ(StartThread(nullptr, nullptr), 0u);
    EXPECT_GE(ProcessorCount(), 1);
}

// Shared by all calls of one run. The vector gets its full size in the constructor because atomics
// can be neither copied nor moved, so it could not grow later.
struct IndexCounts {
    std::vector<std::atomic<int>> calls;
    std::atomic<int> started{0};
    std::atomic<bool> waitedAlone{false};
    int together = 0;  // calls that wait until this many have begun
    explicit IndexCounts(size_t count) : calls(count) {}
};

// Counts its index, then holds its thread until enough calls have begun. With together at 4, the
// first three calls wait and the fourth frees them all. Later calls pass straight through, since
// started never goes down.
void CountIndex(void* context, size_t index) {
    auto* counts = static_cast<IndexCounts*>(context);
    ++counts->calls[index];
    ++counts->started;
    // Only calls running side by side get past this; one thread doing the
    // indices in turn would wait out the limit.
    int waited = 0;
    for (; counts->started.load() < counts->together && waited < 60000; ++waited) SleepMs(1);
    if (waited == 60000) counts->waitedAlone = true;
}

TEST(Threads, RunIndexedCallsEveryIndexOnce) {
    const struct {
        size_t count;
        int threads;
        int together;
    } cases[] = {
        {0, 4, 0},      // nothing to do
        {1, 4, 1},      // more threads than work
        {5, 0, 0},      // no threads asked for: the caller alone
        {5, -2, 0},
        {4, 4, 4},      // four calls run at once
        {1000, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " indices on " << c.threads << " threads");
        IndexCounts counts(c.count);
        // A plain int, so it must be set before the threads start; they only read it.
        counts.together = c.together;
        RunIndexed(c.count, c.threads, CountIndex, &counts);
        for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(counts.calls[i].load(), 1) << "index " << i;
        // The total would also show a call made with an index counted twice.
        EXPECT_EQ(counts.started.load(), int(c.count));
        EXPECT_FALSE(counts.waitedAlone.load()) << "the calls did not run side by side";
    }
}

// Every byte asked for is drawn, whatever the length: a draw that stopped
// short would leave the zeros it started with.
TEST(Threads, SecureRandomBytesFillWhatWasAskedFor) {
    for (const std::size_t length : {std::size_t(1), std::size_t(16), std::size_t(300), std::size_t(70000)}) {
        SCOPED_TRACE(length);
        // One byte more than asked for stays zero as a sentinel against writing past the end.
        std::vector<unsigned char> first(length + 1, 0), second(length + 1, 0);
        ASSERT_TRUE(tk::SecureRandomBytes(first.data(), length));
        ASSERT_TRUE(tk::SecureRandomBytes(second.data(), length));
        EXPECT_EQ(first[length], 0) << "nothing past the end";
        // A single random byte is zero, or equal to another one, once in 256 draws, so the checks
        // below would fail by chance on so short a length.
        if (length < 16) continue;
        EXPECT_NE(first, second);
        // 8 zero bytes in a row anywhere is a one-in-2^64 event per place.
        for (std::size_t at = 0; at + 8 <= length; at += 8)
            EXPECT_FALSE(std::all_of(first.begin() + at, first.begin() + at + 8, [](unsigned char b) { return b == 0; }))
                << at;
    }
}

TEST(Files, WholeFilesModesAndListing) {
    QTemporaryDir dir;
    const QString base = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(WriteWholeFile(base + QStringLiteral("a.txt"), "hello"));
    // New files are for the owner alone, as are new folders further down with 0700.
    EXPECT_EQ(FileMode(base + QStringLiteral("a.txt")), 0600);
    QByteArray read;
    ASSERT_TRUE(ReadWholeFile(base + QStringLiteral("a.txt"), read));
    EXPECT_EQ(read, QByteArray("hello"));
    EXPECT_EQ(FileSize(base + QStringLiteral("a.txt")), 5);
    // A size below doubles as a kind: special values stand for a missing path and for a folder.
    EXPECT_EQ(FileSize(base + QStringLiteral("none")), kMissingFile);
    EXPECT_EQ(FileSize(dir.path()), kIsFolder);
    ASSERT_TRUE(MakeFolder(base + QStringLiteral("sub")));
    EXPECT_EQ(FileMode(base + QStringLiteral("sub")), 0700);
    ASSERT_TRUE(CopyFile(base + QStringLiteral("a.txt"), base + QStringLiteral("sub/b.json")));
    ASSERT_TRUE(WriteWholeFile(base + QStringLiteral("12.3"), "x"));
    ASSERT_TRUE(WriteWholeFile(base + QStringLiteral("noext"), "x"));

    // "*.*" must match every entry, even "noext" and the folder "sub", which have no dot. The
    // names are compared as an ordered list, so the listing has to come back sorted.
    struct ListCase {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"*.txt", {QStringLiteral("a.txt")}},
        {"12.*", {QStringLiteral("12.3")}},
        {"*.*", {QStringLiteral("12.3"), QStringLiteral("a.txt"), QStringLiteral("noext"), QStringLiteral("sub")}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList names;
        for (const FolderEntry& e : ListFolder(base, QString::fromLatin1(c.pattern))) names << e.name;
        EXPECT_EQ(names, c.names);
    }
    ASSERT_TRUE(CopyFolder(base + QStringLiteral("sub"), base + QStringLiteral("copy")));
    EXPECT_EQ(FileSize(base + QStringLiteral("copy/b.json")), 5);
    // The target a.txt already exists, so the rename must replace it; QFile::rename would refuse.
    ASSERT_TRUE(RenameFile(base + QStringLiteral("copy/b.json"), base + QStringLiteral("a.txt")));
    EXPECT_EQ(FileSize(base + QStringLiteral("copy/b.json")), kMissingFile);
}

// Deletion is allowed only for a real folder strictly inside the given one. The refused cases run
// first and the one permitted deletion last, because the row that climbs out goes through "users"
// and needs it to exist.
TEST(Files, GuardedFolderDeletion) {
    QTemporaryDir data;
    QTemporaryDir outside;
    const QString base = data.path();
    ASSERT_TRUE(MakeFolder(base + QStringLiteral("/users")));
    ASSERT_TRUE(WriteWholeFile(outside.path() + QStringLiteral("/keep"), "k"));
    ASSERT_TRUE(QFile::link(outside.path(), base + QStringLiteral("/link")));
    ASSERT_TRUE(MakeFolder(base + QStringLiteral("/inner")));
    ASSERT_TRUE(WriteWholeFile(base + QStringLiteral("/inner/keep"), "k"));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/inner"), base + QStringLiteral("/innerlink")));
    struct Case {
        QString folder;
        bool deleted;
    } cases[] = {
        {base + QStringLiteral("/link"), false},          // a symbolic link
        {base + QStringLiteral("/innerlink/"), false},    // a link to a folder inside, named as a folder
        {base, false},                                     // the data folder itself
        {base + QStringLiteral("/users/../.."), false},   // climbs out
        {QStringLiteral("users"), false},                  // relative
        {outside.path(), false},
        {base + QStringLiteral("/users"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(DeleteFolderInside(c.folder, base), c.deleted);
    }
    // The files behind both links must survive with their one byte, which shows that no link was
    // followed.
    EXPECT_EQ(FileSize(outside.path() + QStringLiteral("/keep")), 1);
    EXPECT_EQ(FileSize(base + QStringLiteral("/inner/keep")), 1);
}

TEST(Files, SafeNames) {
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b"}) EXPECT_FALSE(IsSafeFileName(QString::fromLatin1(bad))) << bad;
    // A NUL would end a C string early, so this name is built from a QChar instead of joining the
    // list above.
    EXPECT_FALSE(IsSafeFileName(QString(QChar(0)) + QStringLiteral("x")));
    EXPECT_TRUE(IsSafeFileName(QStringLiteral("school 12.txt")));
}

TEST(System, PlacesAndFacts) {
    EXPECT_TRUE(HomeFolder().endsWith(QLatin1Char('/')));
    EXPECT_EQ(ApplicationsFolder(), HomeFolder() + QStringLiteral("Applications/"));
    // The caller owns the new folder, so the test removes it itself.
    const QString temp = MakePrivateTempFolder(QStringLiteral("qmtest"));
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_EQ(FileMode(temp), 0700);
    QDir(temp).removeRecursively();
    EXPECT_FALSE(LoginName().isEmpty());
    EXPECT_GE(OsVersionCode(), 10060);
    EXPECT_EQ(PercentEncode(QStringLiteral("a b&c")), QStringLiteral("a%20b%26c"));
    EXPECT_FALSE(StartProgram(QStringLiteral("/nonexistent/program"), {}));
    // The variable decides the answer and is read afresh on each call, since two calls in one
    // process give different results. It is unset at the end so that later tests do not inherit
    // it.
    qputenv("QUILLMARK_APPEARANCE", "dark");
    EXPECT_TRUE(IsDarkMode());
    qputenv("QUILLMARK_APPEARANCE", "light");
    EXPECT_FALSE(IsDarkMode());
    qunsetenv("QUILLMARK_APPEARANCE");
}

// The input alternates labels and pattern lists, split by "|", with ";" between patterns. Qt wants
// the patterns in brackets, split by spaces, and ";;" between filters, so "JPEG|*.jpg;*.jpeg"
// becomes "JPEG (*.jpg *.jpeg)".
TEST(Requesters, PatternListsBecomeQtFilters) {
    EXPECT_EQ(FileDialogFilters(QStringLiteral("All images|*.jpg;*.jpeg;*.png;*.bmp|JPEG|*.jpg;*.jpeg")),
              QStringLiteral("All images (*.jpg *.jpeg *.png *.bmp);;JPEG (*.jpg *.jpeg)"));
    EXPECT_EQ(FileDialogFilters(QStringLiteral("Layout|*.pfl")), QStringLiteral("Layout (*.pfl)"));
    EXPECT_EQ(FileDialogFilters(QString()), QString());
}

}  // namespace
