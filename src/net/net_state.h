#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/wired.h"


namespace qm {

// ---- HTTP transport (http_transport.cpp) ----
// The service's host names, in one place: placeholders under example.org,
// replaced by QUILLMARK_HOSTS ("host:port,host:port", both editions) and
// QUILLMARK_AI_HOST.
struct ServerHosts {
    QString mainPrimary;
    QString mainSecondary;
    QString secondPrimary;    // the second edition's own hosts
    QString secondSecondary;
    QString aiHost;           // recognised in a URL by a case-sensitive substring test
    ServerHosts() { reset(); }
    void reset();
};
inline ServerHosts serverHosts;

// One attempt as the transport made it; handed to the observer on the worker.
struct TransportAttempt {
    int attempt = 0;     // from 0
    int index = 0;       // failover index used
    int transport = 0;   // 0 first, 1 second, 2 none
    QString url;
    int pausedMs = 0;    // wait before the attempt
    bool reached = false;  // something reached the server
    QString reply;       // after screening
    QString error;
};

// The largest reply taken (after decompression); anything longer is refused
// before it is held whole. Nothing the service sends comes near it.
inline constexpr qint64 kDefaultMaxReplyBytes = qint64(256) * 1024 * 1024;
// One school image's reply: the picture as Base64 text.
inline constexpr qint64 kDefaultMaxImageReplyBytes = qint64(32) * 1024 * 1024;

// Waits and the stall poll, settable so that tests stay fast; the reply limits.
struct TransportSettings {
    int pollMs = 100;            // progress poll
    // A transfer that moves no byte this long is given up (the AI service,
    // which thinks before it answers, five times as long). Measured in time,
    // not polls, so that a busy machine is not taken for a silent server.
    int stallMs = 10000;
    int retryPauseMs = 500;      // before the fifth and later attempts
    int errorPageWaitMs = 2000;  // after an HTML or application-server page
    // A pause before each transfer; none by default, since the worker holds up
    // nothing by starting at once and a queue of saves would wait it out each time.
    int curlStartDelayMs = 0;
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
    qint64 maxImageReplyBytes = kDefaultMaxImageReplyBytes;  // "downloadimage"
    std::function<void(const TransportAttempt&)> attemptObserver;  // tests
    void reset() { *this = TransportSettings(); }
};
inline TransportSettings transportSettings;

// The school's AI key (decoded and trimmed) and organisation (trimmed); set
// with the school details. Secret: never logged.
struct AiServiceAccess {
    QString key;
    QString organisation;
    void reset() { *this = AiServiceAccess(); }
};
inline AiServiceAccess aiServiceAccess;

// Reply buffers of the second transport, one family per lane (save*: the
// reserved lane).
struct TransportBuffers {
    QByteArray requestText;
    QByteArray requestBinary;
    bool requestBinaryLost = false;  // a chunk could not be kept
    QByteArray saveText;
    QByteArray saveBinary;
    bool saveBinaryLost = false;
    // The limit of the reply under way (0: kDefaultMaxReplyBytes) and whether
    // the reply went over it.
    qint64 requestLimit = 0;
    bool requestOverLimit = false;
    qint64 saveLimit = 0;
    bool saveOverLimit = false;
    void reset() { *this = TransportBuffers(); }
};
inline TransportBuffers transportBuffers;

// ---- sign-in validation (sign_in_validation.cpp) ----
// How the last ValidateLogin ended.
enum class ValidateEnd {
    kNone,
    kAccepted,           // by the service
    kAcceptedOffline,    // from the reply saved at the last good sign-in
    kRefused,            // the service said no, or the offline check failed
    kNoConnection,       // online, and no verdict came: no service, a stall, a page that is not JSON
    kDeclined,           // no verdict came and the teacher declined offline use
};

// Values the "validate" reply gives the session; a missing member keeps the
// previous value. The teacher's ids go to signedIn (model/signed_in.h).
struct SignInState {
    int betaAvailable = 0;
    QString newestVersion;
    int updateRequested = 0;
    int hebrewEnabled = 0;
    QString schoolUpdateStamp;
    qint32 serverDate = 0;
    qint32 gdprBackupDate = 0;
    qint32 gdprAcceptedDate = 0;
    int connectionFailed = 0;  // the service's last request went unanswered, or offline use was offered
    QString localFilePath;     // cache folder + "local.txt"
    ValidateEnd lastValidateEnd = ValidateEnd::kNone;
    // Each edition's service status page.
    QString mainStatusPage = QStringLiteral("https://status.example.org/quillmark/");
    QString secondStatusPage = QStringLiteral("https://status.example.org/tandaro/");
    // Tests: replaces opening the status page in the browser.
    std::function<void(const QString&)> openStatusPage;
    void reset() { *this = SignInState(); }
};
inline SignInState signInState;

// ---- session folders and generated passwords (session_folders.cpp) ----
struct SessionFolders {
    QString personalFile;      // user folder + "personal.txt"
    QString backupFolder;      // user folder + "backups/"
    QString statementsFolder;  // user folder + "statements/"
    int encryptionKeySet = 0;  // never cleared once set
    QStringList passwordFirstWords;
    QStringList passwordSecondWords;
    std::array<int, 3> lastPasswordPicks{};  // first word, second word, number
    void reset() { *this = SessionFolders(); }
};
inline SessionFolders sessionFolders;

// ---- known accounts and user names (known_accounts.cpp) ----
// One user of the account chosen in the login window.
struct AccountUser {
    qint32 id = 0;
    QString login;
    qint32 lastSignIn = 0;  // seconds since 1970; 0 = never here
    QString weblastlogin;
    QString fullname;
    qint32 weblogincount = 0;
    qint32 tokens = 0;
    qint32 avatar_id = 0;
};

struct KnownAccountsState {
    QList<AccountUser> accountUserList;
    int lastOptionsState = -1;      // options switch as last laid out; -1 = never
    QString lastAccountText;        // trimmed, lower-cased account text last seen
    bool accountTextSeen = false;
    void reset() { *this = KnownAccountsState(); }
};
inline KnownAccountsState knownAccountsState;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetNetState();

// ---- help, support and outside pages (help_pages.cpp) ----
// Each edition's outside addresses: settings whose defaults are placeholders
// under the reserved example.org domain.
struct SupportLinks {
    QString mainHelpSite = QStringLiteral("https://help.example.org/quillmark");
    QString secondHelpSite = QStringLiteral("https://help.example.org/tandaro");
    QString mainSupportAddress = QStringLiteral("support@quillmark.example.org");
    QString secondSupportAddress = QStringLiteral("support@tandaro.example.org");
    QString chatLink = QStringLiteral("https://chat.example.org/support/?text=");
    QString mainMessagingPage = QStringLiteral("https://chat.example.org/quillmark/");
    QString secondMessagingPage = QStringLiteral("https://chat.example.org/tandaro/");
    // The Help popup's outside pages (one per edition where two are given).
    QString competitionsPage = QStringLiteral("https://www.example.org/competitions/");
    QString mainSocialPage = QStringLiteral("https://social.example.org/quillmark/");
    QString secondSocialPage = QStringLiteral("https://social.example.org/tandaro/");
    QString mainSocialShare = QStringLiteral("https://social.example.org/share?u=https%3A%2F%2Fquillmark.example.org%2F");
    QString secondSocialShare = QStringLiteral("https://social.example.org/share?u=https%3A%2F%2Ftandaro.example.org%2F");
    QString mainFeed = QStringLiteral("https://feed.example.org/quillmark/");
    QString secondFeed = QStringLiteral("https://feed.example.org/tandaro/");
    QString mainFeedPost = QStringLiteral(
        "https://feed.example.org/post?text=Writing%20our%20school%20reports%20with%20Quillmark%20https%3A%2F%2Fquillmark.example.org%2F");
    QString secondFeedPost = QStringLiteral(
        "https://feed.example.org/post?text=Writing%20our%20school%20reports%20with%20Tandaro%20https%3A%2F%2Ftandaro.example.org%2F");
    QString reviewPage = QStringLiteral("https://reviews.example.org/review/quillmark.example.org");
    QString mainReferralPage = QStringLiteral("https://quillmark.example.org/refer/");
    QString secondReferralPage = QStringLiteral("https://tandaro.example.org/refer/");
    // Each edition's own site; updates of both editions are fetched from the
    // main one's "downloads/".
    QString mainSite = QStringLiteral("https://quillmark.example.org/");
    QString secondSite = QStringLiteral("https://tandaro.example.org/");
    // The program's page in an application store, for a copy the store installed.
    QString storePage = QStringLiteral("https://store.example.org/quillmark/");
    // The AI service's account pages (usage, keys, organisation), under this address.
    QString aiAccountSite = QStringLiteral("https://platform.openai.com");
    void reset() { *this = SupportLinks(); }
};
inline SupportLinks supportLinks;

// Where the pages and addresses go instead of the system's browser and mail
// program; tests install one. Open returns false when the target could not open.
class PageOpener {
public:
    virtual ~PageOpener() = default;
    virtual bool Open(const QString& target) = 0;
};
inline Wired<PageOpener> pageOpener;

}  // namespace qm
