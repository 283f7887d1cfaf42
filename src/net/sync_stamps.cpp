#include "net/sync_stamps.h"

#include "core/preference_file.h"
#include "model/session_state.h"
#include "core/reply_helpers.h"
#include "net/request_threads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qm {

namespace {

const QString kSyncGroup = QStringLiteral("Sync");
constexpr int kStampLength = 19;

bool StatusAllowsCache(const JsonValue& root, CacheStatusRule rule) {
    if (root.type != JsonValue::Object) return false;
    bool seen = false;
    QString status;
    for (const auto& member : root.members) {
        if (member.first.toLower() != QLatin1String("status")) continue;
        seen = true;
        status = GetJsonMemberText(member);
    }
    switch (rule) {
    case CacheStatusRule::kExactOk:
        return status == QLatin1String("ok");
    case CacheStatusRule::kOkOrAbsent:
        return !seen || status.toLower() == QLatin1String("ok");
    case CacheStatusRule::kOkAnyCase:
        break;
    }
    return status.toLower() == QLatin1String("ok");
}

bool MakePrivateFolder(const QString& folder) {
    if (QDir(folder).exists()) return true;
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

QString LocalFilePath() { return dataFolders.cacheFolder + QStringLiteral("local.txt"); }

int HasSyncStampChanged(int force, const QString& key, const QString& serverStamp) {
    if (force) return 1;
    PreferenceFile file;
    OpenPreferences(file, LocalFilePath());  // a missing file reads as no stamps
    PreferenceGroup(file, kSyncGroup);
    const QString stored = ReadPreferenceString(file, key).trimmed().left(kStampLength).toLower();
    return stored != serverStamp.trimmed().toLower() ? 1 : 0;
}

bool WriteSyncStamp(const QString& key, const QString& stamp, const QString& name) {
    const QString value = name.isEmpty() ? stamp : stamp + QStringLiteral(" ; ") + name;
    return WritePreferenceKey(LocalFilePath(), kSyncGroup, key, value);
}

int IsJsonFileValid(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0) return 0;
    JsonValue root;
    JsonError error;
    return LoadJsonFile(path, root, error) ? 1 : 0;
}

int IsJsonCacheMissing(const QString& endpoint, int changed) {
    if (changed) return 1;
    return IsJsonFileValid(dataFolders.cacheFolder + endpoint + QStringLiteral(".json")) ? 0 : 1;
}

bool WriteReplyCache(const QString& path, const JsonValue& root) {
    if (!MakePrivateFolder(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = WriteJson(root, true);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool LoadReplyCache(const QString& path, JsonValue& root, QString& error) {
    JsonError parseError;
    if (LoadJsonFile(path, root, parseError)) return true;
    QFile file(path);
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
    const bool refresh = changed || !IsJsonFileValid(cachePath);
    const bool online = startupState.loginMode == 0;

    if (!refresh || !online) {
        result.fromCache = true;
        result.loaded = LoadReplyCache(cachePath, result.root, result.error);
        return result;
    }

    RequestRecord record;
    record.command = request.command.toLower();
    record.body = request.body;
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) {
        result.error = QStringLiteral("Cannot create Quillhub request thread.");
        return result;
    }
    result.requested = true;
    WaitForRequest(record, thread, request.statusBar);
    if (!record.error.isEmpty()) {
        result.error = record.error;
        return result;
    }
    if (record.reply.isEmpty() || record.reply == QLatin1String("*")) return result;
    JsonError parseError;
    if (!ParseJson(record.reply, result.root, parseError)) {
        result.error = QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(parseError, record.reply);
        return result;
    }
    result.loaded = true;
    result.statusOk = StatusAllowsCache(result.root, request.statusRule);
    if (result.statusOk && WriteReplyCache(cachePath, result.root))
        WriteSyncStamp(request.stampKey, request.serverStamp, request.stampName);
    return result;
}

}  // namespace qm
