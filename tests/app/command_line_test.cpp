/*
 * Runs ReadCommandLineFrom on lists of parameters and checks what it leaves in the shared sign-in,
 * login and data folder state, and which messages it shows through a hook. Because that state
 * outlives a call, it is put back before each table row as well as around each fixture test. A
 * password can also arrive in an environment variable, which is read once and cleared, and which
 * gives way to one on the command line. The last test starts this test program again as a child,
 * since only a process started with the password can show whether its initial environment still
 * holds it.
 */
#include "app/command_line.h"
#include "app/app_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "support/child_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdlib>

#include <utility>
#include <vector>

namespace qm {
namespace {

// Kept outside the fixture because the hook that fills it is a free function. SetUp empties it, so
// each table row sees only its own messages.
std::vector<std::pair<QString, QString>> shownMessages;

void CommandCaptureMessage(const QString& title, const QString& text) {
    shownMessages.emplace_back(title, text);
}

class CommandLineTest : public ::testing::Test {
protected:
    // The table test also calls this by hand before each row, so everything a row can change must
    // be restored here.
    void SetUp() override {
        loginDetails.reset();
        signedIn.reset();
        dataFolders.reset();
        dataFolders.dataLocation = QStringLiteral("/home/teacher/");
        startupMessages.reset();
        startupMessages.hook = CommandCaptureMessage;
        shownMessages.clear();
        // A variable inherited from the surrounding shell would otherwise turn up as the password
        // in rows that expect none.
        qunsetenv(kPasswordEnvironmentVariable);
    }
    void TearDown() override {
        startupMessages.reset();
        loginDetails.reset();
        signedIn.reset();
        dataFolders.reset();
        qunsetenv(kPasswordEnvironmentVariable);
    }
};

// Rows are filled by position, so the order of these fields must match the braces in Cases. The
// first two are the name and the input, the rest the state expected afterwards.
struct CommandLineCase {
    const char* name;
    QStringList parameters;
    QString accountCode;
    QString userName;
    QString userPassword;
    int invisible;
    QString dataLocation;
    bool locationFromCommandLine;
    std::vector<std::pair<QString, QString>> messages;  // (title, text)
};

// Must stay equal to the folder SetUp puts in dataLocation: a row that expects it says the command
// line left the folder alone.
const QString kHome = QStringLiteral("/home/teacher/");

std::vector<CommandLineCase> Cases() {
    using M = std::pair<QString, QString>;
    // For a parameter without a leading dash, the empty one included. It is reported as it was
    // given, leading blanks and all.
    const QString unknownParameter = QStringLiteral("Unknown parameter:");
    const QString unknownCommand = QStringLiteral("Unknown command:");
    // An option's value is the next parameter, even one with a dash: "-username", "-password",
    // "secret" gives the user "-PASSWORD" and leaves "secret" as an unknown parameter. "-psn"
    // entries are skipped even between an option and its value. An unknown option ends the
    // reading: after "-colour" the licence A1 is kept, but the user name and "-invisible" are not
    // reached.
    return {
        {"Nothing", {}, "", "", "", 0, kHome, false, {}},
        {"OnlyProcessSerialNumber", {"-psn_0_123456"}, "", "", "", 0, kHome, false, {}},
        {"SignInValuesCaseRules", {"-LICENCE", "abc12", "-Username", "jsmith", "-password", "PaSs w0rd"},
         "ABC12", "JSMITH", "PaSs w0rd", 0, kHome, false, {}},
        {"ProcessSerialNumberIsNotCounted", {"-licence", "-psn_0_1", "xy9"}, "XY9", "", "", 0, kHome, false, {}},
        {"BlanksAroundAnOption", {"  -Invisible  ", " -TEMP"}, "", "", "", 1, "/tmp/", true, {}},
        {"EmptyParameter", {""}, "", "", "", 0, kHome, false, {M(unknownParameter, "")}},
        {"DashAlone", {"-"}, "", "", "", 0, kHome, false, {M(unknownCommand, "-")}},
        {"WordWithoutDash", {"temp"}, "", "", "", 0, kHome, false, {M(unknownParameter, "temp")}},
        {"ParameterKeepsItsLeadingBlanks", {"-invisible", "  oops"}, "", "", "", 1, kHome, false,
         {M(unknownParameter, "  oops")}},
        {"UnknownKeyStopsReading", {"-licence", "a1", "-colour", "-username", "x", "-invisible"}, "A1", "", "",
         0, kHome, false, {M(unknownCommand, "-colour")}},
        {"UsernameTakesTheNextOption", {"-username", "-password", "secret"}, "", "-PASSWORD", "", 0, kHome,
         false, {M(unknownParameter, "secret")}},
        {"UsernameThenPasswordOption", {"-username", "-password", "-invisible"}, "", "-PASSWORD", "", 1, kHome,
         false, {}},
        {"ValueMissingAtTheEnd", {"-licence", "a", "-username"}, "A", "", "", 0, kHome, false, {}},
        {"ValuesAreNotTrimmed", {"-password", " pw ", "-path", "/x y/ "}, "", "", " pw ", 0, "/x y/ ", true, {}},
        {"RepeatedLicenceLastWins", {"-licence", "first", "-licence", "second"}, "SECOND", "", "", 0, kHome,
         false, {}},
        {"TempThenPath", {"-temp", "-path", "/srv/data"}, "", "", "", 0, "/srv/data", true, {}},
        {"PathThenTemp", {"-path", "/srv/data", "-temp"}, "", "", "", 0, "/tmp/", true, {}},
        {"EmptyPathValue", {"-path"}, "", "", "", 0, "", true, {}},
        {"InvisibleIsNotUndone", {"-invisible", "-licence", "z", "-invisible"}, "Z", "", "", 1, kHome, false, {}},
    };
}

TEST_F(CommandLineTest, Table) {
    for (const CommandLineCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once for the whole test, so without this call a row would
        // inherit the values and messages of the one before.
        SetUp();
        ReadCommandLineFrom(c.parameters);
        EXPECT_EQ(signedIn.accountCode, c.accountCode);
        EXPECT_EQ(signedIn.credentials.user, c.userName);
        EXPECT_EQ(signedIn.credentials.password, c.userPassword);
        EXPECT_EQ(loginDetails.invisibleSignIn, c.invisible);
        EXPECT_EQ(dataFolders.dataLocation, c.dataLocation);
        EXPECT_EQ(dataFolders.dataLocationFromCommandLine, c.locationFromCommandLine);
        EXPECT_EQ(shownMessages, c.messages);
    }
}

TEST_F(CommandLineTest, PasswordFromTheEnvironmentIsReadOnceAndCleared) {
    qputenv(kPasswordEnvironmentVariable, "from-restart");
    ReadCommandLineFrom({QStringLiteral("-licence"), QStringLiteral("ab1")});
    EXPECT_EQ(signedIn.credentials.password, QStringLiteral("from-restart"));
    EXPECT_FALSE(qEnvironmentVariableIsSet(kPasswordEnvironmentVariable));

    // Forgets the password of the first reading, so one found after the second could only have
    // come from the variable.
    loginDetails.reset();
    signedIn.reset();
    ReadCommandLineFrom({});
    EXPECT_TRUE(signedIn.credentials.password.isEmpty());
}

TEST_F(CommandLineTest, PasswordOnTheCommandLineWinsOverTheEnvironment) {
    qputenv(kPasswordEnvironmentVariable, "from-restart");
    ReadCommandLineFrom({QStringLiteral("-password"), QStringLiteral("typed")});
    EXPECT_EQ(signedIn.credentials.password, QStringLiteral("typed"));
    // The variable is cleared even when its value is not used.
    EXPECT_FALSE(qEnvironmentVariableIsSet(kPasswordEnvironmentVariable));
}

// The child's own environment starts with the password in it; after the
// command line is read, the process's initial block must not hold it.
TEST(EnvironmentPassword, LeavesNoTraceInTheProcessEnvironmentBlock) {
    const QByteArray secret = "Qm-env-Secret-771";
    // Parent and child run this same body, and the marker variable tells them apart. Without it
    // each child would start another.
    if (qEnvironmentVariableIsSet("QM_TEST_ENVIRON_CHILD")) {
        ReadCommandLineFrom({});
        // On Linux this shows the memory the process was started with. Unsetting a variable does
        // not by itself wipe its text there, so the check above on the variable alone would not be
        // enough.
        QFile block(QStringLiteral("/proc/self/environ"));
        if (!block.open(QIODevice::ReadOnly)) std::_Exit(5);
        const bool traced = block.readAll().contains(secret);
        // _Exit ends the child at once, without the framework's own result, so the exit code
        // carries the answer. A trace is reported first, even if the password was also read.
        std::_Exit(traced ? 3 : signedIn.credentials.password == QString::fromLatin1(secret) ? 0 : 4);
    }
    QProcessEnvironment environment = qm_test::ChildTestEnvironment();
    environment.insert(QString::fromLatin1(kPasswordEnvironmentVariable), QString::fromLatin1(secret));
    environment.insert(QStringLiteral("QM_TEST_ENVIRON_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The filter must spell this test's suite and name exactly, or the child does not reach the
    // branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EnvironmentPassword.LeavesNoTraceInTheProcessEnvironmentBlock")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The exit code means something only if the child ended by itself and did not crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "3: the block still holds the password; 4: the password was not read";
}

}  // namespace
}  // namespace qm
