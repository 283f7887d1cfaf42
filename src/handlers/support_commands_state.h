#pragma once

// The files the support commands chose last, offered again by their next
// requesters; kept for the run only. User-interface thread only.

#include <QString>

namespace qm {

struct SupportCommandState {
    QString lastRecoveryFile;  // with the ".txt" the command added
    QString lastBackupFile;    // with the ".zip" the command added
    void reset() { *this = SupportCommandState(); }
};
inline SupportCommandState supportCommands;

}  // namespace qm
