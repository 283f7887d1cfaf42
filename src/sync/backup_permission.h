#pragma once

// Whether the service grants a full download of the school account now, and
// the record of one made. The date of the last one is signInState's
// gdprBackupDate: the sign-in sets it, SendGdprBackupDate moves it.

#include <QString>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

// "allowbackup": ok when the reply's "allow" is 1, or in invisible mode when
// its status is "ok". The reason is empty when the service answered "ok"
// and holds the refusal or failure otherwise. Sent offline too.
RequestResult AskBackupAllowed(const Credentials& credentials, int statusBar);

// Sets the last backup date to now, whatever follows, and sends it as
// "gdprbackup" of "updatedetails"; ok when the service said "ok".
RequestResult SendGdprBackupDate(const Credentials& credentials, int statusBar);

}  // namespace qm
