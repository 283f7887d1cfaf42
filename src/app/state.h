#pragma once

// Global state of the start-up, data model, login and main loops. Each group
// of globals is one plain struct with a reset() that tests call; the groups
// are added by the files that own them.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/global_containers.h"
#include "app/report_documents.h"
#include "app/school_details.h"
#include "app/school_records.h"
#include "app/user_settings.h"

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

// ---- school record lists (school_records.cpp) ----
struct SchoolRecords {
    QList<UserRecord> userList;
    QList<FormRecord> formList;
    QList<ProfileRecord> profileList;
    QList<StudentRecord> studentList;
    std::vector<StudentRecord> studentRows = std::vector<StudentRecord>(kStudentRowSlots);
    qint64 studentRowCount = 0;
    QList<ReportRecord> reportList;
    QList<SubjectRecord> subjectList;
    qint32 currentReportId = 0;
    qint32 currentSeason = 0;
    void reset() { *this = SchoolRecords(); }
};
inline SchoolRecords schoolRecords;

// ---- report documents, paragraphs, status, images (report_documents.cpp) ----
struct ReportContent {
    QList<StatusRecord> reportStatusList;
    QHash<QString, qint64> formsWithDocuments;
    QHash<QString, DocumentRecord> documentMap;    // "report_student"
    QHash<QString, ParagraphRecord> paragraphMap;  // paragraph id
    std::vector<ImageRecord> imageTable = std::vector<ImageRecord>(kImageSlots);
    QStringList imageKinds = {QStringLiteral("- - -"), QStringLiteral("Logo"),
                              QStringLiteral("Signature"), QStringLiteral("Portrait")};
    QList<PendingParagraph> pendingParagraphList;  // queue of unsent edits
    ReportContent() {
        formsWithDocuments.reserve(512);
        documentMap.reserve(512);
        paragraphMap.reserve(512);
    }
    void reset() { *this = ReportContent(); }
};
inline ReportContent reportContent;

// ---- warnings about data left out (global_containers.cpp) ----
struct DataWarnings {
    std::function<void(const QString& text)> hook;  // tests capture here
    bool studentRowsCut = false;  // each told once per run
    bool imageTableCut = false;
    void reset() { *this = DataWarnings(); }
};
inline DataWarnings dataWarnings;

// ---- the teacher's settings (user_settings.cpp) ----
inline UserSettings userSettings;

// Values given their start values with the settings, stored in no file.
struct WorkingValues {
    int tutorialShown = 0;
    int tutorialStep = 0;
    int bookletPrinting = 0;
    QString printPageRange;
    int showRenderSpeed = 0;
    int undoLimit = 2000;
    int pageGapHeight = 80;
    int renderWidth = 0;
    int editorToolbarHeight = 33;
    int studentToolbarHeight = 33;
    int noVisibleReport = 1;
    int setupOpenedAtStart = 0;
    QString lastLayoutFile;
    QHash<QString, qint64> subjectNameSet;
    QString knownAccountDateMask = QStringLiteral("%yyyy/%mm/%dd %hh:%ii:%ss");
    QString serverDateMask = QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss");
    QString shortDateMask = QStringLiteral("%dd/%mm/%yy");
    WorkingValues() { subjectNameSet.reserve(512); }
    void reset() { *this = WorkingValues(); }
};
inline WorkingValues workingValues;

// The open pupil's report fields; a sample pupil until one is opened.
struct MergeFields {
    QString mergeForename = QStringLiteral("Corwen");
    QString mergeSurname = QStringLiteral("Dellow");
    int mergePronoun = 0;  // 0 He, 1 She, 2 They
    QString mergeUpn;
    QString mergeFormName;
    QString mergeFormFullName;
    QString mergeYearName;
    QString mergeReportName;
    QString mergeTeachers;
    QString mergeTeacherPlural;
    QString mergeHeadName;
    QString mergeDeputyName;
    QString mergeAttendanceUnit;
    void reset() { *this = MergeFields(); }
};
inline MergeFields mergeFields;

// ---- containers of the windows, editor, output and exchange (global_containers.cpp) ----
struct GlobalContainers {
    std::vector<ImageHandle> smallIconCache = std::vector<ImageHandle>(kSmallIconSlots);
    std::vector<quint8> iconMask = std::vector<quint8>(kIconMaskSize * kIconMaskSize);
    std::vector<double> fontSizes = std::vector<double>(kFontSlots);
    QHash<QString, qint64> tidyUsedIds;
    QList<PageItem> pageItemList;
    std::vector<PageItem> editorPaneItems = std::vector<PageItem>(kEditorPanes);
    QList<WordPosition> wordPositionList;
    QList<PackageRecord> packageList;
    QList<ToolbarItem> mainToolbarItems;
    QList<ToolbarItem> editorToolbarItems;
    QList<ToolbarItem> studentToolbarItems;
    std::vector<WindowHeader> windowHeaders = std::vector<WindowHeader>(kWindowHeaderSlots);
    QList<KnownAccount> knownAccountList;
    QList<ReferralRecord> referralList;
    std::vector<std::pair<qint32, qint32>> gradeMenuEntries =
        std::vector<std::pair<qint32, qint32>>(kGradeMenuSlots);
    QList<BuiltinLayout> builtinLayouts;
    QList<RecoveryEntry> recoveryEntries;
    QList<StatementBank> statementBankList = {FavouritesBankEntry()};
    QStringList bankNameList;
    QList<SubjectBankLink> subjectBankLinks;
    QHash<QString, qint64> failedImageIds;
    std::vector<ImageHandle> stateIcons = std::vector<ImageHandle>(kStateIconSlots);
    QList<qint32> printQueue;
    QList<qint32> spellCheckQueue;
    QList<VersionRevision> versionRevisions;
    QList<VersionChange> versionChanges;
    std::vector<StatementHit> statementHits = std::vector<StatementHit>(kStatementHitSlots);
    std::vector<BankHeading> bankHeadings = std::vector<BankHeading>(kBankHeadingSlots);
    QList<UndoEntry> undoList;
    QList<UndoEntry> redoList;
    QList<LocalBackupEntry> localBackupList;
    QStringList backupFileNames;
    QList<ImageHandle> previewPageImages;
    QList<ImageHandle> emailPageImages;
    std::vector<LegacyCell> legacyGrid = std::vector<LegacyCell>(kLegacyGridColumns * kLegacyGridRows);
    QStringList legacyReportFiles;
    QStringList legacyFormNames;
    QList<LegacyStudent> legacyStudents;
    std::array<qint64, kAutoSaveChoices> autoSaveMinutes = {0, 15, 30, 60, 90, 120};
    qint64 inactivityDeadline = 0;  // ms on the elapsed-time clock
    void reset() { *this = GlobalContainers(); }
};
inline GlobalContainers globalContainers;

// First values of globals shared by the windows.
struct FirstValues {
    int darkMode = 0;
    int shownConnectionIndex = -2;  // matches no index: the indicator is drawn at once
    int appearanceChangeNoticed = 0;
    int storeInstall = 0;
    QString fullAccessText = QStringLiteral("*");
    QString aiCopySourceText;
    QString aiCopyKeptText;
    void reset() { *this = FirstValues(); }
};
inline FirstValues firstValues;

// ---- start-up resources (startup_resources.cpp) ----
// Made once at start-up and kept for the run.
struct StartupResources {
    QString programVersion;                   // "2024r6.5.74"; empty without a "Version" entry
    QHash<QString, quint8> firstNameGenders;  // lower-case first name -> 0 none, 1 He, 2 She
    std::array<int, kStateIconSlots> stateIcons{};  // image numbers of the state icons 0-4
    int updateHighlightImage = 0;             // image number of the badged download icon
    double customPreviewZoom = 0;             // set by the previews each time they draw
    double gridPreviewZoom = 0;
    quint64 dictionaryLoaderThread = 0;       // handle of the loader; 0 when none was started
    void reset() { *this = StartupResources(); }
};
inline StartupResources startupResources;

// ---- start-up messages (startup_message.cpp) ----
// When set, ShowStartupMessage hands its title and text here instead of
// showing a system alert (tests capture them; later the requester).
struct StartupMessages {
    void (*hook)(const QString& title, const QString& text) = nullptr;
    void reset() { *this = StartupMessages(); }
};
inline StartupMessages startupMessages;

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

// ---- sign-in values from the command line (command_line.cpp) ----
// Kept as given; a step that makes folders from them maps them to safe names.
struct LoginDetails {
    int invisibleSignIn = 0;
    QString accountCode;
    QString userName;
    QString userPassword;  // secret: never logged
    void reset() { *this = LoginDetails(); }
};
inline LoginDetails loginDetails;

// ---- the event being handled by the login and main loops (login_loop.cpp) ----
struct EventGlobals {
    int eventKind = 0;  // 0 none, 1 menu, 2 close, 3 control, 6 size, 11 drop, 15 timer
    int eventSubtype = 0;
    int eventControl = 0;
    int eventMenuNumber = 0;
    int eventTimerNumber = 0;
    int eventWindowNumber = -1;
    void reset() { *this = EventGlobals(); }
};
inline EventGlobals eventGlobals;

// ---- the login window, its loop and the sign-in (login_windows.cpp, login_loop.cpp, sign_in.cpp) ----
struct LoginState {
    QString baseWindowTitle;    // programTitle + " x64"
    QString lastAccountText;    // text of control 76 last seen by the loop's idle part
    int appearanceWarned = 0;
    int isAdministrator = 0;
    QString signInFullName;
    int slateVisible = 0;       // set by the Slate window's owner
    int slateFrameCount = 0;
    int slateSpriteX = 0;
    int slateSpriteY = 0;
    int slateStepX = 0;
    int slateStepY = 0;
    // Tests: replace ending the process (fifth failed sign-in) and the data export window.
    std::function<void(int code)> endProgram;
    std::function<void(const QString& login, const QString& password)> openDataExport;
    void reset() { *this = LoginState(); }
};
inline LoginState loginState;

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

// ---- grades and AI actions (vocabulary_tables.cpp) ----
// Empty at start-up; the school details fill them after sign-in.
struct GradeEntry {
    qint32 enabled = 0;  // 1 = the grade is in use
    QString name;
    QString text;  // choice text the grade menus are built from
};

struct ActionEntry {
    qint32 enabled = 0;  // 1 = offered
    QString prompt;      // an ability word holds the word
};

inline constexpr int kGradeSlots = 49;
inline constexpr int kAiActionSlots = 23;

struct VocabularyState {
    std::array<GradeEntry, kGradeSlots> grades{};
    std::array<ActionEntry, kAiActionSlots> aiActions{};
    void reset() { *this = VocabularyState(); }
};
inline VocabularyState vocabularyState;

// ---- the school's details and the lists' change stamps (school_details.cpp) ----
inline SchoolDetails schoolDetails;

// The server's change stamp of each list, as the details reply gave it.
struct ListStamps {
    QString usersStamp;
    QString formsStamp;
    QString profilesStamp;
    QString studentsStamp;
    QString subjectsStamp;
    QString reportsStamp;
    QString imagesStamp;
    void reset() { *this = ListStamps(); }
};
inline ListStamps listStamps;

// ---- the teacher's groups (ui/text_list_utilities.cpp) ----
struct TeacherGroups {
    QString groupNames;  // ten slots, each followed by "|"
    void reset() { *this = TeacherGroups(); }
};
inline TeacherGroups teacherGroups;

}  // namespace qm
