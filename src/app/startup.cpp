#include "app/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <utility>

#include "app/connection_settings.h"
#include "app/data_folders.h"
#include "app/dictionary_start.h"
#include "app/global_containers.h"
#include "app/login_account_view.h"
#include "app/login_loop.h"
#include "app/login_windows.h"
#include "app/post_login.h"
#include "app/program_identity.h"
#include "app/run_location.h"
#include "app/self_update.h"
#include "app/slate_window.h"
#include "app/sign_in.h"
#include "app/startup_message.h"
#include "app/startup_resources.h"
#include "app/wiring.h"
#include "core/clock.h"
#include "core/crypto_library.h"
#include "core/program_end.h"
#include "core/resource_pack.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "net/known_accounts.h"
#include "render/typed_word_highlights.h"
#include "sync/program_update.h"
#include "text/text_state.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/curl_library.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/single_instance.h"
#include "toolkit/system.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/interface_sinks.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

// The login window is usually painted within a few frames of showing it.
constexpr int kLoginPaintLimitMs = 500;

// The process's argument count and vector, which the platform keeps
// referring to for as long as it runs.
int* programArgc = nullptr;
char** programArgv = nullptr;

StepResult StartupContinue(void (*step)()) {
    step();
    return StepResult::Continue;
}

// ---- steps that other parts of the program provide; wired in as they land ----

void FillVocabularyTablesStep() {
    FillVocabularyTables();
    FillQuickReplaceWords();
}

// Start-up's work that needs no application object, done on a worker while
// that object is made: most of that time the X server is waited for.
bool tablesFilledAhead = false;
void WorkAhead(void*) {
    FillVocabularyTablesStep();
    ReadIconEntriesAhead(ProgramPack());
}

void DetectProgramIdentityStep() {
    DetectProgramIdentity();
}

StepResult RunSelfUpdateStep() {
    RunSelfUpdate();
    return EndStartup(StartupExit::SelfUpdate);
}

StepResult FoldersAndCommandLineStep() {
    QString failedFolder;
    if (!PrepareFoldersAndCommandLine(failedFolder)) return EndStartup(StartupExit::NoDataFolder, failedFolder);
    return StepResult::Continue;
}

// One program per data folder: a second start brings the first forward and ends.
StepResult ClaimDataFolderStep() {
    if (tk::ClaimFolder(dataFolders.programDataFolder) != tk::FolderClaim::HeldByAnother) return StepResult::Continue;
    return EndStartup(StartupExit::AlreadyRunning, dataFolders.programDataFolder);
}

StepResult LoadStartupResourcesStep() {
    return LoadStartupResources(ProgramPack());
}

void ReadConnectionSettingsStep() {
    ReadConnectionSettings();
}

void BuildLoginWindowsStep() {
    BuildLoginWindows();
}

void CheckOperatingSystemStep() {
    CheckOperatingSystem(tk::OsVersionCode());
}

StepResult CheckRunLocationStep() {
    if (CheckRunLocation()) return EndStartup(StartupExit::RunLocation);
    return StepResult::Continue;
}

void ShowLoginWindowOnScreen() {
    tk::ShowWindow(kLoginWindow);
    tk::SetKeepAbove(kLoginWindow, true);
}

// Signing in needs libcurl and OpenSSL, which the launch no longer waits
// for: a worker opens them while the login window is drawn and used.
void OpenSignInLibraries(void*) {
    OpenCryptoLibrary();
    tk::OpenCurl();
}

void ShowSlateStep() {
    ShowSlate(1, kLoginWindow);
}

AutoSignInHooks DefaultAutoSignInHooks() {
    AutoSignInHooks hooks;
    hooks.userRowCount = [] { return tk::ItemCount(kUserList); };
    hooks.searchAccount = SearchAccount;
    hooks.pumpEventsFor = PumpEventsFor;
    hooks.signIn = [] {
        startupState.loginMode = 0;  // as the Login button
        SignIn();
    };
    return hooks;
}

StepResult RunLoginLoopStep() {
    RunLoginLoop();
    if (ProgramEndRequested()) return StepResult::EndProgram;
    LeaveLoginWindow();
    // Closed without a sign-in, or a forced update accepted at sign-in.
    if (startupState.quitRequested != 0) {
        FinishProgram();
        return StepResult::EndProgram;
    }
    PrepareSignedInTeacher();
    // Refused terms end the program here, without the main loop.
    if (!OpenMainWindow()) {
        FinishProgram();
        return StepResult::EndProgram;
    }
    startupState.exitCode = RunMainWindow();
    return StepResult::EndProgram;
}

}  // namespace

StepResult StartRuntime() {
    if (!QCoreApplication::instance() && programArgc) {
        tk::StartLoadingFontConfiguration();
        const tk::ThreadHandle ahead = tk::StartThread(&WorkAhead, nullptr);
        tk::InitApplication(*programArgc, programArgv);
        // The steps after this one find the tables filled and the icons read.
        tablesFilledAhead = ahead != 0 && tk::JoinThread(ahead, -1);
    }
    // The first text drawn needs the font configuration; it is read meanwhile.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) tk::StartReadingFontFamilies();
    // After the platform: it sets the locale from the environment itself.
    if (!std::setlocale(LC_ALL, "en_US.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    // From here on the logic layers' messages and progress reach the windows.
    InstallInterfaceSinks();
    // Before the sign-in: its downloads already keep the pupil order, the
    // teacher's subjects and the record choosers in step.
    WireProgram();
    // The current folder becomes the program data folder with the folders step.
    return StepResult::Continue;
}

void PrepareStartupConstants() {
    StartupState& s = startupState;
    s.soundexLetters = QStringLiteral("bfpvcgjkqsxzdtlmnr");
    s.soundexDigits = QStringLiteral("111122222222334556");
    s.suggestionWork.fill(QString());
    s.lastLegacyReportFile.clear();
    s.lastHandledAccountText = QStringLiteral("*");
    s.pageWidth = 2100;
    s.pageHeight = 2970;
    s.layoutPageWidth = 2100;
    s.layoutPageHeight = 2970;
}

void CreateDataModel() {
    schoolRecords.reset();
    reportContent.reset();
    CreateGlobalContainers(ElapsedMilliseconds());
}

void EnableImageCodecs() {
    // Nothing to set up: archives need none, and each image codec is loaded
    // by the first picture that needs it (icons are decoded when first drawn).
}

void StartLoadersBehindLoginWindow() {
    if (startupResources.dictionaryLoaderThread == 0 && !DictionaryIsReady())
        StartDictionaryLoader(ProgramPack(), kStartupDictionaryWaitMs);
    if (startupResources.signInLibrariesThread == 0)
        startupResources.signInLibrariesThread = tk::StartThread(OpenSignInLibraries, nullptr);
}

void ShowLoginWindow() {
    ShowLoginWindowOnScreen();
    // Beside the window's first paint, unpacking the word list and loading
    // the sign-in libraries slowed it by more than they saved: they start
    // once it is on screen (or has not come within the limit).
    tk::PumpEventsUntilPainted(kLoginWindow, kLoginPaintLimitMs);
    StartLoadersBehindLoginWindow();
    // The new program runs: the copy an update kept is no longer needed.
    RemovePreviousProgram(programIdentity.programPath);
    if (connectionSettings.RenderSlate != 0) ShowSlateStep();
    // connectionSettingsChanged keeps what the run-location check counted.
    startupState.signedIn = 0;
}

void StartAutoSignIn(const AutoSignInHooks& hooks) {
    startupState.autoSignIn = 0;
    if (signedIn.credentials.password.isEmpty()) return;
    startupState.autoSignIn = 1;
    if (!signedIn.credentials.user.isEmpty() && (!hooks.userRowCount || hooks.userRowCount() == 0)) {
        if (hooks.searchAccount) hooks.searchAccount();
    }
    if (hooks.pumpEventsFor) hooks.pumpEventsFor(120);
    if (hooks.signIn) hooks.signIn();
}

StartupSequence DefaultStartupSequence() {
    return {
        {QStringLiteral("StartRuntime"), StartRuntime},
        {QStringLiteral("PrepareStartupConstants"), [] { return StartupContinue(PrepareStartupConstants); }},
        {QStringLiteral("CreateGlobalContainers"), [] {
             CreateDataModel();
             if (!std::exchange(tablesFilledAhead, false)) FillVocabularyTablesStep();
             return StepResult::Continue;
         }},
        {QStringLiteral("DetectProgramIdentity"), [] { return StartupContinue(DetectProgramIdentityStep); }},
        {QStringLiteral("RunSelfUpdate"), [] {
             if (programIdentity.selfUpdateMode) return RunSelfUpdateStep();
             return StepResult::Continue;
         }},
        {QStringLiteral("ReadCommandLine"), FoldersAndCommandLineStep},
        {QStringLiteral("ClaimDataFolder"), ClaimDataFolderStep},
        {QStringLiteral("SetSettingDefaults"), [] {
             SetSettingDefaults();
             return StepResult::Continue;
         }},
        {QStringLiteral("EnableImageCodecs"), [] { return StartupContinue(EnableImageCodecs); }},
        {QStringLiteral("LoadStartupResources"), LoadStartupResourcesStep},
        {QStringLiteral("ReadConnectionSettings"), [] { return StartupContinue(ReadConnectionSettingsStep); }},
        {QStringLiteral("BuildLoginWindows"), [] { return StartupContinue(BuildLoginWindowsStep); }},
        {QStringLiteral("CheckOperatingSystem"), [] { return StartupContinue(CheckOperatingSystemStep); }},
        {QStringLiteral("CheckRunLocation"), CheckRunLocationStep},
        {QStringLiteral("ShowLoginWindow"), [] { return StartupContinue(ShowLoginWindow); }},
        {QStringLiteral("StartAutoSignIn"), [] {
             StartAutoSignIn(DefaultAutoSignInHooks());
             return StepResult::Continue;
         }},
        {QStringLiteral("RunLoginLoop"), RunLoginLoopStep},
    };
}

int RunStartupSequence(const StartupSequence& sequence, int& argc, char** argv) {
    programArgc = &argc;
    programArgv = argv;
    startupState.exitCode = 0;
    startupState.programArguments.clear();
    for (int i = 0; i < argc; ++i) startupState.programArguments.append(QString::fromLocal8Bit(argv[i]));
    for (const StartupStep& step : sequence) {
        if (step.run && step.run() == StepResult::EndProgram) break;
        if (ProgramEndRequested()) break;
    }
    if (ProgramEndRequested()) startupState.exitCode = ProgramEndCode();
    return startupState.exitCode;
}

int StartProgram(int& argc, char** argv) {
    const int code = RunStartupSequence(DefaultStartupSequence(), argc, argv);
    // However start-up or the loops ended, no worker may outlive the windows.
    tk::JoinThread(startupResources.dictionaryLoaderThread, -1);
    startupResources.dictionaryLoaderThread = 0;
    tk::JoinThread(startupResources.signInLibrariesThread, -1);
    startupResources.signInLibrariesThread = 0;
    tk::FinishReadingFontFamilies();
    tk::ReleaseFolder();
    return code;
}

const std::vector<StartupFatalExit>& StartupFatalExits() {
    static const std::vector<StartupFatalExit> exits = {
        {StartupExit::SelfUpdate, 5, nullptr, nullptr},
        {StartupExit::NoDataFolder, 6, nullptr, "Cannot create cache folder:\r"},
        {StartupExit::NoDictionary, 9, nullptr, "Cannot load dictionary."},
        {StartupExit::NoNames, 9, nullptr, "Cannot load names."},
        {StartupExit::MissingImage, 9, "Error loading", "Unable to decompress '"},
        {StartupExit::RunLocation, 13, nullptr, nullptr},
        {StartupExit::AlreadyRunning, 6, nullptr, "%1 is already running with this data folder:\r"},
    };
    return exits;
}

QString StartupExitMessage(StartupExit reason, const QString& detail) {
    for (const StartupFatalExit& exit : StartupFatalExits()) {
        if (exit.reason != reason || !exit.message) continue;
        QString text = QString::fromUtf8(exit.message);
        if (reason == StartupExit::NoDataFolder) text += detail;
        if (reason == StartupExit::AlreadyRunning)
            text = text.arg(programIdentity.programTitle) + detail +
                   QStringLiteral("\r\rIts window has been brought forward.");
        if (reason == StartupExit::MissingImage) text += detail + QStringLiteral("'.");
        return text;
    }
    return QString();
}

StepResult EndStartup(StartupExit reason, const QString& detail) {
    for (const StartupFatalExit& exit : StartupFatalExits()) {
        if (exit.reason != reason) continue;
        const QString text = StartupExitMessage(reason, detail);
        if (!text.isEmpty()) {
            const QString title =
                exit.title ? QString::fromUtf8(exit.title) : programIdentity.programTitle;
            ShowStartupMessage(title, text);
        }
    }
    // A copy started by the run-location check, and a second start that
    // brought the first forward, are normal ends, not failures.
    startupState.exitCode = (reason == StartupExit::RunLocation || reason == StartupExit::SelfUpdate ||
                             reason == StartupExit::AlreadyRunning)
                                ? 0
                                : 1;
    return StepResult::EndProgram;
}

}  // namespace qm
