/*
 * Tests the order of the start-up steps, the state they leave for the login loop and the ways in
 * which start-up can end. The default sequence is taken, and each step is wrapped to record its
 * name; a chosen set also does its real work, while the rest just report that start-up may go on.
 * The login loop is replaced by a snapshot of the globals, which also ends the run. Automatic
 * sign-in, the exit messages and the number format are tested by direct calls.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include <QSet>
#include <QString>
#include <QStringList>

#include "app/global_containers.h"
#include "app/inactivity_state.h"
#include "app/startup.h"
#include "app/app_state.h"
#include "editor/statement_list_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "text/text_state.h"
#include "toolkit/threads.h"

namespace qm {
namespace {

// Each message is kept as title and text joined by " | ", so one comparison covers both.
QStringList startupCapturedMessages;
void StartupCaptureMessage(const QString& title, const QString& text) {
    startupCapturedMessages.append(title + QStringLiteral(" | ") + text);
}

// What the login loop finds when it takes over.
struct HandOver {
    // The first five fields are expected to be 0, so they start at -1: a run that never reaches
    // the login loop cannot look like a correct one.
    int autoSignIn = -1;
    int signedIn = -1;
    int quitRequested = -1;
    int signInAttempts = -1;
    int loginMode = -1;
    int pageWidth = 0;
    int pageHeight = 0;
    int layoutPageWidth = 0;
    int layoutPageHeight = 0;
    QString lastHandledAccountText;
    qsizetype favouritesBanks = 0;
    size_t studentRowSlots = 0;
    qint64 renderThreads = 0;
};

// Offers the pieces the tests combine: Recorded() builds the wrapped sequence, Run() carries it
// out, and the results are left in `steps` and `found`.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        startupState.reset();
        loginDetails.reset();
        signedIn.reset();
        programIdentity.reset();
        connectionSettings.reset();
        startupMessages.reset();
        // Set after the reset of startupMessages, which would drop it.
        startupMessages.hook = StartupCaptureMessage;
        startupCapturedMessages.clear();
    }
    void TearDown() override {
        // ShowLoginWindow started the loaders: the next test's containers
        // must not be written by them.
        tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
        // Both threads are joined before any container is reset, as they may still be writing, and
        // their handles are then zeroed so that they are not joined again.
        tk::JoinThread(startupResources.signInLibrariesThread, -1);
        startupResources.dictionaryLoaderThread = 0;
        startupResources.signInLibrariesThread = 0;
        spellingState.reset();
        spellingFlags.reset();
        startupState.reset();
        loginDetails.reset();
        signedIn.reset();
        programIdentity.reset();
        connectionSettings.reset();
        startupMessages.reset();
        schoolRecords.reset();
        reportContent.reset();
        bankLists.reset();
        inactivityState.reset();
    }

    // The default sequence with every step recorded; steps that need the
    // platform, files or windows are recorded only, the others also run.
    StartupSequence Recorded(const QSet<QString>& runReal) {
        StartupSequence sequence = DefaultStartupSequence();
        for (StartupStep& step : sequence) {
            // Copied before step.run is replaced, because the wrapper has to call the old
            // function.
            const auto original = step.run;
            const QString name = step.name;
            // The wrapper keeps a pointer to the fixture, so the sequence must not be run after
            // the test has ended.
            step.run = [this, original, name, runReal] {
                // Recorded before the step does its work, so a step that ends the program still
                // appears in the list.
                steps.append(name);
                if (name == QLatin1String("RunLoginLoop")) {
                    // The login loop is not run even if `runReal` names it. The globals are copied
                    // as it would find them, and ending the program here lets Run() return.
                    Snapshot();
                    return StepResult::EndProgram;
                }
                return runReal.contains(name) ? original() : StepResult::Continue;
            };
        }
        return sequence;
    }

    void Snapshot() {
        const StartupState& s = startupState;
        // The values are matched by position, so their order must be that of HandOver's fields.
        // Many of them are of type int, and two exchanged by mistake would still compile.
        found = {s.autoSignIn, s.signedIn, s.quitRequested, s.signInAttempts, s.loginMode,
                 s.pageWidth, s.pageHeight, s.layoutPageWidth, s.layoutPageHeight,
                 s.lastHandledAccountText, bankLists.statementBankList.size(),
                 schoolRecords.studentRows.size(), userSettings.RenderThreads};
    }

    // The argument list is taken by value because argv points straight into its strings, which
    // have to last for the whole run. As in main(), argv ends with a null pointer that argc does
    // not count.
    int Run(const StartupSequence& sequence, QList<QByteArray> args = {"Quillmark"}) {
        std::vector<char*> argv;
        for (QByteArray& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        return RunStartupSequence(sequence, argc, argv.data());
    }

    // The steps that do their real work in most of these tests. ShowLoginWindow is one of them,
    // which is why TearDown has threads to join.
    const QSet<QString> kOwnSteps = {
        QStringLiteral("PrepareStartupConstants"), QStringLiteral("CreateGlobalContainers"),
        QStringLiteral("RunSelfUpdate"), QStringLiteral("SetSettingDefaults"),
        QStringLiteral("EnableImageCodecs"), QStringLiteral("ShowLoginWindow"),
        QStringLiteral("StartAutoSignIn")};
    QStringList steps;
    HandOver found;
};

TEST_F(StartupTest, SixteenStepsInOrderAndTheLoginLoopsHandOver) {
    // Values a previous run might have left behind.
    startupState.signedIn = 1;
    // These values are all different from the ones expected at the hand-over, so the checks below
    // pass only if the steps set them again. The page starts as 2970 by 2100 and must come out as
    // 2100 by 2970.
    startupState.autoSignIn = 1;
    startupState.pageWidth = 2970;
    startupState.pageHeight = 2100;
    startupState.lastHandledAccountText = QStringLiteral("school");
    // Emptied so that the tables have to be made again; otherwise the ones built with the globals
    // would satisfy the size check.
    schoolRecords.studentRows.clear();
    reportContent.imageTable.clear();
    statementListTables.statementHits.clear();

    // The run ends through the replaced login loop, which leaves the exit code at 0.
    EXPECT_EQ(Run(Recorded(kOwnSteps)), 0);
    EXPECT_EQ(steps, (QStringList{
                         QStringLiteral("StartRuntime"), QStringLiteral("PrepareStartupConstants"),
                         QStringLiteral("CreateGlobalContainers"), QStringLiteral("DetectProgramIdentity"),
                         QStringLiteral("RunSelfUpdate"), QStringLiteral("ReadCommandLine"),
                         QStringLiteral("ClaimDataFolder"), QStringLiteral("SetSettingDefaults"), QStringLiteral("EnableImageCodecs"),
                         QStringLiteral("LoadStartupResources"), QStringLiteral("ReadConnectionSettings"),
                         QStringLiteral("BuildLoginWindows"), QStringLiteral("CheckOperatingSystem"),
                         QStringLiteral("CheckRunLocation"), QStringLiteral("ShowLoginWindow"),
                         QStringLiteral("StartAutoSignIn"), QStringLiteral("RunLoginLoop")}));
    EXPECT_EQ(found.autoSignIn, 0);
    EXPECT_EQ(found.signedIn, 0);
    EXPECT_EQ(found.quitRequested, 0);
    EXPECT_EQ(found.signInAttempts, 0);
    EXPECT_EQ(found.loginMode, 0);
    EXPECT_EQ(found.pageWidth, 2100);
    EXPECT_EQ(found.pageHeight, 2970);
    EXPECT_EQ(found.layoutPageWidth, 2100);
    EXPECT_EQ(found.layoutPageHeight, 2970);
    EXPECT_EQ(found.lastHandledAccountText, QStringLiteral("*"));
    EXPECT_EQ(found.favouritesBanks, 1);
    // Compared with a newly made SchoolRecords, so the expected size follows the type and is not
    // repeated here.
    EXPECT_EQ(found.studentRowSlots, SchoolRecords().studentRows.size()) << "the row table is made again";
    // Their memory is taken as slots are filled, never at start-up.
    EXPECT_EQ(schoolRecords.studentRows.TakenSlots(), 0u);
    EXPECT_EQ(reportContent.imageTable.TakenSlots(), 0u);
    EXPECT_EQ(statementListTables.statementHits.TakenSlots(), 0u);
    EXPECT_GE(found.renderThreads, 4);
    // ReadCommandLine is merely recorded in this run, so the arguments are kept without its help.
    EXPECT_EQ(startupState.programArguments, QStringList{QStringLiteral("Quillmark")});
    EXPECT_TRUE(startupCapturedMessages.isEmpty());
}

TEST_F(StartupTest, PasswordOnTheCommandLineSignsInByItself) {
    // Put in directly, since ReadCommandLine does not run for real here. No user name is set: the
    // password alone turns automatic sign-in on.
    signedIn.credentials.password = QStringLiteral("secret");
    Run(Recorded(kOwnSteps));
    EXPECT_EQ(found.autoSignIn, 1);
}

TEST_F(StartupTest, AStepThatEndsTheProgramStopsTheSequence) {
    StartupSequence sequence = Recorded(kOwnSteps);
    for (StartupStep& step : sequence) {
        if (step.name == QLatin1String("CheckRunLocation")) {
            // This is the recording wrapper, not the original step. Its result is dropped, and the
            // result of EndStartup() is returned in its place.
            const auto record = step.run;
            step.run = [record] {
                record();
                return EndStartup(StartupExit::RunLocation);
            };
        }
    }
    EXPECT_EQ(Run(sequence), 0);
    // CheckRunLocation is the fourteenth step, so ShowLoginWindow and those after it were not
    // reached.
    EXPECT_EQ(steps.size(), 14);
    EXPECT_EQ(steps.last(), QStringLiteral("CheckRunLocation"));
    EXPECT_TRUE(startupCapturedMessages.isEmpty());
}

TEST_F(StartupTest, UpdateNameInAnyCaseEndsStartUpBeforeTheFolders) {
    // The word must stand at the start, in any mix of case: "UPDATEtandaro" ends start-up, while
    // "Quillmarkupdate" and an empty title do not.
    const struct { const char* title; bool ends; } cases[] = {
        {"UpdateQuillmark", true}, {"update", true}, {"UPDATEtandaro", true},
        {"Quillmark", false}, {"Quillmarkupdate", false}, {"", false},
    };
    for (const auto& c : cases) {
        // The fixture lives through the whole loop, so the names recorded for the row before have
        // to go first.
        steps.clear();
        programIdentity.programTitle = QString::fromUtf8(c.title);
        StartupSequence sequence = Recorded(kOwnSteps);
        for (StartupStep& step : sequence) {
            if (step.name == QLatin1String("DetectProgramIdentity")) {
                const QString title = programIdentity.programTitle;
                // Takes the place of the identity step: it puts the row's title back after the
                // earlier steps have run and sets selfUpdateMode from it. RunSelfUpdate then runs
                // for real and either ends start-up or lets it go on.
                step.run = [this, title] {
                    steps.append(QStringLiteral("DetectProgramIdentity"));
                    programIdentity.programTitle = title;
                    programIdentity.selfUpdateMode = title.startsWith(QLatin1String("update"), Qt::CaseInsensitive);
                    return StepResult::Continue;
                };
            }
        }
        Run(sequence);
        // ReadCommandLine comes directly after RunSelfUpdate, so its absence shows that the
        // sequence stopped right there.
        EXPECT_EQ(steps.contains(QStringLiteral("ReadCommandLine")), !c.ends) << c.title;
        EXPECT_EQ(steps.contains(QStringLiteral("RunLoginLoop")), !c.ends) << c.title;
    }
}

TEST_F(StartupTest, AutomaticSignInRunsWhatTheCommandLineAsksFor) {
    // The password decides whether sign-in happens at all. The account search is added when a user
    // is named and no rows are listed yet, so "anne" with 3 rows goes without it, and so does an
    // empty user.
    const struct {
        const char* user;
        const char* password;
        int rows;
        int autoSignIn;
        const char* calls;
    } cases[] = {
        {"", "", 0, 0, ""},
        {"anne", "", 0, 0, ""},
        {"anne", "pw", 0, 1, "search,pump,signin"},
        {"anne", "pw", 3, 1, "pump,signin"},
        {"", "pw", 0, 1, "pump,signin"},
    };
    for (const auto& c : cases) {
        signedIn.credentials.user = QString::fromUtf8(c.user);
        signedIn.credentials.password = QString::fromUtf8(c.password);
        // A value that no row expects, so the check below shows that StartAutoSignIn() sets the
        // flag in either case, also when it does nothing else.
        startupState.autoSignIn = 7;
        QStringList calls;
        // The hooks take the place of the window and note their calls in order: events are pumped
        // after the search and before the sign-in.
        AutoSignInHooks hooks;
        hooks.userRowCount = [&] { return c.rows; };
        hooks.searchAccount = [&] { calls.append(QStringLiteral("search")); };
        hooks.pumpEventsFor = [&](int ms) {
            EXPECT_GT(ms, 0) << "the window gets time to show itself";
            calls.append(QStringLiteral("pump"));
        };
        hooks.signIn = [&] { calls.append(QStringLiteral("signin")); };
        StartAutoSignIn(hooks);
        EXPECT_EQ(startupState.autoSignIn, c.autoSignIn) << c.user << "/" << c.password;
        EXPECT_EQ(calls.join(QLatin1Char(',')), QString::fromUtf8(c.calls)) << c.user << "/" << c.password;
    }
}

TEST_F(StartupTest, FatalExitsShowTheirMessageAndFail) {
    programIdentity.programTitle = QStringLiteral("Quillmark");
    // The detail is the folder or file named in the message. The exit code does not follow from
    // whether a message is shown: AlreadyRunning tells the user something and still ends with 0.
    const struct { StartupExit reason; const char* detail; const char* shown; int code; } cases[] = {
        {StartupExit::NoDataFolder, "/home/t/.quillmark/", "Quillmark | Cannot create cache folder:\r/home/t/.quillmark/", 1},
        {StartupExit::NoDictionary, "", "Quillmark | Cannot load dictionary.", 1},
        {StartupExit::NoNames, "", "Quillmark | Cannot load names.", 1},
        {StartupExit::MissingImage, "icons/add.ico", "Error loading | Unable to decompress 'icons/add.ico'.", 1},
        {StartupExit::RunLocation, "", "", 0},
        {StartupExit::SelfUpdate, "", "", 0},
        {StartupExit::AlreadyRunning, "/home/t/Quillmark/",
         "Quillmark | Quillmark is already running with this data folder:\r/home/t/Quillmark/\r\r"
         "Its window has been brought forward.",
         0},
    };
    for (const auto& c : cases) {
        startupCapturedMessages.clear();
        // Neither 0 nor 1, so an exit code of 0 must have been written by EndStartup().
        startupState.exitCode = -1;
        EXPECT_EQ(EndStartup(c.reason, QString::fromUtf8(c.detail)), StepResult::EndProgram);
        EXPECT_EQ(startupState.exitCode, c.code) << c.shown;
        // Joining the messages without a separator covers the silent exits too: no message gives
        // an empty text, and a second message would make the text differ.
        EXPECT_EQ(startupCapturedMessages.join(QString()), QString::fromUtf8(c.shown));
    }
}

TEST_F(StartupTest, NumbersUseAPointWhateverTheUsersLocale) {
    // Takes up the locale of the environment first, which may use a decimal comma, so that
    // StartRuntime() has something to undo.
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(StartRuntime(), StepResult::Continue);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[32];
    // snprintf() follows LC_NUMERIC, and with a comma locale this would read "2,50".
    std::snprintf(text, sizeof text, "%.2f", 2.5);
    EXPECT_STREQ(text, "2.50");
}

}  // namespace
}  // namespace qm
