#include "net/sign_in_validation.h"

#include "core/credentials.h"
#include "core/messages.h"
#include "core/offline_verifier.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/member_reader.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "net/session_folders.h"
#include "net/sync_stamps.h"
#include "net/update_check.h"
#include "toolkit/files.h"
#include "toolkit/system.h"

#include <optional>

namespace qm {

namespace {

const QString kLastGroup = QStringLiteral("Last");
const QString kUserNameKey = QStringLiteral("Username");
const QString kPasswordKey = QStringLiteral("Password");

// The "validate" reply's members; a missing one keeps the session's value.
const MemberRule<SignedIn> kValidateTeacherMembers[] = {
    {"id", NumberRead::kNumber, &SignedIn::currentUserId},
    {"customer", NumberRead::kNumber, &SignedIn::customerId},
};
const MemberRule<SignInState> kValidateMembers[] = {
    {"beta", NumberRead::kOnlyOne, &SignInState::betaAvailable},
    {"version", TextRead::kAsIs, &SignInState::newestVersion},
    {"forced", NumberRead::kNumber, &SignInState::updateRequested},
    {"hebrew", NumberRead::kNumber, &SignInState::hebrewEnabled},
    {"schoolupdate", TextRead::kAsIs, &SignInState::schoolUpdateStamp},
    {"serverdate", NumberRead::kServerDate, &SignInState::serverDate},
    {"gdprbackup", NumberRead::kServerDate, &SignInState::gdprBackupDate},
    {"gdprdate", NumberRead::kServerDate, &SignInState::gdprAcceptedDate},
};

QString LastReplyPath() { return dataFolders.cacheFolder + QStringLiteral("last.json"); }

bool IsOkStatus(const JsonValue& root) { return ReadReplyStatus(root).LastIsOk(); }

// The request and its outcome; the parsed reply when there is one.
std::optional<JsonDocument> SendValidate(const QString& accountCode, const Credentials& credentials, int statusBar,
                                         QString& lastError) {
    ValidateBodyInput input;
    input.invisible = loginDetails.invisibleSignIn != 0;
    input.beta = connectionSettings.GetBetas != 0;
    input.userName = credentials.user;
    input.password = credentials.password;
    input.accountCode = accountCode;
    input.programVersion = startupResources.programVersion;
    input.systemUser = tk::LoginName();
    input.hostName = tk::HostName();
    input.displayList = DisplayList();
    input.osVersionName = GetOsVersionName();

    RequestOutcome outcome = RunServerRequest(QStringLiteral("validate"), BuildValidateBody(input), statusBar);
    if (!outcome.Parsed()) {
        lastError = outcome.reason;
        return std::nullopt;
    }
    return std::move(outcome.root);
}

// The digests of the last good online sign-in match the typed credentials.
// A password record in the old form (the fast digest itself) is accepted
// once and rewritten as a slow salted verifier.
bool StoredDigestsMatch(const Credentials& credentials) {
    PreferenceFile file;
    if (!OpenPreferences(file, signInState.localFilePath)) return false;
    PreferenceGroup(file, kLastGroup);
    // Empty stored digests never match: a digest is never empty.
    if (ReadPreferenceString(file, kUserNameKey) != LastHash(credentials.user)) return false;
    const VerifierMatch match = MatchOfflineVerifier(ReadPreferenceString(file, kPasswordKey), LastHash(credentials.password));
    if (match == VerifierMatch::kNo) return false;
    if (match == VerifierMatch::kYesOldForm) {
        const QString verifier = MakeOfflineVerifier(LastHash(credentials.password));
        if (!verifier.isEmpty()) {
            WritePreferenceString(file, kPasswordKey, verifier);
            ClosePreferences(file);
        }
    }
    return true;
}

// Offline sign-in pairs "last.json" with the digests of the teacher whose
// reply it holds. The old digests go before the reply is replaced, so that no
// failed write can pair one teacher's digests with another's reply; the new
// ones are stored (StoreDigests) only once the reply is in place.
bool SaveLastReply(const JsonValue& root) {
    PreferenceFile file;
    if (OpenPreferences(file, signInState.localFilePath)) {
        PreferenceGroup(file, kLastGroup);
        RemovePreferenceKey(file, kUserNameKey);
        RemovePreferenceKey(file, kPasswordKey);
        if (!ClosePreferences(file)) return false;  // the old pair stands
    } else if (tk::FileSize(signInState.localFilePath) != tk::kMissingFile) {
        return false;  // digests we cannot remove may still be read later
    }
    return WriteReplyCache(LastReplyPath(), root);
}

void StoreDigests(const Credentials& credentials) {
    PreferenceFile file;
    // Created when missing, so the first online sign-in already allows offline use.
    OpenPreferences(file, signInState.localFilePath);
    PreferenceGroup(file, kLastGroup);
    WritePreferenceString(file, kUserNameKey, LastHash(credentials.user));
    const QString verifier = MakeOfflineVerifier(LastHash(credentials.password));
    if (verifier.isEmpty()) return;  // no record beats a weak one
    WritePreferenceString(file, kPasswordKey, verifier);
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

RequestResult ReadValidateReply(const JsonValue& root) {
    if (root.type != JsonValue::Object) return RequestResult::Failed(QString());
    SignInState& s = signInState;
    // "forced" counts only while the connection held.
    const int updateRequested = s.updateRequested;
    ReadMembers<SignedIn>(root, signedIn, kValidateTeacherMembers);
    ReadMembers<SignInState>(root, s, kValidateMembers);
    if (s.connectionFailed != 0) s.updateRequested = updateRequested;
    const ReplyStatus status = ReadReplyStatus(root);
    if (status.LastIsOk()) return RequestResult::Ok();
    return RequestResult::Failed(status.Seen() ? status.Last() : QString());
}

RequestResult ValidateLogin(const QString& accountCode, const Credentials& credentials, int statusBar) {
    QString lastError;
    dataFolders.cacheFolder = AccountCacheFolder(accountCode);
    signInState.localFilePath = dataFolders.cacheFolder + QStringLiteral("local.txt");

    // Offline mode was chosen: the service is not asked, so a missing
    // connection is never reported before the offline notice.
    const bool offline = startupState.loginMode == 1;
    std::optional<JsonDocument> reply;
    if (!offline) reply = SendValidate(accountCode, credentials, statusBar, lastError);
    // Without a verdict from the service the typed password is neither right
    // nor wrong: the caller must not take it for a refusal.
    const bool verdict = reply.has_value();
    ValidateEnd& end = signInState.lastValidateEnd;
    // Only an accepted sign-in replaces the saved one, so a mistyped password
    // never spoils the last teacher's offline sign-in.
    const bool replySaved = reply && IsOkStatus(*reply) && SaveLastReply(*reply);
    bool fromLastReply = false;
    bool lastReplyUnreadable = false;

    if (!lastError.isEmpty() || offline) {
        if (tk::FileSize(LastReplyPath()) > 0 && StoredDigestsMatch(credentials)) {
            JsonDocument saved;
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
                end = ValidateEnd::kDeclined;
                return RequestResult::Failed(QString());
            }
        }
    }

    if (!reply) {
        // Without a reply the request's own reason stands.
        if (offline && !lastReplyUnreadable)
            lastError = QStringLiteral("This computer holds no earlier sign-in of yours for offline use.");
        else if (lastReplyUnreadable || lastError.isEmpty())
            lastError = QStringLiteral("Problem with the JSON file returned by Quillhub.");
        end = !verdict && !offline ? ValidateEnd::kNoConnection : ValidateEnd::kRefused;
        return RequestResult::Failed(lastError, !verdict && !offline);
    }
    RequestResult result = ReadValidateReply(*reply);
    // Signed in from the saved reply, the reason the service was not reached
    // still travels with the result.
    if (result.reason.isEmpty()) result.reason = lastError;
    end = !result ? ValidateEnd::kRefused : fromLastReply ? ValidateEnd::kAcceptedOffline : ValidateEnd::kAccepted;
    if (result && signInState.connectionFailed == 0 && replySaved) StoreDigests(credentials);
    return result;
}

}  // namespace qm
