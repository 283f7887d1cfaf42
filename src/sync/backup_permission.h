#pragma once

// Whether the service grants a full download of the school account now, and
// the record of one made. The date of the last one is signInState's
// gdprBackupDate: the sign-in sets it, SendGdprBackupDate moves it.

#include <QString>
#include "core/credentials.h"

namespace qm {

// "allowbackup": 1 when the reply's "allow" is 1, or in invisible mode when
// its status is "ok"; otherwise 0. lastRequestError is empty when the
// service answered "ok" and holds the reason otherwise. Sent offline too.
int AskBackupAllowed(const Credentials& credentials, int statusBar);

// Sets the last backup date to now, whatever follows, and sends it as
// "gdprbackup" of "updatedetails"; 1 when the service said "ok".
int SendGdprBackupDate(const Credentials& credentials, int statusBar);

}  // namespace qm
