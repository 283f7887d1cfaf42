#pragma once

// One program per data folder: a lock on a file in the folder held while the
// program runs, and a local socket named after the folder lets a second
// start ask the holder to bring its windows forward. The lock ends with its
// process, however it ends (a crash, a kill).

#include <QString>


namespace tk {

enum class FolderClaim {
    Claimed,         // this process holds the folder now
    HeldByAnother,   // a living process holds it; it was asked to come forward
    NotLockable,     // the lock could not be made (a read-only folder): run unguarded
};

// Claims `folder` (ending in "/") for this process until ReleaseFolder or
// the process ends. Waits at most `waitMs` for the holder to take the request.
FolderClaim ClaimFolder(const QString& folder, int waitMs = 5000);

// Lets the folder go: its lock ends and its socket is removed.
void ReleaseFolder();

// What this process does when a second start asks it to come forward: the
// toolkit's window part sets it when the application starts
// (BringProgramForward); without it a request is only counted.
void SetForwardRequestHandler(void (*handler)());

// The folder held now ("" for none): a copy of the program started to take
// over (an update, a move) is handed it just before it starts.
QString HeldFolder();

// How many times another start asked this process to come forward.
int BringForwardRequests();

}  // namespace tk
