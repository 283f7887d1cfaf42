#pragma once

// The check for a newer program: the "version" request and its reply, the
// question with the grouped change list, and three small facts about the
// computer and the network.

#include <QList>
#include <QString>

#include "core/json.h"

namespace qm {

// How the "version" request went.
enum class VersionInfoRead {
    kRead,          // a reply object was read
    kFailureShown,  // the teacher was told why not
    kNoAnswer,      // no reply, or one that is not an object: nothing was said
};

// Fills the revision and change lists, newestVersion, betaAvailable and
// possibly updateRequested from the "version" reply for `version`; shows its
// own failure messages. statusBar shows the wait (0 = none).
VersionInfoRead DownloadVersionInfo(const QString& version, int statusBar);

// Reads a "version" reply object into the lists and globals (members by
// lower-cased name, in document order), drops the revisions that are not
// newer than `runningVersion` (CompareVersions) and trailing betas unless
// betas were asked for, and settles newestVersion and betaAvailable.
void ReadVersionReply(const JsonValue& root, const QString& runningVersion);

// How an update check ended.
enum class UpdateCheckEnd {
    kUpToDate,          // the service listed nothing newer than this program
    kFailed,            // no list to go by; the teacher was told why
    kNoAnswer,          // no list to go by, and nothing was said
    kDeclined,
    kImportantDeclined,
    kAccepted,
};

// Asks the service, shows the changes and asks whether to update now; says
// nothing itself when nothing is newer. updateRequested ends 1 only when
// accepted.
UpdateCheckEnd RunUpdateCheck();
// RunUpdateCheck as 1 when accepted, or when the update is important and was
// declined; else 0.
int CheckForUpdate();

// The question CheckForUpdate shows for the present lists and globals.
QString UpdateMessage(bool important);
// A change's description as the second edition words it: "form" and
// "student" as whole words (and their plurals) become "class" and "pupil".
QString SecondEditionWording(const QString& text);

// -1, 0 or 1 as version a is older than, equal to or newer than b. Versions
// of the form "2024r6.5.74" compare field by field as numbers; any other
// pair compares as lower-cased text.
int CompareVersions(const QString& a, const QString& b);
// The running program's version is older than the newest one the service
// listed (signInState.newestVersion). Asked on every pass of the main loop:
// compared again only when either text changed, else two text comparisons.
bool NewerVersionListed();

// 1 when a header-only request to url answers with a 200 status, -1 for any
// other status or none, 0 when no request can be made for url.
int IsUrlReachable(const QString& url);

// The running system's version name; on Linux "Linux 2.6" and the like, or
// "Unknown version of Linux".
QString GetOsVersionName();
enum class OsFamily { MacOs, Linux, Amiga, Other };
QString OsVersionNameFor(OsFamily family, int major, int minor);

// "1440x900, 1920x1080 60Hz": each display's size and, when known, its rate.
struct DisplayInfo {
    int width = 0;
    int height = 0;
    double refreshHz = 0;
};
QString DisplayListOf(const QList<DisplayInfo>& displays);
QString DisplayList();

}  // namespace qm
