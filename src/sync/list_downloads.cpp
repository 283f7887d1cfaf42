/*
 * Fetches the school details and the teachers through one shared path and spreads the results over
 * the program's global state. A downloader sets the account's cache folder, describes its list in
 * a ListDownload and calls FetchList, which obtains the reply, shows failures and returns a root
 * only when it may be read. The downloader then fills its records and refreshes what depends on
 * them. The cache folder must be set before FetchList, because the default cache path lies in it.
 */
#include "sync/list_downloads.h"

#include "sync/school_details_writes.h"

#include "core/credentials.h"
#include "core/http_status.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/taught_subjects.h"
#include "model/translation.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "net/sign_in_validation.h"
#include "sync/ai_chat_requests.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"

namespace qm {

namespace {

// Shows one message at most, and the order of the tests decides which. The cache case comes first,
// since such a reply may have made no request and would otherwise be taken for a thread that did
// not start.
void ShowFetchFailure(const CachedReply& reply) {
    if (reply.fromCache) {
        ShowWarningMessage(kCannotOpenJson);
        return;
    }
    if (!reply.requested) {  // no worker could be started
        ShowWarningMessage(reply.error.isEmpty() ? kCannotCreateThread : reply.error);
        return;
    }
    if (reply.error.isEmpty()) return;  // no usable reply ("*" or nothing): nothing to say
    // Text that already begins with the JSON message is shown as it stands; other errors go to
    // DescribeHttpStatus to be worded.
    if (reply.error.startsWith(kCannotOpenJson)) {
        ShowWarningMessage(reply.error);
        return;
    }
    DescribeHttpStatus(reply.error);
}

// The teacher's own record, copied into the globals in the documented order.
void CopySignedInTeacher(const UserRecord& user) {
    signedIn.userAccess = user.access;
    signedIn.userPastAccess = user.pastAccess;
    signedIn.userSubjects = user.subjects;
    signedIn.userFormId = user.form_id;
    signedIn.userCensor = user.censor;
    teacherLists.favouritesText = user.favourites;
    SetFavouritesBank(user.favourites);
    // Kept for the idle work when the dictionary is still loading.
    if (!DictionaryIsReady()) spellingState.userSpelling = user.spelling;
    AddDictionaryWords(user.spelling);
    teacherGroups.groupNames = user.groups;
    // The three AtSignIn copies take the same texts as the working values above, so both start out
    // equal.
    teacherLists.favouritesAtSignIn = user.favourites;
    teacherLists.spellingAtSignIn = user.spelling;
    teacherLists.groupsAtSignIn = user.groups;
    RefreshDownloadView(DownloadedList::TeacherGroups);
}

}  // namespace

void RefreshDownloadView(DownloadedList list) {
    downloadViews->ShowAgain(list);
}

// Trimming comes before cutting, so leading blanks do not use up the 19 characters. A 23-character
// stamp ending in .250 loses just those four.
QString ComparableStamp(const QString& stamp) { return stamp.trimmed().left(kStampCompareLength); }

void SetAccountCacheFolder(const QString& accountCode) {
    // The local file's path is derived from this folder, so both change together when the account
    // does. The name is joined on directly, so the folder text must end with its separator.
    dataFolders.cacheFolder = AccountCacheFolder(accountCode);
    signInState.localFilePath = dataFolders.cacheFolder + QStringLiteral("local.txt");
}

// Three tests stand between a reply and `usable`: it loaded, its root is an object, and, if fresh,
// its status was accepted. Each failure returns `out` with `usable` false, which tells callers to
// leave their lists alone.
ListReply FetchList(const ListDownload& download, const Credentials& credentials,
                    int statusBar, int force) {
    CachedReplyRequest request;
    request.command = download.endpoint;
    // A ready-made body wins; `fields` and the credentials are then not used for it.
    request.body = download.body.isEmpty() ? BuildRequestEnvelope(credentials, download.fields) : download.body;
    request.stampKey = download.stampKey;
    request.serverStamp = ComparableStamp(download.serverStamp);
    request.stampName = download.stampName;
    request.cachePath = download.cachePath;
    request.force = force != 0;
    request.statusRule = download.statusRule;
    request.statusBar = statusBar;

    CachedReply fetched = FetchCachedReply(request);
    ListReply out;
    // A request that ended in the cached copy does not count as fresh, so its status is not tested
    // below.
    out.fromService = fetched.requested && !fetched.fromCache;
    // The cached copy stands in for a finished wait, so the progress goes straight to 100.
    if (fetched.fromCache) ReportRequestTick(statusBar, 100);
    if (!fetched.loaded) {
        ShowFetchFailure(fetched);
        return out;
    }
    if (fetched.root.type != JsonValue::Object) {
        ShowWarningMessage(kProblemWithJson);
        return out;
    }
    // A refusal keeps the list the teacher already has.
    if (out.fromService && !fetched.statusOk) {
        // The service's own words, when it gave any.
        const QString status = ReadReplyStatus(fetched.root).Last();
        // A refusal without words is silent, but the reply still stays unusable.
        if (!status.isEmpty()) ShowWarningMessage(status);
        return out;
    }
    out.usable = true;
    // The root is moved, not copied, so nothing may read `fetched.root` after this.
    out.root = std::move(fetched.root);
    return out;
}

int DownloadDetails(const QString& accountCode, const Credentials& credentials,
                    int statusBar, int force) {
    SetAccountCacheFolder(accountCode);
    ListDownload download;
    download.endpoint = QStringLiteral("getdetails");
    download.stampKey = QStringLiteral("details");
    download.serverStamp = signInState.schoolUpdateStamp;
    // An unusable reply leaves `result` at 0 but does not return early, because the steps at the
    // end must run either way.
    const ListReply reply = FetchList(download, credentials, statusBar, force);
    int result = 0;
    if (reply.usable)
        result = ReadSchoolDetails(reply.root, dataFolders.cacheFolder + download.endpoint + QStringLiteral(".json"));
    // Any result other than 1 means the details were not read, so they are not noted as the
    // service's.
    if (result == 1) NoteDetailsOnService();

    // After every call, also after a failure.
    if (BuildTranslationMap(schoolDetails.translate) != 0) RefreshDownloadView(DownloadedList::Translations);
    // Colours and AI settings are worked out again from whatever details are now held, new or
    // earlier.
    ComputeFontColours();
    FollowAiSettings();
    return result;
}

int DownloadUsers(const QString& accountCode, const Credentials& credentials,
                  int statusBar, int force) {
    SetAccountCacheFolder(accountCode);
    ListDownload download;
    download.endpoint = QStringLiteral("getusers");
    download.stampKey = QStringLiteral("users");
    download.serverStamp = listStamps.usersStamp;
    const ListReply reply = FetchList(download, credentials, statusBar, force);
    // Returning before FillUserList keeps the teachers already loaded and the signed-in teacher's
    // rights.
    if (!reply.usable) return 0;

    // The list must be filled before the loop, which looks for the signed-in teacher by id. If no
    // record matches, `signedIn` keeps its earlier values.
    FillUserList(reply.root);
    for (const UserRecord& user : std::as_const(schoolRecords.userList))
        if (user.id == signedIn.currentUserId) CopySignedInTeacher(user);
    RefreshDownloadView(DownloadedList::Users);
    // Runs after the loop because CopySignedInTeacher sets `userSubjects`.
    BuildSubjectNameSet(signedIn.userSubjects);
    // A return of 0 can mean a failed fetch or an empty list; the caller cannot tell them apart
    // from the number.
    return int(schoolRecords.userList.size());
}

}  // namespace qm
