#pragma once

// Change stamps of the school's lists (group "Sync" of the account's
// "local.txt") and the cached replies that let the program work offline.

#include <QString>

#include "core/json.h"

namespace qm {

// 1 when force is set (the file is not read) or the stored stamp (trimmed,
// cut to 19 characters, lower-cased) differs from the server's (trimmed,
// lower-cased, not cut). A missing key or file counts as changed.
int HasSyncStampChanged(int force, const QString& key, const QString& serverStamp);
// Stores the stamp, or stamp + " ; " + name when name is not empty; false
// when the settings file could not be written (the old stamp then stands).
bool WriteSyncStamp(const QString& key, const QString& stamp, const QString& name);
// 1 when changed, else 1 when the cache folder's endpoint + ".json" is not valid.
int IsJsonCacheMissing(const QString& endpoint, int changed);
// 1 when the file exists, has more than 0 bytes and loads as JSON.
int IsJsonFileValid(const QString& path);

// The account's settings file that holds the stamps.
QString LocalFilePath();
// Writes the document indented, atomically, readable by the owner only.
bool WriteReplyCache(const QString& path, const JsonValue& root);

enum class CacheStatusRule {
    kOkAnyCase,     // status "ok" in any letter case
    kOkOrAbsent,    // as above, or no status member
    kExactOk,       // exactly "ok"
};

struct CachedReplyRequest {
    QString command;      // endpoint, e.g. "getusers"
    QString body;         // the request envelope
    QString stampKey;     // "users", or a report set's id
    QString serverStamp;
    QString stampName;    // report set name, kept beside a documents stamp
    QString cachePath;    // empty: cache folder + command + ".json"
    bool force = false;   // after the program's own write, or a refresh
    CacheStatusRule statusRule = CacheStatusRule::kOkAnyCase;
    int statusBar = 0;
};

struct CachedReply {
    bool requested = false;  // a request was sent
    bool fromCache = false;  // root was loaded from the cache file
    bool loaded = false;     // root holds a parsed document
    bool statusOk = false;   // the reply's status let it be cached
    bool cached = false;     // the reply was cached and its stamp recorded
    JsonDocument root;
    QString error;           // transport error or "Cannot open JSON data." text; empty for no reply
};

// The download rule of a cached list: request it when the stamp changed or
// the cache is not valid, and only while signed in online; otherwise read the
// cache. A reply is cached when its status allows, and only then is the stamp
// recorded, so a failed download is never taken as current later.
CachedReply FetchCachedReply(const CachedReplyRequest& request);

// Loads a cache file; false with the "Cannot open JSON data." text when it
// cannot be read.
bool LoadReplyCache(const QString& path, JsonDocument& root, QString& error);

}  // namespace qm
