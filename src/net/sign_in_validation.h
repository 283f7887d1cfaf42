#pragma once

// The teacher's sign-in with the service ("validate"), with the fallback to
// the last good sign-in on this computer when the service cannot be reached
// or offline sign-in was chosen.

#include <QString>

#include "core/credentials.h"
#include "core/json.h"
#include "core/request_result.h"

namespace qm {

// The account's cache folder for an account code: the data folder + the code
// mapped to a safe folder name, ending "/".
QString AccountCacheFolder(const QString& accountCode);

// Checks the credentials with the service (in both sign-in modes) and, when
// that fails or offline sign-in was chosen, against the digests of the last
// good online sign-in. Sets the cache folder and "local.txt" path first.
// Ok when accepted; else the reason (empty when the teacher declined offline
// use). statusBar shows the wait (0 = none).
RequestResult ValidateLogin(const QString& accountCode, const Credentials& credentials, int statusBar);

// Stores the members of a "validate" reply object; ok when its status is
// "ok", else any other status is the reason.
RequestResult ReadValidateReply(const JsonValue& root);

// The question offering offline use after `reason`.
QString OfflineQuestion(const QString& reason);

}  // namespace qm
