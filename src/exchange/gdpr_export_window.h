#pragma once

// The GDPR data export window (10): a full download of the school account
// into the cache when the service grants it, then the cached replies and
// files packed into one ".gdpr" archive. It runs its own event loop and does
// one step of work per pass in which no event came.

#include <QString>
#include "core/credentials.h"

namespace qm {

inline constexpr int kGdprExportWindow = 10;
inline constexpr int kGdprExportLog = 133;
inline constexpr int kGdprExportProgress = 134;
inline constexpr int kGdprExportSaveButton = 136;

// `user` signs every request and is the account (the administrator's login
// is the account code); `owner` is disabled while the window runs (0: the
// owner of the last opening). Returns 0 once the window has closed.
int OpenGdprDataExportWindow(const Credentials& credentials, int owner);

// Whether the image walk downloads slot `slot` of imageTable: it ends at the
// first empty slot, and after the table's last (8000) whatever it holds.
bool ImageSlotToDownload(int slot);

// The name the archive is saved under: ".gdpr" added unless the name ends
// in it already (any letter case).
QString GdprArchiveName(const QString& chosen);

}  // namespace qm
