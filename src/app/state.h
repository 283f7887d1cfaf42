#pragma once

// Global state of the start-up, data model, login and main loops. Each group
// of globals is one plain struct with a reset() that tests call; the groups
// are added by the files that own them.

#include <QString>
#include <QStringList>

namespace qm {

// ---- start-up hand-over (startup.cpp) ----
// Filled by StartProgram, read by the login loop.
struct StartupState {
    int autoSignIn = 0;
    int signedIn = 0;
    int quitRequested = 0;
    int signInAttempts = 0;
    int loginMode = 0;
    void reset() { *this = StartupState(); }
};
inline StartupState startupState;

}  // namespace qm
