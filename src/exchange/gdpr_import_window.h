#pragma once

// The GDPR data import window (11): an archive chosen with Load is checked
// whole, then the school's records are re-created from it on the signed-in
// account, one step per pass of the window's own event loop in which no
// event came, with every write logged.

#include <QString>
#include "core/credentials.h"

namespace qm {

inline constexpr int kGdprImportWindow = 11;
inline constexpr int kGdprImportLog = 138;
inline constexpr int kGdprImportProgress = 139;
inline constexpr int kGdprImportHelpButton = 140;
inline constexpr int kGdprImportLoadButton = 141;
inline constexpr int kGdprImportCancelButton = 142;

// `accountCode` is the signed-in account's administrator; `user` and
// `password` sign every request; `owner` is disabled while the window runs
// (0: the owner of the last opening). Returns 0 once the window has closed.
int ImportGdprData(const QString& accountCode, const Credentials& credentials, int owner);

}  // namespace qm
