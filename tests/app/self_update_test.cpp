// The update copy's mode with real files: the probe program plays the
// program being replaced and records its start. Whatever fails, the old
// program at the target stays whole.

#include "app/self_update.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include "core/file_writer.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "toolkit/requesters.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Runs ReplaceProgramWithOwnFile against real files in a temporary folder and checks the failure
// text it returns, the bytes and modes left on disk and whether the replaced program was started.
// The fixture lays out an old program and a newer build for each test, and small helpers write,
// read and stat the files. A started program is judged by the report it leaves beside itself,
// which SelfUpdateProbeReport waits for. Two shared globals steer the failure paths:
// tk::requesterScript answers the folder requester and fileWriterFault makes writes fail. TearDown
// resets both, so neither reaches the next test.
QByteArray SelfUpdateBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT here returns from this helper only: the test is marked as failed, but its caller runs
// on. The mode is set by chmod after closing because chmod, unlike file creation, is not narrowed
// by the umask.
void WriteSelfUpdateFile(const QString& path, const QByteArray& bytes, unsigned mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Keeps the permission bits and drops the file type. A file that stat cannot reach gives 0, which
// matches none of the expected modes.
unsigned SelfUpdateMode(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What the started probe wrote, once it finished.
QByteArray SelfUpdateProbeReport(const QString& program) {
    // The started program runs on its own, so its report is polled every 10 ms for up to 20
    // seconds. Only the closing "end" line counts as finished, so a missing or half-written report
    // is read again.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const QByteArray report = SelfUpdateBytes(program + u".ran"_s);
        if (report.endsWith("end\n")) return report;
        QThread::msleep(10);
    }
    // This text equals no expected report, so a timeout shows up as a readable mismatch.
    return "<never ran>";
}

struct SelfUpdate : ::testing::Test {
    QTemporaryDir dir;
    QString folder;        // the installed program's, with a blank in its name
    QString target;
    QString own;           // the update copy
    QByteArray ownBytes;   // a new build of the probe
    const QByteArray oldBytes = "the old program";

    void SetUp() override {
        folder = QDir(dir.path()).canonicalPath() + u"/My Programs/"_s;
        ASSERT_TRUE(QDir().mkpath(folder));
        target = folder + u"Quillmark"_s;
        // 0750 differs from the update copy's 0755, so the mode checks can tell whose mode a
        // replaced file carries.
        WriteSelfUpdateFile(target, oldBytes, 0750);
        own = QDir(dir.path()).canonicalPath() + u"/update Quillmark"_s;
        // The added line makes the new build differ from the plain probe, which still runs with
        // bytes after its end.
        ownBytes = SelfUpdateBytes(qm_test::UpdateProbePath()) + "\nnewer build\n";
        WriteSelfUpdateFile(own, ownBytes, 0755);
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        tk::requesterScript.reset();
        fileWriterFault.reset();
    }
};

TEST_F(SelfUpdate, TheOwnFileReplacesTheTargetWhichIsStarted) {
    // The target is only the second parameter: the -psn_ one, of the kind macOS passes to launched
    // programs, must be skipped, and whatever follows the target is ignored.
    EXPECT_EQ(ReplaceProgramWithOwnFile({u"-psn_0_1234"_s, target, u"ignored"_s}, own, 0), QString());
    EXPECT_TRUE(SelfUpdateBytes(target) == ownBytes);
    EXPECT_EQ(SelfUpdateMode(target), 0750u) << "the target keeps its mode";
    EXPECT_EQ(SelfUpdateProbeReport(target), QByteArray("password <none>\nend\n")) << "started, with no arguments";
    EXPECT_TRUE(SelfUpdateBytes(own) == ownBytes) << "the update copy itself is never changed";
    EXPECT_TRUE(tk::requesterScript.calls.empty());
}

TEST_F(SelfUpdate, NoTargetOrNoUpdateCopyChangesNothing) {
    QFile::remove(folder + u"Empty"_s);
    // The file is executable, so its emptiness alone must make it unfit. It serves both as a
    // target and as an update copy below.
    WriteSelfUpdateFile(folder + u"Empty"_s, QByteArray(), 0755);
    const struct {
        const char* what;
        QStringList parameters;
        QString ownPath;
        QString failure;
    } cases[] = {
        {"no parameter", {}, own, u"Unable to find original program to update!\r\r"_s},
        {"a folder", {folder}, own, u"Unable to find original program to update!\r\r"_s + folder},
        {"an empty file", {folder + u"Empty"_s}, own,
         u"Unable to find original program to update!\r\r"_s + folder + u"Empty"_s},
        {"a missing file", {folder + u"Missing"_s}, own,
         u"Unable to find original program to update!\r\r"_s + folder + u"Missing"_s},
        {"no update copy", {target}, folder + u"gone"_s, u"Unable to find this update program!"_s},
        {"an empty update copy", {target}, folder + u"Empty"_s, u"Unable to find this update program!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplaceProgramWithOwnFile(c.parameters, c.ownPath, 0), c.failure);
        EXPECT_TRUE(SelfUpdateBytes(target) == oldBytes);
    }
    // The listing comes sorted by name. It also shows that neither "Missing" nor "gone" was
    // created.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{u"Empty"_s, u"Quillmark"_s}));
}

// Writes to the target's folder fail (a full disk or a write-protected
// folder; tests run as root, so the file writer fails them).
TEST_F(SelfUpdate, AnUnwritableTargetOffersAnotherFolderOnce) {
    const QString elsewhere = QDir(dir.path()).canonicalPath() + u"/Elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct {
        const char* what;
        qint64 failAfter;  // bytes written to the target's folder before failing
        QString chosen;    // the requester's answer; null: cancelled
        QString failure;
    } cases[] = {
        {"a folder chosen", 0, u"  "_s + elsewhere + u"  "_s, QString()},
        {"cancelled", 0, QString(), u"Unable to write update data!"_s},
        {"a write that stops half-way, then cancelled", 4096, QString(), u"Unable to write update data!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy left by the row before would upset the check that cancelling writes nothing
        // there.
        QFile::remove(elsewhere + u"/Quillmark"_s);
        tk::requesterScript.calls.clear();
        tk::requesterScript.answers = {c.chosen};
        // The fault applies to paths containing the program's folder, so writing to the other
        // folder still succeeds.
        fileWriterFault.pathPart = folder;
        fileWriterFault.failAfterBytes = c.failAfter;
        EXPECT_EQ(ReplaceProgramWithOwnFile({target}, own, 0), c.failure);
        fileWriterFault.reset();
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].title, u"Write protected!  Choose somewhere else..."_s);
        EXPECT_EQ(tk::requesterScript.calls[0].start, folder);
        EXPECT_TRUE(SelfUpdateBytes(target) == oldBytes);
        EXPECT_EQ(SelfUpdateMode(target), 0750u);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Quillmark"_s})
            << "no temporary file left";
        if (c.failure.isEmpty()) {
            // The requester's answer had blanks around it, so finding the copy here shows they
            // were trimmed. It takes the old target's name and its mode 0750, not the update
            // copy's 0755.
            const QString copy = elsewhere + u"/Quillmark"_s;
            EXPECT_TRUE(SelfUpdateBytes(copy) == ownBytes);
            EXPECT_EQ(SelfUpdateMode(copy), 0750u);
            EXPECT_EQ(SelfUpdateProbeReport(copy), QByteArray("password <none>\nend\n"));
        } else {
            EXPECT_FALSE(QFile::exists(elsewhere + u"/Quillmark"_s));
        }
    }
}

TEST_F(SelfUpdate, AnUpdateCopyThatCannotRunIsNotStarted) {
    // Writing succeeds and only the start fails, since this text is in no format the system can
    // run. The failure therefore comes after the target has been replaced.
    WriteSelfUpdateFile(own, "not a program at all\n", 0755);
    EXPECT_EQ(ReplaceProgramWithOwnFile({target}, own, 0), u"Cannot start updated program."_s);
    EXPECT_EQ(SelfUpdateBytes(target), QByteArray("not a program at all\n")) << "the new file stays, as written";
}

}  // namespace
}  // namespace qm
