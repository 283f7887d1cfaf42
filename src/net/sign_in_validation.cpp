#include "net/sign_in_validation.h"

#include "core/preference_file.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/state.h"
#include "core/reply_helpers.h"
#include "net/request_envelope.h"
#include "net/request_threads.h"
#include "net/session_folders.h"
#include "net/sync_stamps.h"
#include "net/update_check.h"
#include "toolkit/files.h"
#include "toolkit/system.h"
#include "core/date_masks.h"
#include "core/sinks.h"
#include "core/messages.h"
#include "core/text_utilities.h"

#include <limits>
#include <optional>

namespace qm {

namespace {

const QString kLastGroup = QStringLiteral("Last");
const QString kUserNameKey = QStringLiteral("Username");
const QString kPasswordKey = QStringLiteral("Password");

qint32 NumberOf(const QString& text) {
    const qint64 value = LeadingInteger(text);
    if (value > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
    return qint32(value);
}

qint32 ServerDate(const QString& text) {
    return ParseDateTrimmed(workingValues.serverDateMask, text, DateZone::Utc);
}

QString LastReplyPath() { return dataFolders.cacheFolder + QStringLiteral("last.json"); }

bool IsOkStatus(const JsonValue& root) {
    if (root.type != JsonValue::Object) return false;
    bool ok = false;
    for (const auto& member : root.members)
        if (member.first.toLower() == QLatin1String("status"))
            ok = GetJsonMemberText(member).toLower() == QLatin1String("ok");
    return ok;
}

// The request and its outcome; the parsed reply when there is one.
std::optional<JsonValue> SendValidate(const QString& accountCode, const QString& userName,
                                      const QString& password, int statusBar) {
    QString& lastError = serverRequestState.lastRequestError;
    ValidateBodyInput input;
    input.invisible = loginDetails.invisibleSignIn != 0;
    input.beta = connectionSettings.GetBetas != 0;
    input.userName = userName;
    input.password = password;
    input.accountCode = accountCode;
    input.programVersion = startupResources.programVersion;
    input.systemUser = tk::LoginName();
    input.hostName = tk::HostName();
    input.displayList = DisplayList();
    input.osVersionName = GetOsVersionName();

    RequestRecord record;
    record.command = QStringLiteral("validate");
    record.body = BuildValidateBody(input);
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) {
        lastError = QStringLiteral("Cannot create Quillhub request thread.");
        return std::nullopt;
    }
    WaitForRequest(record, thread, statusBar);
    if (!record.error.isEmpty()) {
        lastError = record.error;
        return std::nullopt;
    }
    if (record.reply.isEmpty() || record.reply == QLatin1String("*")) {
        lastError = QStringLiteral(
            "No reply from Quillhub, please try again later or check your Internet connection.");
        return std::nullopt;
    }
    JsonValue root;
    JsonError error;
    if (!ParseJson(record.reply, root, error)) {
        lastError = QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(error, record.reply);
        return std::nullopt;
    }
    // Only an accepted sign-in replaces the saved one, so a mistyped password
    // never spoils the last teacher's offline sign-in.
    if (IsOkStatus(root)) WriteReplyCache(LastReplyPath(), root);
    return root;
}

// The digests of the last good online sign-in match the typed credentials.
bool StoredDigestsMatch(const QString& userName, const QString& password) {
    PreferenceFile file;
    QString storedName, storedPassword;
    if (OpenPreferences(file, signInState.localFilePath)) {
        PreferenceGroup(file, kLastGroup);
        storedName = ReadPreferenceString(file, kUserNameKey);
        storedPassword = ReadPreferenceString(file, kPasswordKey);
    }
    // Empty stored digests never match: a digest is never empty.
    return LastHash(userName) == storedName && LastHash(password) == storedPassword;
}

void StoreDigests(const QString& userName, const QString& password) {
    PreferenceFile file;
    // Created when missing, so the first online sign-in already allows offline use.
    OpenPreferences(file, signInState.localFilePath);
    PreferenceGroup(file, kLastGroup);
    WritePreferenceString(file, kUserNameKey, LastHash(userName));
    WritePreferenceString(file, kPasswordKey, LastHash(password));
    ClosePreferences(file);
}

void OpenStatusPage() {
    const QString page = programIdentity.secondEditionFlag ? signInState.secondStatusPage
                                                           : signInState.mainStatusPage;
    if (signInState.openStatusPage) signInState.openStatusPage(page);
    else tk::OpenWithSystem(page);
}

}  // namespace

QString AccountCacheFolder(const QString& accountCode) {
    return AddTrailingSlash(dataFolders.programDataFolder + SafeFolderName(accountCode));
}

QString OfflineQuestion(const QString& reason) {
    return QStringLiteral("Unable to validate online: ") + reason + QStringLiteral("\r\r") +
           QStringLiteral("You are validated for offline use.\r\r") +
           QStringLiteral("Important: If you are a jobshare, edit other teachers reports, or you use more than one "
                          "computer then you may be editing out of date reports.\r\r") +
           QStringLiteral("Do you want to use ") + programIdentity.programTitle +
           QStringLiteral(" in offline mode?");
}

int ReadValidateReply(const JsonValue& root) {
    if (root.type != JsonValue::Object) return 0;
    SignInState& s = signInState;
    int result = 0;
    QString refusal;
    bool refused = false;
    for (const auto& member : root.members) {
        const QString name = member.first.toLower();
        const QString text = GetJsonMemberText(member);
        if (name == QLatin1String("id")) s.currentUserId = NumberOf(text);
        else if (name == QLatin1String("customer")) s.customerId = NumberOf(text);
        else if (name == QLatin1String("status")) {
            result = text.toLower() == QLatin1String("ok") ? 1 : 0;
            refused = result == 0;
            refusal = text;
        } else if (name == QLatin1String("beta")) s.betaAvailable = NumberOf(text) == 1 ? 1 : 0;
        else if (name == QLatin1String("version")) s.newestVersion = text;
        else if (name == QLatin1String("forced")) {
            if (s.connectionFailed == 0) s.updateRequested = NumberOf(text);
        } else if (name == QLatin1String("hebrew")) s.hebrewEnabled = NumberOf(text);
        else if (name == QLatin1String("schoolupdate")) s.schoolUpdateStamp = text;
        else if (name == QLatin1String("serverdate")) s.serverDate = ServerDate(text);
        else if (name == QLatin1String("gdprbackup")) s.gdprBackupDate = ServerDate(text);
        else if (name == QLatin1String("gdprdate")) s.gdprAcceptedDate = ServerDate(text);
    }
    if (refused) serverRequestState.lastRequestError = refusal;
    return result;
}

int ValidateLogin(const QString& accountCode, const QString& userName, const QString& password, int statusBar) {
    QString& lastError = serverRequestState.lastRequestError;
    lastError.clear();
    dataFolders.cacheFolder = AccountCacheFolder(accountCode);
    signInState.localFilePath = dataFolders.cacheFolder + QStringLiteral("local.txt");

    std::optional<JsonValue> reply = SendValidate(accountCode, userName, password, statusBar);
    bool fromLastReply = false;
    bool lastReplyUnreadable = false;

    const bool offline = startupState.loginMode == 1;
    if (!lastError.isEmpty() || offline) {
        if (tk::FileSize(LastReplyPath()) > 0 && StoredDigestsMatch(userName, password)) {
            JsonValue saved;
            JsonError error;
            if (LoadJsonFile(LastReplyPath(), saved, error)) {
                reply = std::move(saved);
                fromLastReply = true;
            } else {
                reply.reset();
                lastReplyUnreadable = true;
            }
        }
        if (fromLastReply && !offline) {
            OpenStatusPage();
            signInState.connectionFailed = 1;
            if (AskYesNo(OfflineQuestion(lastError), 0, kMessageQuestion) == kAnswerNo) {
                lastError.clear();
                return 0;
            }
        }
    }

    if (!reply) {
        // Without a reply the request's own reason stands.
        if (lastReplyUnreadable || lastError.isEmpty())
            lastError = QStringLiteral("Problem with the JSON file returned by Quillhub.");
        return 0;
    }
    const int result = ReadValidateReply(*reply);
    if (result == 1 && signInState.connectionFailed == 0) StoreDigests(userName, password);
    return result;
}

}  // namespace qm
