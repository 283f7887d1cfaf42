/*
 * Decides whether a cached server list is still current, and downloads and stores it again when it
 * is not. FetchCachedReply ties the parts together: it compares stamps, checks the cache file,
 * then either reads the cache or sends the request and saves the reply. Paths come from
 * dataFolders.cacheFolder, so sign-in must have set that first. Stamps live in "local.txt" beside
 * the cached replies.
 */
#include "net/sync_stamps.h"

#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "model/session_state.h"
#include "net/request_pipeline.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

namespace {

const QString kSyncGroup = QStringLiteral("Sync");
// Cuts a stored "stamp ; name" back to its stamp. That works only when the stamp before the name
// fills all 19 characters.
constexpr int kStampLength = 19;

bool StatusAllowsCache(const JsonValue& root, const ReplyStatus& status, CacheStatusRule rule) {
    // Without this test a bare array could pass under kOkOrAbsent, simply for having no status.
    if (root.type != JsonValue::Object) return false;
    switch (rule) {
    case CacheStatusRule::kExactOk:
        return status.Last() == QLatin1String("ok");
    case CacheStatusRule::kOkOrAbsent:
        return !status.Seen() || status.LastIsOk();
    case CacheStatusRule::kOkAnyCase:
        break;
    }
    return status.LastIsOk();
}

}  // namespace

QString LocalFilePath() { return dataFolders.cacheFolder + QStringLiteral("local.txt"); }

int HasSyncStampChanged(int force, const QString& key, const QString& serverStamp) {
    if (force) return 1;
    PreferenceFile file;
    OpenPreferences(file, LocalFilePath());  // a missing file reads as no stamps
    PreferenceGroup(file, kSyncGroup);
    // Trimming comes before the cut, so leading spaces do not use up any of the 19 characters.
    const QString stored = ReadPreferenceString(file, key).trimmed().left(kStampLength).toLower();
    return stored != serverStamp.trimmed().toLower() ? 1 : 0;
}

bool WriteSyncStamp(const QString& key, const QString& stamp, const QString& name) {
    // The stamp must come first, because HasSyncStampChanged compares only the start of the stored
    // value.
    const QString value = name.isEmpty() ? stamp : stamp + QStringLiteral(" ; ") + name;
    return WritePreferenceKey(LocalFilePath(), kSyncGroup, key, value);
}

int IsJsonFileValid(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0) return 0;
    JsonDocument root;
    JsonError error;
    // The parsed document is dropped, so a reply served from a current cache is parsed twice: here
    // and in LoadReplyCache.
    return LoadJsonFile(path, root, error) ? 1 : 0;
}

int IsJsonCacheMissing(const QString& endpoint, int changed) {
    if (changed) return 1;
    return IsJsonFileValid(dataFolders.cacheFolder + endpoint + QStringLiteral(".json")) ? 0 : 1;
}

bool WriteReplyCache(const QString& path, const JsonValue& root) {
    return WriteFileAtomically(path, WriteJson(root, true));
}

bool LoadReplyCache(const QString& path, JsonDocument& root, QString& error) {
    JsonError parseError;
    if (LoadJsonFile(path, root, parseError)) return true;
    QFile file(path);
    // The file is read a second time only to give the error description its text; a file that
    // cannot be opened gives an empty one.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    error = QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(parseError, text);
    return false;
}

CachedReply FetchCachedReply(const CachedReplyRequest& request) {
    CachedReply result;
    const QString cachePath = request.cachePath.isEmpty()
                                  ? dataFolders.cacheFolder + request.command + QStringLiteral(".json")
                                  : request.cachePath;
    const int changed = HasSyncStampChanged(request.force, request.stampKey, request.serverStamp);
    // A changed stamp skips the parse, since the old cache file will not be used while online.
    const bool refresh = changed || !IsJsonFileValid(cachePath);
    const bool online = startupState.loginMode == 0;

    // Offline, the cache is read even when it is out of date; if it is missing or broken, loaded
    // stays false and error says why.
    if (!refresh || !online) {
        result.fromCache = true;
        result.loaded = LoadReplyCache(cachePath, result.root, result.error);
        return result;
    }

    RequestOutcome outcome = RunServerRequest(request.command.toLower(), request.body, request.statusBar);
    result.requested = outcome.failure != RequestFailure::kNoThread;
    if (!outcome.Parsed()) {
        // No reply at all leaves the error empty: there is nothing to say.
        if (outcome.failure != RequestFailure::kNoReply) result.error = outcome.reason;
        return result;
    }
    result.root = std::move(outcome.root);
    // A refused reply also counts as loaded, so callers must look at statusOk as well.
    result.loaded = true;
    result.statusOk = StatusAllowsCache(result.root, outcome.status, request.statusRule);
    // The stamp only after the cache is in place: without the cache the next
    // sign-in must download again.
    result.cached = result.statusOk && WriteReplyCache(cachePath, result.root) &&
                    WriteSyncStamp(request.stampKey, request.serverStamp, request.stampName);
    // If only the stamp could not be written, cached is false although the new file is in place,
    // and the old stamp leads to another download later.
    return result;
}

}  // namespace qm
