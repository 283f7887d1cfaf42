#pragma once

// The run's start-up values: arguments, identity, folders, the sign-in given
// on the command line, the connection settings and start-up resources. Plain
// structs with a reset() that tests call.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <atomic>

namespace qm {

// ---- start-up hand-over (startup.cpp) ----
// Filled by StartProgram, read by the login loop.
struct StartupState {
    QStringList programArguments;  // as the process received them
    int exitCode = 0;
    QString soundexLetters = QStringLiteral("bfpvcgjkqsxzdtlmnr");
    QString soundexDigits = QStringLiteral("111122222222334556");
    std::array<QString, 16> suggestionWork{};
    QString lastLegacyReportFile;
    QString lastHandledAccountText = QStringLiteral("*");  // first refresh sees a new account
    int pageWidth = 2100;  // tenths of a millimetre, A4 portrait
    int pageHeight = 2970;
    int layoutPageWidth = 2100;
    int layoutPageHeight = 2970;
    int autoSignIn = 0;
    int signedIn = 0;
    int quitRequested = 0;
    int signInAttempts = 0;
    int loginMode = 0;  // 0 online, 1 offline
    void reset() { *this = StartupState(); }
};
inline StartupState startupState;

// ---- program identity and edition (program_identity.cpp) ----
// Written once by DetectProgramIdentity before any window or thread exists.
struct ProgramIdentity {
    QString programPath;      // executable's full path; empty in a development run
    QString programFileName;  // last component of the path, unchanged
    QString programTitle;     // blanks removed, one trailing "x64" cut
    int mainEditionFlag = 0;
    int secondEditionFlag = 0;
    QString companyName;
    QString dataProtectionId;
    int favouritesIcon = 0;
    QString favouritesHeadingBlock;
    bool selfUpdateMode = false;  // title begins with "update"
    void reset() { *this = ProgramIdentity(); }
};
inline ProgramIdentity programIdentity;

// ---- program and data folders (data_folders.cpp) ----
// Folder values end with "/" (a dataLocation from the command line gets it
// when the program data folder is made).
struct DataFolders {
    int storageType = 0;
    QString dataLocation;
    bool dataLocationFromCommandLine = false;  // set by "-temp" / "-path"
    QString programDataFolder;
    QString cacheFolder;
    QString userFolder;
    QString documentsFolder;
    QString packagesFolder;
    void reset() { *this = DataFolders(); }
};
inline DataFolders dataFolders;

// ---- how the command line asked to sign in (command_line.cpp) ----
// The account, user and password it gives go to signedIn (signed_in.h).
struct LoginDetails {
    int invisibleSignIn = 0;
    void reset() { *this = LoginDetails(); }
};
inline LoginDetails loginDetails;

// ---- connection settings, "proxy.txt" (connection_settings.cpp) ----
// One field per key of the file, named as the key. UsingServer is moved on by
// the transport's worker while the user-interface thread reads it.
struct ConnectionSettings {
    qint64 ServerSSL = 1;
    qint64 UseProxy = 1;
    qint64 Compression = 0;
    qint64 GetBetas = 0;
    qint64 ServerConnection = 0;
    std::atomic<qint64> UsingServer{0};
    QString Proxy;
    qint64 Port = 80;
    qint64 Tunnel = 0;
    qint64 Type = 0;
    QString Username;
    QString Password;  // plain in memory, enciphered in the file; never logged
    qint64 MoveProgram = 1;
    qint64 RenderSlate = 0;

    ConnectionSettings() = default;
    ConnectionSettings(const ConnectionSettings& other) { *this = other; }
    ConnectionSettings& operator=(const ConnectionSettings& other) {
        ServerSSL = other.ServerSSL;
        UseProxy = other.UseProxy;
        Compression = other.Compression;
        GetBetas = other.GetBetas;
        ServerConnection = other.ServerConnection;
        UsingServer.store(other.UsingServer.load());
        Proxy = other.Proxy;
        Port = other.Port;
        Tunnel = other.Tunnel;
        Type = other.Type;
        Username = other.Username;
        Password = other.Password;
        MoveProgram = other.MoveProgram;
        RenderSlate = other.RenderSlate;
        return *this;
    }
    void reset() { *this = ConnectionSettings(); }
};
inline ConnectionSettings connectionSettings;

struct ConnectionSettingsState {
    QString connectionSettingsFile;     // programDataFolder + "proxy.txt"
    int connectionSettingsChanged = 0;  // non-zero: write the file after the login loop
    void reset() { *this = ConnectionSettingsState(); }
};
inline ConnectionSettingsState connectionSettingsState;

// ---- start-up resources (startup_resources.cpp) ----
// Made once at start-up and kept for the run.
struct StartupResources {
    QString programVersion;                   // "2024r6.5.74"; empty without a "Version" entry
    QHash<QString, quint8> firstNameGenders;  // lower-case first name -> 0 none, 1 He, 2 She
    bool firstNameGendersRead = false;        // read when first needed (model/first_names.h)
    std::array<int, 5> stateIcons{};      // image numbers of the state icons 0-4
    int updateHighlightImage = 0;             // image number of the badged download icon
    double customPreviewZoom = 0;             // set by the previews each time they draw
    double gridPreviewZoom = 0;
    quint64 dictionaryLoaderThread = 0;       // handle of the loader; 0 when none was started
    quint64 signInLibrariesThread = 0;        // handle of the worker opening libcurl and OpenSSL
    void reset() { *this = StartupResources(); }
};
inline StartupResources startupResources;

}  // namespace qm
