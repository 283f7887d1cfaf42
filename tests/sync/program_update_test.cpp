// Installing an accepted update, end to end on loopback: the stand-in serves
// a new build of a probe program and its signature over TLS (verification
// on), made with a key pair the test generates and the program trusts. The
// probe plays the program in a folder of its own and records how it was
// started. Every failure must leave the old program, and nothing else, there.

#include "sync/program_update.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <memory>

#include "core/file_writer.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/transport_test_support.h"
#include "support/opened_pages.h"
#include "support/recording_sinks.h"
#include "support/signing_key.h"
#include "support/test_paths.h"
#include "sync/sync_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A file freshly written through QFile gets no execute bit, so finding 0750 after an update shows
// that the replaced program was given the old one's permissions.
constexpr unsigned kProgramMode = 0750;
const QString kUpdateFile = u"downloads/Quillmark.linux"_s;

// A file that can't be opened reads as empty, like one with no bytes. ProbeReport() relies on this
// to poll for a report that doesn't exist yet.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing file gives 0, which can't match kProgramMode. The mask drops the file type bits and
// keeps the permission, set-id and sticky bits.
unsigned ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

using test::SigningKey;

// SetUp() installs the probe as the old program and points the updater's settings at the hub. A
// test then offers files with Serve() or AddDownload(), runs the shutdown step and compares the
// folder, the messages and the opened pages. `opened` is declared before `pages`, which is built
// on it, so it also outlives it.
struct ProgramUpdateTest : transport_test::HubTest {
    QTemporaryDir installed;
    QString folder;   // ends with "/"
    QString program;  // the probe playing the installed program
    QByteArray oldBytes;
    QByteArray newBytes;
    SigningKey releaseKey;
    test::RecordingSinks recorded;
    QStringList opened;
    std::unique_ptr<test::RecordedPages> pages;

    // Set in the constructor so that it is in place before HubTest::SetUp() runs; the address
    // built in SetUp() needs the port of this listener.
    ProgramUpdateTest() { aiListener = true; }

    void SetUp() override {
        HubTest::SetUp();
        ASSERT_TRUE(installed.isValid());
        // The canonical path has symbolic links resolved. One test compares an error text
        // containing this folder character by character, so the spelling matters.
        folder = QDir(installed.path()).canonicalPath() + u'/';
        program = folder + u"Quillmark"_s;
        oldBytes = ReadAll(qm_test::UpdateProbePath());
        // Stops here if the probe is missing: with empty bytes, a vanished program would compare
        // equal to the old one.
        ASSERT_FALSE(oldBytes.isEmpty());
        // Bytes after the end of the executable change the file, not the program.
        newBytes = oldBytes + QByteArray("\nnewer build\n");
        Install(program, oldBytes);
        programIdentity.programPath = program;
        programUpdate.trustedKey = releaseKey.PublicKey();
        programUpdate.waitSliceMs = 5;
        // The scheme is in capitals on purpose: the download has to work with it, while the manual
        // page is expected to open with the spelling unchanged. The port is known only once
        // HubTest::SetUp() has run.
        supportLinks.mainSite = u"HTTPS://127.0.0.1:%1/files/"_s.arg(hub->AiPort());
        signedIn.accountCode = u"LARKSPUR"_s;
        signedIn.credentials = {u"JPATEL"_s, u"Bluebell2024"_s};
        // FinishProgram() fetches nothing while this is 0, so the fixture starts with an accepted
        // update and one test takes it back.
        signInState.updateRequested = 1;
        pages = std::make_unique<test::RecordedPages>(opened);
    }

    void TearDown() override {
        pages.reset();
        // The sign-in is shared program state that outlives the fixture, so it is cleared to keep
        // it out of the next test.
        signedIn.credentials = {};
        HubTest::TearDown();
    }

    void Install(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the mode is set and before anything runs it: the bytes must be on disk,
        // and Linux refuses to execute a file still open for writing.
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), kProgramMode), 0);
    }

    void Serve(const QByteArray& file, const QByteArray& signature) {
        hub->AddDownload(kUpdateFile.toStdString(), file.toStdString());
        hub->AddDownload((kUpdateFile + u".sig"_s).toStdString(), signature.toStdString());
    }

    // What the started probe wrote, once it has finished writing.
    QStringList ProbeReport(const QString& path) {
        QElapsedTimer waited;
        waited.start();
        // The probe runs as a separate process, so its report may be absent or half written at
        // first. Only a report with its last line, "end", is taken; a shorter one is read again 10
        // ms later, for up to 20 s.
        while (waited.elapsed() < 20000) {
            const QByteArray report = ReadAll(path + u".ran"_s);
            if (report.endsWith("end\n")) return QString::fromUtf8(report).split(u'\n', Qt::SkipEmptyParts);
            QThread::msleep(10);
        }
        // A placeholder instead of an empty list, so a failed comparison says in its output what
        // went wrong.
        return {u"<never ran>"_s};
    }

    // Hidden files are included because the updater's write check uses a name starting with a dot,
    // which a plain listing would miss. Entries come sorted by name, so the expected lists are in
    // that order.
    QStringList FolderEntries() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

TEST_F(ProgramUpdateTest, AVerifiedUpdateReplacesTheProgramAndStartsItSignedIn) {
    Serve(newBytes, releaseKey.Sign(newBytes));
    const RequestResult update = FinishProgram();
    EXPECT_TRUE(update.ok);
    EXPECT_EQ(update.reason, QString());
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(u'|').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The password has a line of its own and isn't among the arguments: it travels in an
    // environment variable, not on the command line. Waiting for this report also ensures that
    // Quillmark.ran exists before the folder is listed below.
    EXPECT_EQ(ProbeReport(program), (QStringList{u"arg -licence"_s, u"arg LARKSPUR"_s, u"arg -username"_s,
                                                 u"arg JPATEL"_s, u"password Bluebell2024"_s, u"end"_s}));
    // Compared inside EXPECT_TRUE so that a failure doesn't print two whole executables.
    EXPECT_TRUE(ReadAll(program) == newBytes);
    EXPECT_EQ(ModeOf(program), kProgramMode);
    EXPECT_TRUE(ReadAll(program + u".previous"_s) == oldBytes);
    // Fetched from the main site, both over TLS.
    EXPECT_EQ(Received(kUpdateFile.toStdString()).size(), 1u);
    EXPECT_EQ(Received(kUpdateFile.toStdString() + ".sig").size(), 1u);
    EXPECT_EQ(recorded.progress.first(), u"Downloading update [1]"_s);
    EXPECT_FALSE(qEnvironmentVariableIsSet(kPasswordEnvironmentVariable)) << "the password reaches the new program only";

    // The new program's start-up removes the copy the update kept.
    RemovePreviousProgram(program);
    EXPECT_EQ(FolderEntries(), (QStringList{u"Quillmark"_s, u"Quillmark.ran"_s}));
}

// The check that the folder takes a file must not take one of the teacher's.
TEST_F(ProgramUpdateTest, TheFolderCheckLeavesTheTeachersOwnFilesAlone) {
    Serve(newBytes, releaseKey.Sign(newBytes));
    for (const QString& name : {u"test.tmp"_s, u"notes.txt"_s}) {
        QFile own(folder + name);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the teacher's own");
    }
    EXPECT_TRUE(FinishProgram().ok);
    EXPECT_EQ(ProbeReport(program).value(0), u"arg -licence"_s);
    for (const QString& name : {u"test.tmp"_s, u"notes.txt"_s})
        EXPECT_EQ(ReadAll(folder + name), QByteArray("the teacher's own")) << name.toStdString();
}

TEST_F(ProgramUpdateTest, NothingIsFetchedOrStartedUnlessAnUpdateWasAccepted) {
    // A good, signed update is on offer, so the cleared request alone keeps it from being fetched.
    // Having nothing to do counts as success with no reason.
    Serve(newBytes, releaseKey.Sign(newBytes));
    signInState.updateRequested = 0;
    const RequestResult update = FinishProgram();
    EXPECT_TRUE(update.ok);
    EXPECT_EQ(update.reason, QString());
    EXPECT_TRUE(Received(kUpdateFile.toStdString()).empty());
    EXPECT_TRUE(ReadAll(program) == oldBytes);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(ProgramUpdateTest, AFailedOrTamperedUpdateLeavesTheOldProgramAndSaysWhy) {
    // Correctly signed, so it passes verification and gets as far as being started. That row
    // therefore checks that the old program is put back after it had already been replaced.
    const QByteArray notAProgram("this is not a program, only its signature is good\n");
    const QString unverified = u"The downloaded update could not be verified."_s;
    const struct {
        const char* what;
        // Null and empty differ here: QByteArray() leaves the hub without the file, which gives
        // the 404 row, while QByteArray("") is served as a file of zero bytes.
        QByteArray file;       // served as the update (null: not served)
        QByteArray signature;  // served as its signature (null: not served)
        QString failAt;        // the file-writer fault's path part (empty: none)
        QString error;
    } cases[] = {
        {"a signature of other bytes", newBytes, releaseKey.Sign(oldBytes), {}, unverified},
        {"a signature by another key", newBytes, SigningKey().Sign(newBytes), {}, unverified},
        {"a signature cut short", newBytes, releaseKey.Sign(newBytes).left(63), {}, unverified},
        {"the file changed on the way", newBytes + "x", releaseKey.Sign(newBytes), {}, unverified},
        {"no signature", newBytes, QByteArray(), {}, unverified},
        {"no update", QByteArray(), QByteArray(), {}, u"404\r\nNot Found"_s},
        // Said as what it is, whichever transport brought it: not as memory.
        {"an empty update", QByteArray(""), releaseKey.Sign(QByteArray("")), {},
         u"The downloaded update was empty: nothing arrived, so something on the way may have blocked it."_s},
        // The teacher is told which folder refused the file.
        {"a folder that takes no file", newBytes, releaseKey.Sign(newBytes), u".update-probe-"_s,
         u"The program's folder "_s + folder +
             u" cannot be written to (it may be read-only), so the update cannot be put there."_s},
        {"a write that stops half-way", newBytes, releaseKey.Sign(newBytes), u"/Quillmark"_s,
         u"Cannot update program."_s},
        {"a new program that cannot start", notAProgram, releaseKey.Sign(notAProgram), {},
         u"Cannot restart program."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up once for all rows, so the downloads, messages and opened pages of
        // the row before have to go first.
        hub->ClearDownloads();
        recorded.messages.clear();
        opened.clear();
        if (!c.file.isNull()) hub->AddDownload(kUpdateFile.toStdString(), c.file.toStdString());
        if (!c.signature.isNull())
            hub->AddDownload((kUpdateFile + u".sig"_s).toStdString(), c.signature.toStdString());
        fileWriterFault.reset();
        if (!c.failAt.isEmpty()) {
            fileWriterFault.pathPart = c.failAt;
            // 0 refuses the write check's file at its first byte. 1000 lets part of the new
            // program be written before the failure, so there is a partial file to clean up.
            fileWriterFault.failAfterBytes = c.failAt == u".update-probe-"_s ? 0 : 1000;
        }
        const RequestResult update = FinishProgram();
        // Lifted as soon as the call returns, since the fault is shared state and would also hit
        // later writes.
        fileWriterFault.reset();
        EXPECT_FALSE(update.ok);
        EXPECT_EQ(update.reason, c.error);
        // Exactly one message is expected, and it carries the same reason that FinishProgram()
        // returned.
        EXPECT_EQ(recorded.Texts(),
                  QStringList{u"There was a problem automatically updating.\x1b"_s + c.error +
                              u"\r\rClick 'Ok' to download the latest version of Quillmark from our website manually."_s});
        EXPECT_EQ(opened, QStringList{supportLinks.mainSite + u"linux"_s});
        EXPECT_TRUE(ReadAll(program) == oldBytes);
        EXPECT_EQ(ModeOf(program), kProgramMode);
        EXPECT_EQ(FolderEntries(), QStringList{u"Quillmark"_s}) << "no temporary file, kept copy or probe left";
    }
}

TEST_F(ProgramUpdateTest, AnEmptyUpdateIsCalledEmptyOnEitherTransport) {
    Serve(QByteArray(""), releaseKey.Sign(QByteArray("")));
    for (const int choice : {1, 2}) {
        SCOPED_TRACE(choice);
        connectionSettings.ServerConnection = choice;
        recorded.messages.clear();
        const RequestResult update = FinishProgram();
        EXPECT_FALSE(update.ok);
        // Only the beginning is compared; the full wording is checked in the table of failures
        // above.
        EXPECT_TRUE(update.reason.startsWith(u"The downloaded update was empty"_s)) << update.reason.toStdString();
        EXPECT_TRUE(ReadAll(program) == oldBytes);
    }
    // Back to the value the other tests run with, as the setting is shared.
    connectionSettings.ServerConnection = 0;
}

// After a self-update failure the text is already there: nothing is
// fetched, and a copy that is neither edition names no site.
TEST_F(ProgramUpdateTest, AFailureAlreadyKnownIsShownWithoutADownload) {
    // Served although it isn't wanted: the empty request log then proves that the step never
    // asked, not that there was nothing to get.
    Serve(newBytes, releaseKey.Sign(newBytes));
    // With no edition flag set, ManualDownloadPage() is empty, as in the last row of the address
    // cases. The message then ends differently and no page is opened.
    programIdentity.mainEditionFlag = 0;
    ShutdownUpdateStep(RequestResult::Failed(u"Unable to write update data!"_s));
    EXPECT_TRUE(Received(kUpdateFile.toStdString()).empty());
    EXPECT_EQ(recorded.Texts(),
              QStringList{u"There was a problem automatically updating.\x1bUnable to write update data!\r\r"
                          u"Click 'Ok', then go to our website to download and download the latest version manually."_s});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(ReadAll(program) == oldBytes);
}

TEST(ProgramUpdateAddresses, FollowEditionAndBeta) {
    const struct {
        int mainEdition, secondEdition, beta;
        const char* download;
        const char* manual;
    } cases[] = {
        {1, 0, 0, "https://main.example/downloads/Quillmark.linux", "https://Main.example/linux"},
        {1, 0, 1, "https://main.example/downloads/beta/Quillmark.linux", "https://Main.example/linux"},
        // The second edition downloads from the main site too.
        {0, 1, 0, "https://main.example/downloads/Tandaro.linux", "https://Second.example/linux"},
        {0, 0, 1, "https://main.example/downloads/beta/Tandaro.linux", ""},
    };
    supportLinks.mainSite = u"https://Main.example/"_s;
    supportLinks.secondSite = u"https://Second.example/"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.download);
        programIdentity.mainEditionFlag = c.mainEdition;
        programIdentity.secondEditionFlag = c.secondEdition;
        signInState.betaAvailable = c.beta;
        EXPECT_EQ(UpdateDownloadAddress(), QString::fromLatin1(c.download));
        EXPECT_EQ(ManualDownloadPage(), QString::fromLatin1(c.manual));
    }
}

TEST(ProgramUpdateAddresses, RestartArgumentsStopAtTheFirstEmptyValue) {
    EXPECT_EQ(RestartArguments(u"LARKSPUR"_s, u"JPATEL"_s),
              (QStringList{u"-licence"_s, u"LARKSPUR"_s, u"-username"_s, u"JPATEL"_s}));
    EXPECT_EQ(RestartArguments(u"LARKSPUR"_s, QString()), (QStringList{u"-licence"_s, u"LARKSPUR"_s}));
    // A user name without a licence is dropped too: the list ends at the empty first value, so no
    // later pair is added.
    EXPECT_EQ(RestartArguments(QString(), u"JPATEL"_s), QStringList());
}

TEST(ProgramUpdateSignature, OnlyTheTrustedKeysSignatureOfTheWholeFileIsAccepted) {
    const SigningKey key;
    const QByteArray file("program bytes");
    const QByteArray signature = key.Sign(file);
    QByteArray flipped = signature;
    // A single changed bit, with the length kept, must be enough to fail.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_TRUE(VerifyUpdateSignature(file, signature, key.PublicKey()));
    EXPECT_FALSE(VerifyUpdateSignature(file + "!", signature, key.PublicKey()));
    EXPECT_FALSE(VerifyUpdateSignature(file, flipped, key.PublicKey()));
    EXPECT_FALSE(VerifyUpdateSignature(file, signature, SigningKey().PublicKey()));
    // The length counts as well: a valid signature followed by one extra byte is refused, and a
    // key cut to 31 bytes gives false like any mismatch.
    EXPECT_FALSE(VerifyUpdateSignature(file, signature + "x", key.PublicKey()));
    EXPECT_FALSE(VerifyUpdateSignature(file, signature, key.PublicKey().left(31)));
}

}  // namespace
}  // namespace qm
