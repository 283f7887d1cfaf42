// One program per data folder: this test program claims a folder and starts
// itself again to claim it from another process, which must find it held and
// ask this one forward; a holder killed without letting go blocks nothing.

#include "toolkit/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "support/child_environment.h"

namespace {

constexpr char kFolderVariable[] = "QM_CLAIM_FOLDER";
constexpr char kModeVariable[] = "QM_CLAIM_MODE";

// The child's side: claims the folder and ends with the claim's number as its
// code; "die" claims and is killed without letting go.
TEST(FolderClaimChild, ClaimsTheFolderItIsGiven) {
    const QByteArray folder = qgetenv(kFolderVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "run by the claims below";
    const tk::FolderClaim claim = tk::ClaimFolder(QString::fromLocal8Bit(folder), 60000);
    if (qgetenv(kModeVariable) == "die" && claim == tk::FolderClaim::Claimed) std::raise(SIGKILL);
    std::_Exit(10 + int(claim));
}

// Starts this program's child test on `folder`, the events of this process
// served meanwhile, so that a holder here can answer; its exit code.
int ClaimInChild(const QString& folder, const char* mode = "") {
    QProcess child;
    QProcessEnvironment environment = qm_test::ChildTestEnvironment();
    environment.insert(QLatin1String(kFolderVariable), folder);
    environment.insert(QLatin1String(kModeVariable), QLatin1String(mode));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FolderClaimChild.ClaimsTheFolderItIsGiven")});
    if (!child.waitForStarted(60000)) return -1;
    for (int waited = 0; child.state() != QProcess::NotRunning && waited < 120000; waited += 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        child.waitForFinished(10);
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        return -2;
    }
    return child.exitStatus() == QProcess::CrashExit ? -3 : child.exitCode();
}

int Code(tk::FolderClaim claim) { return 10 + int(claim); }

TEST(FolderClaim, ASecondClaimOfAHeldFolderAsksTheHolderForward) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/Quillmark/");
    const QString other = home.path() + QStringLiteral("/Other/");
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(other));
    const struct {
        const char* what;
        bool held;          // this process holds `folder` first
        bool otherFolder;   // the child claims another folder
        tk::FolderClaim child;
        int forwards;       // requests this process took
    } cases[] = {
        {"held here: the child is refused and asks forward", true, false, tk::FolderClaim::HeldByAnother, 1},
        {"held here, another folder: both run", true, true, tk::FolderClaim::Claimed, 0},
        {"let go here: the child takes it", false, false, tk::FolderClaim::Claimed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = tk::BringForwardRequests();
        if (c.held) {
            ASSERT_EQ(tk::ClaimFolder(folder), tk::FolderClaim::Claimed);
            EXPECT_EQ(tk::HeldFolder(), folder);
        }
        EXPECT_EQ(ClaimInChild(c.otherFolder ? other : folder), Code(c.child));
        EXPECT_EQ(tk::BringForwardRequests() - before, c.forwards);
        tk::ReleaseFolder();
        EXPECT_EQ(tk::HeldFolder(), QString());
    }
}

TEST(FolderClaim, AHolderKilledWithoutLettingGoBlocksNoStart) {
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/Quillmark/");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(ClaimInChild(folder, "die"), -3);
    // Its lock file is still there; the lock ended with the process.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral(".running.lock")));
    EXPECT_EQ(tk::ClaimFolder(folder), tk::FolderClaim::Claimed);
    // And the socket it left is this process's now: a child is sent here.
    const int before = tk::BringForwardRequests();
    EXPECT_EQ(ClaimInChild(folder), Code(tk::FolderClaim::HeldByAnother));
    EXPECT_EQ(tk::BringForwardRequests() - before, 1);
    tk::ReleaseFolder();
}

}  // namespace
