#pragma once

// The download pattern every school list follows: ask the service only when
// the list's change stamp moved or its cached reply is unusable, and only
// while signed in online; otherwise read the cached reply. Failures are shown
// at once in a warning and leave the list as it was.

#include <QString>

#include "core/credentials.h"
#include "core/json.h"
#include "net/sync_stamps.h"
#include "sync/sync_state.h"

namespace qm {

// Stamps are compared and stored on their first 19 characters (the server's
// date form), on both sides.
inline constexpr int kStampCompareLength = 19;

inline const QString kCannotOpenJson = QStringLiteral("Cannot open JSON data.");
inline const QString kProblemWithJson = QStringLiteral("Problem with the JSON file returned by Quillhub.");
inline const QString kCannotCreateThread = QStringLiteral("Cannot create Quillhub request thread.");

// One list download: where its stamp and cache are and which fields the
// request carries after the credentials.
struct ListDownload {
    QString endpoint;     // "getusers"
    QString stampKey;     // "users", or a report set's id
    QString serverStamp;  // as the service published it
    QString stampName;    // kept beside the stamp (a report set's name)
    QString cachePath;    // empty: the cache folder + endpoint + ".json"
    QString fields;       // e.g. "'report':'41'"
    QString body;         // empty: the envelope with the credentials, then `fields`
    CacheStatusRule statusRule = CacheStatusRule::kOkOrAbsent;
};

// What the pattern hands the reader.
struct ListReply {
    bool usable = false;       // root is an object to read
    bool fromService = false;  // a fresh reply rather than the cache
    JsonDocument root;
};

// Steps 2 to 9 of the pattern: stamp and cache tests, the request with its
// wait, or the cache. Shows every failure (no thread, HTTP error, reply not
// JSON, a refused status with the service's text, an unreadable cache, a root
// that is not an object) and then returns a reply that is not usable. A
// fresh reply is cached, and only then its stamp recorded.
ListReply FetchList(const ListDownload& download, const Credentials& credentials,
                    int statusBar, int force);

// The stamp as it is compared and stored: trimmed, first 19 characters.
QString ComparableStamp(const QString& stamp);

// Asks the windows above sync to show the downloaded list again.
void RefreshDownloadView(DownloadedList list);

// Sets the cache folder from the data folder and the account code.
void SetAccountCacheFolder(const QString& accountCode);

// Arguments of every list downloader: the account code (also its cache
// folder), the teacher's login, the typed password, the status bar whose
// first field shows the wait (0 none), and force (nonzero: download even when
// the stamp is unchanged, as after the program's own write).

// The school details ("getdetails", stamped by the sign-in's "schoolupdate").
// 1 when read. Always rebuilds the translation map and the font colours.
int DownloadDetails(const QString& accountCode, const Credentials& credentials,
                    int statusBar, int force);

// The teachers ("getusers"), sorted by full name; the signed-in teacher's
// record fills the rights of signedIn, the favourites, own words and groups.
// Returns the number of teachers read.
int DownloadUsers(const QString& accountCode, const Credentials& credentials,
                  int statusBar, int force);

}  // namespace qm
