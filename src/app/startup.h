#pragma once

// The program's start-up: sixteen steps in a fixed order, from the first
// instruction to the login loop. The steps sit in a table so that tests can
// record or replace them.

#include <QString>
#include <functional>
#include <vector>

namespace qm {

enum class StepResult { Continue, EndProgram };

struct StartupStep {
    QString name;  // the step's procedure name, e.g. "StartRuntime"
    std::function<StepResult()> run;
};
using StartupSequence = std::vector<StartupStep>;

// The sixteen steps in their order, each bound to its procedure.
StartupSequence DefaultStartupSequence();

// Keeps the arguments, then runs `sequence` until a step ends the program or
// the last step returns. Returns the process's exit code.
int RunStartupSequence(const StartupSequence& sequence, int& argc, char** argv);
// The program's entry: RunStartupSequence over DefaultStartupSequence.
int StartProgram(int& argc, char** argv);

// ---- steps of this file ----
StepResult StartRuntime();             // locale, platform
void PrepareStartupConstants();        // soundex tables, page sizes, ...
void CreateDataModel();                // every container, empty, at its capacity
void EnableImageCodecs();
// Shows the login window and, once it has painted, starts the dictionary
// loader and the sign-in libraries' worker.
void ShowLoginWindow();
// Starts whichever of the two has not started yet.
void StartLoadersBehindLoginWindow();

// What the automatic sign-in needs of the login window and the sign-in code.
struct AutoSignInHooks {
    std::function<int()> userRowCount;  // rows of the login window's user list
    std::function<void()> searchAccount;
    std::function<void(int ms)> pumpEventsFor;
    std::function<void()> signIn;
};
// Signs in by itself when the command line gave a password: autoSignIn is 1
// then, and the account search runs first when a user name was given but the
// user list is still empty.
void StartAutoSignIn(const AutoSignInHooks& hooks);

// ---- where start-up ends the program ----
enum class StartupExit {
    SelfUpdate,    // step 5: the program runs under an "update" name
    NoDataFolder,  // step 6: detail = the folder's path
    NoDictionary,  // step 9
    NoNames,       // step 9
    MissingImage,  // step 9: detail = folder + "/" + name
    RunLocation,   // step 13: a copy was started or the offer closed
    AlreadyRunning,  // step 6: detail = the data folder another process holds
};
struct StartupFatalExit {
    StartupExit reason;
    int step;
    const char* title;    // nullptr: the program's title
    const char* message;  // nullptr: nothing is shown
};
const std::vector<StartupFatalExit>& StartupFatalExits();
// The message shown for `reason` (empty when none is shown).
QString StartupExitMessage(StartupExit reason, const QString& detail = QString());
// Shows the exit's message, records the exit code and returns EndProgram.
StepResult EndStartup(StartupExit reason, const QString& detail = QString());

}  // namespace qm
